#pragma once
// The batch program: every data file named in a list file goes through the steps of an
// interactive run, with the first data set's index kind and chronology options kept for the
// rest, another curve fit offered before a data set's chronologies are written, its curve fit
// optionally carried over to the next data set, and every chronology appended to the four
// summary chronology files.
#include "console.hpp"
#include "datamodel.hpp"
#include "run_loop.hpp"
#include "textfile.hpp"

namespace mvk {

// The whole batch with the program's engine, log the run log each data set creates anew, up to
// its normal end (a batch that ends otherwise throws ProgramExit or std::bad_alloc);
// run_program ends it.
void run_batch(Console& con, const Build& build, OutFile& log);
// The same with the given engine pass (tests drive the batch with an engine of their own).
void run_batch(Console& con, const Build& build, OutFile& log, const EnginePass& pass);

}  // namespace mvk
