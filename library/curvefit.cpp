#include "curvefit.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "fmtio.hpp"
#include "supsmu.hpp"

namespace mvk {

namespace {

constexpr REAL kTiny = 1.0e-6f;     // an exponential rate or level below this is unusable
constexpr double kStep = 0.0005;    // first step of the search on b
constexpr double kDinc = 5.0e-7;    // the search has converged when the step falls to this
constexpr int kMaxIter = 34;
constexpr double kMaxExponent = 112.8;

// One trial rate b of the negative exponential: a and d by linear least squares, the error
// sum of squares into err. False when the fit fails.
bool negexp_trial(int nfit, const REAL* y, double b, double* e, double& a, double& d,
                  double& err, double& sy) {
  double sx = 0.0, sxx = 0.0, sxy = 0.0;
  sy = 0.0;
  for (int t = 1; t <= nfit; ++t) {
    if (t * std::fabs(b) > kMaxExponent) return false;
    const double et = std::exp(-b * t);
    e[t - 1] = et;
    sx += et;
    sxx += et * et;
    sy += y[t - 1];
    sxy += et * y[t - 1];
  }
  if (sx > 1.0e15 || sxx > 1.0e15) return false;
  if (!(sx >= 1.0e-15 && sxx >= 1.0e-15)) return false;
  d = (sxx * sy - sx * sxy) / (nfit * sxx - sx * sx);
  a = (sy - nfit * d) / sx;
  err = 0.0;
  for (int t = 0; t < nfit; ++t) {
    const double r = y[t] - d - a * e[t];
    err += r * r;
  }
  return true;
}

// Flat line at the mean reported as code 6: the fallback of the line and spline fits.
void mean_fallback(Console& con, const CurveFitWork& wk, const REAL* y, REAL* curve, int neval,
                   int nfit, int& iopt) {
  iopt = 6;
  xmean(con, wk.batch, y, curve, neval, nfit);
}

}  // namespace

CurveFitWork::CurveFitWork(int maxyrs_, bool batch_)
    : maxyrs(maxyrs_),
      batch(batch_),
      spl(maxyrs_, batch_),
      x(maxyrs_),
      w(maxyrs_),
      sc(7 * maxyrs_),
      ext(maxyrs_),
      stiff(std::max(maxyrs_, 1)),
      ework(maxyrs_) {}

void curve(Console& con, int neval, int nfit, const REAL* y, REAL* yhat, FitRecord& coef,
           double* ework) {
  auto fail = [&] {
    coef[1] = kFailNegExp;
    yhat[0] = kFailNegExp;
  };
  if (nfit < 20) {
    con.put(">> sbr curve:  only" + fmt::I(nfit, 3) + " values, no exponential curve fit");
    fail();
    return;
  }
  // Start value from the means of the first and the last ten values.
  double m1 = 0.0, m2 = 0.0;
  for (int t = 0; t < 10; ++t) {
    m1 += y[t];
    m2 += y[nfit - 10 + t];
  }
  m1 /= 10.0;
  m2 /= 10.0;
  double b = (std::log(m1) - std::log(m2)) / (nfit - 10);
  if (b <= 0.0) b = 1.0e-8;

  double h = kStep;
  bool known = false, shrinking = false, converged = false;
  double err_c = 0.0, a = 0.0, d = 0.0, sy = 0.0;
  int k = 0;
  for (k = 1; k <= kMaxIter; ++k) {
    const double b1 = b - h, b3 = b + h;
    double e1, e3, aj, dj;
    if (!negexp_trial(nfit, y, b1, ework, aj, dj, e1, sy)) return fail();
    if (!known) {
      if (!negexp_trial(nfit, y, b, ework, aj, dj, err_c, sy)) return fail();
      known = true;
    }
    if (!negexp_trial(nfit, y, b3, ework, a, d, e3, sy)) return fail();
    bool moved = false;
    if (e1 < err_c) {
      b = b1;
      err_c = e1;
      moved = true;
    }
    if (e3 < err_c) {
      b = b3;
      err_c = e3;
      moved = true;
    }
    if (moved && !shrinking) {
      h = 2.0 * h;
    } else {
      shrinking = true;
      h = h / 2.0;
      if (h <= kDinc) {
        converged = true;
        break;
      }
    }
  }
  if (!converged) {
    con.put(">> sbr curve: over 34 iterations");
    return fail();
  }
  // a and d are those of the last regression, the trial b + h.
  if (d > 9999.0 || a <= 0.0 || b < 0.0) b = 0.0;
  coef[0] = static_cast<REAL>(a);
  coef[1] = static_cast<REAL>(b);
  coef[4] = static_cast<REAL>(d);
  coef[5] = static_cast<REAL>(k);
  coef[6] = static_cast<REAL>(sy);
  for (int t = 1; t <= neval; ++t) yhat[t - 1] = static_cast<REAL>(a * std::exp(-b * t) + d);
}

void trend(int neval, int nfit, const REAL* y, REAL* yhat, REAL& slope, REAL& intercept) {
  double st = 0.0, stt = 0.0, sy = 0.0, sty = 0.0;
  for (int t = 1; t <= nfit; ++t) {
    st += t;
    stt += static_cast<double>(t) * t;
    sy += y[t - 1];
    sty += t * static_cast<double>(y[t - 1]);
  }
  double b = 0.0, a = 0.0;
  if (nfit >= 2) {
    b = (sty - sy * st / nfit) / (stt - st * st / nfit);
    a = sy / nfit - b * st / nfit;
  } else if (nfit == 1) {
    a = sy;  // one value: the flat line through it
  }
  for (int t = 1; t <= neval; ++t) yhat[t - 1] = static_cast<REAL>(b * t + a);
  slope = static_cast<REAL>(b);
  intercept = static_cast<REAL>(a);
}

void xmean(Console& /*con*/, bool batch, const REAL* y, REAL* yhat, int neval, int nfit) {
  if (nfit < 1) {
    Console::stop(ProgramExit::Kind::Abnormal, {"", batch ? "Error in xmean: n=0" : "error in xmean: n=0"});
  }
  REAL sum = 0.0f;
  for (int t = 0; t < nfit; ++t) sum += y[t];
  const REAL mean = sum / static_cast<REAL>(nfit);
  for (int t = 0; t < neval; ++t) yhat[t] = mean;
}

bool agespline(Console& con, SplineWork& w, int n, const REAL* y, REAL* yhat, const int* s,
               bool nonincr, REAL* flat) {
  if (!spline2(con, w, n, y, yhat, s)) return false;
  if (!nonincr) return true;
  // Walk back over the rising end: k is the last value not greater than its predecessor.
  int k = n;
  while (k >= 2 && yhat[k - 1] > yhat[k - 2]) --k;
  if (k < 2 || k == n) return true;  // rising everywhere, or no rising end: keep the curve
  for (int t = 0; t < n; ++t) flat[t] = t < k ? yhat[t] : yhat[k - 1];
  return spline2(con, w, n, flat, yhat, s);
}

void curvefits(Console& con, CurveFitWork& wk, const REAL* y, REAL* curve_out, int neval, int nfit,
               int& iopt, const CurveParams& par) {
  if (neval > wk.maxyrs) spline_length_stop(wk.spl);
  if (nfit > neval) nfit = neval;
  const int code = iopt;
  FitRecord& coef = wk.coef;

  if (code == 1 || code == 2) {
    coef.fill(0.0f);
    curve(con, neval, nfit, y, curve_out, coef, wk.ework.data());
    // A value that is not a number does not count as unusable.
    if (coef[1] <= kTiny || coef[4] < kTiny) {
      iopt = code == 1 ? 3 : 4;
      coef.fill(0.0f);
      trend(neval, nfit, y, curve_out, coef[2], coef[4]);
    }
    if (code == 2 && coef[2] > kTiny) mean_fallback(con, wk, y, curve_out, neval, nfit, iopt);
  } else if (code == 3 || code == 4) {
    coef.fill(0.0f);
    trend(neval, nfit, y, curve_out, coef[2], coef[4]);
    if (code == 4 && coef[2] > 0.0f) mean_fallback(con, wk, y, curve_out, neval, nfit, iopt);
  } else if (code == 6) {
    xmean(con, wk.batch, y, curve_out, neval, nfit);
  } else if (code == -5) {
    if (nfit < 1) return mean_fallback(con, wk, y, curve_out, neval, nfit, iopt);
    REAL* x = wk.x.data();
    REAL* w = wk.w.data();
    for (int t = 0; t < neval; ++t) {
      x[t] = static_cast<REAL>(t + 1);
      w[t] = 1.0f;
    }
    const REAL span = nfit < 40 ? 0.3f : 0.0f;
    supsmu(nfit, x, y, w, 1, span, par.alpha, curve_out, wk.sc.data());
    if (nfit < neval) {
      // Extend the series by its fitted end value and smooth the whole length.
      REAL* ext = wk.ext.data();
      for (int t = 0; t < nfit; ++t) ext[t] = y[t];
      for (int t = nfit; t < neval; ++t) ext[t] = curve_out[nfit - 1];
      supsmu(neval, x, ext, w, 1, span, par.alpha, curve_out, wk.sc.data());
    }
  } else if (code == 8) {
    int* s = wk.stiff.data();
    lsmake(neval, par.stiff0, s);
    // A row stiffness of 0 years (a start of 0 or below) cannot be fitted.
    const bool zero_row = par.stiff0 <= 0 && static_cast<long long>(par.stiff0) + neval - 3 >= 0;
    if (neval < 4 || zero_row ||
        !agespline(con, wk.spl, neval, y, curve_out, s, par.nonincr == 1, wk.x.data())) {
      mean_fallback(con, wk, y, curve_out, neval, nfit, iopt);
    }
  } else if (code >= 10 || code <= -10) {
    const int S = code >= 10 ? code : pctstiff(code, nfit);
    if (nfit < 4 || S == 0 || !spline1(con, wk.spl, nfit, y, curve_out, S)) {
      mean_fallback(con, wk, y, curve_out, neval, nfit, iopt);
    }
  }
  // Any other code: nothing is fitted.
}

}  // namespace mvk
