#pragma once
// The series year table: row k holds series k's first year, last year and length (or, before
// the engine runs, its last year again); the row after the last series holds the whole data
// set's first year, last year and span.
#include "matrix.hpp"

namespace mvk {

class YearTable : public Matrix<int> {
 public:
  using Matrix<int>::Matrix;

  int first(int k) const { return (*this)(k, 1); }
  int last(int k) const { return (*this)(k, 2); }
  // Number of years from the first to the last year.
  int length(int k) const { return last(k) - first(k) + 1; }
};

}  // namespace mvk
