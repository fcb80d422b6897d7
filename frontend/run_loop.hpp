#pragma once
// The driver's side of the engine protocol: each pass rebuilds the measurements from the
// censored copy (plus the restart constant), applies the power transform when chosen, writes
// the pass's messages and calls the engine; a restart request calls again, a redo request goes
// back through the RCS submenu first. After the last call the user's curve-fit code and the
// first-pass chronology that the output files use are put back.
#include <functional>
#include <string>

#include "chronopts.hpp"
#include "console.hpp"
#include "datamodel.hpp"
#include "engine.hpp"
#include "plots.hpp"
#include "textfile.hpp"

namespace mvk {

// One engine call as the loop makes it: the program passes its Engine's run.
using EnginePass = std::function<Outcome(EngineIo&, SeriesData&, RunOptions&, Protocol&)>;

// What the loop talks to besides the data: the build, the console, the run log (open for the
// data set), the plots, the data-file name, and the rules of the chronology options asked
// again when the user starts over from the RCS submenu.
struct RunLoopIo {
  const Build& build;
  Console& con;
  OutFile& log;
  Plotter& plot;
  std::string fname;
  ChronologyRules chron{};
};

// Runs the engine on the data set until it has finished (no restart or redo request).
void run_loop(RunLoopIo& io, SeriesData& d, RunOptions& opt, Protocol& proto,
              const EnginePass& call);

// The passes of run_loop with the program's Engine.
void run_loop(RunLoopIo& io, SeriesData& d, RunOptions& opt, Protocol& proto, Engine& engine);

}  // namespace mvk
