// The curve-fit dispatcher and its fits: the negative exponential against the least-squares
// optimum found by scipy (tests/reference/spline_ref.py), the super-smoother option against
// R's supsmu, lines and means by hand, and every fallback with the code it reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numeric>
#include <vector>

#include "console_capture.hpp"
#include "curvefit.hpp"
#include "poison.hpp"
#include "spline_probe.hpp"
#include "refdata.hpp"
#include "supsmu.hpp"
#include "rwl_reader.hpp"

using mvk::REAL;

namespace {

struct Fixture : CapturedConsole {
  mvk::CurveFitWork wk;
  explicit Fixture(int maxyrs = 3000, bool batch = false, const std::string& input = "")
      : CapturedConsole(input), wk(maxyrs, batch) {}

  // Fits y with option code; returns the code reported. The curve starts as all 7.
  int fit(const std::vector<REAL>& y, int code, std::vector<REAL>& curve, int nfit = -1,
          const mvk::CurveParams& par = {}) {
    const int n = static_cast<int>(y.size());
    curve.assign(n, 7.0f);
    mvk::curvefits(con, wk, y.data(), curve.data(), n, nfit < 0 ? n : nfit, code, par);
    return code;
  }
};

std::vector<REAL> series(int n, double (*f)(int)) {
  std::vector<REAL> y(n);
  for (int t = 1; t <= n; ++t) y[t - 1] = static_cast<REAL>(f(t));
  return y;
}

double decay(int t) { return 1.0 + 2.0 * std::exp(-0.03 * t) + 0.2 * std::sin(t * 1.3); }
double wiggle(int t) { return 2.0 + 0.5 * std::sin(t * 0.45) + 0.3 * std::cos(t * 1.7); }

REAL mean_of(const std::vector<REAL>& y, int n) {
  REAL s = 0.0f;
  for (int t = 0; t < n; ++t) s += y[t];
  return s / static_cast<REAL>(n);
}

TEST(Curve, NegativeExponentialReachesLeastSquaresOptimum) {
  const auto cases = refdata::cases("negexp_ref.txt");
  ASSERT_EQ(cases.size(), 4u);
  Fixture f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.head[0]);
    const int nfit = std::stoi(c.head[2]);
    const int neval = std::stoi(c.head[3]);
    const auto y = refdata::as<REAL>(c.lines[0]);
    const auto& ref = c.lines[1];
    const double a = c.lines[2][0], b = c.lines[2][1], d = c.lines[2][2];
    const auto& search = c.lines[3];  // iterations, b, a, d of the step search; 0 = failed
    std::vector<REAL> yhat(neval, 7.0f);
    mvk::FitRecord coef{};
    mvk::curve(f.con, neval, nfit, y.data(), yhat.data(), coef, f.wk.ework.data());
    if (search[0] == 0) {
      EXPECT_EQ(coef[1], mvk::kFailNegExp);
      EXPECT_EQ(yhat[0], mvk::kFailNegExp);
      // the dispatcher falls back to the line without a message
      std::vector<REAL> cv(neval), line(neval);
      int opt = 1;
      mvk::curvefits(f.con, f.wk, y.data(), cv.data(), neval, nfit, opt, {});
      EXPECT_EQ(opt, 3);
      REAL slope, icpt;
      mvk::trend(neval, nfit, y.data(), line.data(), slope, icpt);
      EXPECT_EQ(cv, line);
      continue;
    }
    // the step search as published, worked by a second implementation
    EXPECT_EQ(coef[5], static_cast<REAL>(search[0]));
    EXPECT_NEAR(coef[1], search[1], 1e-7 * search[1]);
    EXPECT_NEAR(coef[0], search[2], 1e-6 * search[2]);
    EXPECT_NEAR(coef[4], search[3], 1e-6 * search[3]);
    // and close to the least-squares optimum
    EXPECT_NEAR(coef[1], b, 2e-6);
    EXPECT_NEAR(coef[0], a, 2e-3 * a);
    EXPECT_NEAR(coef[4], d, 2e-3 * a);
    double sy = 0.0;
    for (int t = 0; t < nfit; ++t) sy += y[t];
    EXPECT_NEAR(coef[6], sy, 1e-4 * sy);
    for (int t = 0; t < neval; ++t) EXPECT_NEAR(yhat[t], ref[t], 1e-4) << "t " << t + 1;
    // Through the dispatcher: a usable exponential keeps code 1 and 2.
    for (int code : {1, 2}) {
      std::vector<REAL> cv(neval, 7.0f);
      int opt = code;
      mvk::curvefits(f.con, f.wk, y.data(), cv.data(), neval, nfit, opt, {});
      EXPECT_EQ(opt, code);
      EXPECT_EQ(cv, yhat);
    }
  }
  EXPECT_EQ(f.text(), "");
}

