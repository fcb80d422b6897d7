#pragma once
// The additional spline stabilisation menu. The chronology options dialogue asks it before a
// run; the engine asks it again when the user is not happy with a stabilisation.
#include "console.hpp"

namespace mvk {

// Where the menu is asked: the two differ in the default code (marked "<>" on its line) and
// in how a blank first column reads.
enum class StabMenuAt {
  Options,  // default 1; only a wholly blank answer takes it, leading blanks are read as typed
  Engine,   // default 0; a blank first column alone becomes "0", so " 15" reads 15
};

// Shows the menu until an istab code is accepted (0, 1, >= 10 or <= -10) and returns it.
// A "/" in column 1 ends the program; an answer that does not read as an integer, or a code
// from 2 to 9 or from -9 to -1, shows the menu again without a message.
int ask_stabilisation(Console& con, StabMenuAt at);

}  // namespace mvk
