/*
 * Stabilises a chronology's variance: deviations from a mean are made absolute and smoothed into a
 * curve of their size, the signed deviations are divided by that curve, and the ratios are
 * rescaled to the chronology's mean and standard deviation. stabit builds the curve with the super
 * smoother and two age-dependent spline passes. stabit1 fits one spline of fixed stiffness over
 * the years with depth > 0. Both keep the original values in the work storage and return them when
 * a spline fails.
 */
#include "stabilise.hpp"

#include <algorithm>
#include <cmath>

#include "indices.hpp"
#include "orderstats.hpp"
#include "supsmu.hpp"

namespace mvk {

StabWork::StabWork(int maxyrs, bool batch) : spl(maxyrs, batch) {}

void flatten_rising_end(REAL* curve, int n) {
  int k = 0;
  // Counts the strict rises at the end: for 5, 3, 4, 6 (n = 4) k = 2, so b = 2 and the curve
  // becomes 5, 3, 3, 3.
  for (int j = n; j >= 2 && curve[j - 1] > curve[j - 2]; --j) ++k;
  const int b = n - k;
  if (b < 1) return;
  for (int i = b + 1; i <= n; ++i) curve[i - 1] = curve[b - 1];
}

namespace {

// Every vector to n values (the stiffness vector to at least one, which lsmake writes).
void grow(StabWork& w, int n) {
  const auto m = static_cast<std::size_t>(std::max(n, 1));
  if (w.x.size() >= m) return;
  w.x.resize(m);
  w.w.resize(m, 1.0f);
  // Seven columns of scratch, as supsmu needs.
  w.sc.resize(m * 7);
  w.sel.resize(m);
  w.orig.resize(m);
  w.stiff.resize(m);
  w.sign.resize(m, '+');
}

// Mean and standard deviation of the values of the years with depth >= 5, and their count.
int well_replicated(StabWork& w, const REAL* v, const int* depth, int n, REAL& mean, REAL& sd) {
  int m = 0;
  for (int i = 0; i < n; ++i)
    if (depth[i] >= 5) w.sel[m++] = v[i];
  mnsd(w.sel.data(), m, mean, sd);
  return m;
}

}  // namespace

bool stabit(Console& con, StabWork& w, REAL* crn, REAL* curve, REAL* stab, const int* depth,
            int n) {
  grow(w, n);
  std::copy(crn, crn + n, w.orig.begin());
  REAL m0, s0, m1, s1;
  mnsd(crn, n, m0, s0);
  const int m = well_replicated(w, crn, depth, n, m1, s1);
  // When a third of the years or fewer have depth 5 or more, the whole series sets the target mean
  // and standard deviation.
  if (m <= n / 3) {
    m1 = m0;
    s1 = s0;
  }
  for (int i = 0; i < n; ++i) {
    crn[i] = crn[i] - m1;
    w.sign[i] = crn[i] < 0.0f ? '-' : '+';
    crn[i] = std::fabs(crn[i]);
  }
  for (int i = 0; i < n; ++i) {
    w.x[i] = static_cast<REAL>(i + 1);
    w.w[i] = 1.0f;
  }
  // With fewer than 40 well-replicated years, one fixed span of 0.3 is used; otherwise the spans
  // are chosen by cross-validation, with bass control 3.
  supsmu(n, w.x.data(), crn, w.w.data(), 1, m < 40 ? 0.3f : 0.0f, 3.0f, curve, w.sc.data());
  lsmake(n, 20, w.stiff.data());
  bool ok = spline2(con, w.spl, n, curve, curve, w.stiff.data());
  if (ok) {
    flatten_rising_end(curve, n);
    // The second spline pass smooths the curve again after its rising end has been held level.
    ok = spline2(con, w.spl, n, curve, curve, w.stiff.data());
  }
  if (!ok) {
    std::copy(w.orig.begin(), w.orig.begin() + n, stab);
    return false;
  }
  for (int i = 0; i < n; ++i) {
    stab[i] = crn[i] / curve[i];
    if (w.sign[i] == '-') stab[i] = -stab[i];
  }
  REAL m2, s2;
  // The ratios' own moments follow the same depth rule as the target moments.
  if (well_replicated(w, stab, depth, n, m2, s2) <= n / 3) mnsd(stab, n, m2, s2);
  for (int i = 0; i < n; ++i) {
    const REAL v = (stab[i] - m2) / s2 * s1 + m1;
    stab[i] = v < 0.0f ? 0.0f : v;
  }
  return true;
}

bool stabit1(Console& con, StabWork& w, REAL* crn, REAL* curve, REAL* stab, const int* depth,
             int n, int& nspl) {
  grow(w, n);
  std::copy(crn, crn + n, w.orig.begin());
  const Moments mc = moment1(crn, depth, n);
  const REAL mean = mc.mean, sd = mc.sd;
  for (int i = 0; i < n; ++i) {
    if (depth[i] <= 0) continue;
    const REAL d = crn[i] - mean;
    w.sign[i] = d < 0.0f ? '-' : '+';
    crn[i] = std::fabs(d);
  }
  // The percent code is turned into years and written back, so the caller sees the stiffness that
  // was used.
  if (nspl < -9) nspl = pctstiff(nspl, n);
  REAL p = 0.0f;
  if (!spline(con, w.spl, n, crn, curve, p, nspl)) {
    for (int i = 0; i < n; ++i)
      if (depth[i] > 0) stab[i] = w.orig[i];
    return false;
  }
  for (int i = 0; i < n; ++i) {
    if (depth[i] <= 0) continue;
    stab[i] = crn[i] / curve[i];
    if (w.sign[i] == '-') stab[i] = -stab[i];
  }
  const Moments ms = moment1(stab, depth, n);
  for (int i = 0; i < n; ++i) {
    if (depth[i] <= 0) continue;
    const REAL v = (stab[i] - ms.mean) / ms.sd * sd + mean;
    stab[i] = v < 0.0f ? 0.0f : v;
  }
  return true;
}

}  // namespace mvk
