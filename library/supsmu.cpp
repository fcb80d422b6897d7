#include "supsmu.hpp"

#include <algorithm>
#include <cmath>

#include "matrix.hpp"

namespace mvk {

namespace {

// Weighted mean of y at every point (0 when the total weight is not positive), summed in
// single precision.
void weighted_mean(int n, const REAL* y, const REAL* w, REAL* smo) {
  REAL sy = 0.0f, sw = 0.0f;
  for (int j = 0; j < n; ++j) {
    sy += w[j] * y[j];
    sw += w[j];
  }
  const REAL a = sw > 0.0f ? sy / sw : 0.0f;
  for (int j = 0; j < n; ++j) smo[j] = a;
}

// Running sums of the current window of `smooth`.
struct Window {
  double xm = 0.0, ym = 0.0, var = 0.0, cvar = 0.0, fbw = 0.0;

  void add(double xt, double yt, double wt) {
    const double fbo = fbw;
    fbw += wt;
    if (fbw > 0.0) {
      xm = (fbo * xm + wt * xt) / fbw;
      ym = (fbo * ym + wt * yt) / fbw;
    }
    double tmp = 0.0;
    if (fbo > 0.0) tmp = fbw * wt * (xt - xm) / fbo;
    var += tmp * (xt - xm);
    cvar += tmp * (yt - ym);
  }

