/*
 * Pads a series at both ends with autoregressive forecasts: arpad takes off the mean, fits Burg
 * coefficients of order npad with memcof, lets extend forecast npad values each way from them,
 * then adds the mean back everywhere.
 */
#include "arpad.hpp"

#include <algorithm>

#include "matrix.hpp"
#include "orderstats.hpp"

namespace mvk {

double memcof(const REAL* x, int n, int m, std::vector<double>& cof) {
  cof.assign(static_cast<std::size_t>(std::max(m, 0)), 0.0);
  double pm = 0.0;
  for (int j = 0; j < n; ++j) pm += static_cast<double>(x[j]) * x[j];
  pm /= n;
  // wk1 and wk2 start as the series without its last and without its first value, the forward and
  // backward prediction errors of order 0.
  std::vector<double> wk1(static_cast<std::size_t>(std::max(n, 1))), wk2(wk1.size()),
      wkm(static_cast<std::size_t>(std::max(m, 1)));
  for (int j = 0; j < n - 1; ++j) {
    wk1[j] = x[j];
    wk2[j] = x[j + 1];
  }
  const Vec1<double> C(cof), K(wkm);
  for (int k = 1; k <= m; ++k) {
    double num = 0.0, den = 0.0;
    for (int j = 0; j < n - k; ++j) {
      num += wk1[j] * wk2[j];
      den += wk1[j] * wk1[j] + wk2[j] * wk2[j];
    }
    C(k) = den != 0.0 ? 2.0 * num / den : 0.0;
    pm *= 1.0 - C(k) * C(k);
    // Levinson update: the order k-1 coefficients, kept in K, are corrected with the new C(k); K
    // must stay the copy from before step k because C changes in place.
    for (int i = 1; i <= k - 1; ++i) C(i) = K(i) - C(k) * K(k - i);
    // The last order needs no copy and no error update.
    if (k == m) break;
    for (int i = 1; i <= k; ++i) K(i) = C(i);
    for (int j = 0; j < n - k - 1; ++j) {
      wk1[j] = wk1[j] - K(k) * wk2[j];
      wk2[j] = wk2[j + 1] - K(k) * wk1[j + 1];
    }
  }
  return pm;
}

void extend(REAL* y0, int n, int npad, const std::vector<double>& cof, int dir) {
  const Vec1<REAL> y(y0, n + 2 * npad);
  const int m = static_cast<int>(cof.size());
  const Vec1<const double> c(cof);
  for (int k = 1; k <= npad; ++k) {
    if (dir == 0 || dir == 1) {
      double s = 0.0;
      for (int j = 1; j <= m; ++j) s += c(j) * y[npad + n + k - j];
      y[npad + n + k] = static_cast<REAL>(s);
    }
    if (dir == 0 || dir == -1) {
      double s = 0.0;
      for (int j = 1; j <= m; ++j) s += c(j) * y[npad + 1 - k + j];
      y[npad + 1 - k] = static_cast<REAL>(s);
    }
  }
}

int arpad(const REAL* x, int n, std::vector<REAL>& y, int& npad) {
  // For example, n = 10 allows at most 6 forecast values at each end, so ny is 22.
  const int most = static_cast<int>(0.67f * static_cast<REAL>(n));
  npad = std::clamp(npad, 0, most);
  const int ny = n + 2 * npad;
  y.assign(static_cast<std::size_t>(ny), 0.0f);
  REAL mean = 0.0f, sd = 0.0f;
  mnsd(x, n, mean, sd);
  for (int i = 0; i < n; ++i) y[npad + i] = x[i] - mean;
  std::vector<double> cof;
  memcof(y.data() + npad, n, npad, cof);
  extend(y.data(), n, npad, cof, 0);
  for (int i = 0; i < ny; ++i) y[i] += mean;
  return ny;
}

}  // namespace mvk
