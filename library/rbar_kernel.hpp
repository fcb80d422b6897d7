#pragma once
// The inner loop of the running RBAR's fast form: the correlations of a block of series with
// every later series of a window. Two forms give the same values bit for bit: eight-lane
// vectors with a clone for AVX2 (GCC or Clang on x86-64) and a plain loop (everywhere else,
// and wherever MVK_PLAIN_LOOPS is defined, as in the ThreadSanitizer build, which cannot
// start with the clones' resolvers).
#include "real.hpp"

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__) && !defined(MVK_PLAIN_LOOPS)
#define MVK_RBAR_LANES 1
#else
#define MVK_RBAR_LANES 0
#endif

namespace mvk::rbar_kernel {

inline constexpr int kLanes = 8;           // single-precision lanes of one vector
inline constexpr int kBlock = 4;           // series whose cross products are formed together
inline constexpr int kSpan = 2 * kLanes;   // later series formed together

// Correlations of series s0 .. s0+kBlock-1 with every later series t (t from the kSpan
// boundary at or below s0+1 up to mp): the cross products summed year by year into
// r[b * mp + t], then divided by sqrt(sxx * syy) as pearsn does. dev holds win rows of mp
// deviations from the window means (mp a multiple of kSpan, at least s0 + kBlock; padding
// columns 0), ss their sums of squares (padding 1).
void correlations_plain(const REAL* dev, const REAL* ss, int mp, int win, int s0, REAL* r);
#if MVK_RBAR_LANES
void correlations_lanes(const REAL* dev, const REAL* ss, int mp, int win, int s0, REAL* r);
#endif

// The form this build uses.
inline void correlations(const REAL* dev, const REAL* ss, int mp, int win, int s0, REAL* r) {
#if MVK_RBAR_LANES
  correlations_lanes(dev, ss, mp, win, s0, r);
#else
  correlations_plain(dev, ss, mp, win, s0, r);
#endif
}

}  // namespace mvk::rbar_kernel
