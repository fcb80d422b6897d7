#include "rbar_kernel.hpp"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace mvk::rbar_kernel {

// Each accumulator takes the products year by year in the order pearsn sums them; with
// contraction off every product and sum is rounded as pearsn rounds it.
void correlations_plain(const REAL* dev, const REAL* ss, int mp, int win, int s0, REAL* r) {
  const int t0 = (s0 + 1) / kSpan * kSpan;
  for (int t = t0; t < mp; t += kSpan) {
    REAL acc[kBlock][kSpan] = {};
    const REAL* row = dev;
    for (int k = 0; k < win; ++k, row += mp)
      for (int b = 0; b < kBlock; ++b)
        for (int l = 0; l < kSpan; ++l) acc[b][l] += row[s0 + b] * row[t + l];
    for (int b = 0; b < kBlock; ++b)
      for (int l = 0; l < kSpan; ++l)
        r[static_cast<std::size_t>(b) * mp + t + l] = acc[b][l] / std::sqrt(ss[s0 + b] * ss[t + l]);
  }
}

#if MVK_RBAR_LANES

namespace {
// Eight single-precision lanes; each lane's arithmetic is ordinary IEEE float arithmetic
// (no fused multiply-add: the build turns contraction off), so a lane's sum is bit for bit
// the scalar sum taken in the same order, whichever instruction set runs it.
typedef float Lanes __attribute__((vector_size(32)));
static_assert(sizeof(Lanes) == kLanes * sizeof(REAL));
}  // namespace

// The eight accumulators are named so that they stay in registers; a scalar operand is taken
// for every lane. No vector crosses a function boundary here: the clones for different
// instruction sets pass vectors differently.
__attribute__((target_clones("avx2", "default")))
void correlations_lanes(const REAL* dev, const REAL* ss, int mp, int win, int s0, REAL* r) {
  const int t0 = (s0 + 1) / kSpan * kSpan;
  for (int t = t0; t < mp; t += kSpan) {
    Lanes a00 = {}, a01 = {}, a10 = {}, a11 = {}, a20 = {}, a21 = {}, a30 = {}, a31 = {};
    const REAL* row = dev;
    for (int k = 0; k < win; ++k, row += mp) {
      Lanes y0, y1;
      std::memcpy(&y0, row + t, sizeof y0);
      std::memcpy(&y1, row + t + kLanes, sizeof y1);
      const REAL x0 = row[s0], x1 = row[s0 + 1], x2 = row[s0 + 2], x3 = row[s0 + 3];
      a00 += x0 * y0;
      a01 += x0 * y1;
      a10 += x1 * y0;
      a11 += x1 * y1;
      a20 += x2 * y0;
      a21 += x2 * y1;
      a30 += x3 * y0;
      a31 += x3 * y1;
    }
    const Lanes acc[kBlock][2] = {{a00, a01}, {a10, a11}, {a20, a21}, {a30, a31}};
    for (int c = 0; c < 2; ++c) {
      Lanes syy;
      std::memcpy(&syy, ss + t + c * kLanes, sizeof syy);
      for (int b = 0; b < kBlock; ++b) {
        const Lanes q = ss[s0 + b] * syy;
        Lanes root;
        for (int l = 0; l < kLanes; ++l) root[l] = std::sqrt(q[l]);
        const Lanes cr = acc[b][c] / root;
        std::memcpy(r + static_cast<std::size_t>(b) * mp + t + c * kLanes, &cr, sizeof cr);
      }
    }
  }
}

#endif

}  // namespace mvk::rbar_kernel
