// Robust mean chronology and biweight estimators: cases worked by hand and a second
// implementation in R (tests/reference/stats_ref.R).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <vector>

#include "console_capture.hpp"
#include "literal_forms.hpp"
#include "orderstats.hpp"
#include "refdata.hpp"
#include "robmean.hpp"

using mvk::REAL;

namespace {

using Con = CapturedConsole;

constexpr int kMaxnum = 3000;  // series accepted by robsum in these tests

mvk::BiwgtResult biweight_of(std::vector<REAL> x, int mode, std::vector<REAL>* weights = nullptr) {
  Con c;
  std::vector<REAL> work(x.size()), w(x.size(), -1.0f);
  auto r = mvk::biwgt(c.con, x.data(), work.data(), static_cast<int>(x.size()), mode, w.data());
  if (weights) *weights = w;
  return r;
}

// (1..7) with two far outliers: median 4, MAD 2, scale unit 7.5 * 2 = 15. The outliers get
// |u| >= 1 and weight 0; the rest lie symmetric about 4, so every estimate stays at 4.
// With d = x - 4: weight (1 - d^2/225)^2; N = sum d^2 (1 - d^2/225)^4 = 24.69902,
// D = sum (1 - d^2/225)(1 - 5 d^2/225) = 6.272691; scale = 9/sqrt(8) sqrt(N)/D = 2.521062.
TEST(Biwgt, WorkedByHand) {
  std::vector<REAL> w;
  const auto r = biweight_of({7, 100, 1, 5, -92, 3, 6, 2, 4}, mvk::kMeanBiweight, &w);
  EXPECT_FLOAT_EQ(r.loc, 4.0f);
  EXPECT_NEAR(r.scale, 2.521062f, 2e-6);
  EXPECT_NEAR(r.eff, 2307.5 / (2.521062 * 2.521062), 1e-3);  // variance / scale^2
  const std::vector<REAL> want = {0, 0.9216f, 0.9647605f, 0.9911309f, 1, 0.9911309f, 0.9647605f, 0.9216f, 0};
  refdata::expect_close(w, want, 1e-6, "weights in sorted order");
}

struct YearCase {
  const char* what;
  std::vector<REAL> x;
  int mode;
  REAL loc, scale, eff;
};

TEST(Biwgt, SmallAndDegenerateYears) {
  const std::vector<YearCase> cases = {
      {"one value", {3.5f}, mvk::kMeanBiweight, 3.5f, 0, 0},
      {"one value, arithmetic", {3.5f}, 1, 3.5f, 0, 0},
      {"2 to 5 values: median and 1.5 MAD", {10, 1, 3, 2}, mvk::kMeanBiweight, 2.5f, 1.5f, 1},
      {"6 identical values: MAD 0", {0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f}, mvk::kMeanBiweight, 0.8f, 0, 1},
      {"arithmetic mean, divisor n-1", {1, 2, 3, 4}, 1, 2.5f, 1.2909944f, 1},
      {"percentile 50", {5, 1, 4, 2, 3}, -50, 3, 0, 0},
      {"percentile 100", {5, 1, 4, 2, 3}, -100, 5, 0, 0},
      {"percentile 1", {5, 1, 4, 2, 3}, -1, 1, 0, 0},
      // g = 30 * 5 / 100 = 1.5: the mean of x(1) and x(trunc(2.0)) = x(2).
      {"percentile 30", {5, 1, 4, 2, 3}, -30, 1.5f, 0, 0},
      // g = 90 * 6 / 100 = 5.4: the mean of x(5) and x(trunc(5.9)) = x(5).
      {"percentile 90", {6, 1, 5, 2, 4, 3}, -90, 5, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<REAL> w;
    const auto r = biweight_of(c.x, c.mode, &w);
    EXPECT_FLOAT_EQ(r.loc, c.loc);
    EXPECT_NEAR(r.scale, c.scale, 1e-6);
    EXPECT_FLOAT_EQ(r.eff, c.eff);
    // No biweight iteration ran: every weight is 1.
    for (REAL v : w) EXPECT_EQ(v, 1.0f);
  }
}

TEST(Biwgt, MatchesReferenceImplementation) {
  refdata::File ref("stats_ref.txt");
  std::vector<REAL> w;
  const auto r = biweight_of(ref.as<REAL>("bw_x"), mvk::kMeanBiweight, &w);
  EXPECT_NEAR(r.loc, ref.one("bw_loc"), 2e-6);
  EXPECT_NEAR(r.scale, ref.one("bw_scale"), 2e-6);
  EXPECT_NEAR(r.eff, ref.one("bw_eff"), 1e-4);
  refdata::expect_close(w, ref["bw_weights"], 2e-6, "weights");
}

TEST(Biwgt, NoValuesIsFatal) {
  Con c;
  REAL x = 0, work = 0, w = 0;
  EXPECT_EQ(stop_text([&] { mvk::biwgt(c.con, &x, &work, 0, 2, &w); }),
            "status 1\nfatal error in biwgt: n is zero or negative\n");
  EXPECT_EQ(c.out.str(), "");
}

TEST(Xbiwt, SmallConstantAndReference) {
  std::vector<REAL> work;
  std::vector<REAL> five = {5, 3, 1, 4, 2};
  auto r = mvk::xbiwt(five.data(), 5, work);
  EXPECT_FLOAT_EQ(r.tbi, 3);
  EXPECT_FLOAT_EQ(r.sbi, 1.5f);
  EXPECT_FLOAT_EQ(r.t1, 3);
  std::vector<REAL> same(8, 2.25f);
  r = mvk::xbiwt(same.data(), 8, work);
  EXPECT_FLOAT_EQ(r.tbi, 2.25f);
  EXPECT_FLOAT_EQ(r.sbi, 0);

  refdata::File ref("stats_ref.txt");
  auto x = ref.as<REAL>("xb_x");
  r = mvk::xbiwt(x.data(), static_cast<int>(x.size()), work);
  const auto& want = ref["xb_result"];  // tbi, sbi, t1, s1
  EXPECT_NEAR(r.tbi, want[0], 1e-4);
  EXPECT_NEAR(r.sbi, want[1], 1e-4);
  EXPECT_NEAR(r.t1, want[2], 1e-4);
  EXPECT_NEAR(r.s1, want[3], 1e-4);
}

// A small index matrix in calendar rows with its outputs.
struct Chrono {
  int nyrs, ns;
  mvk::Matrix<REAL> x, wstat;
  std::vector<REAL> crn, sd, eff;
  std::vector<int> depth;
  Chrono(int nyrs_, int ns_, int ldy)
      : nyrs(nyrs_), ns(ns_), x(ldy, ns_, mvk::kEmpty), wstat(ldy, 4, -5.0f), crn(nyrs_), sd(nyrs_),
        eff(nyrs_), depth(nyrs_) {}
  mvk::RobsumOut out() { return mvk::RobsumOut{crn, sd, eff, depth, wstat}; }
};

TEST(Robsum, YearsOfEveryKind) {
  // Year 1: one series. Year 2: 1, 2, 3, 10. Year 3: the hand-worked nine values.
  // Year 4: six identical values (no iteration). Cells of -998.9 and -999.1 are values.
  Chrono c(4, 9, 6);
  c.x(1, 4) = 0.7f;
  const REAL y2[] = {1, 2, 3, 10};
  for (int j = 0; j < 4; ++j) c.x(2, 2 * j + 1) = y2[j];
  const REAL y3[] = {7, 100, 1, 5, -92, 3, 6, 2, 4};
  for (int j = 0; j < 9; ++j) c.x(3, j + 1) = y3[j];
  for (int j = 1; j <= 6; ++j) c.x(4, j) = 1.25f;
  Con con;
  mvk::RobsumWork work;
  auto out = c.out();
  mvk::robsum(con.con, {c.x, 4, 9, mvk::kMeanBiweight, kMaxnum}, out, work);
  EXPECT_EQ(c.depth, (std::vector<int>{1, 4, 9, 6}));
  EXPECT_FLOAT_EQ(c.crn[0], 0.7f);
  EXPECT_FLOAT_EQ(c.sd[0], 0);
  EXPECT_FLOAT_EQ(c.eff[0], 0);
  EXPECT_FLOAT_EQ(c.crn[1], 2.5f);
  EXPECT_FLOAT_EQ(c.sd[1], 1.5f);
  EXPECT_FLOAT_EQ(c.crn[2], 4.0f);
  EXPECT_NEAR(c.sd[2], 2.521062f, 2e-6);
  EXPECT_FLOAT_EQ(c.crn[3], 1.25f);
  EXPECT_FLOAT_EQ(c.sd[3], 0);
  // Weight summaries: min, lower fourth, median, upper fourth.
  for (int i : {1, 2})
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(c.wstat(i, k), 1.0f) << i;
  EXPECT_FLOAT_EQ(c.wstat(3, 1), 0);
  EXPECT_FLOAT_EQ(c.wstat(3, 2), 0.9216f);
  EXPECT_NEAR(c.wstat(3, 3), 0.9647605f, 1e-6);
  EXPECT_NEAR(c.wstat(3, 4), 0.9911309f, 1e-6);
  // Year 4 follows a year whose weights reached 0: its own weights (no iteration) are 1.
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(c.wstat(4, k), 1.0f);

  Chrono m(2, 3, 2);
  m.x(1, 1) = -998.9f;
  m.x(1, 2) = -999.1f;
  m.x(2, 3) = 1.0f;
  auto mout = m.out();
  mvk::robsum(con.con, {m.x, 2, 3, mvk::kMeanArithmetic, kMaxnum}, mout, work);
  EXPECT_EQ(m.depth, (std::vector<int>{2, 1}));
  EXPECT_FLOAT_EQ(m.crn[0], -999.0f);
}

TEST(Robsum, GapYearAndCapacityStopTheRun) {
  Chrono c(3, 2, 3);
  c.x(1, 1) = 1;
  c.x(3, 2) = 1;
  Con con;
  mvk::RobsumWork work;
  auto out = c.out();
  EXPECT_NE(stop_text([&] { mvk::robsum(con.con, {c.x, 3, 2, 2, kMaxnum}, out, work); })
                .find("status 1\nfatal error in biwgt: n is zero or negative\n"),
            std::string::npos);

  Con con2;
  EXPECT_EQ(stop_text([&] { mvk::robsum(con2.con, {c.x, 3, 2, 2, 1}, out, work); }),
            "status 1\n\n Error in Sbr ROBSUM: Max number of series exceeded\n"
            " Maximum allowed:     1     Number sent:     2\n"
            " *** Enlarge parameter MAXNUM in Sbr ROBSUM and try again! ***\n");
}

// Years without any value stop the run with biwgt's message and a line naming the first such
// year (calendar year of row 1 given) and their count; both gatherings, on one thread and
// shared out, say the same.
TEST(Robsum, YearsWithoutValuesAreNamedAndCounted) {
  struct Case {
    const char* what;
    int nyrs, first_year;
    std::vector<std::pair<int, int>> ranges;  // rows each series covers
    std::vector<std::pair<int, int>> holes;   // (row, series) left empty inside a range
    const char* line;
  };
  const Case cases[] = {
      {"hole between two series", 6, 1801, {{1, 2}, {5, 6}}, {}, " No series in year 1803; years without any series: 2"},
      {"empty cells inside a series, years before 0", 10, -5, {{1, 10}, {1, 3}}, {{4, 1}, {8, 1}},
       " No series in year -2; years without any series: 2"},
      // Rows 71-149 span blocks of years that are gathered separately.
      {"a long hole over several blocks", 200, 1000, {{1, 70}, {150, 200}}, {},
       " No series in year 1070; years without any series: 79"},
  };
  for (const Case& c : cases) {
    const int ns = static_cast<int>(c.ranges.size());
    Chrono m(c.nyrs, ns, c.nyrs);
    for (int j = 1; j <= ns; ++j)
      for (int i = c.ranges[j - 1].first; i <= c.ranges[j - 1].second; ++i) m.x(i, j) = 1.0f + 0.1f * i;
    for (auto [row, j] : c.holes) m.x(row, j) = mvk::kEmpty;
    mvk::RobsumIn in{m.x, c.nyrs, ns, mvk::kMeanBiweight, kMaxnum};
    in.first_year = c.first_year;
    const std::string want = std::string("fatal error in biwgt: n is zero or negative\n") + c.line + "\n";
    for (int way = 0; way < 3; ++way) {
      SCOPED_TRACE(testing::Message() << c.what << ", way " << way);
      Chrono a = m;
      auto out = a.out();
      mvk::RobsumWork w;
      w.threads = way == 1 ? 4 : 1;
      w.parallel_from = 1;
      const Drive r = drive("\n", [&](mvk::Console& con) {
        if (way == 2) oracle::robsum_rowscan(con, in, out);
        else mvk::robsum(con, in, out, w);
      });
      EXPECT_TRUE(r.stopped);
      EXPECT_EQ(r.status, mvk::kExitAbnormal);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.ending, want);
    }
  }
}

// Years of 1 to 3000 values of several shapes (skewed, heavy-tailed with outliers, coarse
// ties, nearly constant): the library's biweight and its weights' summary in robsum equal
// the literal form (tests/oracles) bit for bit.
TEST(Biwgt, FastFormEqualsLiteralForm) {
  std::mt19937 rng(2024);
  std::lognormal_distribution<float> skew(0.0f, 0.5f);
  std::cauchy_distribution<float> heavy(1.0f, 0.1f);
  std::normal_distribution<float> g(1.0f, 0.2f);
  for (int n : {1, 2, 5, 6, 7, 10, 51, 52, 300, 3000}) {
    for (int kind = 0; kind < 4; ++kind) {
      std::vector<REAL> x(static_cast<std::size_t>(n));
      for (auto& v : x) {
        if (kind == 0) v = skew(rng);
        else if (kind == 1) v = std::clamp(heavy(rng), -50.0f, 50.0f);
        else if (kind == 2) v = std::round(g(rng) * 8.0f) / 8.0f;
        else v = 1.0f + (rng() % 50 == 0 ? 0.5f : 0.0f);
      }
      SCOPED_TRACE(testing::Message() << "n " << n << " kind " << kind);
      const oracle::Biweight literal = oracle::biweight(x);
      const mvk::BiwgtResult& want = literal.est;
      const mvk::FiveNumbers& fl = literal.wsum;
      std::vector<REAL> w;
      const mvk::BiwgtResult got = biweight_of(x, mvk::kMeanBiweight, &w);
      EXPECT_EQ(got.loc, want.loc);
      EXPECT_EQ(got.scale, want.scale);
      EXPECT_EQ(got.extra, want.extra);
      EXPECT_EQ(got.eff, want.eff);
      EXPECT_EQ(w, literal.weights);

      // The same values as one year of robsum: its weight summary.
      Chrono c(1, n, 2);
      for (int j = 1; j <= n; ++j) c.x(1, j) = x[static_cast<std::size_t>(j - 1)];
      Con con;
      mvk::RobsumWork rw;
      mvk::RobsumIn in{c.x, 1, n, mvk::kMeanBiweight, kMaxnum};
      auto out = c.out();
      mvk::robsum(con.con, in, out, rw);
      EXPECT_EQ(c.crn[0], want.loc);
      EXPECT_EQ(c.wstat(1, 1), fl.xmin);
      EXPECT_EQ(c.wstat(1, 2), fl.fourth_lo);
      EXPECT_EQ(c.wstat(1, 3), fl.med);
      EXPECT_EQ(c.wstat(1, 4), fl.fourth_hi);
    }
  }
}

// The gathering by series ranges gives exactly what the plain row scan gives: random
// staggered series with empty cells inside their ranges, with and without given ranges, on
// one thread and on several (the matrix is large enough to be shared out).
TEST(Robsum, GatheringMatchesRowScanExactly) {
  std::mt19937 rng(99);
  const int nyrs = 1000, ns = 300;
  Chrono c(nyrs, ns, 1020);
  std::vector<int> lo(ns), hi(ns);
  for (int j = 1; j <= ns; ++j) {
    lo[j - 1] = 1 + static_cast<int>(rng() % 800);
    hi[j - 1] = std::min(nyrs, lo[j - 1] + 20 + static_cast<int>(rng() % 400));
    if (j <= 2) {
      lo[j - 1] = 1;
      hi[j - 1] = nyrs;
    }
    std::lognormal_distribution<float> v(0.0f, 0.4f);
    for (int i = lo[j - 1]; i <= hi[j - 1]; ++i) c.x(i, j) = (rng() % 17 == 0 && j > 2) ? mvk::kEmpty : v(rng);
  }
  for (int mode : {1, 2}) {
    for (bool given : {false, true}) {
      for (int threads : {1, 4}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode << " ranges given " << given << " threads " << threads);
        Chrono a = c, b = c;
        Con con;
        mvk::RobsumWork wa;
        wa.threads = threads;
        mvk::RobsumIn in{c.x, nyrs, ns, mode, kMaxnum};
        if (given) {
          in.first_row = lo;
          in.last_row = hi;
        }
        auto oa = a.out();
        auto ob = b.out();
        mvk::robsum(con.con, in, oa, wa);
        oracle::robsum_rowscan(con.con, in, ob);
        EXPECT_EQ(a.crn, b.crn);
        EXPECT_EQ(a.sd, b.sd);
        EXPECT_EQ(a.eff, b.eff);
        EXPECT_EQ(a.depth, b.depth);
        for (int i = 1; i <= nyrs; ++i)
          for (int k = 1; k <= 4; ++k) ASSERT_EQ(a.wstat(i, k), b.wstat(i, k)) << i;
      }
    }
  }
}

