// Adaptive power transform: the R reference (tests/reference/stats_ref.R), the range kept,
// the powers at the limits, series it cannot transform, and the scatter-plot hook.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "powert.hpp"
#include "console_capture.hpp"
#include "refdata.hpp"

using mvk::REAL;

namespace {

using Con = CapturedConsole;

// Series left-justified in their columns, first year 1 for all.
struct Set {
  mvk::Matrix<REAL> rw;
  mvk::YearTable iyrs;
  explicit Set(const std::vector<std::vector<REAL>>& series) : rw(200, static_cast<int>(series.size()) + 1, mvk::kEmpty),
        iyrs(static_cast<int>(series.size()) + 2, 3) {
    for (std::size_t j = 0; j < series.size(); ++j) {
      const int c = static_cast<int>(j) + 1;
      std::copy(series[j].begin(), series[j].end(), rw.col(c));
      iyrs(c, 1) = 1;
      iyrs(c, 2) = static_cast<int>(series[j].size());
      iyrs(c, 3) = static_cast<int>(series[j].size());
    }
  }
  std::vector<REAL> series(int c) const { return std::vector<REAL>(rw.col(c), rw.col(c) + iyrs(c, 2)); }
};

TEST(Slpt1, MatchesReferenceAndKeepsTheRange) {
  refdata::File ref("stats_ref.txt");
  const auto x = ref.as<REAL>("pt_x");
  Set s({x});
  Con c;
  mvk::PowerWork w;
  const REAL p = mvk::slpt1(c.con, s.rw, s.iyrs, 1, {}, w);
  EXPECT_NEAR(p, ref.one("pt_power"), 2e-5);
  const auto y = s.series(1);
  refdata::expect_close(y, ref["pt_y"], 5e-5, "transformed series");
  EXPECT_EQ(*std::min_element(y.begin(), y.end()), *std::min_element(x.begin(), x.end()));
  EXPECT_NEAR(*std::max_element(y.begin(), y.end()), *std::max_element(x.begin(), x.end()), 1e-5);
  EXPECT_EQ(c.out.str(), "");
}

// Spread that does not depend on level (slope 0) gives power 1: the series keeps its
// values. Spread proportional to level (slope 1) gives power 0: the logarithm, rescaled
// to the series' range, with a zero measurement taken as ln 0.05.
TEST(Slpt1, PowerOneKeepsValuesAndPowerZeroTakesLogs) {
  // A walk of steps +-1: every spread is 1, so ln D = 0 and the slope is exactly 0.
  std::vector<REAL> flat;
  REAL v = 3.0f;
  for (int i = 0; i < 40; ++i) {
    flat.push_back(v);
    v += (i % 5 < 3) ? 1.0f : -1.0f;
  }
  // The same walk from 0.005: that value is raised to 0.01 before the rescaling.
  std::vector<REAL> low = {0.005f, 1.005f, 2.005f, 1.005f, 2.005f, 3.005f};
  // Doubling values: D = L / 2, a slope of exactly 1; the zero at the end gives no point.
  std::vector<REAL> geo = {1, 2, 4, 8, 16, 32, 0};
  Set s({flat, geo, low});
  Con c;
  mvk::PowerWork w;
  const REAL pavg = mvk::slpt1(c.con, s.rw, s.iyrs, 3, {}, w);
  refdata::expect_close(s.series(1), flat, 1e-6, "power 1");
  std::vector<REAL> want;
  for (REAL x : low) want.push_back((std::max(x, 0.01f) - 0.01f) * (3.005f - 0.005f) / (3.005f - 0.01f) + 0.005f);
  refdata::expect_close(s.series(3), want, 1e-6, "power 1, values below 0.01 raised");
  const auto g = s.series(2);
  // ln values rescaled to the range 0..32: (ln x - ln 0.05) * 32 / (ln 32 - ln 0.05)
  const double k = 32.0 / (std::log(32.0) - std::log(0.05));
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(g[i], (std::log(geo[i]) - std::log(0.05)) * k, 2e-5) << i;
  EXPECT_FLOAT_EQ(g[6], 0.0f);  // the zero ring: ln 0.05, the smallest value
  EXPECT_NEAR(pavg, 2.0f / 3.0f, 0.05f);  // powers 1, 0 and 1
}

// Nothing to regress on (constant series), or nothing left to rescale: the series stays as
// it was, counts as power 1, and the screen says so.
TEST(Slpt1, UntransformableSeriesLeftAsTheyWere) {
  const std::vector<REAL> constant(12, 1.5f);
  const std::vector<REAL> tiny = {0.0f, 0.005f, 0.0f, 0.005f, 0.0f};  // all become 0.01
  const std::vector<REAL> ok = {1, 3, 2, 5, 3, 6, 4, 8, 5, 9};
  Set s({constant, tiny, ok});
  Con c;
  mvk::PowerWork w;
  const REAL pavg = mvk::slpt1(c.con, s.rw, s.iyrs, 3, {}, w);
  EXPECT_EQ(s.series(1), constant);
  EXPECT_EQ(s.series(2), tiny);
  for (REAL v : s.series(3)) EXPECT_TRUE(std::isfinite(v));
  EXPECT_EQ(c.out.str(),
            " Power transform: series    1 has no usable points; left untransformed (power 1)\n"
            " Power transform: series    2 has no range after the transform; left untransformed (power 1)\n");
  EXPECT_TRUE(std::isfinite(pavg));
  EXPECT_GT(pavg, 2.0f / 3.0f);
}

TEST(Slpt1, ScatterPlotHookGetsThePoints) {
  const std::vector<REAL> a = {1, 2, 2, 4, 3}, b = {5, 4, 6, 5, 7, 6};
  Set s({a, b});
  Con c;
  mvk::PowerWork w;
  int calls = 0;
  mvk::PowerOptions opt;
  opt.scatter_plot = [&](const mvk::PowerScatter& sc) {
    ++calls;
    EXPECT_EQ(sc.ns, 2);
    // a: points at years 2, 4, 5 (year 3 has spread 0); b: years 2..6.
    EXPECT_EQ(sc.first, (std::vector<int>{0, 3, 8}));
    EXPECT_FLOAT_EQ(sc.lnl[0], std::log(2.0f));
    EXPECT_FLOAT_EQ(sc.lnd[1], std::log(2.0f));
    EXPECT_GT(sc.r, -1.0f);
  };
  mvk::slpt1(c.con, s.rw, s.iyrs, 2, opt, w);
  EXPECT_EQ(calls, 1);
}

TEST(Trend2, LineAndNoSpread) {
  const std::vector<REAL> x = {1, 2, 3, 4}, y = {3, 5, 7, 9};
  auto l = mvk::trend2(4, x.data(), y.data());
  EXPECT_FLOAT_EQ(l.b, 2.0f);
  EXPECT_FLOAT_EQ(l.a, 1.0f);
  const std::vector<REAL> one = {2.0f}, yo = {5.0f};
  l = mvk::trend2(1, one.data(), yo.data());
  EXPECT_EQ(l.b, 0.0f);
  EXPECT_FLOAT_EQ(l.a, 5.0f);
}

}  // namespace
