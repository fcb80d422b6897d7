#pragma once
// The tests' access to the storage of the spline's band factor: filled with poison, to check
// that a fit factors before it reads and stays within its rows.
#include "poison.hpp"
#include "spline.hpp"

namespace mvk {

struct SplineFactorProbe {
  static void poison(SplineFactor& f) { poison::all(f.band_, f.par_); }
};

}  // namespace mvk
