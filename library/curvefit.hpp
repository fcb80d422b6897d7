#pragma once
// Detrending curves of single series: the curve-fit dispatcher `curvefits` of the general
// curve-fit menu and the fits it owns, the negative exponential `curve`, the least-squares
// straight line `trend` and the horizontal mean `xmean`.
//
// Series and curves are 0-based pointers: y[0..] holds y(1..), ring 1 = the series' first
// year. A curve is fitted to the first nfit values and evaluated at t = 1..neval.
//
// General curve-fit option codes as `curvefits` reads them (iopt on entry; iopt on return
// is the code actually used):
//   <= -10 smoothing spline of trunc(|code| / 100 * nfit) years (single precision), over the
//          first nfit values; 8 and 9 then take their own meaning inside `spline1`
//   -5     Friedman super smoother (span 0.3 below 40 values, else cross-validated)
//   1      negative exponential; unusable -> straight line, code 3
//   2      negative exponential; unusable -> straight line, code 4, and when its slope is
//          above 1.0e-6 -> horizontal mean, code 6
//   3      straight line
//   4      straight line; slope > 0 -> horizontal mean, code 6
//   6      horizontal mean
//   8      age-dependent spline over all neval values, stiffness stiff0 + i - 1 at row i;
//          with nonincr = 1 a rising end is flattened and the curve refitted
//   >= 10  smoothing spline of that many years over the first nfit values
//   other  nothing fitted: the curve keeps its previous contents, iopt is unchanged
// A spline that cannot be fitted (fewer than 4 values, or a stiffness of 0 years) gives the
// horizontal mean instead, reported as code 6.
#include <array>

#include "console.hpp"
#include "matrix.hpp"
#include "real.hpp"
#include "spline.hpp"

namespace mvk {

// Fit-parameter record of the exponential and line fits (the Fortran-style entries
// (1)..(7) are [0]..[6]): (1) a, (2) b of the negative exponential, (3) slope of the
// straight line, (4) not used, (5) d of the negative exponential or intercept of the line,
// (6) search iterations used, (7) sum of the fitted data values.
using FitRecord = std::array<REAL, 7>;

// Work storage of `curvefits`, reserved once for the capacity maxyrs (9000 interactive, 6000
// batch); neval must not exceed it, and a fit writes and reads the first neval entries only.
// batch selects the batch wording of the messages.
struct CurveFitWork {
  explicit CurveFitWork(int maxyrs, bool batch = false);

  int maxyrs;
  bool batch;
  SplineWork spl;
  Buffer<REAL> x;       // abscissae of the super smoother; the flattened curve of code 8
  Buffer<REAL> w;       // weights of the super smoother
  Buffer<REAL> sc;      // 7 * maxyrs: scratch matrix of the super smoother
  Buffer<REAL> ext;     // the series extended by its fitted end value
  Buffer<int> stiff;    // row stiffnesses of the age-dependent spline
  Buffer<double> ework;  // exponentials of the negative exponential search
  FitRecord coef{};
};

// Run-wide parameters of the series-by-series fits.
struct CurveParams {
  REAL alpha = 0.0f;  // super-smoother bass control (the menu's tweeter), 0 = none
  int stiff0 = 50;    // first-row stiffness of the age-dependent spline
  int nonincr = 0;    // 1 = force the age-dependent spline's end to be non-increasing
};

// Fits the curve of one series by option iopt and writes the code actually used back.
// nfit values larger than neval are taken as neval. Messages go to con.
void curvefits(Console& con, CurveFitWork& wk, const REAL* y, REAL* curve, int neval, int nfit,
               int& iopt, const CurveParams& par);

// Negative exponential y(t) ~ a exp(-b t) + d over t = 1..nfit by a step search on b, into
// yhat(1..neval) and coef (1), (2), (5), (6), (7). Failure: coef(2) = yhat(1) = -999 (with a
// message for fewer than 20 values or 34 iterations without convergence). ework: at least
// nfit doubles of caller-owned scratch.
void curve(Console& con, int neval, int nfit, const REAL* y, REAL* yhat, FitRecord& coef,
           double* ework);

// Least-squares line through (t, y(t)), t = 1..nfit, evaluated at t = 1..neval. Sums in
// double precision. A single value gives the flat line through it (slope 0).
void trend(int neval, int nfit, const REAL* y, REAL* yhat, REAL& slope, REAL& intercept);

// yhat(1..neval) = mean of y(1..nfit), summed and divided in single precision. nfit < 1
// shows "error in xmean: n=0", waits for RETURN and ends the program.
void xmean(Console& con, bool batch, const REAL* y, REAL* yhat, int neval, int nfit);

// Age-dependent spline over n values with row stiffnesses s (see `spline2`); with nonincr a
// rising end is flattened at the value where the rise starts and the flattened curve is
// smoothed again with the same stiffnesses. A curve that rises at every step is kept as it
// is. flat: n values of scratch. False (with the spline's mark) when the spline failed.
bool agespline(Console& con, SplineWork& w, int n, const REAL* y, REAL* yhat, const int* s,
               bool nonincr, REAL* flat);

}  // namespace mvk
