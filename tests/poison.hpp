#pragma once
// Storage filled with values no routine may use, for checking that a routine run inside
// storage reserved for a large capacity writes before it reads and stays within its data
// set: not-a-number for reals, the smallest integer for integers.
#include <algorithm>
#include <limits>
#include <type_traits>

namespace poison {

template <typename T>
T bad() {
  if constexpr (std::is_floating_point_v<T>) return std::numeric_limits<T>::quiet_NaN();
  else return std::numeric_limits<T>::min();
}

// Every element of a buffer or vector.
template <typename Buf>
void fill(Buf& b) {
  using T = std::remove_cvref_t<decltype(*b.begin())>;
  std::fill(b.begin(), b.end(), bad<T>());
}

template <typename... Bufs>
void all(Bufs&... b) {
  (fill(b), ...);
}

// True when a real value is the poison (not-a-number) still.
template <typename T>
bool untouched(T v) {
  return v != v;
}

}  // namespace poison
