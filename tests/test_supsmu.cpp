// Super smoother against R's stats::supsmu (tests/reference/supsmu_ref.R) and properties
// worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "refdata.hpp"
#include "supsmu.hpp"

using mvk::REAL;

namespace {

std::vector<REAL> ramp(int n) {
  std::vector<REAL> x(n);
  for (int i = 0; i < n; ++i) x[i] = static_cast<REAL>(i + 1);
  return x;
}

TEST(Supsmu, MatchesRReference) {
  const auto cases = refdata::cases("supsmu_ref.txt");
  ASSERT_EQ(cases.size(), 15u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.head[0]);
    const REAL span = std::stof(c.head[1]);
    const REAL alpha = std::stof(c.head[2]);
    const int n = std::stoi(c.head[3]);
    const auto x = refdata::as<REAL>(c.lines[0]);
    const auto w = refdata::as<REAL>(c.lines[1]);
    const auto y = refdata::as<REAL>(c.lines[2]);
    const auto& ref = c.lines[3];
    ASSERT_EQ(static_cast<int>(ref.size()), n);
    std::vector<REAL> smo(n), sc(7 * n);
    const int iper = c.head[0].rfind("periodic", 0) == 0 ? 2 : 1;
    mvk::supsmu(n, x.data(), y.data(), w.data(), iper, span, alpha, smo.data(), sc.data());
    double worst = 0.0;
    for (int k = 0; k < n; ++k) worst = std::max(worst, std::fabs(smo[k] - ref[k]));
    EXPECT_LT(worst, 1e-6);
  }
}

// All abscissae equal, or fewer than 5 points, give the weighted mean everywhere.
TEST(Supsmu, EqualAbscissaeAndShortSeriesGiveWeightedMean) {
  struct Case {
    std::vector<REAL> x, y, w;
    REAL mean;
  };
  const std::vector<Case> cases = {
      {{3, 3, 3, 3, 3, 3}, {1, 2, 3, 4, 5, 6}, {1, 1, 1, 1, 1, 1}, 3.5f},
      {{3, 3, 3, 3, 3, 3}, {1, 2, 3, 4, 5, 6}, {2, 0, 0, 0, 0, 2}, 3.5f},
      {{7, 7, 7, 7, 7, 7, 7}, {10, 0, 0, 0, 0, 0, 4}, {1, 1, 1, 1, 1, 1, 2}, 2.25f},
      {{1, 1, 1, 1, 1}, {5, 6, 7, 8, 9}, {0, 0, 0, 0, 0}, 0.0f},  // no weight
      {{1, 2, 3, 4}, {2, 9, 4, 1}, {1, 1, 1, 1}, 4.0f},           // too short for a window
      {{1, 2, 3}, {3, 6, 3}, {1, 2, 1}, 4.5f},
      {{1}, {5}, {1}, 5.0f},
  };
  for (const auto& c : cases) {
    const int n = static_cast<int>(c.x.size());
    for (REAL span : {0.0f, 0.3f}) {
      std::vector<REAL> smo(n, -1.0f), sc(7 * n, 0.0f);
      mvk::supsmu(n, c.x.data(), c.y.data(), c.w.data(), 1, span, 0.0f, smo.data(), sc.data());
      for (int k = 0; k < n; ++k) EXPECT_FLOAT_EQ(smo[k], c.mean) << "n " << n << " k " << k;
    }
  }
}

// The weighted mean is summed in single precision: 2^24 + 1 + 1 stays 2^24 in a float sum,
// so the mean of (2^24, 1, 1, 0, 0, 0) is 2^24 / 6 = 2796202.75 as a float, where a
// double-precision sum would give 2796203. Short series take the same mean.
TEST(Supsmu, WeightedMeanIsSummedInSinglePrecision) {
  const std::vector<REAL> y6 = {16777216.0f, 1, 1, 0, 0, 0}, x6(6, 2.0f), w6(6, 1.0f);
  std::vector<REAL> smo(6), sc(42);
  mvk::supsmu(6, x6.data(), y6.data(), w6.data(), 1, 0.0f, 0.0f, smo.data(), sc.data());
  EXPECT_EQ(smo, std::vector<REAL>(6, 2796202.75f));
  const std::vector<REAL> y4 = {16777216.0f, 1, 1, 0}, x4 = {1, 2, 3, 4}, w4(4, 1.0f);
  std::vector<REAL> s4(4), sc4(28);
  mvk::supsmu(4, x4.data(), y4.data(), w4.data(), 1, 0.3f, 0.0f, s4.data(), sc4.data());
  EXPECT_EQ(s4, std::vector<REAL>(4, 4194304.0f));  // 2^24 / 4; the double sum gives 4194304.5
}

