/*
 * Builds a regional curve: series values are averaged by age, each series counted from its pith
 * offset, and the youngest shared ages can be dropped. detrend2 then fits a smoother or growth
 * model, chosen by opt.iopt, to those means up to a cut-off age. It rewrites opt.iopt when it
 * falls back to a line or a mean. RcsWork holds the cap-sized buffers both use.
 */
#include "rcurve.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "curvefit.hpp"
#include "indices.hpp"
#include "supsmu.hpp"

namespace mvk {

// Each buffer has cap+1 entries; sc has seven times that.
RcsWork::RcsWork(int cap_, bool batch)
    : cap(cap_),
      sum(cap_ + 1),
      count(cap_ + 1),
      mean(cap_ + 1),
      fit(cap_ + 1),
      copy(cap_ + 1),
      tk(cap_ + 1),
      w(cap_ + 1),
      sc(7 * cap_ + 7),
      stiffv(cap_ + 1),
      ework(cap_ + 1),
      spline(cap_, batch) {}

// An empty series stops the program rather than dividing by zero.
REAL xmean2(Console& /*con*/, const REAL* y, int n) {
  if (n < 1) {
    Console::stop(ProgramExit::Kind::Abnormal, {"", "error in xmean2: n=0"});
  }
  REAL sum = 0.0f;
  for (int i = 0; i < n; ++i) sum += y[i];
  return sum / static_cast<REAL>(n);
}

namespace {

void fill(REAL* v, int n, REAL value) { std::fill(v, v + std::max(n, 0), value); }

// Least-squares line into yhat(1..n), slope into rcpar(3), intercept into rcpar(5).
void line_into(REAL* y, REAL* yhat, int n, int nfit, Rcpar& rcpar) {
  trend(n, nfit, y, yhat, rcpar[2], rcpar[4]);
}

// Horizontal mean of y(1..nfit) into yhat(1..n) and rcpar(5).
void mean_into(Console& con, const REAL* y, REAL* yhat, int n, int nfit, Rcpar& rcpar) {
  rcpar[4] = xmean2(con, y, nfit);
  fill(yhat, n, rcpar[4]);
}

// Growth model fitted by the simplex from the start vertex in row 1 of s.
void simplex_fit(Console& con, RcsWork& work, Simplex& s, int model, const REAL* y, REAL* yhat,
                 int n, int nfit) {
  // The fitted vertex is left in row 1 of s, where the callers read it.
  for (int k = 1; k <= nfit; ++k) work.tk[k - 1] = static_cast<REAL>(k);
  GrowthProblem prob{model, work.cap, nfit, work.tk.data(), y};
  REAL x[Simplex::np] = {};
  int nfunk = 0;
  REAL fmin = 0.0f;
  gamoeba(con, s, x, growth_ndim(model), nfunk, prob, n, yhat, fmin);
}

}  // namespace

void detrend2(Console& con, RcsWork& work, REAL* y, REAL* yhat, int n, int& nfit, Rcpar& rcpar,
              RcsFitOptions& opt) {
  // Negative codes above -10 are smoothers and 1..8 are fitted models with fallbacks. Every other
  // code is a spline whose stiffness comes from the code.
  rcpar.fill(0.0f);
  const int code = opt.iopt;
  REAL* cp = work.copy.data();

  if (code == -5) {
    std::copy(y, y + nfit, cp);
    for (int k = 0; k < nfit; ++k) {
      work.tk[k] = static_cast<REAL>(k + 1);
      work.w[k] = 1.0f;
    }
    const REAL span = nfit < 40 ? 0.3f : 0.0f;
    supsmu(nfit, work.tk.data(), cp, work.w.data(), 1, span, opt.alpha, yhat, work.sc.data());
  } else if (code == -4) {
    std::copy(y, y + nfit, cp);
    // iwin is a percentage: 30 gives alpha 0.3, written back to opt.
    opt.alpha = static_cast<REAL>(opt.iwin) / 100.0f;
    lowess(work.lowess, cp, yhat, nfit, opt.alpha);
  } else if (code == -3) {
    std::copy(y, y + nfit, cp);
    int iter = 0, ierr = 0;
    msmoor(con, cp, yhat, work.w.data(), nfit, opt.iwin, iter, ierr, work.cap);
    // A window the running medians refuse leaves the means as they are (a window of one).
    if (ierr >= 1 && ierr <= 3) std::copy(y, y + nfit, yhat);
  } else if (code == -2) {
    int* s = work.stiffv.data();
    lsmake(nfit, opt.stiff, s);
    agespline(con, work.spline, nfit, y, yhat, s, true, cp);
  } else if (code == -1) {
    // Differencing drops a point: y = {1, 3, 6} gives cp = {3, 6}, y = {-999, 2, 3} and nfit 2,
    // which the caller sees. The loop runs downward so each difference still reads an
    // undifferenced y[k-1].
    const int m = nfit - 1;
    for (int k = 1; k <= m; ++k) cp[k - 1] = y[k];
    for (int k = m; k >= 1; --k) y[k] = y[k] - y[k - 1];
    y[0] = -999.0f;
    nfit = m;
    REAL p = 0.0f;
    spline(con, work.spline, nfit, cp, yhat, p, nfit / 3);
    REAL* r = work.w.data();
    // The differences are then standardised and given these ratios' mean and standard deviation.
    for (int k = 0; k < nfit; ++k) r[k] = cp[k] / yhat[k];
    const Moments md = moment(y + 1, nfit);
    const Moments mr = moment(r, nfit);
    for (int k = 1; k <= nfit; ++k) y[k] = (y[k] - md.mean) / md.sd * mr.sd + mr.mean;
    // The curve has one value less than the ages: its last entry is held at the one before.
    if (n >= 2 && nfit >= 1 && nfit < n) fill(yhat + nfit, n - nfit, yhat[nfit - 1]);
  } else if (code == 1 || code == 2) {
    curve(con, n, nfit, y, yhat, rcpar, work.ework.data());
    // A curve with rcpar[1] not positive or rcpar[4] negative becomes a line. Under code 2 a
    // rising line becomes a mean, and opt.iopt is set to 5 either way.
    if (rcpar[1] <= 0.0f || rcpar[4] < 0.0f) {
      rcpar.fill(0.0f);
      line_into(y, yhat, n, nfit, rcpar);
      if (code == 1) {
        opt.iopt = 4;
      } else {
        if (rcpar[2] > 0.0f) {
          rcpar.fill(0.0f);
          mean_into(con, y, yhat, n, nfit, rcpar);
        }
        opt.iopt = 5;
      }
    }
  } else if (code == 3) {
    Simplex s;  // start vertex (0, 0, 0)
    simplex_fit(con, work, s, 1, y, yhat, n, nfit);
    rcpar[0] = s.p(1, 1);
    rcpar[1] = std::fabs(s.p(1, 2));
    rcpar[4] = s.p(1, 3);
    // A non-negative second parameter falls back to a line and code 4.
    if (s.p(1, 2) >= 0.0f) {
      opt.iopt = 4;
      rcpar.fill(0.0f);
      line_into(y, yhat, n, nfit, rcpar);
    }
  } else if (code == 4 || code == 5) {
    line_into(y, yhat, n, nfit, rcpar);
    // A rising line under code 5 gives way to the mean.
    if (code == 5 && rcpar[2] > 0.0f) {
      opt.iopt = 6;
      rcpar[2] = rcpar[4] = 0.0f;
      mean_into(con, y, yhat, n, nfit, rcpar);
    }
  } else if (code == 6) {
    mean_into(con, y, yhat, n, nfit, rcpar);
  } else if (code == 7) {
    for (int k = 1; k <= n; ++k) work.tk[k - 1] = static_cast<REAL>(k);
    REAL par[3] = {};
    hughdi(work.tk.data(), y, n, nfit, yhat, par, 0.0f);
    Simplex s;
    s.p(1, 1) = par[0], s.p(1, 2) = par[1], s.p(1, 3) = par[2];
    simplex_fit(con, work, s, 3, y, yhat, n, nfit);
    rcpar = {s.p(1, 1), s.p(1, 2), std::fabs(s.p(1, 3)), 0.0f, s.p(1, 5), s.p(1, 4), 7.0f};
  } else if (code == 8) {
    REAL par[3] = {};
    gexp(con, y, n, nfit, yhat, work.tk.data(), work.w.data(), par, 0.0f);
    Simplex s;
    s.p(1, 1) = par[0], s.p(1, 2) = par[1];
    simplex_fit(con, work, s, 2, y, yhat, n, nfit);
    rcpar = {s.p(1, 1), 1.0f, std::fabs(s.p(1, 2)), 0.0f, s.p(1, 4), s.p(1, 3), 8.0f};
  } else {
    int S = 0;
    // Codes of 10 or more are the stiffness itself; codes of -10 or less go through pctstiff.
    // Codes 0, 9 and -6..-9 pass 0.
    if (code >= 10) S = code;
    else if (code <= -10) S = pctstiff(code, nfit);
    REAL p = 0.0f;
    spline(con, work.spline, nfit, y, yhat, p, S);
  }
}

void rcurve(Console& con, RcsWork& work, const RcurveIn& in, RcsFitOptions& opt, RcurveOut& out) {
  const int ns = in.ns;
  const int* pithoff = in.pithoff.data();
  const REAL xmiss = in.xmiss;
  int& rclen = out.rclen;
  int& agestart = out.agestart;
  REAL* rcraw = out.rcraw.data();
  REAL* rcfit = out.rcfit.data();
  // With no series, rclen stays -9999, so one entry is filled and the function returns.
  rclen = -9999;
  agestart = 0;
  // Offsets {5, 12} with lengths {100, 80} give rclen 105 and, with ipith set, agestart 5.
  if (in.ipith != 0 && ns >= 1) agestart = *std::min_element(pithoff, pithoff + ns);
  for (int i = 1; i <= ns; ++i) rclen = std::max(rclen, pithoff[i - 1] + in.iyrs.length(i));
  // The entries callers read: the curve, and the age shift past its end that the plots reach.
  const int nout = std::clamp(rclen + agestart, 1, work.cap);
  fill(rcraw, nout, xmiss);
  fill(rcfit, nout, xmiss);
  if (rclen < 1) return;

  const Vec1<REAL> sum(work.sum.data(), rclen), count(work.count.data(), rclen),
      mean(work.mean.data(), rclen);  // by age
  fill(sum.data(), rclen, 0.0f);
  fill(count.data(), rclen, 0.0f);
  for (int i = 1; i <= ns; ++i) {
    const int len = in.iyrs.length(i);
    const Vec1<const REAL> col(in.x, i);
    for (int t = 1; t <= len; ++t) {
      const int age = pithoff[i - 1] + t;
      sum[age] += col[t];
      count[age] += 1.0f;
    }
  }
  for (int age = 1; age <= rclen; ++age) mean[age] = count[age] != 0.0f ? sum[age] / count[age] : xmiss;
  // With agestart 5, mean[1] becomes age 6's mean and rclen falls from 105 to 100.
  if (agestart != 0) {
    for (int k = 1; k <= rclen - agestart; ++k) mean[k] = mean[agestart + k];
    rclen -= agestart;
  }

  // A cut-off beyond the last age (or below the first) fits every age: there are no means
  // past the last age to fit.
  const int cutage = in.cutage < 0 || in.cutage > rclen ? 0 : in.cutage;
  int nuse = cutage != 0 ? cutage : rclen;
  REAL* fit = work.fit.data();
  fill(fit, rclen, xmiss);
  detrend2(con, work, mean.data(), fit, rclen, nuse, out.rcpar, opt);
  for (int k = 1; k <= rclen; ++k) {
    rcraw[agestart + k - 1] = mean[k];
    // Writing at offset agestart puts each age at entry age-1. Beyond the cut-off, the fit is held
    // at its value at cutage.
    rcfit[agestart + k - 1] = (cutage != 0 && k > cutage) ? fit[cutage - 1] : fit[k - 1];
  }
  rclen += agestart;
}

}  // namespace mvk
