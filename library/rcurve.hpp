#pragma once
// Regional Curve Standardization: the mean of all series by biological age (the mean value
// function, MVF) and its fit by one of the RCS curve-fit options.
//
// RCS curve-fit option codes as detrend2 reads them (the code actually used is written
// back into RcsFitOptions::iopt):
//   -5 super smoother        -4 robust lowess, f = iwin / 100    -3 repeated running medians
//   -2 age-dependent spline with its rising end flattened        -1 rescaled first differences
//    1 negative exponential, unusable -> line (4)
//    2 negative exponential, unusable -> line (5), rising line -> mean (still 5)
//    3 general negative exponential by simplex, rate >= 0 -> line (4)
//    4 line   5 line, rising -> mean (6)   6 mean   7 Hugershoff   8 general exponential
//   >= 10 spline of that many years   <= -10 spline of |code| percent of the fitted ages
//   any other code: spline of stiffness 0
//
// Fit-parameter record rcpar(1..7), held at [0..6]:
//   codes 1, 2:  a, b, 0, 0, d, search iterations, sum of the data fitted
//   lines:       0, 0, slope, 0, intercept, 0, 0       means: 0, 0, 0, 0, mean, 0, 0
//   code 3:      a, |rate|, 0, 0, d, 0, 0
//   code 7:      a, power, |rate|, 0, d, shift, 7      code 8: a, 1, |rate|, 0, d, shift, 8
//   other codes: all 0
#include <array>
#include <span>

#include "console.hpp"
#include "growthfit.hpp"
#include "matrix.hpp"
#include "yeartable.hpp"
#include "real.hpp"
#include "smoothers.hpp"
#include "spline.hpp"

namespace mvk {

using Rcpar = std::array<REAL, 7>;

// The RCS curve-fit option with its parameters; iopt, alpha and iwin may be changed.
struct RcsFitOptions {
  int iopt = 0;     // option code in, code actually used out
  REAL alpha = 0;   // super-smoother bass control; code -4 writes its lowess fraction here
  int iwin = 0;     // lowess (percent) or running-median window; an even median window is lowered
  int stiff = 0;    // first-row stiffness of the age-dependent spline (code -2)
};

// Work storage of the regional curve and its fits, reserved once for cap ages (maxyrs); a
// call writes and reads the entries of the ages its data set has. batch selects the batch
// wording of the spline's messages.
struct RcsWork {
  explicit RcsWork(int cap, bool batch = false);

  int cap;
  Buffer<REAL> sum, count;  // by age
  Buffer<REAL> mean, fit;   // mean by age and its fitted curve
  Buffer<REAL> copy, tk, w, sc;  // fit work: data copy, abscissae, weights, 7 x cap scratch
  Buffer<int> stiffv;
  Buffer<double> ework;  // exponentials of the negative exponential search
  LowessWork lowess;
  SplineWork spline;
};

// What rcurve reads: the series x (series i in column i, rows 1..its length from iyrs) and
// their pith offsets (at least ns entries). cutage != 0 fits ages 1..cutage only and holds
// the curve at its value there beyond; ipith != 0 starts the curve at the smallest pith
// offset. xmiss marks the ages without a value.
struct RcurveIn {
  const Matrix<REAL>& x;
  const YearTable& iyrs;
  std::span<const int> pithoff;
  int ns = 0;
  int ipith = 0;
  int cutage = 0;
  REAL xmiss;  // always given
};

// What rcurve writes. rcraw and rcfit, the mean value function and its fit, are written over
// entries 1..rclen + agestart (at most the work's cap), the entries the engine and the
// regional-curve plots read: xmiss where no age has a value. Entries past them are not
// written (with no series: entry 1 only, xmiss). rclen is the largest age, that is the
// largest pith offset + length (-9999 when ns < 1); agestart the age shift (the smallest
// pith offset when ipith != 0, else 0); rcpar the fit's parameter record.
struct RcurveOut {
  std::span<REAL> rcraw;
  std::span<REAL> rcfit;
  int& rclen;
  Rcpar& rcpar;
  int& agestart;
};

// Mean value function of the series by biological age and its fit by the option opt.
void rcurve(Console& con, RcsWork& work, const RcurveIn& in, RcsFitOptions& opt, RcurveOut& out);

// Fits the curve yhat of length n to y(1..nfit) by the option code (table above). Code -1
// replaces y by its rescaled first differences and lowers nfit by one.
void detrend2(Console& con, RcsWork& work, REAL* y, REAL* yhat, int n, int& nfit, Rcpar& rcpar,
              RcsFitOptions& opt);

// Mean of y(1..n) in single precision; n < 1 stops the program with its message.
REAL xmean2(Console& con, const REAL* y, int n);

}  // namespace mvk