TEST(Curve, FailuresMarkTheCurve) {
  Fixture f;
  // fewer than 20 values
  auto y = series(15, decay);
  std::vector<REAL> yhat(15, 7.0f);
  mvk::FitRecord coef{};
  mvk::curve(f.con, 15, 15, y.data(), yhat.data(), coef, f.wk.ework.data());
  EXPECT_EQ(coef[1], mvk::kFailNegExp);
  EXPECT_EQ(yhat[0], mvk::kFailNegExp);
  EXPECT_EQ(f.text(), ">> sbr curve:  only 15 values, no exponential curve fit\n");
  // the last ten values all 0: the start rate is infinite and the exponent limit fails it
  y = series(40, decay);
  for (int t = 30; t < 40; ++t) y[t] = 0.0f;
  yhat.assign(40, 7.0f);
  coef.fill(0.0f);
  mvk::curve(f.con, 40, 40, y.data(), yhat.data(), coef, f.wk.ework.data());
  EXPECT_EQ(coef[1], mvk::kFailNegExp);
  EXPECT_EQ(yhat[0], mvk::kFailNegExp);
}

// A rising series has a start rate <= 0, replaced by 1.0e-8; the fit that follows is
// rejected (rate set to 0) and the dispatcher falls back to the line.
TEST(Curve, RisingSeriesIsRejected) {
  Fixture f;
  const auto y = series(60, [](int t) { return 0.5 + 0.02 * t + 0.1 * std::sin(t * 0.9); });
  std::vector<REAL> yhat(60);
  mvk::FitRecord coef{};
  mvk::curve(f.con, 60, 60, y.data(), yhat.data(), coef, f.wk.ework.data());
  EXPECT_LE(coef[1], 1.0e-6f);
  std::vector<REAL> cv, line(60);
  EXPECT_EQ(f.fit(y, 1, cv), 3);
  REAL slope, icpt;
  mvk::trend(60, 60, y.data(), line.data(), slope, icpt);
  EXPECT_EQ(cv, line);
  EXPECT_EQ(f.fit(y, 2, cv), 6);  // rising line: the mean
  EXPECT_EQ(cv, std::vector<REAL>(60, mean_of(y, 60)));
}

TEST(Trend, LeastSquaresLineByHand) {
  // (1,1) (2,3) (3,2) (4,5) (5,4): slope 8/10, intercept 3 - 0.8 * 3 = 0.6
  const std::vector<REAL> y = {1, 3, 2, 5, 4};
  std::vector<REAL> yhat(7, -1.0f);
  REAL slope, icpt;
  mvk::trend(7, 5, y.data(), yhat.data(), slope, icpt);
  EXPECT_FLOAT_EQ(slope, 0.8f);
  EXPECT_FLOAT_EQ(icpt, 0.6f);
  for (int t = 1; t <= 7; ++t) EXPECT_FLOAT_EQ(yhat[t - 1], static_cast<REAL>(0.6 + 0.8 * t));
  // a single value: the flat line through it
  mvk::trend(3, 1, y.data(), yhat.data(), slope, icpt);
  EXPECT_EQ(slope, 0.0f);
  EXPECT_EQ(icpt, 1.0f);
  EXPECT_EQ(yhat[2], 1.0f);
}