// Local straight lines reproduce a straight line with every span and bass setting.
TEST(Supsmu, StraightLineReproduced) {
  for (int n : {5, 12, 39, 40, 300}) {
    const auto x = ramp(n);
    std::vector<REAL> y(n), w(n, 1.0f), smo(n), sc(7 * n);
    for (int i = 0; i < n; ++i) y[i] = 2.0f + 0.5f * x[i];
    for (REAL span : {0.0f, 0.05f, 0.3f, 0.5f}) {
      for (REAL alpha : {0.0f, 5.0f}) {
        mvk::supsmu(n, x.data(), y.data(), w.data(), 1, span, alpha, smo.data(), sc.data());
        for (int i = 0; i < n; ++i) ASSERT_NEAR(smo[i], y[i], 2e-5 * y[i]) << n << " " << span;
      }
    }
  }
}

// With span 0.3 and 20 points the half-window is trunc(0.5 + 3.0) = 3: a spike on a line
// moves only the points whose 7-point window holds it. The first 4 points share the window
// 1..7 and the last 3 the window 14..20.
TEST(Supsmu, WindowOfFixedSpan) {
  const int n = 20;
  const auto x = ramp(n);
  std::vector<REAL> w(n, 1.0f), line(n), smo(n), sc(7 * n);
  for (int i = 0; i < n; ++i) line[i] = 1.0f + 0.25f * x[i];
  for (int spike : {10, 2, 18}) {
    std::vector<REAL> y = line;
    y[spike - 1] += 8.0f;
    mvk::supsmu(n, x.data(), y.data(), w.data(), 1, 0.3f, 0.0f, smo.data(), sc.data());
    for (int j = 1; j <= n; ++j) {
      const int lo = std::min(std::max(j - 3, 1), n - 6);
      const bool inside = spike >= lo && spike <= lo + 6;
      if (inside) {
        EXPECT_GT(std::fabs(smo[j - 1] - line[j - 1]), 0.05f) << "spike " << spike << " j " << j;
      } else {
        EXPECT_NEAR(smo[j - 1], line[j - 1], 1e-5f) << "spike " << spike << " j " << j;
      }
    }
  }
  // Five points: half-window trunc(1.25) = 1 raised to 2, one window of all 5 points, so
  // the result is the least-squares line through them.
  const std::vector<REAL> x5 = {1, 2, 3, 4, 5}, y5 = {1, 3, 2, 5, 4}, w5(5, 1.0f);
  std::vector<REAL> s5(5), sc5(35);
  mvk::supsmu(5, x5.data(), y5.data(), w5.data(), 1, 0.3f, 0.0f, s5.data(), sc5.data());
  // mean x 3, mean y 3, Sxy 8, Sxx 10: slope 0.8, fit 1.4 at x = 1
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(s5[i], 1.4f + 0.8f * static_cast<REAL>(i), 1e-5f);
}

// Cross-validated residuals of a fixed-span pass: |y - smo| / (1 - leverage). With five
// points in one window the leverage of point j is 1/5 + (x(j) - 3)^2 / 10.
TEST(Smooth, CrossValidatedResiduals) {
  const std::vector<REAL> x = {1, 2, 3, 4, 5}, y = {1, 3, 2, 5, 4}, w(5, 1.0f);
  std::vector<REAL> smo(5), acvr(5, -1.0f);
  mvk::smooth(5, x.data(), y.data(), w.data(), 0.3f, 1, 1e-6f, smo.data(), acvr.data());
  for (int j = 0; j < 5; ++j) {
    const double fit = 1.4 + 0.8 * j;
    const double lev = 0.2 + (j - 2.0) * (j - 2.0) / 10.0;
    EXPECT_NEAR(acvr[j], std::fabs(y[j] - fit) / (1.0 - lev), 1e-5);
  }
  // a negative iper leaves acvr alone
  std::vector<REAL> untouched(5, -1.0f);
  mvk::smooth(5, x.data(), y.data(), w.data(), 0.3f, -1, 1e-6f, smo.data(), untouched.data());
  EXPECT_EQ(untouched, std::vector<REAL>(5, -1.0f));
}

// A span wider than the data uses every point once instead of reading past the end.
TEST(Smooth, SpanWiderThanDataIsOneWindow) {
  const std::vector<REAL> x = {1, 2, 3, 4, 5, 6}, y = {1, 3, 2, 5, 4, 6}, w(6, 1.0f);
  std::vector<REAL> smo(6);
  mvk::smooth(6, x.data(), y.data(), w.data(), 1.0f, 1, 1e-6f, smo.data(), nullptr);
  // least-squares line through the six points: mean x 3.5, mean y 3.5, Sxy 15.5, Sxx 17.5
  for (int j = 0; j < 6; ++j) EXPECT_NEAR(smo[j], 3.5 + 15.5 / 17.5 * (j + 1 - 3.5), 1e-5);
}

}  // namespace
