// Growth-model fits by the downhill simplex: the initial simplex, hand-worked simplex steps,
// the start-value regressions on exact curves, the fatal stops, and the mended faults
// (trials outside a model's domain, objectives that are not a number).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "console_capture.hpp"
#include "growthfit.hpp"

using mvk::REAL;

namespace {

// Objective of model 1 (a e^(b t) + d) by the textbook formula, in double precision.
double ss_model1(double a, double b, double d, const std::vector<REAL>& y) {
  double s = 0;
  for (std::size_t k = 0; k < y.size(); ++k) {
    const double t = static_cast<double>(k + 1);
    const double e = a * std::exp(b * t) + d - y[k];
    s += e * e;
  }
  return s;
}

struct Model1Fixture : ::testing::Test {
  CapturedConsole scr;
  std::vector<REAL> tk{1, 2}, yk{1, 1};
  mvk::GrowthProblem prob{1, 9000, 2, tk.data(), yk.data()};
  mvk::Simplex s;
  REAL x[5] = {};
  std::vector<REAL> yhat = std::vector<REAL>(2);
  REAL fmin = 0;
  int nfunk = -1;
};

TEST_F(Model1Fixture, InitialSimplexIsTheStartAndTheFixedTablePoints) {
  // With an evaluation limit of 0 the simplex is left as it was built.
  prob.itmax = 0;
  s.p(1, 1) = 0.5f;  // any start values: the table vertices do not depend on them
  ASSERT_TRUE(mvk::gamoeba(scr.con, s, x, 3, nfunk, prob, 2, yhat.data(), fmin));
  const REAL expect[4][3] = {{0.5f, 0, 0}, {1, 0, 0}, {0, -0.01f, 0}, {0, 0, 0.1f}};
  for (int i = 1; i <= 4; ++i) {
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(s.p(i, j), expect[i - 1][j - 1]) << i << "," << j;
    EXPECT_NEAR(s.y(i), ss_model1(expect[i - 1][0], expect[i - 1][1], expect[i - 1][2], yk), 1e-6);
  }
  EXPECT_EQ(nfunk, 0);
  EXPECT_EQ(scr.text(), "itmax exceeded in amoeba\n");
  // The curve is evaluated from row 1 whatever it holds: 0.5 e^0 + 0.
  EXPECT_FLOAT_EQ(yhat[0], 0.5f);
  EXPECT_FLOAT_EQ(fmin, 0.5f);  // (0.5 - 1)^2 twice
}

TEST_F(Model1Fixture, FirstIterationReflectsTheWorstVertexThroughTheOthers) {
  // Objectives 2, 0, 2, 1.62: best vertex 2, worst vertex 1 (the first of the tie with
  // vertex 3), next worst 3. The reflection (2/3, -0.02/3, 0.2/3) lies between best and
  // next worst, so it replaces vertex 1 and costs one evaluation.
  prob.itmax = 1;
  ASSERT_TRUE(mvk::gamoeba(scr.con, s, x, 3, nfunk, prob, 2, yhat.data(), fmin));
  const double r[3] = {2.0 / 3, -0.02 / 3, 0.2 / 3};
  for (int j = 1; j <= 3; ++j) EXPECT_NEAR(s.p(1, j), r[j - 1], 1e-7);
  EXPECT_NEAR(s.y(1), ss_model1(r[0], r[1], r[2], yk), 1e-6);
  EXPECT_NEAR(s.y(1), 0.149, 1e-3);
  EXPECT_EQ(s.p(2, 1), 1.0f);
  EXPECT_EQ(s.p(3, 2), -0.01f);
  EXPECT_EQ(s.p(4, 3), 0.1f);
  EXPECT_EQ(nfunk, 1);
}

TEST_F(Model1Fixture, ThirdIterationContractsAfterAPoorReflection) {
  // Worked by hand, in exact fractions:
  //  1: objectives (2, 0, 2, 1.62): vertex 1 reflected to (2/3, -1/150, 1/15), about 0.149,
  //     between best and next worst.
  //  2: objectives (0.149, 0, 2, 1.62): worst 3, next worst 4; vertex 3 reflected through
  //     c = (5/9, -1/450, 1/18) to (10/9, 1/180, 1/9), about 0.107: between again.
  //  3: objectives (0.149, 0, 0.107, 1.62): worst 4, next worst 1; the reflection through
  //     c = (25/27, -1/2700, 8/135) is (50/27, -1/1350, 1/54), about 1.51: better than the
  //     worst (it replaces it) but not than the next worst, so it is contracted halfway back
  //     to c: (25/18, -1/1800, 7/180), about 0.364, below 1.51, so no shrink.
  // Evaluations: 1 + 1 + 2 = 4, and the limit of 3 stops the fourth iteration.
  prob.itmax = 3;
  ASSERT_TRUE(mvk::gamoeba(scr.con, s, x, 3, nfunk, prob, 2, yhat.data(), fmin));
  const double v[4][3] = {
      {2.0 / 3, -1.0 / 150, 1.0 / 15}, {1, 0, 0}, {10.0 / 9, 1.0 / 180, 1.0 / 9}, {25.0 / 18, -1.0 / 1800, 7.0 / 180}};
  const double obj[4] = {0.149, 0.0, 0.107, 0.364};
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(s.p(i, j), v[i - 1][j - 1], 2e-7);
    EXPECT_NEAR(s.y(i), ss_model1(v[i - 1][0], v[i - 1][1], v[i - 1][2], yk), 2e-6);
    EXPECT_NEAR(s.y(i), obj[i - 1], 1e-3);
  }
  EXPECT_EQ(nfunk, 4);
}

