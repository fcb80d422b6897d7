// Full-capacity benchmark of the two statistics that run in every engine pass: the mean
// chronology (robsum) and the running RBAR (runbar). Each runs in its fast form and in the
// literal form (every cell scanned in row order; every pair of series tried for every
// window) on the same synthetic data set of 2999 series; the results must agree exactly.
//   bench_stats [years [window]]     default 4000 years, window 51
// The running RBAR at full replication (every one of 2999 series in every window) is timed on
// its own, on one thread and on every thread, over a span short enough to wait for; the
// time per window gives the projection for a 9000-year data set:
//   bench_stats --dense [years]      default 300 years, window 51, windows one year apart
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "literal_forms.hpp"
#include "matrix.hpp"
#include "parallel.hpp"
#include "rbar.hpp"
#include "robmean.hpp"

using mvk::REAL;

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

struct Data {
  int maxyrs = 9000, maxser = 3000, ns = 2999, ify = 1, ily = 0, nyrs = 0;
  mvk::Matrix<REAL> x;
  mvk::YearTable iyrs;
  std::vector<int> lo, hi;  // rows of each series
};

// Staggered series of 80 to 500 years over the span, a common signal plus noise; every year
// is covered by at least a few series. Dense: every series covers the whole span.
Data make_data(int years, bool dense = false) {
  Data d;
  d.ify = -1999;
  d.ily = d.ify + years - 1;
  d.nyrs = years;
  d.x.resize(d.maxyrs, d.maxyrs >= years ? d.ns + 1 : 0, mvk::kEmpty);
  d.iyrs.resize(d.ns + 1, 3);
  std::mt19937 rng(2024);
  std::normal_distribution<float> g(0.0f, 1.0f);
  std::vector<float> sig(static_cast<std::size_t>(years));
  for (auto& v : sig) v = g(rng);
  for (int j = 1; j <= d.ns; ++j) {
    const int len = dense ? years : 80 + static_cast<int>(rng() % 421);
    int f;
    if (dense) f = d.ify;
    else if (j <= 8) f = d.ify + (j - 1) * (years - len) / 7;  // the span's ends are covered
    else f = d.ify + static_cast<int>(rng() % static_cast<unsigned>(years - len + 1));
    const int l = f + len - 1;
    d.iyrs(j, 1) = f;
    d.iyrs(j, 2) = l;
    d.iyrs(j, 3) = len;
    d.lo.push_back(f - d.ify + 1);
    d.hi.push_back(l - d.ify + 1);
    for (int y = f; y <= l; ++y) {
      const int row = y - d.ify + 1;
      d.x(row, j) = std::max(0.0f, 1.0f + 0.25f * sig[row - 1] + 0.3f * g(rng));
    }
  }
  d.iyrs(d.ns + 1, 1) = d.ify;
  d.iyrs(d.ns + 1, 2) = d.ily;
  d.iyrs(d.ns + 1, 3) = d.nyrs;
  return d;
}

struct ChronOut {
  std::vector<REAL> crn, sd, eff;
  std::vector<int> depth;
  mvk::Matrix<REAL> wstat;
  explicit ChronOut(const Data& d)
      : crn(d.nyrs), sd(d.nyrs), eff(d.nyrs), depth(d.nyrs), wstat(d.maxyrs, 4) {}
  bool operator==(const ChronOut& o) const {
    if (crn != o.crn || sd != o.sd || eff != o.eff || depth != o.depth) return false;
    for (int c = 1; c <= 4; ++c)
      for (int i = 0; i < static_cast<int>(crn.size()); ++i)
        if (wstat.col(c)[i] != o.wstat.col(c)[i]) return false;
    return true;
  }
};

bool bench_robsum(const Data& d, mvk::Console& con, int mode, const char* name) {
  ChronOut fast(d), slow(d);
  mvk::RobsumWork wf;
  mvk::RobsumIn in{d.x, d.nyrs, d.ns, mode, d.maxser};
  in.first_row = d.lo;
  in.last_row = d.hi;
  mvk::RobsumOut of{fast.crn, fast.sd, fast.eff, fast.depth, fast.wstat};
  mvk::RobsumOut os{slow.crn, slow.sd, slow.eff, slow.depth, slow.wstat};
  mvk::robsum(con, in, of, wf);  // warm-up: buffers reach their size
  auto t0 = Clock::now();
  mvk::robsum(con, in, of, wf);
  const double tf = seconds_since(t0);
  t0 = Clock::now();
  oracle::robsum_rowscan(con, in, os);
  const double ts = seconds_since(t0);
  const bool same = fast == slow;
  std::printf("robsum %-10s  row scan %8.3f s   by series ranges %8.3f s   ratio %7.1f   %s\n", name, ts,
              tf, ts / tf, same ? "identical" : "DIFFERENT");
  return same;
}

struct RbarOut {
  mvk::Matrix<REAL> chron, seg, yrs;
  std::ostringstream table;
  int nseg = 0;
  explicit RbarOut(const Data& d, const std::vector<REAL>& depth, const std::vector<REAL>& crn)
      : chron(d.maxyrs, 3), seg(d.maxyrs, 7), yrs(d.maxyrs, 5) {
    for (int i = 1; i <= d.nyrs; ++i) {
      yrs(i, 1) = depth[i - 1];
      chron(i, 1) = crn[i - 1];
    }
  }
};

