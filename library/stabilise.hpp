#pragma once
// Variance stabilisation of a chronology: its deviations from the mean are divided by a
// smooth curve of their absolute size, then the chronology's mean and standard deviation
// are restored.
#include <vector>

#include "console.hpp"
#include "real.hpp"
#include "spline.hpp"

namespace mvk {

// istab codes: 0 = none; 1 = age-dependent smoothing (stabit); >= 10 = a spline of that
// many years; <= -10 = a spline of |code| percent of the chronology length (stabit1).
inline constexpr int kStabNone = 0;
inline constexpr int kStabAgeDependent = 1;

// Work storage, owned by the caller: the spline's storage is reserved for the year capacity,
// the other vectors grow to the longest chronology stabilised.
struct StabWork {
  explicit StabWork(int maxyrs, bool batch = false);
  SplineWork spl;
  std::vector<REAL> x, w, sc, sel, orig;
  std::vector<int> stiff;
  std::vector<char> sign;  // '+' or '-' per year
};

// Age-dependent stabilisation of crn(1..n) with sample depth depth: crn is overwritten with
// the absolute deviations (pass a copy), curve receives their smooth, stab the stabilised
// chronology. False when a spline could not be fitted (curve holds its failure mark); stab
// then holds the chronology unchanged.
bool stabit(Console& con, StabWork& w, REAL* crn, REAL* curve, REAL* stab, const int* depth,
            int n);

// Stabilisation with a spline of fixed stiffness over the years with depth > 0 (stab of
// other years is not written). nspl: years (>= 10), or percent of n (<= -10), replaced by
// the years it gives. False when the spline could not be fitted; stab of the years with
// depth > 0 then holds the chronology unchanged.
bool stabit1(Console& con, StabWork& w, REAL* crn, REAL* curve, REAL* stab, const int* depth,
             int n, int& nspl);

// The end of a smooth that rises strictly over its last years is held at the value where
// the rise starts (a rise over the whole length holds everything at the first value).
void flatten_rising_end(REAL* curve, int n);

}  // namespace mvk