TEST(Xmean, SinglePrecisionMean) {
  Fixture f;
  // 0.1f added ten times in single precision is 1.0000001192..., divided by 10
  const std::vector<REAL> y(10, 0.1f);
  std::vector<REAL> yhat(12, -1.0f);
  mvk::xmean(f.con, false, y.data(), yhat.data(), 12, 10);
  REAL s = 0.0f;
  for (int k = 0; k < 10; ++k) s += 0.1f;
  EXPECT_EQ(yhat, std::vector<REAL>(12, s / 10.0f));
  EXPECT_NE(yhat[0], 0.1f);  // a double-precision sum would give 0.1f
}

TEST(Xmean, NoValuesStopsAfterReturn) {
  for (bool batch : {false, true}) {
    Fixture f(100, batch, "\n");
    const std::vector<REAL> y = {1.0f};
    std::vector<REAL> yhat(1);
    std::string said;
    try {
      mvk::xmean(f.con, batch, y.data(), yhat.data(), 1, 0);
      ADD_FAILURE() << "no stop";
    } catch (const mvk::ProgramExit& e) {
      EXPECT_EQ(e.status(), mvk::kExitAbnormal);
      said = ending_text(e);
    }
    EXPECT_EQ(f.text(), "");  // the run's ending prints the message
    EXPECT_EQ(said, batch ? "\nError in xmean: n=0\n" : "\nerror in xmean: n=0\n");
  }
}

