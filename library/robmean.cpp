#include "robmean.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include "fmtio.hpp"
#include "orderstats.hpp"
#include "parallel.hpp"

namespace mvk {

namespace {

void unit_weights(REAL* weights, int n) {
  if (weights) std::fill(weights, weights + n, 1.0f);
}

// Percentile code -p on sorted values (1-based positions clamped to the vector).
REAL percentile(const REAL* x, int n, int p, REAL lo4, REAL med, REAL hi4) {
  switch (p) {
    case 1: return x[0];
    case 25: return lo4;
    case 50: return med;
    case 75: return hi4;
    case 100: return x[n - 1];
    default: break;
  }
  REAL g = static_cast<REAL>(p) * static_cast<REAL>(n) / 100.0f;
  auto at = [&](REAL pos) {
    long i = static_cast<long>(pos);
    i = std::clamp(i, 1L, static_cast<long>(n));
    return x[i - 1];
  };
  return 0.5f * (at(g) + at(g + 0.5f));
}

// Value at 1-based positions h and k (k = h or h + 1) of the ascending absolute deviations
// |x(i) - med| of sorted x, averaged. Below the median the deviations grow as i falls, from
// it on as i rises (rounding is monotonic), so merging the two runs from the median outward
// gives them in ascending order; the merge stops at position k.
REAL abs_dev_order(const REAL* x, int n, REAL med, int h, int k) {
  int lo = static_cast<int>(std::lower_bound(x, x + n, med) - x) - 1;  // last below med
  int hi = lo + 1;
  REAL at_h = 0.0f, v = 0.0f;
  for (int pos = 1; pos <= k; ++pos) {
    if (hi >= n || (lo >= 0 && std::fabs(x[lo] - med) <= std::fabs(x[hi] - med))) {
      v = std::fabs(x[lo] - med);
      --lo;
    } else {
      v = std::fabs(x[hi] - med);
      ++hi;
    }
    if (pos == h) at_h = v;
  }
  return (v + at_h) * 0.5f;
}

// The fatal stop of a year without values: the message, the line that names the year when
// the caller knows it, the wait for RETURN, the failure status.
[[noreturn]] void no_values_stop(const std::string& where) {
  std::vector<std::string> lines{"fatal error in biwgt: n is zero or negative"};
  if (!where.empty()) lines.push_back(where);
  Console::stop(ProgramExit::Kind::Abnormal, std::move(lines));
}

}  // namespace

BiwgtResult biwgt(Console& /*con*/, REAL* x, REAL* work, int n, int mode, REAL* weights) {
  BiwgtResult r;
  if (n <= 0) no_values_stop({});
  if (n == 1) {
    r.loc = x[0];
    r.scale = 0.0f;
    r.eff = 0.0f;
    unit_weights(weights, n);
    return r;
  }
  double sum = 0.0;
  for (int i = 0; i < n; ++i) sum += x[i];
  const double mean = sum / n;
  double ss = 0.0;
  for (int i = 0; i < n; ++i) {
    double d = x[i] - mean;
    ss += d * d;
  }
  const double var = ss / (n - 1);
  if (mode == kMeanArithmetic) {
    r.loc = static_cast<REAL>(mean);
    r.scale = std::sqrt(static_cast<REAL>(var));
    r.eff = 1.0f;
    unit_weights(weights, n);
    return r;
  }

  radix_sort(x, work, n);
  const FiveNumbers five = mfs_sorted(x, n);
  const REAL med = five.med;
  if (mode < 0) {
    r.loc = percentile(x, n, -mode, five.fourth_lo, med, five.fourth_hi);
    r.scale = 0.0f;
    r.eff = 0.0f;
    unit_weights(weights, n);
    return r;
  }

  // Tukey biweight, c = 7.5, the scale unit c * MAD held fixed over four estimates.
  const int h = (n + 1) / 2;
  const int k = n - h + 1;
  const REAL mad = abs_dev_order(x, n, med, h, k);
  r.extra = mad;
  r.loc = med;
  if (n <= 5) {
    r.scale = mad * 3.0f * 0.5f;
    r.eff = 1.0f;
    unit_weights(weights, n);
    return r;
  }
  if (mad < 0.0001f) {
    r.scale = mad;
    r.eff = 1.0f;
    unit_weights(weights, n);
    return r;
  }
  const double cmad = 7.5 * static_cast<double>(mad);
  // Squares are products (pow(v, 2.0) is exactly v * v), the fourth power the square of the
  // weight. Only the last estimate's scale is kept, so the sums N and D are formed in that
  // estimate only.
  double t = med, s = 0.0;
  for (int est = 1; est <= 3; ++est) {
    double A = 0.0, W = 0.0;
    for (int i = 0; i < n; ++i) {
      const double dx = x[i] - t;
      const double u = dx / cmad;
      if (std::fabs(u) < 1.0) {
        const double v = 1.0 - u * u;
        const double w = v * v;
        A += dx * w;
        W += w;
      }
    }
    t = t + A / W;
  }
  double A = 0.0, W = 0.0, N = 0.0, D = 0.0;
  for (int i = 0; i < n; ++i) {
    const double dx = x[i] - t;
    const double u = dx / cmad;
    if (std::fabs(u) < 1.0) {
      const double u2 = u * u;
      const double w = (1.0 - u2) * (1.0 - u2);
      A += dx * w;
      W += w;
      N += dx * dx * (w * w);
      D += (1.0 - u2) * (1.0 - 5.0 * u2);
      if (weights) weights[i] = static_cast<REAL>(w);
    } else if (weights) {
      weights[i] = 0.0f;
    }
  }
  t = t + A / W;
  s = (n / std::pow(static_cast<double>(n - 1), 0.5)) * std::pow(N, 0.5) / std::fabs(D);
  r.loc = static_cast<REAL>(t);
  r.scale = static_cast<REAL>(s);
  r.eff = r.scale > 0.0f ? static_cast<REAL>(var / (static_cast<double>(r.scale) * r.scale)) : 1.0f;
  return r;
}

XbiwtResult xbiwt(REAL* x, int n, std::vector<REAL>& work) {
  XbiwtResult r;
  REAL med, mad;
  mdian1(x, n, med);
  xmad(x, n, med, mad, work);
  if (n <= 5 || mad <= 0.0001f) {
    r.tbi = r.t1 = med;
    r.sbi = r.s1 = mad * 3.0f * 0.5f;
    return r;
  }
  const REAL cu = 6.0f * mad;  // location unit
  const REAL cv = 9.0f * mad;  // scale unit
  REAL t = med, s = 0.0f;
  for (int est = 1; est <= 11; ++est) {
    REAL A = 0.0f, W = 0.0f, N = 0.0f, D = 0.0f;
    for (int i = 0; i < n; ++i) {
      const REAL dx = x[i] - t;
      const REAL v = dx / cv;
      if (std::fabs(v) < 1.0f) {
        const REAL v2 = std::pow(v, 2.0f);
        N += std::pow(dx, 2.0f) * std::pow(1.0f - v2, 4.0f);
        D += (1.0f - v2) * (1.0f - 5.0f * v2);
      }
      const REAL u = dx / cu;
      if (std::fabs(u) < 1.0f) {
        const REAL w = std::pow(1.0f - std::pow(u, 2.0f), 2.0f);
        A += dx * w;
        W += w;
      }
    }
    t = t + A / W;
    s = static_cast<REAL>(n) / std::pow(static_cast<REAL>(n - 1), 0.5f) * std::pow(N, 0.5f) /
        std::fabs(D);
    if (est == 1) {
      r.t1 = t;
      r.s1 = s;
    }
  }
  r.tbi = t;
  r.sbi = s;
  return r;
}

namespace {

void check_capacity(const RobsumIn& in) {
  if (in.ns <= in.maxnum) return;
  Console::stop(ProgramExit::Kind::Abnormal,
                {"", " Error in Sbr ROBSUM: Max number of series exceeded",
                 " Maximum allowed:" + fmt::I(in.maxnum, 6) + fmt::X(5) + "Number sent:" + fmt::I(in.ns, 6),
                 " *** Enlarge parameter MAXNUM in Sbr ROBSUM and try again! ***"});
}

// Row `row` is the first of `count` rows without any value: the stop names its year, so that
// the user can find the hole in the data set.
[[noreturn]] void empty_years_stop(const RobsumIn& in, int row, int count) {
  no_values_stop(" No series in year " + std::to_string(in.first_year + row - 1) +
                          "; years without any series: " + std::to_string(count));
}

void grow(std::vector<REAL>& v, int n) {
  if (static_cast<int>(v.size()) < n) v.resize(static_cast<std::size_t>(n));
}

// The k-th smallest (1-based) of the union of two ascending runs: a (na values) and b read
// from its end backwards (b[nb - 1] is its smallest). Taking i values of a and k - i of b is
// right at the least i whose next a value is not below the last b value taken; that i is
// found by bisection.
REAL kth_of_runs(const REAL* a, int na, const REAL* b, int nb, int k) {
  auto rb = [&](int j) { return b[nb - 1 - j]; };  // j-th smallest of b, from 0
  int lo = std::max(0, k - nb), hi = std::min(k, na);
  while (lo < hi) {
    const int i = (lo + hi) / 2;
    if (a[i] < rb(k - i - 1)) lo = i + 1;
    else hi = i;
  }
  const int j = k - lo;
  if (lo == 0) return rb(j - 1);
  if (j == 0) return a[lo - 1];
  return std::max(a[lo - 1], rb(j - 1));
}

// Five-number summary of the biweight weights wts (in the order of the sorted values),
// sorted serving as n values of scratch. The weights rise to the first largest weight and
// fall after it, so each position of their ascending order is read from the rising run and
// the falling run read backwards; weights that do not have that shape are sorted.
FiveNumbers weights_summary(const REAL* wts, REAL* sorted, int n) {
  int top = 0;  // end of the rising run
  while (top + 1 < n && wts[top] <= wts[top + 1]) ++top;
  bool shaped = true;
  for (int i = top + 1; i < n && shaped; ++i) shaped = wts[i - 1] >= wts[i];
  if (!shaped) {
    std::copy(wts, wts + n, sorted);
    return mfs(sorted, n);
  }
  int peak = top;  // the first largest weight
  while (peak > 0 && wts[peak - 1] == wts[top]) --peak;
  return mfs_at(n, [&](int k) { return kth_of_runs(wts, peak, wts + peak, n - peak, k); });
}

// Estimates year i (1-based) from its n gathered values (sorted in place).
void estimate_year(Console& con, const RobsumIn& in, RobsumOut& out, RobsumWork::Lane& w, int i,
                   REAL* v, int n) {
  grow(w.dev, n);
  grow(w.wts, n);
  BiwgtResult b = biwgt(con, v, w.dev.data(), n, in.imode, w.wts.data());
  out.depth[i - 1] = n;
  out.crn[i - 1] = b.loc;
  out.crnsd[i - 1] = b.scale;
  out.eff[i - 1] = b.eff;
  if (n >= 6) {
    const FiveNumbers s = weights_summary(w.wts.data(), w.dev.data(), n);
    out.wstat(i, 1) = s.xmin;
    out.wstat(i, 2) = s.fourth_lo;
    out.wstat(i, 3) = s.med;
    out.wstat(i, 4) = s.fourth_hi;
  } else {
    for (int c = 1; c <= 4; ++c) out.wstat(i, c) = 1.0f;
  }
}

constexpr int kBlock = 64;  // years gathered and estimated together

}  // namespace

void robsum(Console& con, const RobsumIn& in, RobsumOut& out, RobsumWork& w) {
  check_capacity(in);
  const int nyrs = std::max(in.nyrs, 0);
  const int ns = std::max(in.ns, 0);
  w.lo.resize(static_cast<std::size_t>(ns));
  w.hi.resize(w.lo.size());

  // Occupied rows of each series.
  const bool given = static_cast<int>(in.first_row.size()) >= ns && static_cast<int>(in.last_row.size()) >= ns;
  for (int j = 1; j <= ns; ++j) {
    const REAL* c = in.x.col(j);
    int lo = 1, hi = nyrs;
    if (given) {
      lo = std::max(in.first_row[j - 1], 1);
      hi = std::min(in.last_row[j - 1], nyrs);
    } else {
      while (lo <= hi && c[lo - 1] == kEmpty) ++lo;
      while (hi >= lo && c[hi - 1] == kEmpty) --hi;
    }
    w.lo[j - 1] = lo;
    w.hi[j - 1] = hi;
  }

  // Years go in blocks: each block's values are gathered series by series (so each year's
  // values stay in column order) into one lane's storage, then each year is estimated. Years
  // without values are counted and left to the end, where the first of them stops the run as
  // it would have in year order.
  const int blocks = (nyrs + kBlock - 1) / kBlock;
  const int lanes = lanes_for(w.threads, static_cast<long>(nyrs) * ns, w.parallel_from);
  if (static_cast<int>(w.lanes.size()) < lanes) w.lanes.resize(static_cast<std::size_t>(lanes));
  std::atomic<int> first_empty{nyrs + 1};
  std::atomic<int> empties{0};
  parallel_for(lanes, blocks, [&](int block, int id) {
    RobsumWork::Lane& lane = w.lanes[static_cast<std::size_t>(id)];
    const int b0 = block * kBlock + 1;
    const int b1 = std::min(b0 + kBlock - 1, nyrs);
    grow(lane.vals, kBlock * std::max(ns, 1));
    lane.count.assign(kBlock, 0);
    int* count = lane.count.data();
    for (int j = 1; j <= ns; ++j) {
      const int r0 = std::max(w.lo[j - 1], b0);
      const int r1 = std::min(w.hi[j - 1], b1);
      const REAL* c = in.x.col(j);
      for (int i = r0; i <= r1; ++i) {
        const REAL v = c[i - 1];
        if (v == kEmpty) continue;
        const int y = i - b0;
        lane.vals[static_cast<std::size_t>(y) * ns + count[y]++] = v;
      }
    }
    for (int i = b0; i <= b1; ++i) {
      const int n = count[i - b0];
      if (n > 0) {
        estimate_year(con, in, out, lane, i, lane.vals.data() + static_cast<std::size_t>(i - b0) * ns, n);
        continue;
      }
      empties.fetch_add(1);
      for (int f = first_empty.load(); i < f && !first_empty.compare_exchange_weak(f, i);) {
      }
    }
  });
  if (first_empty.load() <= nyrs) empty_years_stop(in, first_empty.load(), empties.load());
}

}  // namespace mvk
