/*
 * Blackman-Tukey spectrum: ftfreq checks the options, may prewhiten x in place and removes its
 * mean or a linear trend. It takes the lag 1..L autocovariances through ftauto_meanvar and
 * ftauto_acv, then cosine-transforms them and smooths the result with Hamming weights.
 */
#include "fourier.hpp"

#include <cmath>

namespace mvk {

void ftauto_meanvar(const REAL* x, int n, REAL& mean, REAL& var) {
  double s = 0.0;
  for (int i = 0; i < n; ++i) s += x[i];
  const double m = s / n;
  double ss = 0.0;
  for (int i = 0; i < n; ++i) {
    const double d = x[i] - m;
    ss += d * d;
  }
  mean = static_cast<REAL>(m);
  var = static_cast<REAL>(ss / n);
}

// Each lag sums n - k products but divides by n; ftfreq rescales the result to a divisor of n - k.
void ftauto_acv(const REAL* x, int n, int lagmax, REAL mean, REAL* acv) {
  for (int k = 1; k <= lagmax; ++k) {
    double s = 0.0;
    for (int j = 0; j < n - k; ++j)
      s += (static_cast<double>(x[j + k]) - mean) * (static_cast<double>(x[j]) - mean);
    acv[k - 1] = static_cast<REAL>(s / n);
  }
}

int ftfreq(std::vector<REAL>& x, const std::array<int, 6>& iopt, const std::array<REAL, 2>& dtfil,
           Spectrum& out) {
  constexpr double X23 = 0.23, X54 = 0.54, X46 = 0.46, XP5 = 0.5, X1S8 = 1.0 / 12.0;
  constexpr REAL PI = 3.1415927f;
  const int N = iopt[1];
  const int L = iopt[3];
  const bool prewhiten = iopt[4] != 0;
  const bool trend = iopt[5] != 0;
  const REAL dt = dtfil[0];
  const REAL c = dtfil[1];
  // Two series are not built; a lag count the series cannot carry is refused before any
  // division by N - k.
  if (iopt[0] != 0 || N < 4 || L >= N || L < 3 || static_cast<int>(x.size()) < N)
    return kSpecBadSize;
  if (!(dt > 0.0f) || (prewhiten && !(c > -1.0f && c < 1.0f))) return kSpecBadParam;

  // x(i) becomes x(i+1) - c x(i); x[i+1] is read before it is overwritten, x(1) is saved
  // beforehand, and the last value wraps round to c x(N) - x(1).
  if (prewhiten) {
    const REAL xn = x[N - 1], x1 = x[0];
    for (int i = 0; i < N - 1; ++i)
      x[i] = static_cast<REAL>(static_cast<double>(x[i + 1]) - static_cast<double>(c) * x[i]);
    x[N - 1] = static_cast<REAL>(static_cast<double>(c) * xn - x1);
  }
  Spectrum& s = out;
  s.stat.fill(0.0f);
  ftauto_meanvar(x.data(), N, s.stat[0], s.stat[1]);
  if (!trend) {
    for (int i = 0; i < N; ++i) x[i] -= s.stat[0];
  } else {
    // In the trend case the values stay uncentred, so this is the raw mean square; the mean and
    // trend parts are subtracted below.
    s.stat[1] = s.stat[1] + s.stat[0] * s.stat[0];
  }
  s.acv.assign(static_cast<std::size_t>(L), 0.0f);
  ftauto_acv(x.data(), N, L, 0.0f, s.acv.data());
  // Changes the divisor from N to N - k: N = 20, k = 5 multiplies by 20/15.
  for (int k = 1; k <= L; ++k)
    s.acv[k - 1] = static_cast<REAL>(s.acv[k - 1] * (static_cast<double>(N) / (N - k)));

  if (trend) {
    // The slope comes from the last m minus the first m values, each pair N - m steps apart: N =
    // 10 gives m = 4 and b = d / (dt * 6 * 4).
    const int m = (N + 2) / 3;
    double d = 0.0;
    for (int i = 1; i <= m; ++i) d += static_cast<double>(x[N - m + i - 1]) - x[i - 1];
    const double b = d / (static_cast<double>(dt) * (N - m) * m);
    const double mean = s.stat[0];
    const double dt2 = static_cast<double>(dt) * dt;
    s.stat[4] = static_cast<REAL>(b);
    // Also removes the ramp's own variance, b^2 (N dt)^2 / 12.
    s.stat[1] = static_cast<REAL>(s.stat[1] - mean * mean - b * b * N * N * dt2 * X1S8);
    for (int k = 1; k <= L; ++k) {
      const double f = (static_cast<double>(N - 2 * k) * N - 2.0 * k * k) * dt2 * b * b * X1S8;
      s.acv[k - 1] = static_cast<REAL>(s.acv[k - 1] - mean * mean - f);
    }
  }
  if (iopt[2] < 0) return kSpecOk;

  s.freq.assign(static_cast<std::size_t>(L) + 1, 0.0f);
  s.spec.assign(static_cast<std::size_t>(L) + 1, 0.0f);
  std::vector<double> raw(static_cast<std::size_t>(L) + 1);
  const double scale = 2.0 * static_cast<double>(dt) / static_cast<double>(PI);
  for (int j = 0; j <= L; ++j) {
    // Runs from 0 to 1/(2 dt): L = 10 and dt = 1 give 0.5 at j = 10.
    s.freq[j] = static_cast<REAL>(j) / (2.0f * static_cast<REAL>(L) * dt);
    const REAL w = PI * static_cast<REAL>(j) / static_cast<REAL>(L);
    double sum = XP5 * s.stat[1];
    for (int k = 1; k <= L - 1; ++k) sum += s.acv[k - 1] * static_cast<double>(std::cos(static_cast<REAL>(k) * w));
    // Lag L gets half weight, like lag 0; cos(L w) equals cos(j pi), which is +1 or -1.
    sum += XP5 * s.acv[L - 1] * static_cast<double>(std::cos(static_cast<REAL>(j) * PI));
    raw[j] = scale * sum;
  }
  // Hamming weights are 0.23, 0.54, 0.23; the end rows use 0.54 and 0.46 so the weights still sum
  // to 1.
  s.spec[0] = static_cast<REAL>(X54 * raw[0] + X46 * raw[1]);
  for (int j = 1; j <= L - 1; ++j) s.spec[j] = static_cast<REAL>(X23 * (raw[j - 1] + raw[j + 1]) + X54 * raw[j]);
  s.spec[L] = static_cast<REAL>(X46 * raw[L - 1] + X54 * raw[L]);
  if (prewhiten) {
    for (int j = 0; j <= L; ++j) {
      const REAL w = PI * static_cast<REAL>(j) / static_cast<REAL>(L);
      // Squared gain of the prewhitening filter at w; with |c| < 1 it stays positive.
      const double den = 1.0 - 2.0 * c * static_cast<double>(std::cos(w)) + static_cast<double>(c) * c;
      s.spec[j] = static_cast<REAL>(s.spec[j] / den);
    }
  }
  return kSpecOk;
}

}  // namespace mvk
