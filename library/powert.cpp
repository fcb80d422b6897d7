/*
 * Fits, for each series, a log-log line of its absolute year-to-year change against its level, and
 * raises the series to one minus that slope, or takes logs. The result is then stretched back onto
 * the series' own minimum and range. slpt1 pools every series' log points in the caller's
 * PowerWork for the optional scatter plot and returns the mean power.
 */
#include "powert.hpp"

#include <cmath>

#include "fmtio.hpp"
#include "orderstats.hpp"
#include "rbar.hpp"

namespace mvk {

Line trend2(int n, const REAL* x, const REAL* y) {
  REAL sx = 0.0f, sy = 0.0f, sxx = 0.0f, sxy = 0.0f;
  for (int i = 0; i < n; ++i) {
    sx += x[i];
    sy += y[i];
    sxx += x[i] * x[i];
    sxy += x[i] * y[i];
  }
  // Sums taken about zero: b = (Sxy - Sx*Sy/n) / (Sxx - Sx²/n). For x = {1,2,3} and y = {2,4,6}, c
  // = 14 - 12 = 2, b = (28 - 24) / 2 = 2 and a = 4 - 2*2 = 0.
  const REAL fn = static_cast<REAL>(n);
  const REAL c = sxx - sx * sx / fn;
  Line l;
  l.b = c != 0.0f ? (sxy - sy * sx / fn) / c : 0.0f;
  l.a = sy / fn - l.b * sx / fn;
  return l;
}

namespace {

void left_as_is(Console& con, int series, const char* why) {
  con.put(" Power transform: series" + fmt::I(series, 5) + " " + why +
          "; left untransformed (power 1)");
}

}  // namespace

REAL slpt1(Console& con, Matrix<REAL>& rwmat, const YearTable& iyrs, int ns,
           const PowerOptions& opt, PowerWork& w) {
  constexpr REAL kLogFloor = -2.9957323f;  // ln 0.05
  w.lnl.clear();
  w.lnd.clear();
  // first starts at 0 and gains one offset per series, empty ones included, so it ends with ns+1
  // entries.
  w.first.assign(1, 0);
  w.slope.assign(static_cast<std::size_t>(std::max(ns, 0)), 0.0f);
  w.intercept.assign(w.slope.size(), 0.0f);
  REAL pavg = 0.0f;
  if (ns <= 0) return pavg;
  for (int i = 1; i <= ns; ++i) {
    const int n = iyrs.length(i);
    REAL* x = rwmat.col(i);
    if (n < 1) {
      w.first.push_back(static_cast<int>(w.lnl.size()));
      left_as_is(con, i, "has no usable points");
      pavg += 1.0f;
      continue;
    }
    w.sorted.assign(x, x + n);
    w.orig.assign(x, x + n);
    qcksrt(n, w.sorted.data());
    const REAL xmin = w.sorted[0];
    const REAL range = w.sorted[n - 1] - w.sorted[0];

    const std::size_t p0 = w.lnl.size();
    // A point needs a positive level and a nonzero change, since both are logged.
    for (int j = 1; j < n; ++j) {
      const REAL L = x[j];
      const REAL D = std::fabs(x[j] - x[j - 1]);
      if (L > 0.0f && D > 0.0f) {
        w.lnl.push_back(std::log(L));
        w.lnd.push_back(std::log(D));
      }
    }
    w.first.push_back(static_cast<int>(w.lnl.size()));
    const int m = static_cast<int>(w.lnl.size() - p0);
    if (m == 0) {
      left_as_is(con, i, "has no usable points");
      pavg += 1.0f;
      continue;
    }
    const Line l = trend2(m, w.lnl.data() + p0, w.lnd.data() + p0);
    w.slope[i - 1] = l.b;
    w.intercept[i - 1] = l.a;
    // Slope 0.6 gives power 0.4. Slope 0.97 gives 0.03, which is below 0.05, so logs are taken. A
    // negative slope is held at power 1.
    REAL p = 1.0f - l.b;
    if (p < 0.05f) p = 0.0f;
    if (p > 1.0f) p = 1.0f;

    for (int j = 0; j < n; ++j) {
      if (p > 0.0f) {
        if (x[j] < 0.01f) x[j] = 0.01f;
        x[j] = std::pow(x[j], p);
      } else {
        x[j] = x[j] > 0.0f ? std::log(x[j]) : kLogFloor;
      }
    }
    w.sorted.assign(x, x + n);
    qcksrt(n, w.sorted.data());
    const REAL tmin = w.sorted[0];
    const REAL trange = w.sorted[n - 1] - w.sorted[0];
    // Equal or NaN transformed values would divide by zero below, so the saved originals are put
    // back.
    if (!(trange > 0.0f)) {
      std::copy(w.orig.begin(), w.orig.end(), x);
      left_as_is(con, i, "has no range after the transform");
      pavg += 1.0f;
      continue;
    }
    // The transformed minimum and maximum land on the original minimum and maximum.
    for (int j = 0; j < n; ++j) x[j] = (x[j] - tmin) * range / trange + xmin;
    pavg += p;
  }
  pavg = pavg / static_cast<REAL>(ns);
  if (opt.scatter_plot) {
    const Pearson pr = pearsn(w.lnl.data(), w.lnd.data(), static_cast<int>(w.lnl.size()));
    const PowerScatter sc{ns, w.lnl, w.lnd, w.first, w.slope, w.intercept, pr.r, pr.a, pr.b};
    opt.scatter_plot(sc);
  }
  return pavg;
}

}  // namespace mvk
