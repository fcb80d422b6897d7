#include "axisscale.hpp"

#include <cmath>
#include <cstddef>

namespace mvk {

int scale(REAL fmn, REAL fmx, int n, REAL& valmin, REAL& step, REAL& valmax) {
  static constexpr REAL kUnit[11] = {1.0f, 1.2f, 1.6f, 2.0f, 2.5f, 3.0f,
                                     4.0f, 5.0f, 6.0f, 8.0f, 10.0f};
  constexpr REAL kTol = 5.0e-6f;
  constexpr REAL kBias = 1.0e-4f;
  // A range that is not finite has no marks (the step search below would never end).
  if (!std::isfinite(fmn) || !std::isfinite(fmx) || fmx < fmn || n <= 1) return 1;
  const REAL rn = static_cast<REAL>(n - 1);
  REAL x = std::fabs(fmx);
  if (x == 0.0f) x = 1.0f;
  // All values effectively equal: widen the range to reach 0 (or 1).
  if ((fmx - fmn) / x <= kTol) {
    if (fmx < 0.0f) fmx = 0.0f;
    else if (fmx == 0.0f) fmx = 1.0f;
    else fmn = 0.0f;
  }
  REAL st = (fmx - fmn) / rn;
  REAL s = st;
  while (s < 1.0f) s *= 10.0f;
  while (s >= 10.0f) s /= 10.0f;
  x = s - kBias;
  int i = 0;
  while (i < 10 && x > kUnit[i]) ++i;
  st = st * kUnit[i] / s;
  const REAL range = st * rn;
  x = 0.5f * (1.0f + (fmn + fmx - range) / st);
  int j = static_cast<int>(x - kBias);
  if (x < 0.0f) --j;
  REAL lo = st * static_cast<REAL>(j);
  if (fmn >= 0.0f && range >= fmx) lo = 0.0f;
  REAL hi = lo + range;
  if (!(fmx > 0.0f || range < -fmn)) {
    hi = 0.0f;
    lo = -range;
  }
  valmin = lo;
  step = st;
  valmax = hi;
  return 0;
}

namespace {

struct TickRow {
  REAL upto, tick;
  int nsub;
};

// The first row whose bound the range does not pass sets the step and the minor count; past
// the table the axis falls back on scale, which replaces its limits.
template <std::size_t N>
void tick_from_table(const TickRow (&rows)[N], REAL range, AxisTicks a) {
  for (const TickRow& row : rows) {
    if (range <= row.upto) {
      a.tick = row.tick;
      a.nsub = row.nsub;
      return;
    }
  }
  scale(a.min, a.max, 10, a.min, a.tick, a.max);
  a.nsub = 5;
}

constexpr TickRow kXRows[] = {{0.1f, 0.02f, 5},     {1.0f, 0.1f, 10},    {25.0f, 5.0f, 51},
                              {50.0f, 10.0f, 10},   {100.0f, 20.0f, 5},  {200.0f, 20.0f, 10},
                              {500.0f, 50.0f, 5},   {1000.0f, 100.0f, 10}, {2000.0f, 250.0f, 5}};
constexpr TickRow kYRows[] = {{2.0f, 0.5f, 4},  {4.0f, 1.0f, 4},   {10.0f, 2.0f, 4},
                              {50.0f, 5.0f, 5}, {100.0f, 10.0f, 2}, {500.0f, 100.0f, 5}};

}  // namespace

void ticit_x(AxisTicks a) { tick_from_table(kXRows, std::fabs(a.max - a.min), a); }

void ticit_y(AxisTicks a) {
  // Raise the maximum to the next half or whole unit of its decade (1, 10 or 100).
  REAL m = a.max;
  const REAL d = m < 10.0f ? 1.0f : (m < 100.0f ? 10.0f : 100.0f);
  const REAL r = std::fmod(m, d);
  if (r <= 0.5f * d) m = m + (0.5f * d - r);
  else m = m + (d - r);
  a.max = m;
  tick_from_table(kYRows, a.max - a.min, a);
}

void ticit(PlotStyle& st) {
  ticit_x({st.xmin, st.xmax, st.xtick, st.nxsub});
  ticit_y({st.ymin, st.ymax, st.ytick, st.nysub});
  ticit_y({st.zmin, st.zmax, st.ztick, st.nzsub});
}

}  // namespace mvk
