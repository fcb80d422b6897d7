// Cubic smoothing splines against an independent implementation (scipy's smoothing spline
// and dense normal equations, tests/reference/spline_ref.py) and properties worked out by
// hand: lines pass unchanged, a sine of period S keeps half its amplitude.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "console_capture.hpp"
#include "poison.hpp"
#include "spline_probe.hpp"
#include "refdata.hpp"
#include "spline.hpp"

using mvk::REAL;

namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(Spline, MatchesIndependentReference) {
  const auto cases = refdata::cases("spline_ref.txt");
  ASSERT_EQ(cases.size(), 12u);
  CapturedConsole s;
  mvk::SplineWork w(2000);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.head[0]);
    const std::string& kind = c.head[1];
    const int par = std::stoi(c.head[2]);
    const int n = std::stoi(c.head[3]);
    const auto y = refdata::as<REAL>(c.lines[0]);
    const auto& ref = c.lines[1];
    const auto stiff = refdata::as<int>(c.lines[2]);
    ASSERT_EQ(static_cast<int>(y.size()), n);
    std::vector<REAL> yhat(n, -1.0f);
    if (kind == "fixed") {
      REAL p = 0.0f;
      ASSERT_TRUE(mvk::spline(s.con, w, n, y.data(), yhat.data(), p, par));
      EXPECT_EQ(p, static_cast<REAL>(mvk::spline_param(par)));
    } else if (kind == "code") {
      ASSERT_TRUE(mvk::spline1(s.con, w, n, y.data(), yhat.data(), par));
    } else {
      ASSERT_TRUE(mvk::spline2(s.con, w, n, y.data(), yhat.data(), stiff.data()));
    }
    double worst = 0.0;
    for (int k = 0; k < n; ++k) {
      worst = std::max(worst, std::fabs(yhat[k] - ref[k]) / std::max(1.0, std::fabs(ref[k])));
    }
    EXPECT_LT(worst, 1.5e-6);
    // The per-row entry point with the same stiffness everywhere is the same curve.
    std::vector<REAL> again(n);
    ASSERT_TRUE(mvk::spline2(s.con, w, n, y.data(), again.data(), stiff.data()));
    EXPECT_EQ(again, yhat);
  }
}

// Work storage reserved for 9000 values and poisoned throughout: a fit of n values uses only
// the rows it writes, so it gives the reference curve, bit for bit the curve of storage of
// exactly n values (where a read past row n is out of bounds).
TEST(Spline, UsesOnlyTheRowsOfItsSeries) {
  CapturedConsole s;
  mvk::SplineWork big(9000);
  for (const auto& c : refdata::cases("spline_ref.txt")) {
    SCOPED_TRACE(c.head[0]);
    const std::string& kind = c.head[1];
    const int par = std::stoi(c.head[2]);
    const int n = std::stoi(c.head[3]);
    const auto y = refdata::as<REAL>(c.lines[0]);
    const auto stiff = refdata::as<int>(c.lines[2]);
    mvk::SplineWork exact(n);
    auto fit = [&](mvk::SplineWork& w) {
      std::vector<REAL> yhat(n);
      REAL p = 0.0f;
      if (kind == "fixed") mvk::spline(s.con, w, n, y.data(), yhat.data(), p, par);
      else if (kind == "code") mvk::spline1(s.con, w, n, y.data(), yhat.data(), par);
      else mvk::spline2(s.con, w, n, y.data(), yhat.data(), stiff.data());
      return yhat;
    };
    poison::all(big.rhs, big.par);
    mvk::SplineFactorProbe::poison(big.factor);
    const std::vector<REAL> got = fit(big);
    refdata::expect_close(got, c.lines[1], 1.5e-6, "poisoned storage");
    EXPECT_EQ(got, fit(exact));
  }
}

// One work storage fitting series after series (the factor of equal parameters reused, also
// for shorter series, a failed fit between them) gives the fits of a fresh storage for each series.
TEST(Spline, ReusedStorageFitsAsFreshStorage) {
  CapturedConsole s;
  mvk::SplineWork shared(400);
  std::mt19937 rng(5);
  std::normal_distribution<float> g(1.0f, 0.3f);
  std::vector<int> age(400), zero(400, 0);
  mvk::lsmake(400, 20, age.data());
  struct Fit {
    int n, kind, stiff;  // kind 0: spline of stiff years; 1: spline2 by age; 2: a failing stiffness
  };
  const Fit fits[] = {{300, 0, 50}, {300, 0, 50}, {300, 0, 60}, {299, 0, 60}, {298, 0, 60},
                      {301, 0, 60}, {300, 1, 0},  {250, 1, 0},  {300, 2, 0},  {300, 1, 0},
                      {300, 0, 50}, {4, 0, 50},   {5, 0, 50}};
  for (const Fit& f : fits) {
    SCOPED_TRACE(testing::Message() << "n " << f.n << " kind " << f.kind << " stiffness " << f.stiff);
    std::vector<REAL> y(static_cast<std::size_t>(f.n));
    for (auto& v : y) v = g(rng);
    mvk::SplineWork fresh(400);
    auto fit = [&](mvk::SplineWork& w, std::vector<REAL>& out) {
      REAL p = 0.0f;
      if (f.kind == 0) return mvk::spline(s.con, w, f.n, y.data(), out.data(), p, f.stiff);
      return mvk::spline2(s.con, w, f.n, y.data(), out.data(), f.kind == 1 ? age.data() : zero.data());
    };
    std::vector<REAL> a(y.size()), b(y.size());
    EXPECT_EQ(fit(shared, a), fit(fresh, b));
    EXPECT_EQ(a, b);
  }
}

