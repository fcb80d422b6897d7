#pragma once
// The console every in-process test talks through: its input is a given script, its output
// is kept for the test to compare. drive() runs one step on a fresh one and records whether
// the step ended the program.
#include <sstream>
#include <string>
#include <vector>

#include "console.hpp"
#include "ending.hpp"

struct CapturedConsole {
  explicit CapturedConsole(const std::string& input = "") : in(input) {}
  std::istringstream in;
  std::ostringstream out;
  mvk::Console con{in, out};
  std::string text() const { return out.str(); }
};

// The lines an ending is to print (ProgramExit::lines), each with its line end: what a step
// that ended the run says, printed by the run's ending.
inline std::string ending_text(const mvk::ProgramExit& e) {
  std::string s;
  for (const std::string& l : e.lines) s += l + "\n";
  return s;
}

// The lines of the ending a step must come to, as ending_text gives them, its status first
// ("status 1\n..."); "no stop" when the step went on.
template <class F>
std::string stop_text(F&& step) {
  try {
    step();
  } catch (const mvk::ProgramExit& e) {
    return "status " + std::to_string(e.status()) + "\n" + ending_text(e);
  }
  return "no stop";
}

// What a step printed and how it ended.
struct Drive {
  std::string out;
  bool stopped = false;  // ended the program
  int status = -1;       // its exit status when it did
  std::string ending;  // the lines its ending is to print, when it ended the program
};

template <class F>
Drive drive(const std::string& input, F&& step) {
  CapturedConsole c(input);
  Drive r;
  try {
    step(c.con);
  } catch (const mvk::ProgramExit& e) {
    r.stopped = true;
    r.status = e.status();
    r.ending = ending_text(e);
  }
  r.out = c.text();
  return r;
}

// A step run as a program's whole run on a fresh console (mvk::run_program with the given
// build): what it printed, the ending's lines included, and the status the ending gave.
template <class F>
Drive run_whole(const std::string& input, F&& step, const mvk::Build& build = mvk::Build::interactive()) {
  CapturedConsole c(input);
  Drive r;
  r.status = mvk::run_program(c.con, build, [&](mvk::OutFile& log) { step(c.con, log); });
  r.stopped = true;
  r.out = c.text();
  return r;
}
