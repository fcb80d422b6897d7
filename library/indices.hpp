#pragma once
// Indices of one series from its detrending curve, descriptive statistics of a series or
// a chronology, and the statistics of the signal-free convergence test.
#include "real.hpp"

namespace mvk {

// Index kind: 2 = residuals rescaled to the mean and standard deviation of the ratios,
// anything else = ratios.
inline constexpr int kIndexRatios = 1;
inline constexpr int kIndexResiduals = 2;

// idx = x / curve, or in residual mode the residuals x - curve rescaled to the mean and
// standard deviation of those ratios, negatives set to 0. When the ratios or the residuals
// have no defined standard deviation (one value, or constant), the indices stay ratios.
void calind(const REAL* x, const REAL* curve, REAL* idx, int n, int mode);

// Descriptive statistics; -99 marks a statistic that is undefined.
struct Moments {
  REAL mean = kUndefStat, adev = kUndefStat, sd = kUndefStat, var = kUndefStat;
  REAL skew = kUndefStat, kurt = kUndefStat, msens = kUndefStat, ac1 = kUndefStat;
};

// Statistics of x(1..n); x is standardised in place and restored (possibly differing from
// the input in the last bit).
Moments moment(REAL* x, int n);
// The same over the years with depth > 0 (a chronology with its sample depth).
Moments moment1(REAL* x, const int* depth, int n);

// Mean and median of the absolute year-by-year differences d between two chronologies,
// unweighted and weighted by the square root of each year's replication relative to the
// best-replicated year, over the years with depth > 0. work holds n values. With no such
// year all four are -99.
struct SfTest {
  REAL umean = kUndefStat, umedian = kUndefStat, wmean = kUndefStat, wmedian = kUndefStat;
};
SfTest sftest(const REAL* d, REAL* work, const int* depth, int n);

}  // namespace mvk
