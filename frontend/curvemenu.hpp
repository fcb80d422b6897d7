#pragma once
// The curve-fit option menus: the General Curve fit options with their sub-questions, the
// RCS curve fit options submenu, and the pith-offset question.
#include <vector>

#include "console.hpp"
#include "datamodel.hpp"
#include "textfile.hpp"

namespace mvk {

// Where the dialogue goes after the curve-fit menus.
enum class CurveFitNext {
  ChronologyOptions,  // the chronology options follow
  RunLoop,            // straight back to the run loop (the RCS submenu was answered)
};

// The curve-fit dialogue. From the main program it starts at the General menu; with
// rcs_redo (the engine asked for another RCS detrending, iopt set to -2) it starts at the
// RCS branch, which with iredo set leads into the RCS submenu. batch selects the batch build's
// texts and run-log lines.
CurveFitNext curve_fit_menus(Console& con, OutFile& log, SeriesData& d, RunOptions& opt,
                             Protocol& proto, bool rcs_redo = false, bool batch = false);

// The run-log lines of the curve-fit code in opt (the batch build heads them "AT THE
// BEGINNING" and says how the age-dependent spline ends).
void log_curve_fit(OutFile& log, const RunOptions& opt, bool batch = false);

// The pith-offset question; every answer leaves all maxser offsets 0 and ipith 0.
void pithy(Console& con, int maxser, Buffer<int>& pithoff, int& ipith);

}  // namespace mvk
