#include "orderstats.hpp"

#include <cmath>
#include <stdexcept>

#include "matrix.hpp"

namespace mvk {

void qcksrt(int n, REAL* x0) {
  if (n < 2) return;
  const Vec1<REAL> x(x0, n);
  constexpr int kInsertion = 7;
  // The shorter part is always sorted first, so the stack never holds more than
  // 2*log2(n) entries; 128 covers any int-sized vector.
  constexpr int kStack = 128;
  int stack[kStack + 1];
  int l = 1, r = n, k = 0;
  REAL fx = 0.0f;
  for (;;) {
    if (r - l < kInsertion) {
      for (int j = l + 1; j <= r; ++j) {
        REAL a = x[j];
        int i = j - 1;
        while (i >= 1 && x[i] > a) {
          x[i + 1] = x[i];
          --i;
        }
        x[i + 1] = a;
      }
      if (k == 0) return;
      r = stack[k];
      l = stack[k - 1];
      k -= 2;
      continue;
    }
    fx = std::fmod(fx * 211.0f + 1663.0f, 7875.0f);
    int q = static_cast<int>(fx * 0.00012698413f * static_cast<REAL>(r - l + 1) + static_cast<REAL>(l));
    if (q > r) q = r;
    if (q < l) q = l;
    REAL a = x[q];
    x[q] = x[l];
    int i = l, j = r;
    for (;;) {
      while (j > 0 && a < x[j]) --j;
      if (j <= i) {
        x[i] = a;
        break;
      }
      x[i] = x[j];
      ++i;
      while (i <= n && a > x[i]) ++i;
      if (j <= i) {
        x[j] = a;
        i = j;
        break;
      }
      x[j] = x[i];
      --j;
    }
    k += 2;
    if (k > kStack) throw std::logic_error("nstack must be made larger.");
    if (r - i >= i - l) {
      stack[k] = r;
      stack[k - 1] = i + 1;
      r = i - 1;
    } else {
      stack[k] = i - 1;
      stack[k - 1] = l;
      l = i + 1;
    }
  }
}

void mdian1(REAL* x, int n, REAL& med) {
  qcksrt(n, x);
  int h = n / 2;
  if (n % 2 == 1) med = x[h];
  else med = (x[h - 1] + x[h]) * 0.5f;
}

FiveNumbers mfs(REAL* x0, int n) {
  qcksrt(n, x0);
  const Vec1<const REAL> x(x0, n);
  FiveNumbers s;
  s.xmin = x(1);
  s.xmax = x(n);
  int h = n / 2;
  s.med = (x(n - h) + x(h + 1)) * 0.5f;
  int m = (n + 1) / 2;
  int q = m / 2;
  s.fourth_lo = (x(m - q) + x(q + 1)) * 0.5f;
  s.fourth_hi = (x(n - q) + x(n - m + q + 1)) * 0.5f;
  s.spread = s.fourth_hi - s.fourth_lo;
  return s;
}

void xmad(const REAL* x, int n, REAL centre, REAL& mad, std::vector<REAL>& work) {
  if (static_cast<int>(work.size()) < n) work.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) work[i] = std::fabs(x[i] - centre);
  qcksrt(n, work.data());
  int h = n / 2;
  if (n % 2 == 0) mad = (work[h] + work[h - 1]) * 0.5f;
  else mad = work[h];
}

void mnsd(const REAL* x, int n, REAL& mean, REAL& sd) {
  // With fewer than two values there is no spread to measure: report 0 rather than 0/0.
  if (n < 2) {
    mean = n == 1 ? x[0] : 0.0f;
    sd = 0.0f;
    return;
  }
  REAL sum = 0.0f;
  for (int i = 0; i < n; ++i) sum += x[i];
  mean = sum / static_cast<REAL>(n);
  REAL ss = 0.0f;
  for (int i = 0; i < n; ++i) {
    REAL d = x[i] - mean;
    ss += d * d;
  }
  sd = std::sqrt(ss / (static_cast<REAL>(n) + (-1.0f)));
}

}  // namespace mvk