// The factor kept between fits, through its interface: its rows multiply back to the band
// matrix (row i: 1, -4 + p/3, 6 + 4p/3 with p that row's parameter), for constant and varying
// parameters; a matrix that is not positive definite or a parameter that is not a number keeps
// no factor, so a later call for parameters factored before does not get the rows the failed
// call overwrote.
TEST(SplineFactor, RowsMultiplyBackToTheBandMatrix) {
  constexpr int m = 9;
  auto expect_factor_of = [](const mvk::SplineFactor& f, const std::vector<double>& par) {
    const double* R = f.rows();
    auto L = [&](int r, int c) {
      if (c < 0 || c > r || c < r - 2) return 0.0;
      return c == r ? 1.0 / R[3 * r + 2] : R[3 * r + (c - r + 2)];
    };
    for (int i = 0; i < static_cast<int>(par.size()); ++i) {
      const double a[3] = {1.0, -4.0 + par[i] / 3.0, 6.0 + 4.0 * par[i] / 3.0};
      for (int j = std::max(i - 2, 0); j <= i; ++j) {
        double s = 0.0;
        for (int k = std::max(i - 2, 0); k <= j; ++k) s += L(i, k) * L(j, k);
        EXPECT_NEAR(s, a[j - i + 2], 1e-12) << "row " << i << " column " << j;
      }
    }
  };
  const std::vector<double> constant(m, 0.25), varying = {24, 9, 3, 1, 0.5, 0.1, 0.01, 0.001, 0.0};
  mvk::SplineFactor f(m);
  for (const auto& par : {constant, varying}) {
    ASSERT_TRUE(f.make(par.data(), m));
    expect_factor_of(f, par);
  }
  // Fewer rows of the parameters held: the rows held serve.
  ASSERT_TRUE(f.make(varying.data(), m - 3));
  expect_factor_of(f, std::vector<double>(varying.begin(), varying.end() - 3));

  std::vector<double> fails = {50, 50, 50, 50, -100, 1, 1, 1, 1};  // row 4's pivot is negative
  std::vector<double> nan = varying;
  nan[6] = mvk::spline_param(0);
  for (const auto& bad : {fails, nan}) {
    ASSERT_TRUE(f.make(varying.data(), m));
    EXPECT_FALSE(f.make(bad.data(), m));
    ASSERT_TRUE(f.make(varying.data(), m));
    expect_factor_of(f, varying);
  }
}

TEST(Spline, SmoothingParameterByHand) {
  EXPECT_DOUBLE_EQ(mvk::spline_param(2), 24.0);  // c = -1: 6 * 4 / 1
  EXPECT_NEAR(mvk::spline_param(3), 9.0, 1e-12);  // c = -1/2: 6 * 2.25 / 1.5
  EXPECT_NEAR(mvk::spline_param(4), 3.0, 1e-12);  // c = 0: 6 / 2
  EXPECT_EQ(mvk::spline_param(1), 0.0);
  EXPECT_EQ(mvk::spline_param(-20), mvk::spline_param(20));
  EXPECT_LT(mvk::spline_param(100000), 1e-15);
  EXPECT_TRUE(std::isnan(mvk::spline_param(0)));
}

// Exactly representable straight lines (and a constant) come back unchanged from every
// stiffness and every entry point: their second differences vanish.
TEST(Spline, StraightLinesPassUnchanged) {
  CapturedConsole s;
  mvk::SplineWork w(500);
  for (int n : {4, 7, 300}) {
    for (REAL slope : {0.0f, 0.25f, -0.125f}) {
      std::vector<REAL> y(n);
      for (int t = 1; t <= n; ++t) y[t - 1] = 40.0f + slope * static_cast<REAL>(t);
      std::vector<int> ages(n);
      mvk::lsmake(n, 20, ages.data());
      std::vector<REAL> yhat(n);
      REAL p;
      for (int S : {1, 2, 3, 20, 1000, -50}) {
        ASSERT_TRUE(mvk::spline(s.con, w, n, y.data(), yhat.data(), p, S));
        EXPECT_EQ(yhat, y) << "S " << S << " n " << n;
      }
      for (int code : {8, 9, 10, 66}) {
        ASSERT_TRUE(mvk::spline1(s.con, w, n, y.data(), yhat.data(), code));
        EXPECT_EQ(yhat, y) << "code " << code << " n " << n;
      }
      ASSERT_TRUE(mvk::spline2(s.con, w, n, y.data(), yhat.data(), ages.data()));
      EXPECT_EQ(yhat, y);
    }
  }
}

