#pragma once
// The standardisation engine: one object per program run, owned by the run loop. Each call of
// run() standardises the data set it is given (first detrending, standard chronology, and, as
// they are built, the signal-free iterations, RBAR phases and final chronologies) and says how
// it ended. Everything the engine keeps between calls (the first-pass values that restart calls
// use, the values carried from one iteration to the next) lives in its members.
#include <string>

#include "console.hpp"
#include "datamodel.hpp"
#include "plots.hpp"
#include "textfile.hpp"

namespace mvk {

// How a call of the engine ended.
enum class Outcome {
  Finished,          // the chronologies are filled in
  RestartRequested,  // proto.nrestart raised (1..10): rebuild the measurements and call again
  RedoRequested,     // proto.iredo set: the user wants another RCS detrending
};

// What the engine talks to: the console, the run log (open for the whole data set), the plots
// and the data-file name (source of every output file's base name).
struct EngineIo {
  Console& con;
  OutFile& log;
  Plotter& plot;
  std::string fname;
};

class Engine {
 public:
  // Capacities of the build; storage is reserved as a data set needs it, never written ahead.
  explicit Engine(const Build& build);

  // One call: reads and writes the data set (rwmat, indmat, the chronologies crnorig, crncopy
  // (interactive build only), crnsf, crnstab and depth), may change opt.iopt, opt.istab,
  // opt.nrbar, opt.ralpha, opt.rcwin, and proto.iredo and proto.nrestart.
  Outcome run(EngineIo& io, SeriesData& d, RunOptions& opt, Protocol& proto);

 private:
  Build build_;
};

}  // namespace mvk
