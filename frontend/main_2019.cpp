// Morvakent_2019: the interactive program.
#include "mainprog.hpp"

namespace {
// The plotting library must find its data before the first plot.
const bool plplot_lib_set = (mvk::PLPLOT_fonts(), true);
}  // namespace

int main() { return mvk::program_main(mvk::run_interactive, mvk::Build::interactive()); }
