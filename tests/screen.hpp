#pragma once
// A console whose input is a fixed script and whose output is collected, for checking the
// messages of library routines.
#include <sstream>
#include <string>

#include "console.hpp"

namespace testscreen {

struct Screen {
  explicit Screen(const std::string& input = "") : in(input) {}
  std::istringstream in;
  std::ostringstream out;
  mvk::Console con{in, out};
};

}  // namespace testscreen
