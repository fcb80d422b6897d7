// Indices, descriptive statistics and convergence statistics against hand-worked values
// and the R reference (tests/reference/stats_ref.R).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "indices.hpp"
#include "refdata.hpp"

using mvk::REAL;

namespace {

// Packs the eight statistics in the fixed order that every eight-element expectation below is
// written in.
std::vector<REAL> as_vec(const mvk::Moments& m) {
  return {m.mean, m.adev, m.sd, m.var, m.skew, m.kurt, m.msens, m.ac1};
}

TEST(Calind, RatiosAndRescaledResidualsByHand) {
  const std::vector<REAL> x = {2, 4}, c = {2, 2};
  std::vector<REAL> idx(2);
  // Ratios x / c: 2 / 2 = 1 and 4 / 2 = 2, compared exactly.
  mvk::calind(x.data(), c.data(), idx.data(), 2, mvk::kIndexRatios);
  EXPECT_EQ(idx, (std::vector<REAL>{1, 2}));
  // Residuals (-1, 0, 1, 4) rescaled to the ratios' mean 1.5 and sd 1.0801 are the ratios.
  const std::vector<REAL> x4 = {1, 2, 3, 6}, c4 = {2, 2, 2, 2};
  std::vector<REAL> i4(4);
  mvk::calind(x4.data(), c4.data(), i4.data(), 4, mvk::kIndexResiduals);
  refdata::expect_close(i4, std::vector<REAL>{0.5f, 1, 1.5f, 3}, 1e-6, "residual indices");
  // A large curve value makes the first residual far below the others: ratios
  // (0.1, 1, 1, 1, 5), mean 1.62, sd 1.88; residuals (-9, 0, 0, 0, 4), mean -1, sd 4.85;
  // (-9 + 1) / 4.85 * 1.88 + 1.62 < 0, stored as exactly 0.
  const std::vector<REAL> x3 = {1, 1, 1, 1, 5}, c3 = {10, 1, 1, 1, 1};
  std::vector<REAL> i3(5);
  mvk::calind(x3.data(), c3.data(), i3.data(), 5, mvk::kIndexResiduals);
  EXPECT_EQ(i3[0], 0.0f);
  // The last residual, 4, becomes (4 + 1) / 4.85 * 1.88 + 1.62 ≈ 3.56, so only the low end is cut
  // to 0.
  EXPECT_GT(i3[4], 0.0f);
}

TEST(Calind, ResidualsKeepTheRatiosMeanAndDeviation) {
  refdata::File ref("stats_ref.txt");
  auto x = ref.as<REAL>("ci_x");
  auto c = ref.as<REAL>("ci_curve");
  // Both calls take the same x and curve, so the moments of the two index kinds are comparable
  // year for year.
  const int n = static_cast<int>(x.size());
  std::vector<REAL> idx(n), rat(n);
  mvk::calind(x.data(), c.data(), idx.data(), n, mvk::kIndexResiduals);
  refdata::expect_close(idx, ref["ci_idx"], 2e-5, "residual indices");
  mvk::calind(x.data(), c.data(), rat.data(), n, mvk::kIndexRatios);
  const auto mi = mvk::moment(idx.data(), n), mr = mvk::moment(rat.data(), n);
  // Rescaling the residuals must keep the ratios' mean and standard deviation.
  EXPECT_NEAR(mi.mean, mr.mean, 1e-5);
  EXPECT_NEAR(mi.sd, mr.sd, 1e-5);
}

TEST(Calind, ConstantRatiosStayRatios) {
  const std::vector<REAL> x = {2, 3, 4}, c = {1, 1.5f, 2};
  std::vector<REAL> idx(3);
  // Every ratio is 2, so the residuals have no spread, and the expected result is the ratios
  // themselves.
  mvk::calind(x.data(), c.data(), idx.data(), 3, mvk::kIndexResiduals);
  EXPECT_EQ(idx, (std::vector<REAL>{2, 2, 2}));
}

TEST(Moment, SmallAndDegenerateVectors) {
  const REAL u = mvk::kUndefStat;
  std::vector<REAL> one = {3};
  // A single value gives a mean; every other statistic is kUndefStat, as is everything for an
  // empty vector.
  EXPECT_EQ(as_vec(mvk::moment(one.data(), 1)), (std::vector<REAL>{3, u, u, u, u, u, u, u}));
  std::vector<REAL> none;
  EXPECT_EQ(as_vec(mvk::moment(none.data(), 0)), std::vector<REAL>(8, u));
  std::vector<REAL> flat = {2, 2, 2, 2};
  const auto f = mvk::moment(flat.data(), 4);
  // A flat series reports variance 0 and mean sensitivity 0, but sd and the shape and
  // autocorrelation statistics stay undefined.
  EXPECT_EQ(f.var, 0.0f);
  EXPECT_EQ(f.sd, u);
  EXPECT_EQ(f.skew, u);
  EXPECT_EQ(f.kurt, u);
  EXPECT_EQ(f.ac1, u);
  EXPECT_EQ(f.msens, 0.0f);
  std::vector<REAL> two = {1, 2};
  const auto t = mvk::moment(two.data(), 2);
  // 2 * |2 - 1| / (1 + 2) = 2/3, the form the comment on mean sensitivity further down also fits.
  EXPECT_NEAR(t.msens, 1.0 / 1.5, 1e-6);
  // No small-sample factor with two values: d = (-0.5, 0.5), T3 = 0, T4 = 0.125,
  // var = 0.5, kurt = 0.125 / (0.25 * 2) = 0.25.
  EXPECT_FLOAT_EQ(t.skew, 0.0f);
  EXPECT_FLOAT_EQ(t.kurt, 0.25f);
}

TEST(Moment, MatchesReferenceAndRestoresInput) {
  refdata::File ref("stats_ref.txt");
  auto x = ref.as<REAL>("mo_x");
  const auto copy = x;
  // moment takes a writable pointer; the input must come back as it was, within 1e-6.
  const auto m = mvk::moment(x.data(), static_cast<int>(x.size()));
  refdata::expect_close(as_vec(m), ref["mo_stats"], 5e-6, "moment");
  refdata::expect_close(x, copy, 1e-6, "restored input");
}

TEST(Moment1, UsesOnlyYearsWithDepth) {
  refdata::File ref("stats_ref.txt");
  auto x = ref.as<REAL>("mo1_x");
  auto d = ref.as<int>("mo1_depth");
  const auto m = mvk::moment1(x.data(), d.data(), static_cast<int>(x.size()));
  refdata::expect_close(as_vec(m), ref["mo1_stats"], 5e-6, "moment1");

  // Depths (0, 3, 3, 0, 2): years 2, 3, 5; the only pair is (2, 3).
  std::vector<REAL> y = {100, 1, 3, -100, 2};
  const std::vector<int> dep = {0, 3, 3, 0, 2};
  const auto s = mvk::moment1(y.data(), dep.data(), 5);
  EXPECT_FLOAT_EQ(s.mean, 2.0f);
  EXPECT_FLOAT_EQ(s.var, 1.0f);
  EXPECT_FLOAT_EQ(s.msens, 1.0f);  // |3 - 1| / 2
  // standardised by sqrt(2/3): (1 - 2)(3 - 2) / (2/3) over one pair
  EXPECT_FLOAT_EQ(s.ac1, -1.5f);
  // Values in years with depth 0 are left as they were.
  EXPECT_EQ(y[0], 100.0f);
  EXPECT_EQ(y[3], -100.0f);

  const REAL u = mvk::kUndefStat;
  std::vector<REAL> z = {5, 7};
  const std::vector<int> nodepth = {0, 0}, single = {0, 1};
  // No year with depth gives all undefined; one year with depth gives only its value as the mean.
  EXPECT_EQ(as_vec(mvk::moment1(z.data(), nodepth.data(), 2)), std::vector<REAL>(8, u));
  EXPECT_EQ(as_vec(mvk::moment1(z.data(), single.data(), 2)), (std::vector<REAL>{7, u, u, u, u, u, u, u}));
}

TEST(Sftest, UnweightedAndWeightedDifferences) {
  const std::vector<REAL> d = {0.1f, 0.2f, 0.3f};
  const std::vector<int> depth = {4, 1, 0};
  std::vector<REAL> work(3);
  // work is scratch space as long as d; the year with depth 0 is left out, so the unweighted mean
  // is (0.1 + 0.2) / 2.
  const auto t = mvk::sftest(d.data(), work.data(), depth.data(), 3);
  EXPECT_FLOAT_EQ(t.umean, 0.15f);
  EXPECT_FLOAT_EQ(t.umedian, 0.15f);
  // The expected weights, 2/2 and 1/2 here and 1, 1, 1/3, 1, 2/3 below, equal the square root of
  // each depth over the largest depth.
  EXPECT_FLOAT_EQ(t.wmean, 0.1f);  // (0.1 * 2/2, 0.2 * 1/2)
  EXPECT_FLOAT_EQ(t.wmedian, 0.1f);

  const std::vector<REAL> d5 = {0.5f, 0.1f, 0.4f, 0.2f, 0.9f};
  const std::vector<int> dep5 = {9, 9, 1, 9, 4};
  std::vector<REAL> w5(5);
  const auto t5 = mvk::sftest(d5.data(), w5.data(), dep5.data(), 5);
  EXPECT_FLOAT_EQ(t5.umean, 0.42f);
  // Sorted 0.1, 0.2, 0.4, 0.5, 0.9: the median is 0.4 and the mean is 2.1 / 5 = 0.42.
  EXPECT_FLOAT_EQ(t5.umedian, 0.4f);
  // weights 1, 1, 1/3, 1, 2/3 -> 0.5, 0.1, 0.1333, 0.2, 0.6
  EXPECT_NEAR(t5.wmean, (0.5 + 0.1 + 0.4 / 3 + 0.2 + 0.6) / 5, 1e-6);
  // Weighted values sorted 0.1, 0.133, 0.2, 0.5, 0.6 give the median 0.2.
  EXPECT_FLOAT_EQ(t5.wmedian, 0.2f);

  const std::vector<int> zero = {0, 0, 0};
  // With every depth 0 no year is usable, so the unweighted and weighted statistics are
  // kUndefStat.
  const auto z = mvk::sftest(d.data(), work.data(), zero.data(), 3);
  EXPECT_EQ(z.umean, mvk::kUndefStat);
  EXPECT_EQ(z.wmedian, mvk::kUndefStat);
}

}  // namespace