// The table simplex of model 1 from the start (0, 0, 0), with vertex objectives set by hand.
void table_simplex(mvk::Simplex& s, const REAL (&y)[4]) {
  const REAL v[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, -0.01f, 0}, {0, 0, 0.1f}};
  for (int i = 1; i <= 4; ++i) {
    for (int j = 1; j <= 3; ++j) s.p(i, j) = v[i - 1][j - 1];
    s.y(i) = y[i - 1];
  }
}

TEST_F(Model1Fixture, ShrinkMovesEveryOtherVertexHalfwayToTheBest) {
  // Objectives set far below the true ones: best vertex 2, worst 1 (first of the tie), next
  // worst 3. The reflection (true objective 0.149) and the contraction (1/6, -1/600, 1/60)
  // (about 1.33) are both no better than the worst's 0.001, so every vertex but the best
  // moves halfway to it and is evaluated afresh: 2 + 3 evaluations.
  table_simplex(s, {0.001f, 0.0f, 0.001f, 0.001f});
  prob.itmax = 1;
  ASSERT_TRUE(mvk::amoeba(scr.con, s, 3, nfunk, 1.0e-5f, prob));
  const double v[4][3] = {{0.5, 0, 0}, {1, 0, 0}, {0.5, -0.005, 0}, {0.5, 0, 0.05}};
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(s.p(i, j), v[i - 1][j - 1], 1e-7) << i << "," << j;
  EXPECT_NEAR(s.y(1), 0.5, 1e-6);
  EXPECT_EQ(s.y(2), 0.0f);  // the best vertex is not evaluated again
  EXPECT_NEAR(s.y(3), ss_model1(0.5, -0.005, 0, yk), 1e-6);
  EXPECT_NEAR(s.y(4), 2 * 0.45 * 0.45, 1e-6);
  EXPECT_EQ(nfunk, 5);
}

TEST_F(Model1Fixture, EqualObjectivesConvergeAtOnceOnTheLaterVertex) {
  // Among equal objectives the later vertex counts as the best and is swapped into row 1.
  table_simplex(s, {3.0f, 3.0f, 3.0f, 3.0f});
  ASSERT_TRUE(mvk::amoeba(scr.con, s, 3, nfunk, 1.0e-5f, prob));
  EXPECT_EQ(s.p(1, 3), 0.1f);
  EXPECT_EQ(s.p(4, 3), 0.0f);
  EXPECT_EQ(nfunk, 0);
  EXPECT_EQ(scr.text(), "");
}

