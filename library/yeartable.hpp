#pragma once
// The series year table: row k holds series k's first year, last year and length (or, before
// the engine runs, its last year again); the row after the last series holds the whole data
// set's first year, last year and span.
#include "matrix.hpp"

namespace mvk {

// The years a data set may hold: those the decadal layouts can write (a 6-column year field
// down to -99999, a 4-column one up to 9999). Years outside are refused where they are typed
// or read, before any arithmetic on them.
inline constexpr int kFirstYear = -99999;
inline constexpr int kLastYear = 9999;
constexpr bool year_in_range(long long y) { return y >= kFirstYear && y <= kLastYear; }

class YearTable : public Matrix<int> {
 public:
  using Matrix<int>::Matrix;

  int first(int k) const { return (*this)(k, 1); }
  int last(int k) const { return (*this)(k, 2); }
  // Number of years from the first to the last year.
  int length(int k) const { return last(k) - first(k) + 1; }
};

}  // namespace mvk
