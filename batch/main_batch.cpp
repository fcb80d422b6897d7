// Morvakent_batch: the list-file program.
#include <iostream>

#include "batch.hpp"
#include "mainprog.hpp"

namespace {
// The plotting library must find its data before the first plot.
const bool plplot_lib_set = (mvk::PLPLOT_fonts(), true);
}  // namespace

int main() {
  mvk::Console con(std::cin, std::cout);
  try {
    mvk::run_batch(con, mvk::Build::batch_build());
  } catch (const mvk::ProgramExit& e) {
    std::cout.flush();
    return e.status;
  }
}