// Lines, means and the codes they report.
TEST(Curvefits, LineAndMeanOptionsWithFallbacks) {
  struct Case {
    const char* what;
    std::vector<REAL> y;
    int code, reported;
    bool mean;  // true: the horizontal mean; false: the least-squares line
    const char* screen;
  };
  const std::vector<REAL> falling15 = series(15, [](int t) { return 3.0 - 0.1 * t + 0.05 * (t % 3); });
  const std::vector<REAL> rising15 = series(15, [](int t) { return 1.0 + 0.1 * t + 0.05 * (t % 3); });
  const std::vector<REAL> tiny_up = series(25, [](int t) { return 0.001 + 5.0e-7 * t; });
  const std::vector<REAL> small_up = series(25, [](int t) { return 0.001 + 2.0e-6 * t; });
  const std::vector<REAL> flat = {1, 3, 3, 1};  // slope exactly 0
  const char* few15 = ">> sbr curve:  only 15 values, no exponential curve fit\n";
  const char* few4 = ">> sbr curve:  only  4 values, no exponential curve fit\n";
  const std::vector<Case> cases = {
      {"code 1, 15 values", falling15, 1, 3, false, few15},
      {"code 1, rising", rising15, 1, 3, false, few15},  // kept whatever its slope
      {"code 2, falling", falling15, 2, 4, false, few15},
      {"code 2, rising", rising15, 2, 6, true, few15},
      {"code 2, slope 5e-7", tiny_up, 2, 4, false, ""},
      {"code 2, slope 2e-6", small_up, 2, 6, true, ""},
      {"code 2, flat", flat, 2, 4, false, few4},
      {"code 3, rising", rising15, 3, 3, false, ""},
      {"code 4, falling", falling15, 4, 4, false, ""},
      {"code 4, rising", rising15, 4, 6, true, ""},
      {"code 4, slope 0", flat, 4, 4, false, ""},
      {"code 6", falling15, 6, 6, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    std::vector<REAL> cv;
    const int n = static_cast<int>(c.y.size());
    EXPECT_EQ(f.fit(c.y, c.code, cv), c.reported);
    std::vector<REAL> expect(n);
    REAL slope, icpt;
    if (c.mean) {
      expect.assign(n, mean_of(c.y, n));
    } else {
      mvk::trend(n, n, c.y.data(), expect.data(), slope, icpt);
    }
    EXPECT_EQ(cv, expect);
    EXPECT_EQ(f.text(), c.screen);
  }
}

TEST(Curvefits, CodesOutsideTheTableFitNothing) {
  Fixture f;
  const auto y = series(50, decay);
  for (int code : {0, 5, 7, 9, -1, -2, -3, -4, -6, -9}) {
    std::vector<REAL> cv;
    EXPECT_EQ(f.fit(y, code, cv), code);
    EXPECT_EQ(cv, std::vector<REAL>(50, 7.0f)) << code;
  }
}

TEST(Curvefits, SplineCodes) {
  Fixture f;
  mvk::SplineWork sw(3000);
  struct Case {
    int n, nfit, code, years;
  };
  const Case cases[] = {
      {120, 120, 20, 20},  {120, 100, 35, 35}, {200, 200, -10, 20}, {85, 85, -10, 20},
      {100, 100, -29, 29}, {300, 300, -21, 62}, {300, 250, -66, 165},
      {120, 120, -9 - 1, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " n " << c.n << " nfit " << c.nfit);
    const auto y = series(c.n, decay);
    std::vector<REAL> cv, expect(c.n, 7.0f);
    EXPECT_EQ(f.fit(y, c.code, cv, c.nfit), c.code);
    REAL p;
    ASSERT_TRUE(mvk::spline(f.con, sw, c.nfit, y.data(), expect.data(), p, c.years));
    EXPECT_EQ(cv, expect);  // values after nfit are left as they were
  }
  // percentage code converting to 9 takes spline1's growing stiffness
  const auto y = series(90, decay);
  std::vector<REAL> cv, expect(90);
  EXPECT_EQ(f.fit(y, -10, cv), -10);
  ASSERT_TRUE(mvk::spline1(f.con, sw, 90, y.data(), expect.data(), 9));
  EXPECT_EQ(cv, expect);
}

// A spline that cannot be fitted falls back to the horizontal mean and reports code 6,
// instead of a failure mark over the previous series' curve.
TEST(Curvefits, UnfittableSplineFallsBackToMean) {
  struct Case {
    int n, nfit, code, stiff0;
  };
  const Case cases[] = {
      {3, 3, 20, 50},    // fewer than 4 values
      {30, 3, 20, 50},   // fewer than 4 fitted values
      {9, 9, -10, 50},   // 10% of 9 values is 0 years
      {30, 6, -15, 50},  // 15% of 6 values is 0 years
      {3, 3, 8, 50},     // age-dependent spline of 3 values
      {30, 30, 8, -5},   // row 6 of the age-dependent spline has 0 years
      {30, 30, 8, 0},    // row 1 has 0 years
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " n " << c.n << " nfit " << c.nfit);
    Fixture f;
    const auto y = series(c.n, wiggle);
    std::vector<REAL> cv;
    mvk::CurveParams par;
    par.stiff0 = c.stiff0;
    EXPECT_EQ(f.fit(y, c.code, cv, c.nfit, par), 6);
    EXPECT_EQ(cv, std::vector<REAL>(c.n, mean_of(y, c.nfit)));
    EXPECT_EQ(f.text(), "");
  }
  // Negative starting stiffnesses that never reach 0 act as their absolute values.
  Fixture f;
  mvk::SplineWork sw(100);
  const auto y = series(30, wiggle);
  std::vector<REAL> cv, expect(30);
  mvk::CurveParams par;
  par.stiff0 = -60;
  EXPECT_EQ(f.fit(y, 8, cv, -1, par), 8);
  std::vector<int> s(28);
  for (int i = 0; i < 28; ++i) s[i] = 60 - i;
  ASSERT_TRUE(mvk::spline2(f.con, sw, 30, y.data(), expect.data(), s.data()));
  EXPECT_EQ(cv, expect);
}

