#pragma once
// Helpers the plot routines share: point buffers, limit scans, blank texts.
#include <algorithm>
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

// lo and hi widened to the n values that are not the missing value.
inline void widen(REAL& lo, REAL& hi, const REAL* v, int n, REAL missing) {
  for (int i = 0; i < n; ++i) {
    if (v[i] == missing) continue;
    lo = std::min(lo, v[i]);
    hi = std::max(hi, v[i]);
  }
}

// lo and hi widened to all n values.
inline void widen(REAL& lo, REAL& hi, const REAL* v, int n) {
  for (int i = 0; i < n; ++i) {
    lo = std::min(lo, v[i]);
    hi = std::max(hi, v[i]);
  }
}

inline bool is_blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace mvk
