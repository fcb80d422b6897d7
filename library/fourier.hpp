#pragma once
// Blackman-Tukey power spectrum of one series: autocovariances up to a maximum lag, their
// cosine transform and a Hamming window across frequencies.
#include <array>
#include <vector>

#include "real.hpp"

namespace mvk {

// Error codes of ftfreq.
inline constexpr int kSpecOk = 0;
inline constexpr int kSpecBadSize = 129;  // N < 4, L >= N, L < 3, or two series asked for
inline constexpr int kSpecBadParam = 130;  // sampling interval <= 0, prewhitening |c| >= 1

// Options: [0] 0 = one series (the only mode built); [1] N, the number of values;
// [2] < 0 = autocovariances only; [3] L, the maximum lag; [4] non-zero = prewhiten with
// dtfil[1]; [5] 0 = remove the mean, non-zero = remove a linear trend.
struct Spectrum {
  std::array<REAL, 5> stat{};  // mean, variance, -, -, slope of the trend
  std::vector<REAL> acv;       // lags 1..L
  std::vector<REAL> freq;      // L + 1 frequencies, cycles per sampling interval
  std::vector<REAL> spec;      // L + 1 estimates
};

// x holds N values and is changed in place (centred on its mean when iopt[5] = 0, or
// prewhitened). On an error nothing is computed and out keeps its contents. x.size() must
// be at least N.
int ftfreq(std::vector<REAL>& x, const std::array<int, 6>& iopt, const std::array<REAL, 2>& dtfil,
           Spectrum& out);

// Mean and variance (divisor n) in double precision.
void ftauto_meanvar(const REAL* x, int n, REAL& mean, REAL& var);
// Lag products about `mean` divided by n, lags 1..lagmax, in double precision.
void ftauto_acv(const REAL* x, int n, int lagmax, REAL mean, REAL* acv);

}  // namespace mvk