// The stiffness is the period whose sine keeps half its amplitude (away from the ends).
TEST(Spline, SineOfPeriodSKeepsHalfItsAmplitude) {
  const int n = 2000;
  CapturedConsole s;
  mvk::SplineWork w(n);
  for (int S : {10, 20, 50, 67, 100}) {
    std::vector<REAL> y(n), yhat(n);
    for (int t = 1; t <= n; ++t) y[t - 1] = static_cast<REAL>(std::sin(2.0 * kPi * t / S));
    REAL p;
    ASSERT_TRUE(mvk::spline(s.con, w, n, y.data(), yhat.data(), p, S));
    for (int t = 700; t <= 1300; ++t) {
      ASSERT_NEAR(yhat[t - 1], 0.5 * std::sin(2.0 * kPi * t / S), 2e-5) << "S " << S << " t " << t;
    }
    // A period four times longer passes almost whole, one four times shorter almost not.
    for (int t = 1; t <= n; ++t) y[t - 1] = static_cast<REAL>(std::sin(2.0 * kPi * t / (4.0 * S)));
    ASSERT_TRUE(mvk::spline(s.con, w, n, y.data(), yhat.data(), p, S));
    EXPECT_GT(std::fabs(yhat[999]) + std::fabs(yhat[999 + S / 2]), 0.95 * (std::fabs(y[999]) + std::fabs(y[999 + S / 2])));
  }
}

TEST(Spline, StiffnessCodesOfSpline1) {
  const int n = 60;
  std::vector<REAL> y(n);
  for (int t = 1; t <= n; ++t) y[t - 1] = static_cast<REAL>(1.0 + 0.3 * std::sin(t * 0.7) + 0.01 * t * t);
  CapturedConsole s;
  mvk::SplineWork w(n);
  std::vector<REAL> a(n), b(n);
  REAL p;
  // 8 is a 20-year spline
  ASSERT_TRUE(mvk::spline1(s.con, w, n, y.data(), a.data(), 8));
  ASSERT_TRUE(mvk::spline(s.con, w, n, y.data(), b.data(), p, 20));
  EXPECT_EQ(a, b);
  // 9 with n = 12: rows use 9, 10, 11, then 12 years (capped at n)
  std::vector<int> rows = {9, 10, 11, 12, 12, 12, 12, 12, 12, 12};
  ASSERT_TRUE(mvk::spline1(s.con, w, 12, y.data(), a.data(), 9));
  ASSERT_TRUE(mvk::spline2(s.con, w, 12, y.data(), b.data(), rows.data()));
  EXPECT_TRUE(std::equal(a.begin(), a.begin() + 12, b.begin()));
  // 9 with n = 4: both rows use 4 years
  rows = {4, 4};
  ASSERT_TRUE(mvk::spline1(s.con, w, 4, y.data(), a.data(), 9));
  ASSERT_TRUE(mvk::spline(s.con, w, 4, y.data(), b.data(), p, 4));
  EXPECT_TRUE(std::equal(a.begin(), a.begin() + 4, b.begin()));
  // any other code is a number of years
  ASSERT_TRUE(mvk::spline1(s.con, w, n, y.data(), a.data(), 33));
  ASSERT_TRUE(mvk::spline(s.con, w, n, y.data(), b.data(), p, 33));
  EXPECT_EQ(a, b);
}

TEST(Spline, FewerThanFourValuesMarkTheFirstValueOnly) {
  CapturedConsole s;
  mvk::SplineWork w(100);
  const std::vector<REAL> y = {1, 2, 4, 8};
  std::vector<int> ages(4, 30);
  for (int n : {0, 1, 3}) {
    std::vector<REAL> yhat = {7, 7, 7, 7};
    REAL p = 5.0f;
    EXPECT_FALSE(mvk::spline(s.con, w, n, y.data(), yhat.data(), p, 20));
    EXPECT_EQ(yhat, (std::vector<REAL>{mvk::kFailFewValues, 7, 7, 7}));
    EXPECT_EQ(p, 5.0f);  // not written
    yhat = {7, 7, 7, 7};
    EXPECT_FALSE(mvk::spline1(s.con, w, n, y.data(), yhat.data(), 9));
    EXPECT_EQ(yhat[0], mvk::kFailFewValues);
    yhat = {7, 7, 7, 7};
    EXPECT_FALSE(mvk::spline2(s.con, w, n, y.data(), yhat.data(), ages.data()));
    EXPECT_EQ(yhat, (std::vector<REAL>{mvk::kFailFewValues, 7, 7, 7}));
  }
  EXPECT_EQ(s.text(), "");
  std::vector<REAL> yhat(4);
  REAL p;
  EXPECT_TRUE(mvk::spline(s.con, w, 4, y.data(), yhat.data(), p, 20));  // m = 2 fits
  EXPECT_NE(yhat[0], mvk::kFailFewValues);
}

