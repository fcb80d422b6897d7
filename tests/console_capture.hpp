#pragma once
// The console every in-process test talks through: its input is a given script, its output
// is kept for the test to compare. drive() runs one step on a fresh one and records whether
// the step ended the program.
#include <sstream>
#include <string>

#include "console.hpp"

struct CapturedConsole {
  explicit CapturedConsole(const std::string& input = "") : in(input) {}
  std::istringstream in;
  std::ostringstream out;
  mvk::Console con{in, out};
  std::string text() const { return out.str(); }
};

// What a step printed and how it ended.
struct Drive {
  std::string out;
  bool stopped = false;  // ended the program
  int status = -1;       // its exit status when it did
};

template <class F>
Drive drive(const std::string& input, F&& step) {
  CapturedConsole c(input);
  Drive r;
  try {
    step(c.con);
  } catch (const mvk::ProgramExit& e) {
    r.stopped = true;
    r.status = e.status;
  }
  r.out = c.text();
  return r;
}
