#pragma once
// Order statistics and sorting on single-precision vectors. Vectors are 0-based pointers
// here; the sort, the median and the five-number summary sort their input in place.
#include <vector>

#include "real.hpp"

namespace mvk {

// Ascending in-place quicksort with a deterministic pseudo-random pivot.
void qcksrt(int n, REAL* x);
// Median of x(1..n); x is left sorted. With n < 1 the median is kUndefStat (-99) and x is
// not read.
void mdian1(REAL* x, int n, REAL& med);
// Five-number summary (Tukey's fourths) and the fourth spread.
struct FiveNumbers {
  REAL med = 0.0f;
  REAL fourth_hi = 0.0f, fourth_lo = 0.0f;
  REAL spread = 0.0f;  // fourth_hi - fourth_lo
  REAL xmin = 0.0f, xmax = 0.0f;
};
// Five-number summary of x(1..n), n >= 1; x is left sorted.
FiveNumbers mfs(REAL* x, int n);
// The same of x(1..n) already in ascending order.
FiveNumbers mfs_sorted(const REAL* x, int n);
// The same of n ascending values given by position: at(p) is the p-th smallest (1-based).
template <class At>
FiveNumbers mfs_at(int n, At at) {
  FiveNumbers s;
  s.xmin = at(1);
  s.xmax = at(n);
  const int h = n / 2;
  s.med = (at(n - h) + at(h + 1)) * 0.5f;
  const int m = (n + 1) / 2;
  const int q = m / 2;
  s.fourth_lo = (at(m - q) + at(q + 1)) * 0.5f;
  s.fourth_hi = (at(n - q) + at(n - m + q + 1)) * 0.5f;
  s.spread = s.fourth_hi - s.fourth_lo;
  return s;
}
// Ascending in-place sort of x(1..n) (no NaN) by the bits of the values, 8 at a time; work
// holds n values of scratch. Same sorted values as qcksrt (-0 is placed before +0).
void radix_sort(REAL* x, REAL* work, int n);
// Median absolute deviation about centre (unscaled); x is not changed. work is scratch
// storage owned by the caller, grown as needed. With n < 1 the deviation is kUndefStat (-99)
// and neither x nor work is read.
void xmad(const REAL* x, int n, REAL centre, REAL& mad, std::vector<REAL>& work);
// Mean and sample standard deviation (divisor n - 1), single-precision sums.
void mnsd(const REAL* x, int n, REAL& mean, REAL& sd);

}  // namespace mvk
