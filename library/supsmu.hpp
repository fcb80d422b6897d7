#pragma once
// Friedman's variable-span super smoother (J. H. Friedman, "A variable span smoother",
// Stanford technical report, 1984): running local straight lines whose span is chosen
// point by point by cross-validation among three fixed spans, with an optional bias toward
// the widest span (the bass control alpha).
//
// Vectors are 0-based pointers: x[0..n-1] holds x(1..n). x must be non-decreasing. Values
// are single precision; the running sums of `smooth` are double precision. Nothing is
// allocated: the scratch matrix belongs to the caller.
#include "real.hpp"

namespace mvk {

// The three candidate spans, fractions of the number of points.
struct SupsmuSpans {
  REAL tweeter, midrange, woofer;
};
inline constexpr SupsmuSpans spans{0.05f, 0.2f, 0.5f};

// big: start of the smallest-residual search; sml: floor of the residual ratio in the bass
// adjustment; eps: fraction of the x scale below which the x variance counts as zero.
struct SupsmuConsts {
  REAL big, sml, eps;
};
inline constexpr SupsmuConsts consts{1.0e20f, 1.0e-7f, 1.0e-3f};

// Super smoother of y(x) with weights w into smo.
//   iper:  1 = non-periodic; 2 = periodic with x in [0, 1] (other values count as 1).
//   span:  > 0 = this one fixed span; <= 0 = spans chosen by cross-validation.
//   alpha: bass control, used only when 0 < alpha <= 10 (larger = smoother).
//   sc:    scratch of at least 7 * n values (n rows by 7 columns, column-major).
// All abscissae equal, or fewer than 5 points (too few for the smallest running window),
// give the weighted mean of y at every point (0 when the total weight is not positive).
void supsmu(int n, const REAL* x, const REAL* y, const REAL* w, int iper, REAL span, REAL alpha,
            REAL* smo, REAL* sc);

// Running-lines smoother of one fixed span. iper > 0 also writes the absolute
// cross-validated residuals into acvr (acvr may be null when iper <= 0); |iper| = 2 means
// periodic data. vsmlsq: threshold below which the x variance counts as zero.
void smooth(int n, const REAL* x, const REAL* y, const REAL* w, REAL span, int iper, REAL vsmlsq,
            REAL* smo, REAL* acvr);

}  // namespace mvk