// A stiffness of 0 years has no smoothing parameter: refused with the not-positive-definite
// mark and message instead of a curve of not-a-number values.
TEST(Spline, ZeroStiffnessIsRefusedNotNaN) {
  for (bool batch : {false, true}) {
    CapturedConsole s;
    mvk::SplineWork w(100, batch);
    std::vector<REAL> y(30, 2.0f), yhat(30, 7.0f);
    y[4] = 3.0f;
    REAL p = 0.0f;
    EXPECT_FALSE(mvk::spline(s.con, w, 30, y.data(), yhat.data(), p, 0));
    EXPECT_EQ(yhat[0], mvk::kFailNotPosDef);
    for (int k = 1; k < 30; ++k) EXPECT_EQ(yhat[k], 7.0f);
    EXPECT_FALSE(mvk::spline1(s.con, w, 30, y.data(), yhat.data(), 0));
    std::vector<int> ages(30);
    mvk::lsmake(30, -5, ages.data());  // row 6 has 0 years
    EXPECT_FALSE(mvk::spline2(s.con, w, 30, y.data(), yhat.data(), ages.data()));
    const std::string line = batch ? ">> SBR Spline: matrix not positive definite\n"
                                   : ">> sbr spline: matrix not positive definite\n";
    EXPECT_EQ(s.text(), line + line + line);
  }
}

TEST(Spline, CapacityFitsOneMoreStopsWithMessage) {
  for (bool batch : {false, true}) {
    CapturedConsole s;
    mvk::SplineWork w(40, batch);
    std::vector<REAL> y(41), yhat(41);
    for (int t = 0; t < 41; ++t) y[t] = static_cast<REAL>((t * 7) % 5);
    REAL p;
    EXPECT_TRUE(mvk::spline(s.con, w, 40, y.data(), yhat.data(), p, 10));
    EXPECT_EQ(s.text(), "");
    EXPECT_EQ(stop_text([&] { mvk::spline(s.con, w, 41, y.data(), yhat.data(), p, 10); }),
              std::string("status 1\n\n") +
                               (batch ? " *** Series too long for spline subroutine ***\n"
                                      : " *** series too long for spline subroutine ***\n") +
                               "  *** enlarge mxy parameter in subroutine ***\n\n");
  }
}

TEST(Spline, InPlaceFitEqualsSeparateOutput) {
  const int n = 150;
  std::vector<REAL> y(n);
  for (int t = 0; t < n; ++t) y[t] = static_cast<REAL>(2.0 * std::exp(-0.02 * t) + 0.2 * std::cos(t));
  CapturedConsole s;
  mvk::SplineWork w(n);
  std::vector<REAL> out(n), inplace = y;
  ASSERT_TRUE(mvk::spline1(s.con, w, n, y.data(), out.data(), 30));
  ASSERT_TRUE(mvk::spline1(s.con, w, n, inplace.data(), inplace.data(), 30));
  EXPECT_EQ(inplace, out);
}

TEST(Lsmake, RisingStiffness) {
  std::vector<int> v(5, 0);
  mvk::lsmake(5, 50, v.data());
  EXPECT_EQ(v, (std::vector<int>{50, 51, 52, 53, 54}));
  std::vector<int> one = {0, 9};
  mvk::lsmake(0, 20, one.data());
  EXPECT_EQ(one, (std::vector<int>{20, 9}));
}

// Percent-of-length codes become years in single precision: trunc(|code| / 100 * n).
TEST(Pctstiff, SinglePrecisionConversion) {
  struct Case {
    int code, n, years;
  };
  const Case cases[] = {
      {-10, 200, 20}, {-10, 85, 8},   {-66, 300, 198}, {-50, 7, 3}, {-10, 9, 0},
      {-29, 100, 29},  // double arithmetic would give 28
      {-21, 300, 62},  // the exact product is 63; single precision falls just below it
      {-100, 9000, 9000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mvk::pctstiff(c.code, c.n), c.years) << c.code << " " << c.n;
  }
  EXPECT_EQ(mvk::pctstiff(-2147483647 - 1, 9000), 2147483647);  // capped, no overflow
}

}  // namespace
