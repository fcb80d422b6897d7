// Order statistics against values worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "orderstats.hpp"

using mvk::REAL;

namespace {

struct FiveNum {
  std::vector<REAL> x;
  REAL lo, med, hi;
};

TEST(Mfs, TukeyFourthsByHand) {
  const std::vector<FiveNum> cases = {
      {{7}, 7, 7, 7},
      {{4, 1, 3, 2}, 1.5f, 2.5f, 3.5f},
      {{5, 4, 3, 2, 1}, 2, 3, 4},
      {{1, 2, 3, 4, 5, 6}, 2, 3.5f, 5},
      {{7, 6, 5, 4, 3, 2, 1}, 2.5f, 4, 5.5f},
      {{1, 2, 3, 4, 5, 6, 7, 8}, 2.5f, 4.5f, 6.5f},
      {{10, 20, 30, 40, 50}, 20, 30, 40},
  };
  for (const auto& c : cases) {
    std::vector<REAL> x = c.x;
    const mvk::FiveNumbers s = mvk::mfs(x.data(), static_cast<int>(x.size()));
    SCOPED_TRACE(testing::PrintToString(c.x));
    EXPECT_FLOAT_EQ(s.med, c.med);
    EXPECT_FLOAT_EQ(s.fourth_lo, c.lo);
    EXPECT_FLOAT_EQ(s.fourth_hi, c.hi);
    EXPECT_FLOAT_EQ(s.spread, c.hi - c.lo);
    EXPECT_FLOAT_EQ(s.xmin, *std::min_element(c.x.begin(), c.x.end()));
    EXPECT_FLOAT_EQ(s.xmax, *std::max_element(c.x.begin(), c.x.end()));
    EXPECT_TRUE(std::is_sorted(x.begin(), x.end()));
  }
}

TEST(Mdian1, OddAndEvenLeaveVectorSorted) {
  std::vector<REAL> a = {3, 1, 2};
  REAL m;
  mvk::mdian1(a.data(), 3, m);
  EXPECT_FLOAT_EQ(m, 2);
  EXPECT_EQ(a, (std::vector<REAL>{1, 2, 3}));
  std::vector<REAL> b = {4, 1, 3, 2};
  mvk::mdian1(b.data(), 4, m);
  EXPECT_FLOAT_EQ(m, 2.5f);
}

TEST(Xmad, MedianAbsoluteDeviationLeavesInput) {
  const std::vector<REAL> x = {1, 2, 3, 4, 100};
  std::vector<REAL> copy = x, work;
  REAL mad;
  mvk::xmad(copy.data(), 5, 3.0f, mad, work);
  EXPECT_FLOAT_EQ(mad, 1.0f);
  EXPECT_EQ(copy, x);
  // even count: deviations about 0 of (1, -2, 3, -4) are 1, 2, 3, 4 -> (2 + 3) / 2
  std::vector<REAL> y = {1, -2, 3, -4};
  mvk::xmad(y.data(), 4, 0.0f, mad, work);
  EXPECT_FLOAT_EQ(mad, 2.5f);
}

// No values: both give the undefined-statistic mark and read nothing. The values sit at the
// start of their own allocation, so a read of the element before them is outside it (the
// sanitizer build reports it); an empty scratch vector has no storage at all.
TEST(Mdian1AndXmad, NoValuesGiveTheUndefinedMarkAndReadNothing) {
  struct Case {
    const char* what;
    int n;
    std::size_t work_size;
  };
  const Case cases[] = {{"n 0, empty scratch", 0, 0}, {"n 0, scratch of 4", 0, 4}, {"n -1, scratch of 4", -1, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<REAL> held = {5, 3, 4};
    std::vector<REAL> x = held, work(c.work_size, 7.0f);
    REAL med = 1.0f, mad = 1.0f;
    mvk::mdian1(x.data(), c.n, med);
    mvk::xmad(x.data(), c.n, 2.0f, mad, work);
    EXPECT_EQ(med, mvk::kUndefStat);
    EXPECT_EQ(mad, mvk::kUndefStat);
    EXPECT_EQ(x, held);
    EXPECT_EQ(work, std::vector<REAL>(c.work_size, 7.0f));
  }
}

TEST(Mnsd, MeanAndSampleDeviation) {
  const std::vector<REAL> x = {2, 4, 4, 4, 5, 5, 7, 9};
  REAL mean, sd;
  mvk::mnsd(x.data(), 8, mean, sd);
  EXPECT_FLOAT_EQ(mean, 5.0f);
  EXPECT_NEAR(sd, std::sqrt(32.0 / 7.0), 1e-6);  // 2.138
  // a single value has no spread
  mvk::mnsd(x.data(), 1, mean, sd);
  EXPECT_FLOAT_EQ(mean, 2.0f);
  EXPECT_FLOAT_EQ(sd, 0.0f);
}

TEST(Qcksrt, OrdersLargeSortedReversedConstantAndRandomVectors) {
  const int n = 9000;
  std::vector<std::vector<REAL>> inputs(4, std::vector<REAL>(n));
  std::iota(inputs[0].begin(), inputs[0].end(), 0.0f);
  for (int i = 0; i < n; ++i) inputs[1][i] = static_cast<REAL>(n - i);
  std::fill(inputs[2].begin(), inputs[2].end(), 3.5f);
  std::mt19937 rng(42);
  std::uniform_real_distribution<float> u(-5, 5);
  for (auto& v : inputs[3]) v = std::round(u(rng) * 10) / 10;  // many ties
  for (auto in : inputs) {
    std::vector<REAL> expect = in;
    std::sort(expect.begin(), expect.end());
    std::vector<REAL> a = in, b = in;
    mvk::qcksrt(n, a.data());
    mvk::qcksrt(n, b.data());
    EXPECT_EQ(a, expect);
    EXPECT_EQ(a, b);
  }
}

TEST(Qcksrt, ShortVectorsOfEveryLength) {
  std::mt19937 rng(7);
  for (int n = 0; n <= 40; ++n) {
    std::vector<REAL> v(static_cast<std::size_t>(n));
    for (auto& x : v) x = static_cast<REAL>(rng() % 13);
    std::vector<REAL> expect = v;
    std::sort(expect.begin(), expect.end());
    mvk::qcksrt(n, v.data());
    EXPECT_EQ(v, expect) << "n = " << n;
  }
}

// The radix sort gives the values qcksrt gives: negative, positive and tied values, lengths
// on both sides of its switch to std::sort, and values sharing their high bytes.
TEST(RadixSort, SameValuesAsQcksrt) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> wide(-1000.0f, 1000.0f);
  std::lognormal_distribution<float> ring(0.0f, 0.3f);
  for (int n : {1, 2, 5, 47, 48, 49, 200, 3000}) {
    for (int kind = 0; kind < 4; ++kind) {
      std::vector<REAL> v(static_cast<std::size_t>(n));
      for (auto& x : v) {
        if (kind == 0) x = wide(rng);
        else if (kind == 1) x = ring(rng);
        else if (kind == 2) x = static_cast<REAL>(static_cast<int>(rng() % 9) - 4) * 0.25f;  // ties and 0
        else x = 1.0f + static_cast<REAL>(rng() % 64) * 1e-7f;  // high bytes all equal
      }
      std::vector<REAL> a = v, b = v, work(v.size());
      mvk::qcksrt(n, a.data());
      mvk::radix_sort(b.data(), work.data(), n);
      EXPECT_EQ(a, b) << "n = " << n << " kind " << kind;
    }
  }
}

}  // namespace
