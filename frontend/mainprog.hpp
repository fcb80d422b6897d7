#pragma once
// The interactive main program: start-up, data-file loop, loading checks, termination.
#include "console.hpp"
#include "datamodel.hpp"
#include "textfile.hpp"

namespace mvk {

// Runs the whole interactive program; ends by throwing ProgramExit.
[[noreturn]] void run_interactive(Console& con, const Build& build);

// Start-up banner and the gap-filling warning box.
void write_banner(Console& con, const Build& build);
// Series of the data set with negative values in their own span: reported on the screen;
// returns the total count.
long long gap_test(Console& con, const SeriesData& d);
// "Normal termination" / "Abnormal termination" lines, the wait for RETURN and the stop.
[[noreturn]] void terminate_run(Console& con, const Build& build, bool normal);

// Sets PLPLOT_LIB for the plotting library (run as a static initialiser of the programs).
void PLPLOT_fonts();
void PLPLOT_FONTS();
void plplot_fonts();

}  // namespace mvk
