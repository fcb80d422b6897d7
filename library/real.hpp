#pragma once
// Basic numeric types and the missing-value markers shared by every subsystem.

namespace mvk {

using REAL = float;  // single-precision measurement and index values

inline constexpr REAL kEmpty = -999.0f;        // empty cell of a data matrix, missing plot value
inline constexpr REAL kNoLine = -999.9f;       // first value of an optional plot line: not drawn
inline constexpr REAL kFailNegExp = -999.0f;   // negative exponential fit failed
inline constexpr REAL kFailFewValues = -9998.0f;  // spline: fewer than 4 values
inline constexpr REAL kFailNotPosDef = -9999.0f;  // spline: band matrix not positive definite
inline constexpr REAL kUndefStat = -99.0f;     // undefined statistic
inline constexpr REAL kUndefStat9 = -99.9f;    // undefined statistic (RBAR columns)

}  // namespace mvk