TEST_F(Model1Fixture, AllObjectivesZeroRunToTheEvaluationLimit) {
  // With no point to fit every objective is 0, so the tolerance ratio is 0/0, which never
  // counts as converged (unlike an objective that is not a number, which fails at once).
  prob.nfit = 0;
  ASSERT_TRUE(mvk::gamoeba(scr.con, s, x, 3, nfunk, prob, 2, yhat.data(), fmin));
  EXPECT_GE(nfunk, 2000);
  EXPECT_EQ(fmin, 0.0f);
  EXPECT_EQ(scr.text(), "itmax exceeded in amoeba\n");
}

TEST_F(Model1Fixture, TrialPointsReflectExpandAndContractThroughTheCentroid) {
  // Simplex (0,0,0) (1,0,0) (0,-0.01,0) (0,0,0.1); trial = (1 - fac) c + fac p_hi, with c
  // the centroid of the vertices other than the worst one (vertex 1 here).
  const REAL v[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, -0.01f, 0}, {0, 0, 0.1f}};
  const double c[3] = {1.0 / 3, -0.01 / 3, 0.1 / 3};
  for (REAL fac : {-1.0f, 2.0f, 0.5f}) {
    SCOPED_TRACE(fac);
    for (int i = 1; i <= 4; ++i)
      for (int j = 1; j <= 3; ++j) s.p(i, j) = v[i - 1][j - 1];
    s.y(1) = 1.0e6f;  // so that the trial is always better and replaces vertex 1
    REAL psum[5] = {1, -0.01f, 0.1f, 0, 0};
    const REAL ytry = mvk::ametry(scr.con, s, psum, 3, 1, fac, prob);
    double t[3];
    for (int j = 0; j < 3; ++j) t[j] = (1.0 - fac) * c[j] + fac * v[0][j];
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(s.p(1, j), t[j - 1], 1e-7);
    EXPECT_NEAR(ytry, ss_model1(t[0], t[1], t[2], yk), 1e-5);
    EXPECT_EQ(s.y(1), ytry);
    // psum follows the replaced vertex.
    for (int j = 1; j <= 3; ++j) {
      double col = 0;
      for (int i = 1; i <= 4; ++i) col += s.p(i, j);
      EXPECT_NEAR(psum[j - 1], col, 1e-7);
    }
  }
  // A trial no better than the worst vertex changes nothing.
  s.y(1) = 0.0f;
  REAL psum[5] = {1, -0.01f, 0.1f, 0, 0};
  const REAL before = s.p(1, 1);
  mvk::ametry(scr.con, s, psum, 3, 1, -1.0f, prob);
  EXPECT_EQ(s.p(1, 1), before);
  EXPECT_EQ(psum[0], 1.0f);
}

TEST(Ametry, NegativeAsymptoteOfModelsTwoAndThreeIsEvaluatedAsZero) {
  CapturedConsole scr;
  std::vector<REAL> tk{1, 2, 3}, yk{1, 2, 3};
  for (int model : {2, 3}) {
    SCOPED_TRACE(model);
    const int ndim = mvk::growth_ndim(model);
    mvk::GrowthProblem prob{model, 9000, 3, tk.data(), yk.data()};
    mvk::Simplex s;
    // Worst vertex 1 has d = 2; every other vertex has d = 0, so the reflected d is -2.
    s.p(1, ndim) = 2.0f;
    s.y(1) = 1.0e6f;
    REAL psum[5] = {};
    psum[ndim - 1] = 2.0f;
    mvk::ametry(scr.con, s, psum, ndim, 1, -1.0f, prob);
    EXPECT_EQ(s.p(1, ndim), 0.0f);
    REAL x[5] = {};  // all-zero parameters with d = 0: f = 0
    EXPECT_FLOAT_EQ(s.y(1), mvk::gamoff(scr.con, x, prob));
  }
}