  void remove(double xt, double yt, double wt) {
    const double fbo = fbw;
    fbw -= wt;
    if (fbw > 0.0) {
      const double tmp = fbo * wt * (xt - xm) / fbw;
      var -= tmp * (xt - xm);
      cvar -= tmp * (yt - ym);
      xm = (fbo * xm - wt * xt) / fbw;
      ym = (fbo * ym - wt * yt) / fbw;
    }
  }
};

}  // namespace

void smooth(int n, const REAL* x0, const REAL* y0, const REAL* w0, REAL span, int iper,
            REAL vsmlsq, REAL* smo0, REAL* acvr0) {
  if (n < 1) return;
  const Vec1<const REAL> x(x0, n), y(y0, n), w(w0, n);
  const Vec1<REAL> smo(smo0, n);
  const Vec1<REAL> acvr = acvr0 ? Vec1<REAL>(acvr0, n) : Vec1<REAL>();
  const int jper = std::abs(iper);
  const bool periodic = jper == 2;

  // Half-window in single precision; a span that is not a number counts as the smallest
  // window, and no window is larger than the data.
  const REAL half = span * 0.5f * static_cast<REAL>(n) + 0.5f;
  int ibw = 2;
  if (half >= 2.0f) ibw = half < static_cast<REAL>(n) ? static_cast<int>(half) : n;
  if (periodic && 2 * ibw + 1 > n) ibw = (n - 1) / 2;
  const int it = std::min(2 * ibw + 1, n);

  Window win;
  for (int i = 1; i <= it; ++i) {
    int j = periodic ? i - ibw - 1 : i;
    double xti;
    if (j < 1) {
      j = n + j;
      xti = static_cast<double>(x[j]) - 1.0;
    } else {
      xti = x[j];
    }
    win.add(xti, y[j], w[j]);
  }

  for (int j = 1; j <= n; ++j) {
    int out = j - ibw - 1;
    int in = j + ibw;
    if (periodic || (out >= 1 && in <= n)) {
      double xto, xti;
      if (out < 1) {
        out += n;
        xto = static_cast<double>(x[out]) - 1.0;
        xti = x[in];
      } else if (in > n) {
        in -= n;
        xti = static_cast<double>(x[in]) + 1.0;
        xto = x[out];
      } else {
        xto = x[out];
        xti = x[in];
      }
      win.remove(xto, y[out], w[out]);
      win.add(xti, y[in], w[in]);
    }
    double a = 0.0;
    if (win.var > vsmlsq) a = win.cvar / win.var;
    smo[j] = static_cast<REAL>(a * (static_cast<double>(x[j]) - win.xm) + win.ym);
    if (iper <= 0 || acvr0 == nullptr) continue;
    double h = 0.0;
    if (win.fbw > 0.0) h = 1.0 / win.fbw;
    if (win.var > vsmlsq) {
      const double dx = static_cast<double>(x[j]) - win.xm;
      h += dx * dx / win.var;
    }
    acvr[j] = 0.0f;
    a = 1.0 - static_cast<double>(w[j]) * h;
    if (!(a <= 0.0)) {
      acvr[j] = static_cast<REAL>(
          std::fabs(static_cast<double>(y[j]) - static_cast<double>(smo[j])) / a);
    } else if (j > 1) {
      acvr[j] = acvr[j - 1];
    }
  }

  // Points with equal abscissae get the weighted mean of their smoothed values.
  int j = 1;
  while (j <= n) {
    const int j0 = j;
    double sy = static_cast<double>(smo[j]) * static_cast<double>(w[j]);
    double fbw = w[j];
    while (j < n && !(x[j + 1] > x[j])) {
      ++j;
      sy += static_cast<double>(w[j]) * static_cast<double>(smo[j]);
      fbw += static_cast<double>(w[j]);
    }
    if (j > j0) {
      const REAL a = fbw > 0.0 ? static_cast<REAL>(sy / fbw) : 0.0f;
      for (int i = j0; i <= j; ++i) smo[i] = a;
    }
    ++j;
  }
}

void supsmu(int n, const REAL* x0, const REAL* y0, const REAL* w0, int iper, REAL span,
            REAL alpha, REAL* smo0, REAL* sc0) {
  if (n < 1) return;
  const Vec1<const REAL> x(x0, n);
  // Equal abscissae, or too few points for a running window of 5: the weighted mean.
  if (n < 5 || x[n] <= x[1]) {
    weighted_mean(n, y0, w0, smo0);
    return;
  }

  int i = n / 4;
  int j = 3 * i;
  REAL scale = x[j] - x[i];
  while (scale <= 0.0f) {
    if (j < n) ++j;
    if (i > 1) --i;
    scale = x[j] - x[i];
  }
  const REAL vsmlsq = (consts.eps * scale) * (consts.eps * scale);

  int jper = iper;
  if (iper == 2 && (x[1] < 0.0f || x[n] > 1.0f)) jper = 1;
  if (jper < 1 || jper > 2) jper = 1;

  if (!(span <= 0.0f)) {
    smooth(n, x0, y0, w0, span, jper, vsmlsq, smo0, sc0);
    return;
  }

  // Column k (1..7) of the scratch matrix, 0-based pointer.
  auto col = [&](int k) { return sc0 + static_cast<std::size_t>(k - 1) * n; };
  const REAL sp[3] = {spans.tweeter, spans.midrange, spans.woofer};

  // Smooths of the three spans and their smoothed cross-validated residuals.
  for (int k = 1; k <= 3; ++k) {
    smooth(n, x0, y0, w0, sp[k - 1], jper, vsmlsq, col(2 * k - 1), col(7));
    smooth(n, x0, col(7), w0, sp[1], -jper, vsmlsq, col(2 * k), nullptr);
  }

  // Best span per point, pushed toward the woofer by the bass control.
  REAL* c7 = col(7);
  const REAL* c6 = col(6);
  for (int p = 0; p < n; ++p) {
    REAL resmin = consts.big;
    for (int k = 1; k <= 3; ++k) {
      const REAL r = col(2 * k)[p];
      if (r < resmin) {
        resmin = r;
        c7[p] = sp[k - 1];
      }
    }
    if (alpha > 0.0f && alpha <= 10.0f && resmin < c6[p] && resmin > 0.0f) {
      c7[p] = c7[p] + (sp[2] - c7[p]) * std::pow(std::max(consts.sml, resmin / c6[p]),
                                                  10.0f - alpha);
    }
  }

  // Smoothed spans; each point interpolated between the midrange smooth and the tweeter
  // or woofer smooth.
  smooth(n, x0, c7, w0, sp[1], -jper, vsmlsq, col(2), nullptr);
  REAL* c1 = col(1);
  REAL* c2 = col(2);
  REAL* c3 = col(3);
  REAL* c4 = col(4);
  REAL* c5 = col(5);
  for (int p = 0; p < n; ++p) {
    if (c2[p] <= sp[0]) c2[p] = sp[0];
    if (c2[p] >= sp[2]) c2[p] = sp[2];
    REAL f = c2[p] - sp[1];
    if (f >= 0.0f) {
      f = f / (sp[2] - sp[1]);
      c4[p] = (1.0f - f) * c3[p] + f * c5[p];
    } else {
      f = -f / (sp[1] - sp[0]);
      c4[p] = (1.0f - f) * c3[p] + f * c1[p];
    }
  }
  smooth(n, x0, c4, w0, sp[0], -jper, vsmlsq, smo0, nullptr);
}

}  // namespace mvk
