#pragma once
// Growth models of the regional curve fitted by nonlinear least squares with the downhill
// simplex (Nelder and Mead), and the linearised fits that give their start values.
//
// One family, with t = k + s at position k:  f(k) = a * exp(b*t + c*ln t) + d
//   model 1: general negative exponential   free (a, b, d),       c = 0, s = 0
//   model 2: general exponential, power 1   free (a, b, s, d),    c = 1
//   model 3: Hugershoff                     free (a, c, b, s, d)
// Vectors are 0-based pointers; positions and parameters are counted from 1 in comments.
#include <limits>

#include "console.hpp"
#include "real.hpp"

namespace mvk {

// The simplex: mp = 6 vertices (rows) by np = 5 parameters (columns), 1-based access.
struct Simplex {
  static constexpr int mp = 6;
  static constexpr int np = 5;
  REAL pv[mp][np] = {};
  REAL yv[mp] = {};  // objective at each vertex
  REAL& p(int i, int j) { return pv[i - 1][j - 1]; }
  REAL p(int i, int j) const { return pv[i - 1][j - 1]; }
  REAL& y(int i) { return yv[i - 1]; }
  REAL y(int i) const { return yv[i - 1]; }
};

// What the objective is computed from: the model, the points fitted and the limits.
struct GrowthProblem {
  int model = 1;          // 1, 2 or 3 (see above)
  int cap = 0;            // capacity of the caller's work storage; nfit may not exceed it
  int nfit = 0;           // points fitted
  const REAL* tk = nullptr;  // positions 1..nfit
  const REAL* yk = nullptr;  // values 1..nfit
  int itmax = 2000;       // evaluation limit of the simplex
};

// Objective of a trial outside a model's domain (a negative t, or t = 0 raised to a negative
// power): worse than any feasible point, so the simplex moves away from it.
inline constexpr REAL kInfeasible = std::numeric_limits<REAL>::max();

// Number of free parameters of a model (3, 4 or 5).
int growth_ndim(int model);

// Sum of squared deviations of the model with parameters x(1..ndim) from the points,
// accumulated in double precision. Stops the program when nfit exceeds the capacity.
REAL gamoff(Console& con, const REAL* x, const GrowthProblem& prob);

// One trial point through the face opposite vertex ihi (fac -1 reflects, 2 expands, 0.5
// contracts); replaces vertex ihi when the trial is better. psum holds the column sums.
REAL ametry(Console& con, Simplex& s, REAL* psum, int ndim, int ihi, REAL fac,
            const GrowthProblem& prob);

// Minimises the objective over the simplex, whose vertex objectives y(1..ndim+1) are set.
// On convergence the best vertex is moved to row 1. Returns false, without reordering,
// when an objective is not a number (the fit has failed); the evaluation limit prints
// "itmax exceeded in amoeba", waits for RETURN and returns true.
bool amoeba(Console& con, Simplex& s, int ndim, int& nfunk, REAL ftol, const GrowthProblem& prob);

// Builds the initial simplex from the start values in row 1, minimises, and evaluates the
// fitted curve yhat(1..n) from row 1. fmin is the objective of row 1. When the fit fails
// (an objective that is not a number) yhat(1) holds the failure mark -999.0 and the
// result is false.
bool gamoeba(Console& con, Simplex& s, REAL* x, int ndim, int& nfunk, const GrowthProblem& prob,
             int n, REAL* yhat, REAL& fmin);

// Start values of a * t^c * e^(b t) from the regression of ln y on ln t and t over the
// points 1..nfit with y not xmiss, y > 0 and t > 0; par = (a, c, b); yhat(1..n) the start
// curve, rescaled to the sum of the data.
void hughdi(const REAL* tk, const REAL* y, int n, int nfit, REAL* yhat, REAL* par, REAL xmiss);

// Start values of a * t * e^(r t) from the regression of ln(y/t) on t; par = (a, -r);
// yhat(1..n) the start curve; tk and w are work vectors of nfit values. Stops the program
// when there is no point to fit.
void gexp(Console& con, const REAL* y, int n, int nfit, REAL* yhat, REAL* tk, REAL* w, REAL* par,
          REAL xmiss);

}  // namespace mvk