TEST(Curvefits, AgeDependentSplineAndItsEnd) {
  Fixture f;
  mvk::SplineWork sw(3000);
  // falls, then rises over its last part
  const auto y = series(200, [](int t) {
    return 1.0 + 2.0 * std::exp(-0.03 * t) + (t > 150 ? 0.02 * (t - 150) : 0.0) + 0.1 * std::sin(t);
  });
  std::vector<int> s(200);
  mvk::lsmake(200, 30, s.data());
  std::vector<REAL> first(200);
  ASSERT_TRUE(mvk::spline2(f.con, sw, 200, y.data(), first.data(), s.data()));
  mvk::CurveParams par;
  par.stiff0 = 30;
  std::vector<REAL> cv;
  // end allowed to rise: the first spline
  EXPECT_EQ(f.fit(y, 8, cv, -1, par), 8);
  EXPECT_EQ(cv, first);
  ASSERT_GT(first[199], first[198]);
  // forced non-increasing: the rising end flattened at the start of the rise, smoothed again
  int k = 200;
  while (first[k - 1] > first[k - 2]) --k;
  ASSERT_GT(k, 100);
  ASSERT_LT(k, 200);
  std::vector<REAL> flat = first, second(200);
  for (int t = k; t < 200; ++t) flat[t] = first[k - 1];
  ASSERT_TRUE(mvk::spline2(f.con, sw, 200, flat.data(), second.data(), s.data()));
  par.nonincr = 1;
  EXPECT_EQ(f.fit(y, 8, cv, -1, par), 8);
  EXPECT_EQ(cv, second);
  EXPECT_LT(cv[199], first[199]);

  // an end that does not rise leaves the first spline
  const auto down = series(120, decay);
  std::vector<REAL> plain;
  par.nonincr = 0;
  f.fit(down, 8, plain, -1, par);
  ASSERT_LE(plain[119], plain[118]);
  par.nonincr = 1;
  f.fit(down, 8, cv, -1, par);
  EXPECT_EQ(cv, plain);

  // a curve that rises at every step is kept as it is (no search before its start)
  const auto up = series(50, [](int t) { return 0.5 + 0.25 * t; });
  f.fit(up, 8, cv, -1, par);
  EXPECT_EQ(cv, up);
}

TEST(Curvefits, SuperSmootherMatchesR) {
  // span 0.3 below 40 fitted values, cross-validated spans from 40 on
  const auto cases = refdata::cases("supsmu_ref.txt");
  int used = 0;
  for (const auto& c : cases) {
    const std::string name = c.head[0];
    if (name != "fixed_n39" && name != "cv_n40" && name != "fixed_n20" && name != "cv_n100") continue;
    ++used;
    SCOPED_TRACE(name);
    Fixture f;
    const auto y = refdata::as<REAL>(c.lines[2]);
    std::vector<REAL> cv;
    EXPECT_EQ(f.fit(y, -5, cv), -5);
    for (std::size_t k = 0; k < y.size(); ++k) EXPECT_NEAR(cv[k], c.lines[3][k], 1e-6);
  }
  EXPECT_EQ(used, 4);
}

TEST(Curvefits, SuperSmootherExtendsShortFits) {
  Fixture f;
  const auto y = series(80, decay);
  const int nfit = 50;
  std::vector<REAL> cv;
  mvk::CurveParams par;
  par.alpha = 3.0f;
  EXPECT_EQ(f.fit(y, -5, cv, nfit, par), -5);
  // the first smooth, its end value repeated after the fitted values, smoothed again
  std::vector<REAL> x(80), w(80, 1.0f), sc(7 * 80), first(80), ext(80), expect(80);
  std::iota(x.begin(), x.end(), 1.0f);
  mvk::supsmu(nfit, x.data(), y.data(), w.data(), 1, 0.0f, 3.0f, first.data(), sc.data());
  for (int t = 0; t < 80; ++t) ext[t] = t < nfit ? y[t] : first[nfit - 1];
  mvk::supsmu(80, x.data(), ext.data(), w.data(), 1, 0.0f, 3.0f, expect.data(), sc.data());
  EXPECT_EQ(cv, expect);
  // fewer than 5 values: the mean (nothing read before the arrays)
  const std::vector<REAL> four = {2, 4, 9, 1};
  EXPECT_EQ(f.fit(four, -5, cv), -5);
  EXPECT_EQ(cv, std::vector<REAL>(4, 4.0f));
}

