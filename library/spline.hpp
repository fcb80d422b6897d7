#pragma once
// Cubic smoothing splines with the stiffness given as a period in years: the spline passes
// half the amplitude of a sine wave of that period (50% frequency-response cutoff).
//
// The fit solves a symmetric positive definite band system of order n - 2 (half-bandwidth 2)
// by a banded Cholesky decomposition, in double precision, in time and storage linear in n.
// Work storage belongs to the caller (`SplineWork`), reserved once for the capacity `mxy`;
// a fit of n values writes and reads its first n - 2 rows only. The console of the call
// receives the messages.
//
// Vectors are 0-based pointers: y[0..n-1] holds y(1..n). y and yhat may be the same array.
//
// Stiffness codes (shared with the curve-fit and regional-curve menus):
//   >= 10  a spline of that many years;
//   <= -10 |code| percent of the series length, converted into years by the caller
//          (see `pctstiff`);
//   8, 9   reserved inside `spline1` only: 8 = 20 years; 9 = S(i) = min(i + 8, n) for row i;
//   -66    the engine's fallback for an unstable series: as a code <= -10, a 66% spline.
//
// Failure marks in yhat[0]: kFailFewValues (-9998, n < 4, nothing else written) and
// kFailNotPosDef (-9999, band matrix not positive definite, message on the screen). Every
// entry point also returns true when a curve was fitted, false when it left a mark.
// A stiffness of 0 years has no smoothing parameter (2 pi / 0 is infinite); a row with it
// is refused like a matrix that is not positive definite, instead of giving a curve of
// not-a-number values.
// A series longer than mxy prints the two-line message and ends the program with the failure
// status (kExitAbnormal).
#include <vector>

#include "console.hpp"
#include "matrix.hpp"
#include "real.hpp"

namespace mvk {

// The band factor of the last system solved, kept from one fit to the next: a fit whose
// smoothing parameters are the first ones of those it was made for (series detrended with one
// stiffness, the longest first) solves with it instead of factoring again, which gives the
// same rows bit for bit. Its rows and the parameters they belong to change together, only
// here, so a factor cannot be read for parameters it was not made for.
class SplineFactor {
 public:
  explicit SplineFactor(int mxy);
  // Makes rows 0..m-1 the factor of the band matrix of the parameters par[0..m-1], unless
  // they are that already. False, with no factor kept, when the matrix is not positive
  // definite (a parameter that is not a number included).
  bool make(const double* par, int m);
  // Row i of the factor: L(i,i-2), L(i,i-1), 1/L(i,i) at rows()[3 i], [3 i + 1], [3 i + 2].
  const double* rows() const { return band_.data(); }

 private:
  friend struct SplineFactorProbe;  // the tests' access, to fill the storage with poison
  Buffer<double> band_;  // 3 * mxy
  Buffer<double> par_;   // mxy: the parameters of rows 0..m_-1
  int m_ = -1;           // rows held; -1: no factor
};

// Smoothing parameters of stiffnesses 1, 2, ... as far as fits have asked for them, so a row's
// parameter is looked up, not recomputed; each entry is spline_param of its stiffness.
class SplineParamTable {
 public:
  explicit SplineParamTable(int mxy) : mxy_(mxy) {}
  // spline_param(S); the table grows to the largest stiffness asked for, within a bound that
  // keeps it in proportion to the work storage; other stiffnesses are computed as they come.
  double of(int S);

 private:
  int mxy_;
  std::vector<double> table_;  // table_[S - 1] = spline_param(S)
};

struct SplineWork {
  // mxy: capacity (maxyrs: 9000 interactive, 6000 batch); batch selects the batch wording of
  // the messages.
  explicit SplineWork(int mxy, bool batch = false);

  int mxy;
  bool batch;
  Buffer<double> rhs;  // mxy: right-hand side, then the solution
  Buffer<double> par;  // mxy: smoothing parameter of each row
  // What is kept from one fit to the next, each behind its own interface.
  SplineFactor factor;
  SplineParamTable params;
};

// Smoothing parameter of a spline of S years: p = 6 (c - 1)^2 / (c + 2), c = cos(2 pi / S).
// S = 0 gives not-a-number (an undefined stiffness).
double spline_param(int S);

// One stiffness of S years for every row; p receives the smoothing parameter (not written
// when n < 4).
bool spline(Console& con, SplineWork& w, int n, const REAL* y, REAL* yhat, REAL& p, int S);
// One stiffness code for every row (8 and 9 reserved, any other value a number of years).
bool spline1(Console& con, SplineWork& w, int n, const REAL* y, REAL* yhat, int code);
// A stiffness in years per row: s[i-1] for row i = 1..n-2 (later entries are not read).
bool spline2(Console& con, SplineWork& w, int n, const REAL* y, REAL* yhat, const int* s);

// The message of a series longer than the work storage, then the end of the program.
[[noreturn]] void spline_length_stop(const SplineWork& w);

// v(i) = start + i - 1, i = 1..n: the rising stiffness of the age-dependent spline.
// v[0] is written even when n < 1, so v must hold at least one value.
void lsmake(int n, int start, int* v);

// A percent-of-length stiffness code (<= -10) turned into years for a series of n values:
// S = trunc(|code| / 100 * n) in single precision (values beyond the int range are capped).
int pctstiff(int code, int n);

}  // namespace mvk
