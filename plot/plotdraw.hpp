#pragma once
// Helpers the plot routines share: point buffers, limit scans, blank texts.
#include <plplot.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "plots.hpp"

namespace mvk {

// A count of points within the capacity of one drawn line.
inline int capped(int n) { return std::clamp(n, 0, kPlotPoints); }

// The years first .. first + n - 1 in a point buffer.
inline const double* years(Buffer<double>& buf, int first, int n) {
  for (int i = 0; i < n; ++i) buf[static_cast<std::size_t>(i)] = static_cast<double>(first + i);
  return buf.data();
}

// n values in a point buffer.
inline const double* values(Buffer<double>& buf, const REAL* v, int n) {
  for (int i = 0; i < n; ++i) buf[static_cast<std::size_t>(i)] = v[i];
  return buf.data();
}

// Infinite and not-a-number values are left out of every axis range and not drawn: an axis
// scaled to them would never find its ticks.
inline bool plottable(double v) { return std::isfinite(v); }

// lo and hi widened to the n values that are not the missing value.
inline void widen(REAL& lo, REAL& hi, const REAL* v, int n, REAL missing) {
  for (int i = 0; i < n; ++i) {
    if (v[i] == missing || !plottable(v[i])) continue;
    lo = std::min(lo, v[i]);
    hi = std::max(hi, v[i]);
  }
}

// lo and hi widened to all n values.
inline void widen(REAL& lo, REAL& hi, const REAL* v, int n) {
  for (int i = 0; i < n; ++i) {
    if (!plottable(v[i])) continue;
    lo = std::min(lo, v[i]);
    hi = std::max(hi, v[i]);
  }
}

// A line through n points, broken where a point is not plottable.
inline void draw_line(int n, const double* x, const double* y) {
  int start = 0;
  for (int i = 0; i <= n; ++i) {
    if (i < n && plottable(x[i]) && plottable(y[i])) continue;
    if (i - start >= 2) plline(i - start, x + start, y + start);
    start = i + 1;
  }
}

// The plottable points of n as symbols of the given code.
inline void draw_points(int n, const double* x, const double* y, int code) {
  for (int i = 0; i < n; ++i)
    if (plottable(x[i]) && plottable(y[i])) plpoin(1, x + i, y + i, code);
}

inline bool is_blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace mvk