// The arithmetic mean chronology and sample depth the running RBAR is given.
ChronOut arithmetic_mean(const Data& d, mvk::Console& con) {
  ChronOut mean(d);
  mvk::RobsumWork rw;
  mvk::RobsumIn in{d.x, d.nyrs, d.ns, 1, d.maxser};
  mvk::RobsumOut ro{mean.crn, mean.sd, mean.eff, mean.depth, mean.wstat};
  mvk::robsum(con, in, ro, rw);
  return mean;
}

bool bench_runbar(const Data& d, mvk::Console& con, int win) {
  const ChronOut mean = arithmetic_mean(d, con);
  std::vector<REAL> depth(mean.depth.begin(), mean.depth.end());

  RbarOut fast(d, depth, mean.crn), slow(d, depth, mean.crn);
  mvk::RunbarWork wf;
  mvk::RunbarArgs af{d.x, d.iyrs, d.ns, fast.chron, fast.seg, fast.yrs, win, win - 1, 1};
  mvk::RunbarArgs as{d.x, d.iyrs, d.ns, slow.chron, slow.seg, slow.yrs, win, win - 1, 1};
  auto t0 = Clock::now();
  mvk::runbar(con, af, fast.table, wf);
  const double tf = seconds_since(t0);
  t0 = Clock::now();
  oracle::runbar_allpairs(as, slow.table);
  const double ts = seconds_since(t0);
  bool same = af.nseg == as.nseg && fast.table.str() == slow.table.str();
  for (int c = 1; c <= 7 && same; ++c)
    for (int k = 1; k <= af.nseg && same; ++k) same = fast.seg(k, c) == slow.seg(k, c);
  for (int i = 1; i <= d.nyrs && same; ++i) {
    for (int c = 2; c <= 5; ++c) same = same && fast.yrs(i, c) == slow.yrs(i, c);
    for (int c = 2; c <= 3; ++c) same = same && fast.chron(i, c) == slow.chron(i, c);
  }
  long long pairs = 0;
  for (int k = 1; k <= af.nseg; ++k) pairs += static_cast<long long>(fast.seg(k, 2));
  std::printf("runbar window %d: %d windows with an RBAR, %lld positive correlations\n", win, af.nseg, pairs);
  std::printf("runbar             every pair %8.3f s   covering pairs  %8.3f s   ratio %7.1f   %s\n", ts, tf,
              ts / tf, same ? "identical" : "DIFFERENT");
  return same;
}

int dense_runbar(int years) {
  const Data d = make_data(years, true);
  std::istringstream none;
  std::ostringstream sink;
  mvk::Console con(none, sink);
  const ChronOut mean = arithmetic_mean(d, con);
  std::vector<REAL> depth(mean.depth.begin(), mean.depth.end());
  const int win = 51;
  std::string first_table;
  double first_time = 0.0;
  for (int threads : {1, mvk::machine_threads()}) {
    RbarOut out(d, depth, mean.crn);
    mvk::RunbarWork w;
    w.threads = threads;
    mvk::RunbarArgs a{d.x, d.iyrs, d.ns, out.chron, out.seg, out.yrs, win, win - 1, 1};
    const auto t0 = Clock::now();
    mvk::runbar(con, a, out.table, w);
    const double t = seconds_since(t0);
    const int windows = d.nyrs - win + 1;
    std::printf("runbar, %d series in every window, %d threads: %d windows %8.3f s  %8.5f s/window"
                "  projected for 9000 years %7.1f s\n",
                d.ns, threads, windows, t, t / windows, t / windows * (9000 - win + 1));
    if (first_table.empty()) {
      first_table = out.table.str();
      first_time = t;
    } else {
      std::printf("ratio %.2f, tables %s\n", first_time / t, out.table.str() == first_table ? "identical" : "DIFFERENT");
      if (out.table.str() != first_table) return 1;
    }
  }
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--dense") {
    const int years = argc > 2 ? std::atoi(argv[2]) : 300;
    if (years < 60 || years > 9000) {
      std::fprintf(stderr, "years must lie in 60..9000\n");
      return 2;
    }
    return dense_runbar(years);
  }
  const int years = argc > 1 ? std::atoi(argv[1]) : 4000;
  const int win = argc > 2 ? std::atoi(argv[2]) : 51;
  if (years < 600 || years > 9000) {
    std::fprintf(stderr, "years must lie in 600..9000\n");
    return 2;
  }
  const Data d = make_data(years);
  std::istringstream none;
  std::ostringstream sink;
  mvk::Console con(none, sink);
  std::printf("synthetic data set: %d series, %d years (matrix %d x %d)\n", d.ns, d.nyrs, d.maxyrs, d.ns + 1);
  bool ok = bench_robsum(d, con, mvk::kMeanArithmetic, "arithmetic");
  ok = bench_robsum(d, con, mvk::kMeanBiweight, "biweight") && ok;
  ok = bench_runbar(d, con, win) && ok;
  if (!ok) std::printf("MISMATCH between the fast and the literal forms\n");
  return ok ? 0 : 1;
}
