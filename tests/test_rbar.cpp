// Running RBAR and EPS: the R reference (tests/reference/stats_ref.R), hand-worked values,
// the screen messages and table layout, the marker for a data set without any usable
// window, the fast pair loop against the one over every pair of series, and the kernel's
// vector and plain forms against pearsn and each other.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "fmtio.hpp"
#include "rbar.hpp"
#include "rbar_kernel.hpp"
#include "console_capture.hpp"
#include "literal_forms.hpp"
#include "refdata.hpp"

using mvk::REAL;

namespace {

using Con = CapturedConsole;

// A data set in calendar rows with the engine's RBAR matrices.
struct DataSet {
  int ns, ify, ily, nyrs;
  mvk::Matrix<REAL> x, chron, seg, yrs;
  mvk::YearTable iyrs;
  DataSet(const std::vector<int>& first, const std::vector<int>& last, int ify_, int ily_)
      : ns(static_cast<int>(first.size())), ify(ify_), ily(ily_), nyrs(ily_ - ify_ + 1),
        x(nyrs + 5, ns, mvk::kEmpty), chron(nyrs + 5, 3), seg(nyrs + 5, 7), yrs(nyrs + 5, 5),
        iyrs(ns + 3, 3) {
    for (int j = 1; j <= ns; ++j) {
      iyrs(j, 1) = first[j - 1];
      iyrs(j, 2) = last[j - 1];
      iyrs(j, 3) = last[j - 1] - first[j - 1] + 1;
    }
    iyrs(ns + 1, 1) = ify;
    iyrs(ns + 1, 2) = ily;
  }
  // Depth and mean chronology of the values held.
  void depth_and_mean() {
    for (int i = 1; i <= nyrs; ++i) {
      int n = 0;
      REAL s = 0;
      for (int j = 1; j <= ns; ++j)
        if (x(i, j) != mvk::kEmpty) {
          ++n;
          s += x(i, j);
        }
      yrs(i, 1) = static_cast<REAL>(n);
      chron(i, 1) = n > 0 ? s / n : 0.0f;
    }
  }
  mvk::RunbarArgs args(int win, int ovl, int quiet = 1) {
    return mvk::RunbarArgs{x, iyrs, ns, chron, seg, yrs, win, ovl, quiet};
  }
};

std::vector<REAL> column(const mvk::Matrix<REAL>& m, int c, int n) {
  return std::vector<REAL>(m.col(c), m.col(c) + n);
}

std::vector<std::string> lines_of(const std::string& s) {
  std::vector<std::string> v;
  std::istringstream in(s);
  std::string l;
  while (std::getline(in, l)) v.push_back(l);
  return v;
}

TEST(Pearsn, WorkedByHand) {
  // means 3 and 4; sxx 10, syy 6, sxy 6: r = 6 / sqrt(60), slope sqrt(6/10) r = 0.6,
  // intercept 4 - 0.6 * 3 = 2.2.
  const std::vector<REAL> x = {1, 2, 3, 4, 5}, y = {2, 4, 5, 4, 5};
  const auto p = mvk::pearsn(x.data(), y.data(), 5);
  EXPECT_NEAR(p.r, 6.0 / std::sqrt(60.0), 1e-6);
  EXPECT_NEAR(p.b, 0.6, 1e-6);
  EXPECT_NEAR(p.a, 2.2, 1e-6);
}

TEST(Runbar, EpsAndEffectiveNumberExample) {
  // A year with 10 series and RBAR 0.3: EPS = 3 / 3.7, NEFF = 10 / 3.7.
  EXPECT_EQ(mvk::fmt::F(mvk::eps_of(10, 0.3f), 8, 3), "   0.811");
  EXPECT_EQ(mvk::fmt::F(mvk::neff_of(10, 0.3f), 8, 3), "   2.703");
}

TEST(Runbar, MatchesReferenceImplementation) {
  refdata::File ref("stats_ref.txt");
  const auto first = ref.as<int>("rb_first"), last = ref.as<int>("rb_last");
  DataSet d(first, last, 1001, 1060);
  for (int j = 1; j <= d.ns; ++j) {
    const auto v = ref.as<REAL>("rb_x" + std::to_string(j));
    for (std::size_t k = 0; k < v.size(); ++k) d.x(first[j - 1] - d.ify + 1 + static_cast<int>(k), j) = v[k];
  }
  const auto depth = ref.as<REAL>("rb_depth"), chron = ref.as<REAL>("rb_chron");
  for (int i = 1; i <= d.nyrs; ++i) {
    d.yrs(i, 1) = depth[i - 1];
    d.chron(i, 1) = chron[i - 1];
  }
  Con c;
  std::ostringstream table;
  mvk::RunbarWork work;
  auto a = d.args(static_cast<int>(ref.one("rb_win")), static_cast<int>(ref.one("rb_win")) - 1);
  ASSERT_TRUE(mvk::runbar(c.con, a, table, work));
  ASSERT_EQ(a.nseg, static_cast<int>(ref.one("rb_nseg")));
  for (int k = 1; k <= 7; ++k)
    refdata::expect_close(column(d.seg, k, a.nseg), ref["rb_seg" + std::to_string(k)], 2e-5,
                          "window table column " + std::to_string(k));
  refdata::expect_close(column(d.yrs, 2, d.nyrs), ref["rb_rbar1"], 2e-5, "RBAR1");
  refdata::expect_close(column(d.yrs, 3, d.nyrs), ref["rb_neff1"], 2e-5, "NEFF1");
  refdata::expect_close(column(d.yrs, 4, d.nyrs), ref["rb_rbar2"], 2e-5, "RBAR2");
  refdata::expect_close(column(d.yrs, 5, d.nyrs), ref["rb_neff2"], 2e-5, "NEFF2");
  refdata::expect_close(column(d.chron, 2, d.nyrs), ref["rb_stab1"], 2e-5, "stabilised, running");
  refdata::expect_close(column(d.chron, 3, d.nyrs), ref["rb_stab2"], 2e-5, "stabilised, constant");

  // The table: header and one 60-column line per year.
  const auto lines = lines_of(table.str());
  ASSERT_EQ(static_cast<int>(lines.size()), d.nyrs + 1);
  EXPECT_EQ(lines[0], " YEAR     NC   RBAR1    EPS1   NEFF1   RBAR2    EPS2   NEFF2");
  const auto& eps1 = ref["rb_eps1"];
  for (int i = 1; i <= d.nyrs; ++i) {
    const std::string& l = lines[i];
    ASSERT_EQ(l.size(), 60u) << l;
    EXPECT_EQ(l.substr(0, 5), mvk::fmt::I(d.ify + i - 1, 5));
    EXPECT_EQ(l.substr(5, 7), mvk::fmt::I(static_cast<int>(depth[i - 1]), 7));
    EXPECT_NEAR(std::stod(l.substr(12, 8)), ref["rb_rbar1"][i - 1], 0.0011) << l;
    EXPECT_NEAR(std::stod(l.substr(20, 8)), eps1[i - 1], 0.0011) << l;
    EXPECT_NEAR(std::stod(l.substr(52, 8)), ref["rb_neff2"][i - 1], 0.0011) << l;
  }
}

TEST(Runbar, ScreenMessagesAndEvenWindow) {
  std::vector<int> first(4, 1900), last(4, 2000);
  DataSet d(first, last, 1900, 2000);
  std::mt19937 rng(3);
  std::normal_distribution<float> g(0, 1);
  for (int i = 1; i <= d.nyrs; ++i) {
    const REAL s = g(rng);
    for (int j = 1; j <= 4; ++j) d.x(i, j) = 1.0f + 0.3f * s + 0.1f * g(rng);
  }
  d.depth_and_mean();
  Con c;
  std::ostringstream table;
  mvk::RunbarWork work;
  auto a = d.args(50, 49, 0);
  ASSERT_TRUE(mvk::runbar(c.con, a, table, work));
  EXPECT_EQ(a.win, 51);
  EXPECT_EQ(a.ovl, 50);
  EXPECT_EQ(a.nseg, 101 - 51 + 1);
  EXPECT_EQ(c.out.str(),
            "\n"
            " Running RBAR window length:           51\n"
            " Running RBAR window overlap:          50\n"
            " Running RBAR segments calculated:     51\n");
  // Windows centred 1925..1975: the first and last values are carried to the ends.
  for (int i = 1; i <= 26; ++i) EXPECT_EQ(d.yrs(i, 2), d.seg(1, 3));
  for (int i = 76; i <= 101; ++i) EXPECT_EQ(d.yrs(i, 2), d.seg(51, 3));
  // Constant depth: one stretch, the mean of the running RBAR in every row.
  REAL s = 0;
  for (int i = 1; i <= 101; ++i) s += d.yrs(i, 2);
  EXPECT_FLOAT_EQ(d.yrs(50, 4), s / 101);

  Con quiet;
  auto q = d.args(51, 50, 2);
  mvk::runbar(quiet.con, q, table, work);
  EXPECT_EQ(quiet.out.str(), "");
}

// Constant-sample RBAR: each stretch of equal depth gets the mean of the running RBAR over
// exactly its own rows; a series that adds only the last year makes that year a stretch of
// its own, and one covering years 1940-1959 makes a stretch in the middle.
TEST(Runbar, ConstantSampleStretches) {
  DataSet d({1900, 1900, 1900, 1900, 2000, 1940}, {2000, 2000, 2000, 2000, 2000, 1959}, 1900, 2000);
  std::mt19937 rng(8);
  std::normal_distribution<float> g(0, 1);
  for (int i = 1; i <= d.nyrs; ++i) {
    const REAL s = g(rng);
    for (int j = 1; j <= d.ns; ++j)
      if (1899 + i >= d.iyrs(j, 1) && 1899 + i <= d.iyrs(j, 2)) d.x(i, j) = 1.0f + 0.3f * s + 0.2f * g(rng);
  }
  d.depth_and_mean();
  Con c;
  std::ostringstream table;
  mvk::RunbarWork work;
  auto a = d.args(11, 10);
  ASSERT_TRUE(mvk::runbar(c.con, a, table, work));
  auto mean_rbar1 = [&](int from, int to) {
    REAL s = 0;
    for (int i = from; i <= to; ++i) s += d.yrs(i, 2);
    return s / static_cast<REAL>(to - from + 1);
  };
  const struct {
    int from, to;
  } stretches[] = {{1, 40}, {41, 60}, {61, 100}, {101, 101}};
  for (const auto& st : stretches) {
    const REAL want = mean_rbar1(st.from, st.to);
    for (int i = st.from; i <= st.to; ++i) EXPECT_EQ(d.yrs(i, 4), want) << "row " << i;
  }
  EXPECT_EQ(d.yrs(101, 4), d.yrs(101, 2));
  EXPECT_NE(d.yrs(41, 4), d.yrs(40, 4));
}

// Fewer than 3 positive correlations in every window: a clear marker, not undefined values.
TEST(Runbar, NoUsableWindowGivesMarker) {
  struct Case {
    const char* what;
    std::vector<int> first, last;
  };
  const std::vector<Case> cases = {
      {"two series", {1800, 1800}, {1850, 1850}},
      {"three series, never three covering a whole window", {1800, 1800, 1830}, {1850, 1825, 1850}},
      {"window longer than the data set", {1800, 1800, 1800, 1800}, {1805, 1805, 1805, 1805}},
  };
  for (const auto& cs : cases) {
    SCOPED_TRACE(cs.what);
    const int ily = *std::max_element(cs.last.begin(), cs.last.end());
    DataSet d(cs.first, cs.last, 1800, ily);
    for (int j = 1; j <= d.ns; ++j)
      for (int y = cs.first[j - 1]; y <= cs.last[j - 1]; ++y)
        d.x(y - 1800 + 1, j) = 1.0f + 0.5f * std::sin(0.7f * y) + 0.01f * j * (y % 3);
    d.depth_and_mean();
    Con c;
    std::ostringstream table;
    mvk::RunbarWork work;
    auto a = d.args(11, 10);
    EXPECT_FALSE(mvk::runbar(c.con, a, table, work));
    EXPECT_EQ(a.nseg, 0);
    EXPECT_NE(c.out.str().find(" No running RBAR"), std::string::npos);
    for (int i = 1; i <= d.nyrs; ++i) {
      for (int k = 2; k <= 5; ++k) EXPECT_EQ(d.yrs(i, k), mvk::kUndefStat9);
      EXPECT_EQ(d.chron(i, 2), d.chron(i, 1));
      EXPECT_EQ(d.chron(i, 3), d.chron(i, 1));
    }
    const auto lines = lines_of(table.str());
    ASSERT_EQ(static_cast<int>(lines.size()), d.nyrs + 1);
    EXPECT_EQ(lines[1].substr(12), " -99.900 -99.900 -99.900 -99.900 -99.900 -99.900");
  }
}

// Random staggered series, some running against the common signal, with stretches where
// too few series cover a window: the fast loop gives exactly the values of the loop over
// every pair, on one thread and with the windows shared out over four, and each window's
// RBAR sits in the row of its centre year.
TEST(Runbar, FastLoopEqualsEveryPairLoop) {
  std::mt19937 rng(17);
  const int ify = 1000, ily = 1400, ns = 40;
  std::vector<int> first(ns), last(ns);
  for (int j = 0; j < ns; ++j) {
    first[j] = ify + static_cast<int>(rng() % 330);
    last[j] = std::min(ily, first[j] + 30 + static_cast<int>(rng() % 120));
    if (first[j] > 1150 && first[j] < 1200) first[j] = 1200;  // a thin stretch
    if (last[j] < first[j] + 30) last[j] = std::min(ily, first[j] + 30);
  }
  DataSet d(first, last, ify, ily);
  std::normal_distribution<float> g(0, 1);
  std::vector<float> sig(static_cast<std::size_t>(d.nyrs));
  for (auto& v : sig) v = g(rng);
  for (int j = 1; j <= ns; ++j) {
    const float sign = j % 7 == 0 ? -1.0f : 1.0f;
    for (int y = first[j - 1]; y <= last[j - 1]; ++y)
      d.x(y - ify + 1, j) = 1.0f + sign * 0.2f * sig[y - ify] + 0.3f * g(rng);
  }
  d.depth_and_mean();
  // Steps of one year, and a step of six years (a caller's overlap of 15).
  for (auto [win, ovl, threads] : {std::tuple{21, 20, 1}, std::tuple{31, 30, 1}, std::tuple{21, 15, 1},
                                   std::tuple{21, 20, 4}, std::tuple{21, 15, 4}}) {
    SCOPED_TRACE(testing::Message() << "window " << win << " overlap " << ovl << " threads " << threads);
    DataSet a = d, b = d;
    Con c;
    std::ostringstream ta, tb;
    mvk::RunbarWork wa;
    wa.threads = threads;
    wa.parallel_from = 0;
    auto aa = a.args(win, ovl), ab = b.args(win, ovl);
    mvk::runbar(c.con, aa, ta, wa);
    oracle::runbar_allpairs(ab, tb);
    ASSERT_EQ(aa.nseg, ab.nseg);
    ASSERT_GT(aa.nseg, 0);
    EXPECT_EQ(ta.str(), tb.str());
    for (int k = 1; k <= 7; ++k) EXPECT_EQ(column(a.seg, k, aa.nseg), column(b.seg, k, ab.nseg));
    for (int k = 2; k <= 5; ++k) EXPECT_EQ(column(a.yrs, k, d.nyrs), column(b.yrs, k, d.nyrs));
    for (int k = 2; k <= 3; ++k) EXPECT_EQ(column(a.chron, k, d.nyrs), column(b.chron, k, d.nyrs));
    const int possible = (d.nyrs - win) / (win - ovl) + 1;
    EXPECT_LT(aa.nseg, possible) << "the data set should have windows without an RBAR";
    for (int k = 1; k <= aa.nseg; ++k) {
      const int row = static_cast<int>(a.seg(k, 1)) - ify + 1;
      EXPECT_EQ(a.yrs(row, 2), a.seg(k, 3)) << "centre " << a.seg(k, 1);
      if (k > 1) {
        for (int r = static_cast<int>(a.seg(k - 1, 1)) - ify + 2; r < row; ++r)
          EXPECT_EQ(a.yrs(r, 2), a.seg(k - 1, 3));
      }
    }
  }
}

// The window of the fast form as its kernel takes it: m series of win random values with a
// common signal (one series constant, one running against the signal), laid out year by
// series over mp columns; deviations and sums of squares formed as pearsn's first pass forms
// them. raw keeps each series' values for pearsn.
struct KernelWindow {
  int m, win, mp;
  std::vector<std::vector<REAL>> raw;
  std::vector<REAL> dev, ss;
  KernelWindow(int m_, int win_, unsigned seed) : m(m_), win(win_) {
    using mvk::rbar_kernel::kBlock, mvk::rbar_kernel::kSpan;
    mp = (m + kBlock + kSpan - 1) / kSpan * kSpan;
    std::mt19937 rng(seed);
    std::normal_distribution<float> g(0, 1);
    std::vector<float> sig(static_cast<std::size_t>(win));
    for (auto& v : sig) v = g(rng);
    raw.assign(static_cast<std::size_t>(m), std::vector<REAL>(static_cast<std::size_t>(win)));
    for (int s = 0; s < m; ++s)
      for (int k = 0; k < win; ++k) {
        const float sign = s % 5 == 3 ? -1.0f : 1.0f;
        raw[s][k] = s == 1 ? 0.75f : 100.0f + 30.0f * sign * sig[k] + 20.0f * g(rng);
      }
    dev.assign(static_cast<std::size_t>(mp) * win, 0.0f);
    ss.assign(static_cast<std::size_t>(mp), 1.0f);
    for (int s = 0; s < m; ++s) {
      REAL sum = 0.0f;
      for (int k = 0; k < win; ++k) sum += raw[s][k];
      const REAL mean = sum / static_cast<REAL>(win);
      REAL q = 0.0f;
      for (int k = 0; k < win; ++k) {
        const REAL d = raw[s][k] - mean;
        dev[static_cast<std::size_t>(k) * mp + s] = d;
        q += d * d;
      }
      ss[s] = q;
    }
  }
};

std::uint32_t bits(REAL v) { return std::bit_cast<std::uint32_t>(v); }

// Windows of 3 to 45 series (one to three spans of columns, blocks ending inside the padding)
// over short and long windows.
const std::tuple<int, int, unsigned> kKernelCases[] = {
    {3, 3, 1}, {4, 21, 2}, {12, 21, 3}, {13, 31, 4}, {16, 7, 5}, {29, 51, 6}, {45, 101, 7}};

// Every correlation of a series with a later one is bit for bit that of pearsn on the raw
// values, including the constant series' (0 / 0).
TEST(RbarKernel, PlainLoopGivesPearsnBitForBit) {
  using mvk::rbar_kernel::kBlock;
  for (auto [m, win, seed] : kKernelCases) {
    SCOPED_TRACE(testing::Message() << m << " series, window " << win);
    KernelWindow w(m, win, seed);
    std::vector<REAL> r(static_cast<std::size_t>(kBlock) * w.mp);
    for (int s0 = 0; s0 < m - 1; s0 += kBlock) {
      mvk::rbar_kernel::correlations_plain(w.dev.data(), w.ss.data(), w.mp, win, s0, r.data());
      for (int b = 0; b < kBlock && s0 + b < m - 1; ++b)
        for (int t = s0 + b + 1; t < m; ++t) {
          const REAL want = mvk::pearsn(w.raw[s0 + b].data(), w.raw[t].data(), win).r;
          EXPECT_EQ(bits(r[static_cast<std::size_t>(b) * w.mp + t]), bits(want))
              << "series " << s0 + b + 1 << " and " << t + 1;
        }
    }
  }
}

// The vector form writes exactly the cells the plain loop writes, with the same bits.
TEST(RbarKernel, LanesEqualPlainLoopBitForBit) {
#if MVK_RBAR_LANES
  using mvk::rbar_kernel::kBlock;
  const REAL poison = -12345.0f;
  for (auto [m, win, seed] : kKernelCases) {
    SCOPED_TRACE(testing::Message() << m << " series, window " << win);
    KernelWindow w(m, win, seed);
    const std::size_t n = static_cast<std::size_t>(kBlock) * w.mp;
    for (int s0 = 0; s0 < m - 1; s0 += kBlock) {
      std::vector<REAL> plain(n, poison), lanes(n, poison);
      mvk::rbar_kernel::correlations_plain(w.dev.data(), w.ss.data(), w.mp, win, s0, plain.data());
      mvk::rbar_kernel::correlations_lanes(w.dev.data(), w.ss.data(), w.mp, win, s0, lanes.data());
      for (std::size_t i = 0; i < n; ++i)
        ASSERT_EQ(bits(lanes[i]), bits(plain[i])) << "block at " << s0 << ", cell " << i;
    }
  }
#else
  GTEST_SKIP() << "this build has the plain loop only";
#endif
}

}  // namespace