// Every option inside storage reserved for 9000 years and poisoned throughout: a fit of n
// years uses only the entries it writes, so it gives bit for bit the curve of storage of
// exactly n years (where a read past year n is out of bounds), and the super smoother gives
// R's curve.
TEST(Curvefits, UseOnlyTheYearsOfTheirSeries) {
  Fixture big(9000);
  auto poisoned = [&]() -> Fixture& {
    mvk::CurveFitWork& w = big.wk;
    poison::all(w.x, w.w, w.sc, w.ext, w.stiff, w.ework, w.spl.rhs, w.spl.par);
    mvk::SplineFactorProbe::poison(w.spl.factor);
    return big;
  };
  struct Option {
    int code, nfit, nonincr;
  };
  const Option options[] = {{1, -1, 0}, {2, -1, 0}, {3, -1, 0}, {4, -1, 0},  {6, -1, 0},
                            {-5, -1, 0}, {-5, 50, 0}, {8, -1, 0}, {8, -1, 1}, {20, -1, 0},
                            {-67, -1, 0}};
  for (double (*f)(int) : {decay, wiggle}) {
    const auto y = series(80, f);
    Fixture exact(80);
    for (const Option& o : options) {
      SCOPED_TRACE("code " + std::to_string(o.code) + " nfit " + std::to_string(o.nfit));
      mvk::CurveParams par;
      par.nonincr = o.nonincr;
      std::vector<REAL> got, want;
      EXPECT_EQ(poisoned().fit(y, o.code, got, o.nfit, par), exact.fit(y, o.code, want, o.nfit, par));
      EXPECT_EQ(got, want);
    }
  }
  for (const auto& c : refdata::cases("supsmu_ref.txt")) {
    if (c.head[0] != "fixed_n39" && c.head[0] != "cv_n100") continue;
    SCOPED_TRACE(c.head[0]);
    std::vector<REAL> cv;
    EXPECT_EQ(poisoned().fit(refdata::as<REAL>(c.lines[2]), -5, cv), -5);
    refdata::expect_close(cv, c.lines[3], 1e-6, "super smoother");
  }
}

TEST(Curvefits, SeriesLongerThanCapacityStops) {
  Fixture f(30);
  const auto y = series(31, decay);
  std::vector<REAL> cv;
  std::string said;
  try {
    f.fit(y, -5, cv);
    ADD_FAILURE() << "no stop";
  } catch (const mvk::ProgramExit& e) {
    EXPECT_EQ(e.status(), mvk::kExitAbnormal);
    said = ending_text(e);
  }
  EXPECT_EQ(f.text() + said,
            "\n *** series too long for spline subroutine ***\n"
            "  *** enlarge mxy parameter in subroutine ***\n\n");
}

}  // namespace

namespace {

// Every option on every series of two real files (long bristlecone series with many zero
// rings, Douglas-fir with zero runs): the codes reported are those of the table and every
// curve value is a number.
TEST(Curvefits, EveryOptionOnRealSeries) {
  struct Option {
    int code;
    std::vector<int> reported;
    int nonincr;
  };
  const std::vector<Option> options = {
      {1, {1, 3}, 0}, {2, {2, 4, 6}, 0}, {3, {3}, 0},     {4, {4, 6}, 0},   {6, {6}, 0},
      {-5, {-5}, 0},  {8, {8}, 0},       {8, {8}, 1},     {20, {20}, 0},    {-67, {-67}, 0},
  };
  for (const char* file : {"ca533.rwl", "co021.rwl"}) {
    const auto all = rwl::read(file);
    ASSERT_GE(all.size(), 34u) << file;
    Fixture f(9000);
    for (const auto& y : all) {
      for (const auto& o : options) {
        std::vector<REAL> cv;
        mvk::CurveParams par;
        par.nonincr = o.nonincr;
        const int got = f.fit(y, o.code, cv, -1, par);
        EXPECT_NE(std::find(o.reported.begin(), o.reported.end(), got), o.reported.end())
            << file << " code " << o.code << " reported " << got;
        for (REAL v : cv) ASSERT_TRUE(std::isfinite(v)) << file << " code " << o.code;
      }
    }
  }
}

}  // namespace
