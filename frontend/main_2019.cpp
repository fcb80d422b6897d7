// Morvakent_2019: the interactive program.
#include <iostream>

#include "mainprog.hpp"

namespace {
// The plotting library must find its data before the first plot.
const bool plplot_lib_set = (mvk::PLPLOT_fonts(), true);
}  // namespace

int main() {
  mvk::Console con(std::cin, std::cout);
  try {
    mvk::run_interactive(con, mvk::Build::interactive());
  } catch (const mvk::ProgramExit& e) {
    std::cout.flush();
    return e.status;
  }
}
