#pragma once
// Mean chronology of an index matrix, year by year (arithmetic or Tukey biweight mean),
// and the two biweight estimators behind it.
#include <span>
#include <vector>

#include "console.hpp"
#include "matrix.hpp"
#include "parallel.hpp"
#include "real.hpp"

namespace mvk {

// Biweight mode codes: 1 = arithmetic mean, -p = p-th percentile, anything else (2) =
// Tukey biweight mean.
inline constexpr int kMeanArithmetic = 1;
inline constexpr int kMeanBiweight = 2;

// One year's estimate. x (n values) is sorted in place by every mode except 1 and n = 1;
// work (n values) is scratch; weights (n values) receives the biweight weight of each
// value in sorted order, or 1 for every value when no biweight iteration ran (arithmetic
// mean, percentiles, n <= 5, MAD below 0.0001). n <= 0 is fatal: message, wait for
// RETURN, stop with the failure status.
struct BiwgtResult {
  REAL loc = 0.0f;
  REAL scale = 0.0f;
  REAL extra = 0.0f;  // read by no caller: the median absolute deviation
  REAL eff = 0.0f;
};
BiwgtResult biwgt(Console& con, REAL* x, REAL* work, int n, int mode, REAL* weights);

// Biweight location and scale of a whole vector (x is sorted in place): 11 estimates with
// the location constant 6 and the scale constant 9, in single precision.
struct XbiwtResult {
  REAL tbi = 0.0f, sbi = 0.0f;  // after 11 estimates
  REAL t1 = 0.0f, s1 = 0.0f;    // one-step estimates
};
XbiwtResult xbiwt(REAL* x, int n, std::vector<REAL>& work);

// Work storage of robsum, owned by the caller and reused from call to call.
struct RobsumWork {
  // Threads that may share the years, and the size of the matrix (series x years) from
  // which they do; the results do not depend on either.
  int threads = 1;
  long parallel_from = kParallelFrom;
  std::vector<int> lo, hi;  // occupied rows of each series
  // One lane's storage: a block of years' values, year after year at a stride of ns, in
  // column order; each year's count; deviations and biweight weights of one year.
  struct Lane {
    std::vector<REAL> vals, dev, wts;
    std::vector<int> count;
  };
  std::vector<Lane> lanes;
};

// What robsum reads. Rows 1..nyrs of columns 1..ns of x, empty cells hold exactly -999.0.
// first_row/last_row (optional, one entry per series, 1-based rows) bound each series'
// values; every cell of the column outside them must be empty. Without them each column's
// occupied rows are found from its ends.
struct RobsumIn {
  const Matrix<REAL>& x;
  int nyrs = 0;
  int ns = 0;
  int imode = kMeanArithmetic;
  int maxnum;  // largest number of series accepted: the build's capacity, always given
  std::span<const int> first_row{};
  std::span<const int> last_row{};
  int first_year = 1;  // the calendar year of row 1, named when a year has no values
};

// Per year: the chronology, its spread, the ratio of the variance to the squared spread,
// the sample depth, and the minimum, lower fourth, median and upper fourth of the biweight
// weights (1.0 in all four when the year has fewer than 6 values) in wstat columns 1..4.
struct RobsumOut {
  std::span<REAL> crn;
  std::span<REAL> crnsd;
  std::span<REAL> eff;
  std::span<int> depth;
  Matrix<REAL>& wstat;
};

// Gathers each year's values by walking each series' own rows, then estimates each year. A
// year without values is fatal (biwgt's message), with a line naming the first such year
// and how many there are.
void robsum(Console& con, const RobsumIn& in, RobsumOut& out, RobsumWork& work);

}  // namespace mvk
