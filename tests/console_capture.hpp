#pragma once
// A console whose output is kept for the test to compare and whose input is a given text.
#include <sstream>
#include <string>

#include "console.hpp"

struct CapturedConsole {
  explicit CapturedConsole(const std::string& input = "") : in(input) {}
  std::istringstream in;
  std::ostringstream out;
  mvk::Console con{in, out};
};
