/*
 * Fits growth curves. gamoeba fits a t^c exp(b t) + d, with t shifted by s, in one of three models
 * (model 1 fixes c = s = 0, model 2 fixes c = 1) by downhill simplex. Vertex 1 is the caller's
 * guess and the others come from fixed tables; amoeba moves the simplex through ametry, and gamoff
 * scores each point by its sum of squared residuals. hughdi and gexp are direct log-linear
 * least-squares fits.
 */
#include "growthfit.hpp"

#include <cmath>
#include <utility>

#include "fmtio.hpp"

namespace mvk {

namespace {

// Parameters of the model family taken from a vertex.
struct Params {
  double a = 0, b = 0, c = 0, s = 0, d = 0;
};

// Parameters a model does not set stay 0, so one formula serves every model; c = 0 makes t^c = 1.
Params params_of(const REAL* x, int model) {
  Params q;
  switch (model) {
    case 1:
      q.a = x[0], q.b = x[1], q.d = x[2];
      break;
    case 2:
      q.a = x[0], q.b = x[1], q.s = x[2], q.d = x[3], q.c = 1.0;
      break;
    default:
      q.a = x[0], q.c = x[1], q.b = x[2], q.s = x[3], q.d = x[4];
      break;
  }
  return q;
}

// Fixed vertices 2..ndim+1 of the initial simplex, by model (absolute points).
constexpr REAL kVertex1[3][3] = {{1, 0, 0}, {0, -0.01f, 0}, {0, 0, 0.1f}};
constexpr REAL kVertex2[4][4] = {{1, 0, 0, 0}, {0, -0.01f, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0.1f}};
constexpr REAL kVertex3[5][5] = {
    {1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, -0.01f, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 0.1f}};

// Each fixed vertex sets one parameter, e.g. model 1 vertex 3 is b = -0.01 with a = d = 0.
REAL table_vertex(int model, int i, int j) {  // vertex i = 2..ndim+1, parameter j = 1..ndim
  switch (model) {
    case 1: return kVertex1[i - 2][j - 1];
    case 2: return kVertex2[i - 2][j - 1];
    default: return kVertex3[i - 2][j - 1];
  }
}

}  // namespace

int growth_ndim(int model) { return model == 1 ? 3 : (model == 2 ? 4 : 5); }

REAL gamoff(Console& /*con*/, const REAL* x, const GrowthProblem& prob) {
  if (prob.cap < prob.nfit) {
    Console::stop(ProgramExit::Kind::Abnormal,
                  {"", "in gamoff ne > nemax: " + fmt::I(prob.nfit, 10) + fmt::I(prob.cap, 10), "bye."});
  }
  const Params q = params_of(x, prob.model);
  double sum = 0.0;
  for (int k = 0; k < prob.nfit; ++k) {
    const double t = static_cast<double>(prob.tk[k]) + q.s;
    // Outside the model's domain: a negative t, or 0 raised to a negative power.
    if (t < 0.0 || (t == 0.0 && q.c < 0.0)) return kInfeasible;
    // exp(b t + c ln t) is t^c exp(b t).
    const double f = q.a * std::exp(q.b * t + q.c * std::log(t)) + q.d;
    const double e = f - static_cast<double>(prob.yk[k]);
    sum += e * e;
  }
  return static_cast<REAL>(sum);
}

REAL ametry(Console& con, Simplex& s, REAL* psum, int ndim, int ihi, REAL fac,
            const GrowthProblem& prob) {
  REAL ptry[Simplex::np] = {};
  // ptry = (1 - fac) centroid + fac p(ihi), the centroid of the other vertices being (psum -
  // p(ihi)) / ndim: fac = -1 reflects ihi through it, 2 goes twice as far out, 0.5 goes halfway
  // in.
  const REAL fac1 = (1.0f - fac) / static_cast<REAL>(ndim);
  const REAL fac2 = fac1 - fac;
  for (int j = 1; j <= ndim; ++j) ptry[j - 1] = psum[j - 1] * fac1 - s.p(ihi, j) * fac2;
  // Models 2 and 3: the asymptote is kept at 0 or above.
  if (prob.model != 1 && ptry[ndim - 1] <= 0.0f) ptry[ndim - 1] = 0.0f;
  const REAL ytry = gamoff(con, ptry, prob);
  // Only an improvement replaces ihi; psum is updated by the difference so it stays equal to the
  // column sums.
  if (ytry < s.y(ihi)) {
    s.y(ihi) = ytry;
    for (int j = 1; j <= ndim; ++j) {
      psum[j - 1] += ptry[j - 1] - s.p(ihi, j);
      s.p(ihi, j) = ptry[j - 1];
    }
  }
  return ytry;
}

bool amoeba(Console& con, Simplex& s, int ndim, int& nfunk, REAL ftol, const GrowthProblem& prob) {
  const int mpts = ndim + 1;
  REAL psum[Simplex::np] = {};
  nfunk = 0;
  for (int i = 1; i <= mpts; ++i)
    if (std::isnan(s.y(i))) return false;

  auto column_sums = [&] {
    for (int j = 1; j <= ndim; ++j) {
      REAL sum = 0.0f;
      for (int i = 1; i <= mpts; ++i) sum += s.p(i, j);
      psum[j - 1] = sum;
    }
  };
  column_sums();
  for (;;) {
    int ilo = 1, ihi, inhi;
    // Seeded from the first two vertices so that one pass finds the highest, next-highest and
    // lowest.
    if (s.y(1) > s.y(2)) {
      ihi = 1;
      inhi = 2;
    } else {
      ihi = 2;
      inhi = 1;
    }
    for (int i = 1; i <= mpts; ++i) {
      if (s.y(i) <= s.y(ilo)) ilo = i;
      if (s.y(i) > s.y(ihi)) {
        inhi = ihi;
        ihi = i;
      } else if (s.y(i) > s.y(inhi) && i != ihi) {
        inhi = i;
      }
    }
    // Relative spread of the worst and best values: 1.0 and 1.00001 give about 1e-5.
    const REAL rtol = 2.0f * std::fabs(s.y(ihi) - s.y(ilo)) / (std::fabs(s.y(ilo)) + std::fabs(s.y(ihi)));
    if (rtol < ftol) {
      std::swap(s.y(1), s.y(ilo));
      for (int j = 1; j <= ndim; ++j) std::swap(s.p(1, j), s.p(ilo, j));
      return true;
    }
    // Running out of evaluations is reported but returns true; row 1 then need not hold the best
    // vertex.
    if (nfunk >= prob.itmax) {
      con.put("itmax exceeded in amoeba");
      con.wait_return();
      return true;
    }
    // Counts a reflection plus one follow-up try; the branch that keeps the reflection alone gives
    // one back.
    nfunk += 2;
    REAL ytry = ametry(con, s, psum, ndim, ihi, -1.0f, prob);
    if (std::isnan(ytry)) return false;
    if (ytry <= s.y(ilo)) {
      ytry = ametry(con, s, psum, ndim, ihi, 2.0f, prob);
      if (std::isnan(ytry)) return false;
    } else if (ytry >= s.y(inhi)) {
      const REAL ysave = s.y(ihi);
      ytry = ametry(con, s, psum, ndim, ihi, 0.5f, prob);
      if (std::isnan(ytry)) return false;
      if (ytry >= ysave) {
        for (int i = 1; i <= mpts; ++i) {
          if (i == ilo) continue;
          REAL x[Simplex::np] = {};
          for (int j = 1; j <= ndim; ++j) {
            s.p(i, j) = 0.5f * (s.p(i, j) + s.p(ilo, j));
            x[j - 1] = s.p(i, j);
          }
          s.y(i) = gamoff(con, x, prob);
          if (std::isnan(s.y(i))) return false;
        }
        nfunk += ndim;
        column_sums();
      }
    } else {
      --nfunk;
    }
  }
}

bool gamoeba(Console& con, Simplex& s, REAL* x, int ndim, int& nfunk, const GrowthProblem& prob,
             int n, REAL* yhat, REAL& fmin) {
  // Copies all np entries of row 1, so x must hold Simplex::np values.
  for (int j = 1; j <= Simplex::np; ++j) x[j - 1] = s.p(1, j);
  s.y(1) = gamoff(con, x, prob);
  for (int i = 2; i <= ndim + 1; ++i) {
    for (int j = 1; j <= ndim; ++j) {
      s.p(i, j) = table_vertex(prob.model, i, j);
      x[j - 1] = s.p(i, j);
    }
    s.y(i) = gamoff(con, x, prob);
  }
  const bool ok = amoeba(con, s, ndim, nfunk, 1.0e-5f, prob);

  fmin = s.y(1);
  // Unpacked in params_of order; after convergence row 1 is the best vertex.
  REAL a = s.p(1, 1), b, c = 0.0f, sh = 0.0f, d;
  if (prob.model == 1) {
    b = s.p(1, 2), d = s.p(1, 3);
  } else if (prob.model == 2) {
    b = s.p(1, 2), sh = s.p(1, 3), d = s.p(1, 4), c = 1.0f;
  } else {
    c = s.p(1, 2), b = s.p(1, 3), sh = s.p(1, 4), d = s.p(1, 5);
  }
  for (int k = 1; k <= n; ++k) {
    const REAL t = static_cast<REAL>(k) + sh;
    const REAL lt = prob.model == 1 ? 0.0f : c * std::log(t);
    yhat[k - 1] = a * std::exp(b * t + lt) + d;
  }
  // A failed fit still writes the curve from row 1, marked by kFailNegExp in its first value.
  if (!ok && n >= 1) yhat[0] = kFailNegExp;
  return ok;
}

void hughdi(const REAL* tk, const REAL* y, int n, int nfit, REAL* yhat, REAL* par, REAL xmiss) {
  // Normal equations of ln y = alpha + c ln t + b t.
  double s1 = 0, sl = 0, st = 0, sll = 0, stt = 0, stl = 0, sy = 0, sly = 0, sty = 0;
  for (int k = 0; k < nfit; ++k) {
    // Both y and t are logged, so missing and non-positive points are skipped.
    if (y[k] == xmiss || !(y[k] > 0.0f) || !(tk[k] > 0.0f)) continue;
    const double t = tk[k], lt = std::log(t), ly = std::log(static_cast<double>(y[k]));
    s1 += 1.0;
    sl += lt;
    st += t;
    sll += lt * lt;
    stt += t * t;
    stl += t * lt;
    sy += ly;
    sly += lt * ly;
    sty += t * ly;
  }
  auto det3 = [](double a11, double a12, double a13, double a21, double a22, double a23, double a31,
                 double a32, double a33) {
    return a11 * (a22 * a33 - a23 * a32) - a12 * (a21 * a33 - a23 * a31) +
           a13 * (a21 * a32 - a22 * a31);
  };
  // Cramer's rule on the 3x3 normal equations for alpha, c and b.
  const double det = det3(s1, sl, st, sl, sll, stl, st, stl, stt);
  const double alpha = det3(sy, sl, st, sly, sll, stl, sty, stl, stt) / det;
  const double c = det3(s1, sy, st, sl, sly, stl, st, sty, stt) / det;
  const double b = det3(s1, sl, sy, sl, sll, sly, st, stl, sty) / det;
  double a = std::exp(alpha);

  for (int k = 0; k < n; ++k) {
    const double t = tk[k];
    yhat[k] = static_cast<REAL>(a * std::pow(t, c) * std::exp(b * t));
  }
  // Rescale so the curve's sum equals the data's over all non-missing points of the n, not only
  // the first nfit: factor = sum y / sum yhat, e.g. 110 / 100 = 1.1.
  double sum_dev = 0.0, sum_hat = 0.0;
  for (int k = 0; k < n; ++k) {
    if (y[k] == xmiss) continue;
    sum_dev += static_cast<double>(y[k]) - yhat[k];
    sum_hat += yhat[k];
  }
  const double factor = sum_dev / sum_hat + 1.0;
  // Data summing to zero give a factor of 0, and the unscaled curve is kept.
  if (factor != 0.0) {
    a *= factor;
    for (int k = 0; k < n; ++k) yhat[k] = static_cast<REAL>(factor * yhat[k]);
  }
  par[0] = static_cast<REAL>(a);
  par[1] = static_cast<REAL>(c);
  par[2] = static_cast<REAL>(b);
}

void gexp(Console& /*con*/, const REAL* y, int n, int nfit, REAL* yhat, REAL* tk, REAL* w, REAL* par,
          REAL xmiss) {
  auto fatal = [](const char* text) { Console::stop(ProgramExit::Kind::Abnormal, {"", text, ""}); };
  if (nfit < 1) fatal("*** n .le. 0 in sbr gexp ***");
  int m = 0;
  // Fits ln(y/k) = ln a + r k, so y ~ a k exp(r k), on the positive non-missing values of the
  // first nfit; tk and w collect the usable points.
  for (int k = 1; k <= nfit; ++k) {
    if (y[k - 1] > 0.0f && y[k - 1] != xmiss) {
      tk[m] = static_cast<REAL>(k);
      w[m] = std::log(y[k - 1]) - std::log(static_cast<REAL>(k));
      ++m;
    }
  }
  if (m == 0) fatal("*** n1 .le. 0 in sbr gexp ***");

  double mt = 0.0, mw = 0.0;
  for (int i = 0; i < m; ++i) {
    mt += tk[i];
    mw += w[i];
  }
  mt /= m;
  mw /= m;
  double stt = 0.0, sww = 0.0, stw = 0.0;
  for (int i = 0; i < m; ++i) {
    const double dt = tk[i] - mt, dw = w[i] - mw;
    stt += dt * dt;
    sww += dw * dw;
    stw += dt * dw;
  }
  const double sdt = std::sqrt(stt / (m - 1)), sdw = std::sqrt(sww / (m - 1));
  // With no spread in w the least-squares slope is 0 (the correlation itself is undefined).
  const double r = sww == 0.0 ? 0.0 : (stw / (m - 1)) / (sdt * sdw) * sdw / sdt;
  // r reduces to stw / stt, the least-squares slope, and the line passes through the means.
  const double a = std::exp(mw - r * mt);
  for (int k = 1; k <= n; ++k) yhat[k - 1] = static_cast<REAL>(k * a * std::exp(r * k));
  par[0] = static_cast<REAL>(a);
  // Stored negated: a curve falling with k has r < 0 and par(2) > 0.
  par[1] = static_cast<REAL>(-r);
}

}  // namespace mvk
