// Autoregressive end extension: Burg coefficients against R's ar.burg (the reference file
// of tests/reference/stats_ref.R), forecasts of a series that follows its model exactly,
// and the limits on the extension.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "arpad.hpp"
#include "refdata.hpp"

using mvk::REAL;

namespace {

TEST(Memcof, MatchesRBurgCoefficients) {
  refdata::File ref("stats_ref.txt");
  auto x = ref.as<REAL>("ar_x");
  double mean = 0;
  for (REAL v : x) mean += v;
  mean /= static_cast<double>(x.size());
  for (auto& v : x) v = static_cast<REAL>(v - mean);
  std::vector<double> cof;
  const double pm = mvk::memcof(x.data(), static_cast<int>(x.size()), 6, cof);
  refdata::expect_close(cof, ref["ar_cof6"], 2e-5, "Burg coefficients");
  EXPECT_GT(pm, 0.0);
}

TEST(Extend, ForecastsFollowTheCoefficients) {
  // y(t) = 0.5 y(t-1) forwards from 8, and backwards (the same recursion reversed) from 1.
  std::vector<REAL> y = {0, 0, 1, 2, 4, 8, 0, 0};
  mvk::extend(y.data(), 4, 2, {0.5}, 0);
  EXPECT_EQ(y, (std::vector<REAL>{0.25f, 0.5f, 1, 2, 4, 8, 4, 2}));
  std::vector<REAL> f = {0, 0, 1, 2, 4, 8, 0, 0};
  mvk::extend(f.data(), 4, 2, {0.5}, 1);
  EXPECT_EQ(f, (std::vector<REAL>{0, 0, 1, 2, 4, 8, 4, 2}));
}

TEST(Arpad, ExtensionLimitedTo67PercentAndMeanRestored) {
  std::vector<REAL> x(100);
  for (int i = 0; i < 100; ++i) x[i] = 5.0f + std::sin(0.4f * i) + 0.3f * std::cos(1.3f * i);
  std::vector<REAL> y;
  int npad = 80;
  const int ny = mvk::arpad(x.data(), 100, y, npad);
  EXPECT_EQ(npad, 67);
  EXPECT_EQ(ny, 234);
  ASSERT_EQ(y.size(), 234u);
  for (int i = 0; i < 100; ++i) EXPECT_NEAR(y[67 + i], x[i], 1e-5);
  // A sum of two sinusoids is predicted closely by a long AR model.
  EXPECT_NEAR(y[167], 5.0f + std::sin(0.4f * 100) + 0.3f * std::cos(1.3f * 100), 0.05);
  EXPECT_NEAR(y[66], 5.0f + std::sin(-0.4f) + 0.3f * std::cos(-1.3f), 0.05);
  // A constant series has nothing to model: its extension is the constant, not 0/0.
  std::vector<REAL> flat(30, 2.5f), z;
  int np = 5;
  mvk::arpad(flat.data(), 30, z, np);
  for (REAL v : z) EXPECT_FLOAT_EQ(v, 2.5f);
}

}  // namespace
