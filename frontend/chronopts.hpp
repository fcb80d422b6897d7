#pragma once
// The chronology options dialogue: mean method, running RBAR window, additional spline
// stabilisation, convergence criterion and convergence tweaks.
#include "console.hpp"
#include "datamodel.hpp"
#include "textfile.hpp"

namespace mvk {

// Asks the five questions, sets the fixed engine flags, and logs the choices.
void chronology_options(Console& con, OutFile& log, RunOptions& opt);

}  // namespace mvk
