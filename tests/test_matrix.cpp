// The 1-based view: element 1 is the first value of what it views and element n the last,
// whatever it is made from. The vectors are sized exactly, so in the sanitizer build a view
// that reached one place past either end would be reported.
#include <gtest/gtest.h>

#include <vector>

#include "matrix.hpp"
#include "real.hpp"

using mvk::REAL;
using mvk::Vec1;

namespace {

// A view of n values must read v(i) as first[i - 1] and write through to the same place.
void expect_views(Vec1<REAL> v, REAL* first, int n) {
  ASSERT_EQ(v.size(), n);
  EXPECT_EQ(v.data(), first);
  for (int i : {1, (n + 1) / 2, n}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(&v(i), first + (i - 1));
    EXPECT_EQ(&v[i], &v(i));
    v(i) = 100.0f + static_cast<REAL>(i);
    EXPECT_EQ(first[i - 1], 100.0f + static_cast<REAL>(i));
  }
  const Vec1<const REAL> c = v;  // the same values, read-only
  EXPECT_EQ(&c(1), first);
  EXPECT_EQ(&c(n), first + (n - 1));
}

TEST(Vec1, ElementOneIsTheFirstValueOfVectorPointerAndColumn) {
  for (int n : {1, 2, 7}) {
    SCOPED_TRACE(n);
    std::vector<REAL> v(static_cast<std::size_t>(n), 0.0f);
    expect_views(Vec1<REAL>(v), v.data(), n);

    // The first n values of a longer vector, and values in the middle of an array.
    std::vector<REAL> longer(static_cast<std::size_t>(n) + 3, 0.0f);
    expect_views(Vec1<REAL>(longer, n), longer.data(), n);
    expect_views(Vec1<REAL>(longer.data() + 2, n), longer.data() + 2, n);

    // Column 1 and the last column of a matrix: rows 1..n.
    mvk::Matrix<REAL> m(n, 3, 0.0f);
    for (int c : {1, 3}) {
      SCOPED_TRACE(c);
      expect_views(Vec1<REAL>(m, c), &m(1, c), n);
      EXPECT_EQ(m(n, c), 100.0f + static_cast<REAL>(n));
    }
    const mvk::Matrix<REAL>& cm = m;
    const Vec1<const REAL> last(cm, 3);
    EXPECT_EQ(&last(1), &cm(1, 3));
    EXPECT_EQ(&last(n), &cm(n, 3));
  }
}

TEST(Vec1, ReadOnlyViewOfAConstVector) {
  const std::vector<double> v = {1.5, 2.5, 3.5};
  const Vec1<const double> all(v), two(v, 2);
  EXPECT_EQ(all.size(), 3);
  EXPECT_EQ(all(1), 1.5);
  EXPECT_EQ(all(3), 3.5);
  EXPECT_EQ(two.size(), 2);
  EXPECT_EQ(two(2), 2.5);
  EXPECT_EQ(Vec1<const double>().size(), 0);
}

TEST(Vec1DeathTest, IndexOutsideOneToNIsRefused) {
#ifdef NDEBUG
  GTEST_SKIP() << "bounds are asserted only in builds with assertions (the sanitizer build)";
#else
  std::vector<REAL> v(4, 0.0f);
  const Vec1<REAL> x(v);
  EXPECT_DEATH(x(0), "");
  EXPECT_DEATH(x(5), "");
  EXPECT_DEATH(x[-1], "");
  const Vec1<REAL> empty;
  EXPECT_DEATH(empty(1), "");
  EXPECT_DEATH(Vec1<REAL>(v, 5), "");  // more values than the vector holds
#endif
}

}  // namespace