// Years without values in a matrix shared out over several threads: the run stops once, with
// the message, and every year before the first of them has its estimate.
TEST(Robsum, GapYearsStopOnceWhenShared) {
  const int nyrs = 1000, ns = 300;
  Chrono c(nyrs, ns, 1020);
  std::mt19937 rng(5);
  std::lognormal_distribution<float> v(0.0f, 0.4f);
  for (int j = 1; j <= ns; ++j)
    for (int i = 1; i <= nyrs; ++i)
      if (i != 700 && i != 333) c.x(i, j) = v(rng);
  Chrono want = c;
  Con con, con1;
  mvk::RobsumWork w;
  w.threads = 4;
  auto out = c.out();
  auto out1 = want.out();
  const std::string said = stop_text([&] { mvk::robsum(con.con, {c.x, nyrs, ns, 2, kMaxnum}, out, w); });
  EXPECT_EQ(said, stop_text([&] { oracle::robsum_rowscan(con1.con, {want.x, nyrs, ns, 2, kMaxnum}, out1); }));
  EXPECT_NE(said.find("fatal error in biwgt"), std::string::npos) << said;
  EXPECT_EQ(con.out.str(), con1.out.str());
  EXPECT_EQ(std::vector<REAL>(c.crn.begin(), c.crn.begin() + 332),
            std::vector<REAL>(want.crn.begin(), want.crn.begin() + 332));
}

}  // namespace
