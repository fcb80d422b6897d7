/*
 * Turns a series and its curve into indices, describes a series or a chronology by its moments,
 * and gives the signal-free test statistics. One template computes the moments for both forms,
 * differing only in which years count and in the divisors. calind calls moment twice, on the
 * ratios and then on the residuals, and rescales with both results. sftest takes its medians from
 * mfs, which sorts the work buffer.
 */
#include "indices.hpp"

#include <cmath>
#include <cstdlib>

#include "orderstats.hpp"

namespace mvk {

namespace {

// Statistics over the years for which use(i) holds; c = their count. Pairs (i-1, i) take
// part in the mean sensitivity and the autocorrelation when use holds for both.
// by_pairs: divide the mean sensitivity and the autocorrelation by the number of such pairs
// (chronology form) instead of by n - 1 and n (plain vector form).
template <typename Use>
Moments moments_over(REAL* x, int n, Use use, bool by_pairs) {
  Moments m;
  int c = 0;
  REAL sum = 0.0f;
  for (int i = 0; i < n; ++i)
    if (use(i)) {
      ++c;
      sum += x[i];
    }
  // No year counts: every statistic stays -99.
  if (c == 0) return m;
  const REAL fc = static_cast<REAL>(c);
  m.mean = sum / fc;
  // One year: only the mean is defined.
  if (c == 1) return m;

  REAL sabs = 0.0f, s2 = 0.0f, s3 = 0.0f, s4 = 0.0f;
  for (int i = 0; i < n; ++i) {
    if (!use(i)) continue;
    const REAL d = x[i] - m.mean;
    sabs += std::fabs(d);
    const REAL d2 = d * d;
    s2 += d2;
    s3 += d2 * d;
    s4 += d2 * d2;
  }
  m.adev = sabs / fc;
  m.var = s2 / static_cast<REAL>(c - 1);

  REAL ms = 0.0f;
  int pairs = 0;
  for (int i = 1; i < n; ++i) {
    if (!use(i - 1) || !use(i)) continue;
    ++pairs;
    const REAL a = (x[i - 1] + x[i]) * 0.5f;
    // A pair whose mean is not positive still counts in pairs but adds nothing to the sum.
    if (a > 0.0f) ms += std::fabs((x[i] - x[i - 1]) / a);
  }
  if (by_pairs) m.msens = pairs > 0 ? ms / static_cast<REAL>(pairs) : kUndefStat;
  else m.msens = ms / static_cast<REAL>(n - 1);

  // Constant values: the standardising below would divide by zero.
  if (m.var <= 0.0f) {
    m.sd = m.skew = m.kurt = m.ac1 = kUndefStat;
    return m;
  }
  m.sd = std::sqrt(m.var);
  m.skew = s3 / (m.sd * m.sd * m.sd * fc);
  m.kurt = s4 / (m.var * m.var * fc);
  if (c >= 3)
    m.skew = m.skew * (std::sqrt(std::fabs(fc * static_cast<REAL>(c - 1))) /
                       static_cast<REAL>(c - 2) * (8.5f / fc + 1.0f));
  if (c >= 4)
    m.kurt = m.kurt * (fc * fc * static_cast<REAL>(c + 1) /
                       (static_cast<REAL>(c - 2) * static_cast<REAL>(c - 1) * static_cast<REAL>(c - 3)));

  // sp uses divisor c, not c - 1: var 2 over c = 5 gives sp = sqrt(2 * 4 / 5).
  const REAL sp = std::sqrt(m.var * static_cast<REAL>(c - 1) / fc);
  // Standardised in place and restored at the end; the restored values may differ in the last bit.
  for (int i = 0; i < n; ++i)
    if (use(i)) x[i] = (x[i] - m.mean) / sp;
  REAL ac = 0.0f;
  for (int i = 1; i < n; ++i)
    if (use(i - 1) && use(i)) ac += x[i - 1] * x[i];
  if (by_pairs) m.ac1 = pairs > 0 ? ac / static_cast<REAL>(pairs) : kUndefStat;
  else m.ac1 = ac / fc;
  for (int i = 0; i < n; ++i)
    if (use(i)) x[i] = x[i] * sp + m.mean;
  return m;
}

}  // namespace

Moments moment(REAL* x, int n) {
  return moments_over(x, n, [](int) { return true; }, false);
}

Moments moment1(REAL* x, const int* depth, int n) {
  return moments_over(x, n, [depth](int i) { return depth[i] > 0; }, true);
}

void calind(const REAL* x, const REAL* curve, REAL* idx, int n, int mode) {
  for (int i = 0; i < n; ++i) idx[i] = x[i] / curve[i];
  if (mode != kIndexResiduals) return;
  const Moments mr = moment(idx, n);
  if (mr.sd == kUndefStat) return;
  // Ratio times curve gives x back, so this is the residual x - curve.
  for (int i = 0; i < n; ++i) idx[i] = idx[i] * curve[i] - curve[i];
  const Moments me = moment(idx, n);
  if (me.sd == kUndefStat) {
    // Constant residuals cannot be rescaled: back to the ratios.
    for (int i = 0; i < n; ++i) idx[i] = x[i] / curve[i];
    return;
  }
  for (int i = 0; i < n; ++i) {
    // A residual equal to the residual mean maps to the ratio mean; one sd above it maps to one
    // ratio sd above.
    const REAL v = (idx[i] - me.mean) / me.sd * mr.sd + mr.mean;
    idx[i] = v < 0.0f ? 0.0f : v;
  }
}

SfTest sftest(const REAL* d, REAL* work, const int* depth, int n) {
  SfTest t;
  int k = 0;
  REAL sum = 0.0f;
  int dmax = 0;
  for (int i = 0; i < n; ++i) {
    dmax = depth[i] > dmax ? depth[i] : dmax;
    if (depth[i] > 0) {
      work[k++] = d[i];
      sum += d[i];
    }
  }
  if (k == 0) return t;
  t.umean = sum / static_cast<REAL>(k);
  // mfs sorts work, which is then refilled for the weighted pass.
  t.umedian = mfs(work, k).med;
  // dmax is positive here since some depth is, so sdmax is never 0; depth 4 with dmax 16 weighs
  // 0.5.
  const REAL sdmax = std::sqrt(static_cast<REAL>(dmax));
  k = 0;
  sum = 0.0f;
  for (int i = 0; i < n; ++i) {
    if (depth[i] <= 0) continue;
    const REAL h = std::sqrt(static_cast<REAL>(depth[i])) / sdmax * d[i];
    work[k++] = h;
    sum += h;
  }
  t.wmean = sum / static_cast<REAL>(k);
  t.wmedian = mfs(work, k).med;
  return t;
}

}  // namespace mvk
