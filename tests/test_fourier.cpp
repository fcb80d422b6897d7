// Power spectrum: the R reference (tests/reference/stats_ref.R), white noise flat at its
// variance level, and the calls refused before anything is computed.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "refdata.hpp"
#include "fourier.hpp"

using mvk::REAL;

namespace {

std::array<int, 6> opts(int n, int lags, int prewhiten = 0, int trend = 0) {
  return {0, n, 1, lags, prewhiten, trend};
}

TEST(Ftfreq, MatchesReferenceImplementation) {
  refdata::File ref("stats_ref.txt");
  const auto x0 = ref.as<REAL>("sp_x");
  const int n = static_cast<int>(x0.size());
  struct Case {
    const char* what;
    std::array<int, 6> iopt;
    std::array<REAL, 2> dt;
    const char* freq;
    const char* spec;
  };
  const std::vector<Case> cases = {
      {"mean removed", opts(n, 30), {1.0f, 0.0f}, "sp_freq", "sp_spec"},
      {"linear trend removed", opts(n, 30, 0, 1), {1.0f, 0.0f}, "sp_freq", "sp_trend_spec"},
      {"prewhitened, two-year sampling", opts(n, 30, 1, 0), {2.0f, 0.4f}, "sp_pw_freq", "sp_pw_spec"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case works on its own copy because ftfreq centres the series in place, so reusing x
    // would feed the next case an already altered series.
    std::vector<REAL> x = x0;
    mvk::Spectrum s;
    ASSERT_EQ(mvk::ftfreq(x, c.iopt, c.dt, s), mvk::kSpecOk);
    // Frequencies are held to 1e-6 but the spectrum only to 2e-5, since the spectrum comes from
    // sums over the whole series.
    refdata::expect_close(s.freq, ref[c.freq], 1e-6, "frequencies");
    refdata::expect_close(s.spec, ref[c.spec], 2e-5, "spectrum");
  }
  std::vector<REAL> x = x0;
  mvk::Spectrum s;
  // A separate run with the default options reads the variance in stat[1] and the autocovariances,
  // checked against the same reference file.
  mvk::ftfreq(x, opts(n, 30), {1.0f, 0.0f}, s);
  EXPECT_NEAR(s.stat[1], ref.one("sp_var"), 2e-5);
  refdata::expect_close(s.acv, ref["sp_acv"], 2e-5, "autocovariances");
  // The series is centred in place.
  double mean = 0;
  for (REAL v : x) mean += v;
  EXPECT_NEAR(mean / n, 0.0, 1e-6);
}

// White noise: no autocorrelation, so the spectrum is flat at variance * dt / pi.
TEST(Ftfreq, WhiteNoiseIsFlatAtItsVariance) {
  // The fixed seed keeps the test repeatable; the distribution has mean 2 and standard deviation
  // 0.5, so the variance is 0.25, which stat[1] must match once the mean is removed.
  std::mt19937 rng(5);
  std::normal_distribution<float> g(2.0f, 0.5f);
  const int n = 40000, lags = 20;
  std::vector<REAL> x(n);
  for (auto& v : x) v = g(rng);
  mvk::Spectrum s;
  ASSERT_EQ(mvk::ftfreq(x, opts(n, lags), {1.0f, 0.0f}, s), mvk::kSpecOk);
  // With dt = 1 the flat level is 0.25 / pi, about 0.0796.
  const double level = s.stat[1] / 3.14159265;
  EXPECT_NEAR(s.stat[1], 0.25, 0.01);
  double sum = 0;
  for (REAL v : s.spec) {
    // Each of the lags + 1 = 21 estimates may stray 6% from the level, but their average must lie
    // within 2%.
    EXPECT_NEAR(v, level, 0.06 * level);
    sum += v;
  }
  EXPECT_NEAR(sum / (lags + 1), level, 0.02 * level);
  // The frequencies run from 0 to 0.5, the highest frequency for a sampling interval of 1.
  EXPECT_FLOAT_EQ(s.freq[0], 0.0f);
  EXPECT_FLOAT_EQ(s.freq[lags], 0.5f);
}

TEST(Ftfreq, RefusesTooFewYearsAndBadParameters) {
  struct Case {
    const char* what;
    int n, lags;
    REAL dt, c;
    int prewhiten, ier;
  };
  // The cases show the accepted range: at least 4 years, and lags from 3 up to one less than the
  // years; dt must be nonzero, and a prewhitening coefficient of plus or minus 1 is refused.
  const std::vector<Case> cases = {
      {"smallest accepted", 4, 3, 1.0f, 0.0f, 0, mvk::kSpecOk},
      {"lags equal to the years", 4, 4, 1.0f, 0.0f, 0, mvk::kSpecBadSize},
      {"lags beyond the years", 10, 25, 1.0f, 0.0f, 0, mvk::kSpecBadSize},
      {"three years", 3, 3, 1.0f, 0.0f, 0, mvk::kSpecBadSize},
      {"two lags", 50, 2, 1.0f, 0.0f, 0, mvk::kSpecBadSize},
      {"zero sampling interval", 50, 10, 0.0f, 0.0f, 0, mvk::kSpecBadParam},
      {"prewhitening coefficient 1", 50, 10, 1.0f, 1.0f, 1, mvk::kSpecBadParam},
      {"prewhitening coefficient -1", 50, 10, 1.0f, -1.0f, 1, mvk::kSpecBadParam},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<REAL> x(static_cast<std::size_t>(c.n));
    // (i * 7) % 5 gives the repeating series 0, 2, 4, 1, 3, so it is not constant.
    for (int i = 0; i < c.n; ++i) x[i] = static_cast<REAL>((i * 7) % 5);
    const auto before = x;
    mvk::Spectrum s;
    // A marker value in spec shows whether a refused call wrote any output.
    s.spec = {42.0f};
    const int ier = mvk::ftfreq(x, opts(c.n, c.lags, c.prewhiten), {c.dt, c.c}, s);
    EXPECT_EQ(ier, c.ier);
    if (ier != mvk::kSpecOk) {
      EXPECT_EQ(s.spec, std::vector<REAL>{42.0f});
      EXPECT_EQ(x, before);
    } else {
      EXPECT_EQ(s.spec.size(), static_cast<std::size_t>(c.lags + 1));
      for (REAL v : s.spec) EXPECT_TRUE(std::isfinite(v));
    }
  }
  // A vector shorter than the count it claims, and the two-series mode, are refused too.
  std::vector<REAL> shortx(5, 1.0f);
  mvk::Spectrum s;
  // shortx holds 5 values while the options claim 10.
  EXPECT_EQ(mvk::ftfreq(shortx, opts(10, 4), {1.0f, 0.0f}, s), mvk::kSpecBadSize);
  EXPECT_EQ(mvk::ftfreq(shortx, {1, 5, 1, 3, 0, 0}, {1.0f, 0.0f}, s), mvk::kSpecBadSize);
}

}  // namespace
