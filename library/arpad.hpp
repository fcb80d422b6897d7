#pragma once
// Autoregressive extension of a series at both ends (Burg's maximum-entropy coefficients).
#include <vector>

#include "console.hpp"
#include "real.hpp"

namespace mvk {

// Burg coefficients cof(1..m) of x (mean 0, n values); returns the mean square of the
// innovations. A step whose denominator is 0 (a series with no variation left) gives a
// coefficient of 0.
double memcof(const REAL* x, int n, int m, std::vector<double>& cof);

// y holds the series in positions npad+1 .. npad+n (1-based); values are forecast forwards
// (dir 0 or 1) and backwards (dir 0 or -1) for npad positions.
void extend(REAL* y, int n, int npad, const std::vector<double>& cof, int dir);

// y := x extended at each end by npad forecast values (npad reduced to 67% of n when
// larger); returns the length n + 2 npad.
int arpad(const REAL* x, int n, std::vector<REAL>& y, int& npad);

}  // namespace mvk