TEST(Gamoff, TrialsOutsideTheDomainAreInfeasibleNotFatal) {
  CapturedConsole scr;
  std::vector<REAL> tk{1, 2, 3}, yk{1, 1, 1};
  struct Case {
    int model;
    std::vector<REAL> x;
    bool infeasible;
  };
  const std::vector<Case> cases = {
      {2, {1, 0, -1.5f, 0}, true},          // shift below -1: t < 0 at k = 1
      {3, {1, 0.5f, 0, -2.5f, 0}, true},    // t < 0 at k = 1 and 2
      {3, {1, -0.5f, 0, -1, 0}, true},      // t = 0 raised to a negative power
      {3, {1, 0.5f, 0, -1, 0}, false},      // t = 0 raised to a positive power is 0
      {2, {1, 0, -1, 0}, false},            // t = 0 with power 1
  };
  for (const auto& c : cases) {
    mvk::GrowthProblem prob{c.model, 9000, 3, tk.data(), yk.data()};
    const REAL v = mvk::gamoff(scr.con, c.x.data(), prob);
    if (c.infeasible) {
      EXPECT_EQ(v, mvk::kInfeasible);
    } else {
      EXPECT_TRUE(std::isfinite(v));
      EXPECT_LT(v, 3.0f);
    }
  }
  // Model 3 at t = 0 with power 0.5: f = (0, 1, sqrt 2) against 1 -> 1 + 0 + (sqrt2-1)^2
  std::vector<REAL> x{1, 0.5f, 0, -1, 0};
  mvk::GrowthProblem prob{3, 9000, 3, tk.data(), yk.data()};
  EXPECT_NEAR(mvk::gamoff(scr.con, x.data(), prob), 1.0 + std::pow(std::sqrt(2.0) - 1, 2), 1e-6);
  EXPECT_EQ(scr.text(), "");
}

TEST(Gamoeba, FitStartedOutsideTheDomainMovesBackIntoIt) {
  // A start vertex with shift -3 is infeasible; the table vertices are not, and the fit
  // goes on to a finite curve without a stop.
  CapturedConsole scr;
  const int n = 40;
  std::vector<REAL> tk(n), yk(n), yhat(n);
  for (int k = 1; k <= n; ++k) {
    tk[k - 1] = static_cast<REAL>(k);
    yk[k - 1] = 0.4f * k * std::exp(-0.08f * k) + 0.2f;
  }
  mvk::Simplex s;
  s.p(1, 1) = 0.4f, s.p(1, 2) = -0.08f, s.p(1, 3) = -3.0f;
  mvk::GrowthProblem prob{2, 9000, n, tk.data(), yk.data()};
  REAL x[5], fmin;
  int nfunk;
  EXPECT_TRUE(mvk::gamoeba(scr.con, s, x, 4, nfunk, prob, n, yhat.data(), fmin));
  EXPECT_GE(s.p(1, 3), -1.0f);
  EXPECT_TRUE(std::isfinite(fmin));
  EXPECT_LT(fmin, mvk::gamoff(scr.con, std::vector<REAL>{1, 0, 0, 0}.data(), prob));
  for (REAL v : yhat) EXPECT_TRUE(std::isfinite(v));
}

