#pragma once
// The chronology options dialogue: mean method, running RBAR window, additional spline
// stabilisation, convergence criterion and convergence tweaks.
#include "console.hpp"
#include "datamodel.hpp"
#include "textfile.hpp"

namespace mvk {

// How the batch build asks the options: questions 1 to 4 for its first data set only (later
// data sets keep the first one's mean and window and get the default criterion), never the
// convergence tweaks (always used), an inadmissible mean choice ends the batch, and the run
// log of every data set gets the mean, window, stabilisation and tweak lines.
struct ChronologyRules {
  const Build* batch = nullptr;  // the batch build, or none for the interactive rules
  bool first_data_set = true;
};

// Asks the five questions, sets the fixed engine flags, and logs the choices.
void chronology_options(Console& con, OutFile& log, RunOptions& opt,
                        const ChronologyRules& rules = {});

}  // namespace mvk
