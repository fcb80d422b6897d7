// Smoothers, start values and growth-model fits against the independent values written by
// tests/reference/rcs_reference.R (R's lowess, runmed, lm and nls).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "console_capture.hpp"
#include "growthfit.hpp"
#include "refdata.hpp"
#include "smoothers.hpp"

using mvk::REAL;

namespace {

// A block of these files: "case <name> <n> <parameter>", its rows read by column, and for the
// start values and the fits the record after the rows ("coef" or "ss").
struct RefCase {
  std::string name;
  int n = 0;
  double par = 0;
  std::vector<std::vector<double>> cols;  // one vector per column
  std::vector<double> trailer;
};

std::vector<RefCase> read_ref(const std::string& file, const std::string& trailer = "") {
  std::vector<RefCase> out;
  for (const refdata::Case& c : refdata::cases(file)) {
    RefCase r{c.name(), static_cast<int>(c.field(1)), c.field(2), {}, {}};
    for (std::size_t j = 0; !c.lines.empty() && j < c.lines[0].size(); ++j) r.cols.push_back(c.column(j));
    if (!trailer.empty()) r.trailer = c.record(trailer);
    out.push_back(std::move(r));
  }
  return out;
}

std::vector<REAL> as_real(const std::vector<double>& v) { return {v.begin(), v.end()}; }

TEST(LowessReference, MatchesClevelandLowessOfR) {
  const auto cases = read_ref("lowess_ref.txt");
  ASSERT_EQ(cases.size(), 6u);
  mvk::LowessWork work;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(static_cast<int>(c.cols[0].size()), c.n);
    std::vector<REAL> y = as_real(c.cols[0]), ys(c.n, -1.0f);
    const std::vector<REAL> y_in = y;
    mvk::lowess(work, y.data(), ys.data(), c.n, static_cast<REAL>(c.par));
    EXPECT_EQ(y, y_in);  // the data are not touched
    for (int i = 0; i < c.n; ++i)
      EXPECT_NEAR(ys[i], c.cols[1][i], 2e-5 * (1.0 + std::fabs(c.cols[1][i]))) << "i = " << i + 1;
  }
}

TEST(RunningMedianReference, MatchesRepeatedRunmedWithConstantEnds) {
  const auto cases = read_ref("runmed_ref.txt");
  ASSERT_EQ(cases.size(), 4u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int passes = std::stoi(c.name.substr(c.name.find("_passes") + 7));
    std::vector<REAL> x = as_real(c.cols[0]), y(c.n, -1.0f), work(c.n);
    int win = static_cast<int>(c.par), iter = 0, ierr = -1;
    CapturedConsole scr;
    mvk::msmoor(scr.con, x.data(), y.data(), work.data(), c.n, win, iter, ierr, 9000);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(iter, passes);
    EXPECT_EQ(scr.text(), "");
    for (int i = 0; i < c.n; ++i) EXPECT_FLOAT_EQ(y[i], static_cast<REAL>(c.cols[1][i])) << i + 1;
  }
}

TEST(StartValuesReference, LogLinearFitsAgreeWithOrdinaryLeastSquares) {
  const auto cases = read_ref("startvalues_ref.txt", "coef");
  ASSERT_EQ(cases.size(), 4u);
  CapturedConsole scr;
  mvk::Console& con = scr.con;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<REAL> y = as_real(c.cols[0]), yhat(c.n), tk(c.n), w(c.n);
    REAL par[3] = {};
    if (c.name.rfind("hughdi", 0) == 0) {
      for (int k = 0; k < c.n; ++k) tk[k] = static_cast<REAL>(k + 1);
      mvk::hughdi(tk.data(), y.data(), c.n, c.n, yhat.data(), par, 0.0f);
      // par(1) is a after the rescaling to the data's sum; c and b are the regression's.
      EXPECT_NEAR(par[0], c.trailer[3], 2e-5 * std::fabs(c.trailer[3]));
      EXPECT_NEAR(par[1], c.trailer[1], 2e-5 * std::fabs(c.trailer[1]));
      EXPECT_NEAR(par[2], c.trailer[2], 2e-5 * std::fabs(c.trailer[2]));
      // The start curve is rescaled to the sum of the data.
      double sy = 0, sh = 0;
      for (int k = 0; k < c.n; ++k) sy += y[k], sh += yhat[k];
      EXPECT_NEAR(sh, sy, 1e-5 * sy);
    } else {
      mvk::gexp(con, y.data(), c.n, c.n, yhat.data(), tk.data(), w.data(), par, 0.0f);
      EXPECT_NEAR(par[0], c.trailer[0], 2e-5 * std::fabs(c.trailer[0]));
      EXPECT_NEAR(par[1], c.trailer[1], 2e-5 * std::fabs(c.trailer[1]));
      // yhat(k) = k a e^(r k) with r = -par(2)
      for (int k = 1; k <= c.n; k += 11)
        EXPECT_NEAR(yhat[k - 1], k * c.trailer[0] * std::exp(-c.trailer[1] * k),
                    2e-5 * std::fabs(yhat[k - 1]));
    }
  }
}

TEST(GrowthFitReference, SimplexMinimumAgreesWithNonlinearLeastSquares) {
  const auto cases = read_ref("growthfit_ref.txt", "ss");
  ASSERT_EQ(cases.size(), 4u);
  CapturedConsole scr;
  mvk::Console& con = scr.con;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int model = static_cast<int>(c.par), n = c.n;
    std::vector<REAL> y = as_real(c.cols[0]), yhat(n), tk(n), w(n);
    for (int k = 0; k < n; ++k) tk[k] = static_cast<REAL>(k + 1);
    mvk::Simplex s;
    REAL par[3] = {};
    // Start vertices as the regional-curve fit sets them.
    if (model == 2) {
      mvk::gexp(con, y.data(), n, n, yhat.data(), tk.data(), w.data(), par, 0.0f);
      s.p(1, 1) = par[0], s.p(1, 2) = par[1];
      for (int k = 0; k < n; ++k) tk[k] = static_cast<REAL>(k + 1);
    } else if (model == 3) {
      mvk::hughdi(tk.data(), y.data(), n, n, yhat.data(), par, 0.0f);
      s.p(1, 1) = par[0], s.p(1, 2) = par[1], s.p(1, 3) = par[2];
    }
    mvk::GrowthProblem prob{model, 9000, n, tk.data(), y.data()};
    REAL x[5], fmin = 0;
    int nfunk = 0;
    ASSERT_TRUE(mvk::gamoeba(con, s, x, mvk::growth_ndim(model), nfunk, prob, n, yhat.data(), fmin));
    EXPECT_LT(nfunk, 2000);
    // Never below the least-squares minimum; at it unless the case is known to stall.
    EXPECT_GE(fmin, c.trailer[0] * (1.0 - 1e-4));
    if (c.name.find("_stalls") == std::string::npos) {
      EXPECT_NEAR(fmin, c.trailer[0], 1e-4 * c.trailer[0]);
    }
    // fmin is the objective of the curve returned.
    double ss = 0;
    for (int k = 0; k < n; ++k) ss += (static_cast<double>(yhat[k]) - y[k]) * (yhat[k] - y[k]);
    EXPECT_NEAR(ss, fmin, 1e-4 * fmin);
  }
  EXPECT_EQ(scr.text(), "");
}

}  // namespace
