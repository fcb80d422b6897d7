// Lowess, repeated running medians and the heapsort, against hand-worked values and the
// properties the methods guarantee (R's reference values are in test_rcs_reference.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "console_capture.hpp"
#include "smoothers.hpp"

using mvk::REAL;

namespace {

TEST(Heapsort, SortsEveryLengthAndKeepsTheValues) {
  std::vector<REAL> a{3, 1, 2};
  mvk::sort(3, a.data());
  EXPECT_EQ(a, (std::vector<REAL>{1, 2, 3}));
  std::mt19937 rng(11);
  for (int n = 2; n <= 70; ++n) {
    std::vector<REAL> v(n);
    for (auto& x : v) x = static_cast<REAL>(static_cast<int>(rng() % 9) - 4);  // many ties
    std::vector<REAL> expect = v;
    std::sort(expect.begin(), expect.end());
    mvk::sort(n, v.data());
    EXPECT_EQ(v, expect) << "n = " << n;
  }
}

TEST(Lowess, SinglePointAndFractionsOfOneOrMore) {
  mvk::LowessWork work;
  REAL y1 = 4.5f, ys1 = 0;
  mvk::lowess(work, &y1, &ys1, 1, 0.3f);
  EXPECT_EQ(ys1, 4.5f);

  // With f >= 1 every local fit uses all points: f = 1 and f = 3 agree, and f = 2/n and a
  // negative f both use the minimum of two points.
  std::vector<REAL> y{3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8};
  const int n = static_cast<int>(y.size());
  std::vector<REAL> a(n), b(n), c(n), d(n);
  mvk::lowess(work, y.data(), a.data(), n, 1.0f);
  mvk::lowess(work, y.data(), b.data(), n, 3.0f);
  EXPECT_EQ(a, b);
  mvk::lowess(work, y.data(), c.data(), n, 2.0f / n + 0.01f);
  mvk::lowess(work, y.data(), d.data(), n, -0.5f);
  EXPECT_EQ(c, d);
  // A window far beyond any series (f = 2.0e7, as a huge percentage window gives) is all points.
  mvk::lowess(work, y.data(), d.data(), n, 2.0e7f);
  EXPECT_EQ(a, d);
}

TEST(Lowess, StraightLineComesBackAndAnOutlierIsDiscounted) {
  mvk::LowessWork work;
  const int n = 30;
  std::vector<REAL> y(n), ys(n);
  for (int i = 1; i <= n; ++i) y[i - 1] = 2.0f + 0.25f * i;
  mvk::lowess(work, y.data(), ys.data(), n, 0.3f);
  for (int i = 0; i < n; ++i) EXPECT_NEAR(ys[i], y[i], 1e-4) << i + 1;

  // A single large outlier gets robustness weight 0 and barely moves the curve.
  const int m = 100;
  std::vector<REAL> noisy(m), clean_fit(m), fit(m);
  for (int i = 1; i <= m; ++i) noisy[i - 1] = 2.0f + 0.05f * i + 0.05f * std::sin(1.7f * i);
  mvk::lowess(work, noisy.data(), clean_fit.data(), m, 0.3f);
  noisy[49] += 20.0f;
  mvk::lowess(work, noisy.data(), fit.data(), m, 0.3f);
  for (int i = 0; i < m; ++i) EXPECT_NEAR(fit[i], clean_fit[i], 0.01) << i + 1;
}

TEST(Lowest, AllWeightsZeroIsReportedNotFitted) {
  std::vector<REAL> x{1, 2, 3, 4, 5}, y{1, 2, 3, 4, 5}, w(5), rw(5, 0.0f);
  REAL ys = -1;
  bool ok = true;
  mvk::lowest(x.data(), y.data(), 5, 3.0f, ys, 2, 4, w.data(), true, rw.data(), ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(ys, -1.0f);
  // Unit weights over 2..4 at xs = 3: h = 1, the end points are at h and get weight 0,
  // so the fit is the value at 3 alone.
  mvk::lowest(x.data(), y.data(), 5, 3.0f, ys, 2, 4, w.data(), false, rw.data(), ok);
  EXPECT_TRUE(ok);
  EXPECT_FLOAT_EQ(ys, 3.0f);
}

TEST(RunningMedians, WindowsAndPassesByHand) {
  struct Case {
    std::vector<REAL> x;
    int win, win_after, iter;
    std::vector<REAL> y;
  };
  const std::vector<Case> cases = {
      // window 1: y = x after one pass
      {{5, 1, 4}, 1, 1, 1, {5, 1, 4}},
      // a spike inside a window of 3 goes in the first pass; the second pass finds no change
      {{1, 1, 9, 1, 1}, 3, 3, 2, {1, 1, 1, 1, 1}},
      // an even window is lowered by one; the ends hold the first and last full-window medians
      {{4, 1, 3, 8, 7, 2}, 4, 3, 2, {3, 3, 3, 7, 7, 7}},
      // window 5: medians of (1..5)=3 at j=3 and of (2..6)=5 at j=4, ends held
      {{1, 5, 3, 6, 2, 9}, 5, 5, 2, {3, 3, 3, 5, 5, 5}},
  };
  for (const auto& c : cases) {
    CapturedConsole scr;
    std::vector<REAL> x = c.x, y(c.x.size(), -1.0f), work(c.x.size());
    int win = c.win, iter = 0, ierr = -1;
    mvk::msmoor(scr.con, x.data(), y.data(), work.data(), static_cast<int>(x.size()), win, iter, ierr,
                9000);
    SCOPED_TRACE(testing::PrintToString(c.x));
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(win, c.win_after);
    EXPECT_EQ(iter, c.iter);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(scr.text(), "");
  }
}

TEST(RunningMedians, InputErrorsLeaveTheCurveUnwritten) {
  struct Case {
    int n, win, cap, ierr;
  };
  // win > n: 1; window above the capacity: 2; window 0 or negative: 3 (after the lowering).
  for (const Case& c : {Case{5, 7, 9000, 1}, Case{5, 3, 4, 1}, Case{12, 11, 10, 2}, Case{5, 0, 9000, 3},
                        Case{5, -3, 9000, 3}, Case{5, -2, 9000, 3}}) {
    CapturedConsole scr;
    std::vector<REAL> x(c.n, 1.0f), y(c.n, -7.0f), work(16);
    int win = c.win, iter = -5, ierr = -1;
    mvk::msmoor(scr.con, x.data(), y.data(), work.data(), c.n, win, iter, ierr, c.cap);
    SCOPED_TRACE(c.win);
    EXPECT_EQ(ierr, c.ierr);
    EXPECT_EQ(scr.text(), "\ninput error " + std::to_string(c.ierr) + " in msmoor.\n");
    EXPECT_EQ(y, std::vector<REAL>(c.n, -7.0f));
    EXPECT_EQ(iter, -5);
  }
}

TEST(RunningMedians, PassLimitReturnsTheTenthPass) {
  // Alternating values settle only from the ends inward, one step per pass: 40 of them
  // need more than 10 passes of a window of 3.
  CapturedConsole scr;
  const int n = 40;
  std::vector<REAL> x(n), y(n), work(3);
  for (int i = 0; i < n; ++i) x[i] = static_cast<REAL>(i % 2);
  // Ten passes by a plain second implementation: median of three, ends held.
  std::vector<REAL> expect = x;
  for (int pass = 0; pass < 10; ++pass) {
    std::vector<REAL> next = expect;
    for (int j = 1; j < n - 1; ++j) {
      REAL a = expect[j - 1], b = expect[j], c = expect[j + 1];
      next[j] = std::max(std::min(a, b), std::min(std::max(a, b), c));
    }
    next[0] = next[1];
    next[n - 1] = next[n - 2];
    expect = next;
  }
  int win = 3, iter = 0, ierr = 0;
  mvk::msmoor(scr.con, x.data(), y.data(), work.data(), n, win, iter, ierr, 9000);
  EXPECT_EQ(ierr, 20);
  EXPECT_EQ(iter, 10);
  EXPECT_EQ(scr.text(), "\n*** maximum iterations reached in msmoor ***\n");
  EXPECT_EQ(y, expect);
  EXPECT_NE(y[n / 2], y[n / 2 + 1]);  // the middle still alternates
}

}  // namespace
