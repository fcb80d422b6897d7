#pragma once
// The one ending of every run of either program: whatever ends the run (its normal end, the
// user's "/" or Q, gaps, a library's fatal stop, an unreadable answer or the end of the input,
// out of memory, an error of the plotting library, a library's exit(), the batch's own endings)
// goes through end_run, which alone names failed result files, prints termination lines and
// gives the status.
#include <concepts>
#include <memory>
#include <type_traits>

#include "console.hpp"
#include "datamodel.hpp"
#include "textfile.hpp"

namespace mvk {

// What the ending of a run works with.
struct RunEnd {
  Console& con;
  const Build& build;
  OutFile& log;  // the run log, open while the data set in hand has one
};

// Ends the run as `how` says, in this order:
// 1. closes every result file still open but the run log and looks at how its writes and its
//    close went; the run log is written out and looked at;
// 2. names each failed result file once, in the run log while it can be written, then closes
//    the run log (the reason lines of an abnormal ending and its "Abnormal termination" line
//    go there too), and on the screen;
// 3. prints the ending's own lines and its termination lines, then waits for RETURN once
//    (unless it is the user's own stop);
// 4. returns the status: 1 when a result file failed, else the ending's own.
// Needs no memory, so that it also ends a run that has none left.
int end_run(const RunEnd& r, const ProgramExit& how) noexcept;

// The run a program makes, called with its run log: a reference to a callable that the caller
// keeps alive for the call (a lambda written in the call will do). Made without memory, unlike
// a std::function, so that no allocation comes before run_program's guard.
class RunStep {
 public:
  template <class F>
    requires(!std::same_as<std::remove_cvref_t<F>, RunStep> && std::invocable<F&, OutFile&>)
  RunStep(F&& f) noexcept
      : callable_(std::addressof(f)),
        call_([](const void* c, OutFile& log) {
          (*static_cast<std::remove_reference_t<F>*>(const_cast<void*>(c)))(log);
        }) {}
  void operator()(OutFile& log) const { call_(callable_, log); }

 private:
  const void* callable_;
  void (*call_)(const void*, OutFile&);
};

// A program's whole run on con: run(log) with the run log it creates, then end_run with the
// ending it came to (a normal end when run returns). The plotting library's module loader is
// set up first (hold_driver_loader); when that fails, the run ends there, as out of memory or
// as an error of the plotting library. While it runs, an error of the plotting library or an
// exit() that a library calls ends it through end_run too, and the process with the status;
// PLplot's own exit and abort handlers are back when it returns. Nothing before the guard
// allocates: an allocation that fails anywhere in the run ends it as out of memory. Returns the
// status.
int run_program(Console& con, const Build& build, RunStep run);

}  // namespace mvk
