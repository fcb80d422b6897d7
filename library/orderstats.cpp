#include "orderstats.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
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

namespace {

// Unsigned key of a float whose order is the order of the values (-0 just below +0).
std::uint32_t sort_key(REAL v) {
  std::uint32_t k;
  std::memcpy(&k, &v, sizeof k);
  return k & 0x80000000u ? ~k : k | 0x80000000u;
}

REAL from_key(std::uint32_t k) {
  k = k & 0x80000000u ? k & 0x7fffffffu : ~k;
  REAL v;
  std::memcpy(&v, &k, sizeof v);
  return v;
}

}  // namespace

void radix_sort(REAL* x, REAL* work, int n) {
  constexpr int kSmall = 48;  // shorter vectors go to std::sort
  if (n < kSmall) {
    std::sort(x, x + n);
    return;
  }
  static_assert(sizeof(REAL) == sizeof(std::uint32_t));
  int count[4][256] = {};
  for (int i = 0; i < n; ++i) {
    const std::uint32_t k = sort_key(x[i]);
    std::memcpy(x + i, &k, sizeof k);
    for (int b = 0; b < 4; ++b) ++count[b][(k >> (8 * b)) & 0xffu];
  }
  REAL* src = x;
  REAL* dst = work;
  for (int b = 0; b < 4; ++b) {
    std::uint32_t k0;
    std::memcpy(&k0, src, sizeof k0);
    int* c = count[b];
    if (c[(k0 >> (8 * b)) & 0xffu] == n) continue;  // one value of this byte: already in order
    int pos = 0;
    for (int d = 0; d < 256; ++d) {
      const int m = c[d];
      c[d] = pos;
      pos += m;
    }
    for (int i = 0; i < n; ++i) {
      std::uint32_t k;
      std::memcpy(&k, src + i, sizeof k);
      std::memcpy(dst + c[(k >> (8 * b)) & 0xffu]++, &k, sizeof k);
    }
    std::swap(src, dst);
  }
  for (int i = 0; i < n; ++i) {
    std::uint32_t k;
    std::memcpy(&k, src + i, sizeof k);
    x[i] = from_key(k);
  }
}

void mdian1(REAL* x, int n, REAL& med) {
  // No values have no median: the undefined-statistic mark, and nothing is read.
  if (n < 1) {
    med = kUndefStat;
    return;
  }
  qcksrt(n, x);
  int h = n / 2;
  if (n % 2 == 1) med = x[h];
  else med = (x[h - 1] + x[h]) * 0.5f;
}

FiveNumbers mfs(REAL* x0, int n) {
  qcksrt(n, x0);
  return mfs_sorted(x0, n);
}

FiveNumbers mfs_sorted(const REAL* x0, int n) {
  const Vec1<const REAL> x(x0, n);
  return mfs_at(n, [&](int p) { return x(p); });
}

void xmad(const REAL* x, int n, REAL centre, REAL& mad, std::vector<REAL>& work) {
  // No values have no deviation: the undefined-statistic mark (a MAD is never negative).
  if (n < 1) {
    mad = kUndefStat;
    return;
  }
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
