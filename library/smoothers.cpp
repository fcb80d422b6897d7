/*
 * Implements the regional-curve smoothers. lowess fits a weighted local straight line at each
 * abscissa 1..n through lowest, then turns the residuals into bisquare robustness weights for the
 * next pass. msmoor repeats the running-median pass msmoo, feeding each output back as input until
 * the two agree. sort is the heapsort both rely on. Vec1 views give 1-based indexing over the
 * 0-based pointers, and lowess keeps its vectors in LowessWork, reserved before use.
 */
#include "smoothers.hpp"

#include <algorithm>
#include <cmath>

#include "fmtio.hpp"
#include "matrix.hpp"

namespace mvk {

void LowessWork::reserve(int n) {
  const auto need = static_cast<std::size_t>(n > 0 ? n : 0);
  for (auto* v : {&x, &w, &res, &rw})
    if (v->size() < need) v->resize(need);
}

void lowest(const REAL* x0, const REAL* y0, int n, REAL xs, REAL& ys, int nleft, int nright,
            REAL* w0, bool userw, const REAL* rw0, bool& ok) {
  const Vec1<const REAL> x(x0, n), y(y0, n);
  const Vec1<REAL> w(w0, n);
  const Vec1<const REAL> rw = userw ? Vec1<const REAL>(rw0, n) : Vec1<const REAL>();
  // range scales the tolerance below that decides whether the slope term is used.
  const REAL range = x[n] - x[1];
  // h is the distance to the farther window end: points within 0.001 h weigh 1, points beyond
  // 0.999 h weigh 0, and the rest get the tricube (1 - (r/h)^3)^3.
  const REAL h = std::max(xs - x[nleft], x[nright] - xs);
  const REAL h9 = 0.999f * h;
  const REAL h1 = 0.001f * h;
  REAL a = 0.0f;
  int j = nleft;
  // The scan may run past nright while points stay within 0.999 h, and stops at the first farther
  // point right of xs; nrt is the last point scanned.
  while (j <= n) {
    w[j] = 0.0f;
    const REAL r = std::fabs(x[j] - xs);
    if (r <= h9) {
      if (r <= h1) {
        w[j] = 1.0f;
      } else {
        const REAL q = r / h;
        const REAL u = 1.0f - q * q * q;
        w[j] = u * u * u;
      }
      if (userw) w[j] *= rw[j];
      a += w[j];
    } else if (x[j] > xs) {
      break;
    }
    ++j;
  }
  const int nrt = j - 1;
  if (a <= 0.0f) {
    ok = false;
    return;
  }
  ok = true;
  // With weights summing to 1, a becomes the weighted mean of x, and ys is the weighted mean of y
  // when the slope term is skipped.
  for (j = nleft; j <= nrt; ++j) w[j] /= a;
  if (h > 0.0f) {
    a = 0.0f;
    for (j = nleft; j <= nrt; ++j) a += w[j] * x[j];
    REAL b = xs - a;
    REAL c = 0.0f;
    for (j = nleft; j <= nrt; ++j) c += w[j] * (x[j] - a) * (x[j] - a);
    // The slope term runs only if the weighted x spread exceeds 0.001 of the range; w times (1 +
    // (xs - a)(x - a)/c) gives the weighted least-squares line's value at xs.
    if (std::sqrt(c) > 0.001f * range) {
      b /= c;
      for (j = nleft; j <= nrt; ++j) w[j] *= (b * (x[j] - a) + 1.0f);
    }
  }
  ys = 0.0f;
  for (j = nleft; j <= nrt; ++j) ys += w[j] * y[j];
}

void lowess(LowessWork& work, const REAL* y0, REAL* ys0, int n, REAL f) {
  if (n < 1) return;
  if (n == 1) {
    ys0[0] = y0[0];
    return;
  }
  work.reserve(n);
  constexpr int nsteps = 2;
  constexpr REAL delta = 0.0f;
  const Vec1<const REAL> y(y0, n);
  const Vec1<REAL> ys(ys0, n), x(work.x, n), res(work.res, n), rw(work.rw, n);
  for (int i = 1; i <= n; ++i) x[i] = static_cast<REAL>(i);

  // Points per local fit: max(min(trunc(f n), n), 2), without converting a product that
  // an integer cannot hold (a huge window typed at the menu).
  const REAL fn = f * static_cast<REAL>(n);
  // Example: n = 50, f = 0.3 gives ns = 15; f = 0.01 gives ns = 2; f = 2 gives ns = 50.
  int ns = 2;
  if (fn >= static_cast<REAL>(n)) ns = n;
  else if (fn > 2.0f) ns = static_cast<int>(fn);
  for (int iter = 1; iter <= nsteps + 1; ++iter) {
    int nleft = 1, nright = ns, last = 0, i = 1;
    for (;;) {
      if (nright < n && x[i] - x[nleft] > x[nright + 1] - x[i]) {
        ++nleft;
        ++nright;
        continue;
      }
      bool ok = false;
      lowest(x.data(), y.data(), n, x[i], ys[i], nleft, nright, work.w.data(), iter > 1, rw.data(),
             ok);
      // When every weight is 0, the data value is kept.
      if (!ok) ys[i] = y[i];
      // With delta 0 and the distinct abscissae 1..n, no point is skipped, so this interpolation
      // finds nothing to fill.
      if (last < i - 1) {
        const REAL denom = x[i] - x[last];
        for (int j = last + 1; j < i; ++j) {
          const REAL alpha = (x[j] - x[last]) / denom;
          ys[j] = alpha * ys[i] + (1.0f - alpha) * ys[last];
        }
      }
      last = i;
      const REAL cut = x[last] + delta;
      for (i = last + 1; i <= n; ++i) {
        if (x[i] > cut) break;
        if (x[i] == x[last]) {
          ys[i] = ys[last];
          last = i;
        }
      }
      i = std::max(last + 1, i - 1);
      if (last >= n) break;
    }
    for (int k = 1; k <= n; ++k) res[k] = y[k] - ys[k];
    if (iter > nsteps) break;
    for (int k = 1; k <= n; ++k) rw[k] = std::fabs(res[k]);
    sort(n, rw.data());
    // For n = 10, m1 = 6 and m2 = 5, so cmad is six times the median absolute residual.
    const int m1 = n / 2 + 1;
    const int m2 = n - m1 + 1;
    const REAL cmad = 3.0f * (rw[m1] + rw[m2]);
    const REAL c9 = 0.999f * cmad;
    const REAL c1 = 0.001f * cmad;
    for (int k = 1; k <= n; ++k) {
      const REAL r = std::fabs(res[k]);
      if (r <= c1) {
        rw[k] = 1.0f;
      } else if (r <= c9) {
        const REAL q = r / cmad;
        const REAL u = 1.0f - q * q;
        rw[k] = u * u;
      } else {
        rw[k] = 0.0f;
      }
    }
  }
}

void msmoo(const REAL* x, REAL* y, REAL* work, int n, int win) {
  if (win == 1) {
    std::copy(x, x + n, y);
    return;
  }
  // Positions h+1..n-h take the middle (work[h]) of the 2h + 1 sorted values centred on them.
  const int h = win / 2;
  for (int j = h + 1; j <= n - h; ++j) {
    std::copy(x + (j - h - 1), x + (j + h), work);
    sort(win, work);
    y[j - 1] = work[h];
  }
  // y[h] is position h+1 and y[n-h-1] is position n-h, the first and last full-window medians.
  for (int j = 1; j <= h; ++j) y[j - 1] = y[h];
  for (int j = n - h + 1; j <= n; ++j) y[j - 1] = y[n - h - 1];
}

void msmoor(Console& con, REAL* x, REAL* y, REAL* work, int n, int& win, int& iter, int& ierr,
            int cap) {
  ierr = 0;
  // Later tests overwrite ierr, so code 3 wins over 2 and 2 over 1.
  if (n < win || n > cap) ierr = 1;
  if (win < 1 || win > cap) ierr = 2;
  if (win % 2 != 1) {
    win = win - 1;
    if (win % 2 != 1) ierr = 3;
  }
  if (ierr != 0) {
    con.blank();
    con.put("input error " + fmt::I(ierr, 1) + " in msmoor.");
    con.wait_return();
    return;
  }
  for (int k = 1; k <= 10; ++k) {
    msmoo(x, y, work, n, win);
    iter = k;
    REAL diff = 0.0f;
    for (int i = 0; i < n; ++i) diff += std::fabs(x[i] - y[i]);
    if (diff < 1.0e-6f) return;
    // The next pass smooths this pass's output.
    std::copy(y, y + n, x);
  }
  con.blank();
  con.put("*** maximum iterations reached in msmoor ***");
  ierr = 20;
}

void sort(int n, REAL* ra0) {
  if (n < 2) return;
  const Vec1<REAL> ra(ra0, n);
  // l counts down from n/2 + 1 while the heap is built; afterwards each step moves the largest
  // value to position ir.
  int l = n / 2 + 1;
  int ir = n;
  for (;;) {
    REAL rra;
    if (l > 1) {
      rra = ra[--l];
    } else {
      rra = ra[ir];
      ra[ir] = ra[1];
      if (--ir == 1) {
        ra[1] = rra;
        return;
      }
    }
    int i = l;
    int j = l + l;
    while (j <= ir) {
      // The sift-down follows the larger child.
      if (j < ir && ra[j] < ra[j + 1]) ++j;
      if (rra < ra[j]) {
        ra[i] = ra[j];
        i = j;
        j += j;
      } else {
        break;
      }
    }
    ra[i] = rra;
  }
}

}  // namespace mvk