TEST(Gamoeba, ObjectiveThatIsNotANumberFailsWithTheMarkAtOnce) {
  CapturedConsole scr;
  const int n = 30;
  std::vector<REAL> tk(n), yk(n), yhat(n, 5.0f);
  for (int k = 1; k <= n; ++k) {
    tk[k - 1] = static_cast<REAL>(k);
    yk[k - 1] = 2.0f * std::exp(-0.05f * k) + 0.5f;
  }
  yk[10] = std::numeric_limits<REAL>::quiet_NaN();
  for (int model : {1, 2, 3}) {
    SCOPED_TRACE(model);
    mvk::Simplex s;
    mvk::GrowthProblem prob{model, 9000, n, tk.data(), yk.data()};
    REAL x[5], fmin;
    int nfunk = -1;
    EXPECT_FALSE(mvk::gamoeba(scr.con, s, x, mvk::growth_ndim(model), nfunk, prob, n, yhat.data(),
                              fmin));
    EXPECT_EQ(yhat[0], mvk::kFailNegExp);
    EXPECT_EQ(nfunk, 0);
  }
  // Start values that are not numbers (as a singular start regression gives) fail as well.
  yk[10] = 1.0f;
  mvk::Simplex s;
  s.p(1, 1) = std::numeric_limits<REAL>::quiet_NaN();
  mvk::GrowthProblem prob{3, 9000, n, tk.data(), yk.data()};
  REAL x[5], fmin;
  int nfunk;
  EXPECT_FALSE(mvk::gamoeba(scr.con, s, x, 5, nfunk, prob, n, yhat.data(), fmin));
  EXPECT_EQ(yhat[0], mvk::kFailNegExp);
  EXPECT_EQ(scr.text(), "");  // no run to the evaluation limit
}

TEST(Gamoff, MoreValuesThanTheCapacityStopsWithItsMessage) {
  CapturedConsole scr;
  std::vector<REAL> tk{1, 2, 3}, yk{1, 1, 1};
  REAL x[5] = {};
  mvk::GrowthProblem prob{1, 2, 3, tk.data(), yk.data()};
  EXPECT_EQ(stop_text([&] { mvk::gamoff(scr.con, x, prob); }),
            "status 1\n\nin gamoff ne > nemax:          3         2\nbye.\n");
  EXPECT_EQ(scr.text(), "");
}

TEST(StartValues, ExactCurvesGiveTheirOwnParameters) {
  const int n = 50;
  std::vector<REAL> tk(n), y(n), yhat(n), w(n);
  for (int k = 1; k <= n; ++k) {
    tk[k - 1] = static_cast<REAL>(k);
    y[k - 1] = 2.0f * std::pow(static_cast<REAL>(k), 0.5f) * std::exp(-0.03f * k);
  }
  REAL par[3];
  mvk::hughdi(tk.data(), y.data(), n, n, yhat.data(), par, 0.0f);
  EXPECT_NEAR(par[0], 2.0f, 1e-4);
  EXPECT_NEAR(par[1], 0.5f, 1e-5);
  EXPECT_NEAR(par[2], -0.03f, 1e-6);
  for (int k = 0; k < n; ++k) EXPECT_NEAR(yhat[k], y[k], 1e-5);

  // Values equal to the missing marker 0 are skipped by both regressions.
  CapturedConsole scr;
  for (int k = 1; k <= n; ++k) y[k - 1] = 0.5f * k * std::exp(-0.05f * k);
  y[3] = 0.0f;
  mvk::gexp(scr.con, y.data(), n, n, yhat.data(), tk.data(), w.data(), par, 0.0f);
  EXPECT_NEAR(par[0], 0.5f, 1e-5);
  EXPECT_NEAR(par[1], 0.05f, 1e-6);  // the rate with its sign reversed
  EXPECT_NEAR(yhat[3], 4 * 0.5f * std::exp(-0.2f), 1e-5);  // the start curve covers skipped points
  EXPECT_EQ(scr.text(), "");
}

TEST(StartValues, GexpWithNothingToFitStops) {
  struct Case {
    int nfit;
    const char* message;
  };
  for (const Case& c : {Case{0, "*** n .le. 0 in sbr gexp ***"}, Case{5, "*** n1 .le. 0 in sbr gexp ***"}}) {
    CapturedConsole scr;
    std::vector<REAL> y(5, 0.0f), yhat(5), tk(5), w(5);
    REAL par[2];
    EXPECT_EQ(stop_text([&] { mvk::gexp(scr.con, y.data(), 5, c.nfit, yhat.data(), tk.data(), w.data(), par, 0.0f); }),
              std::string("status 1\n\n") + c.message + "\n\n");
    EXPECT_EQ(scr.text(), "");
  }
}

}  // namespace
