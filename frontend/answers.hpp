#pragma once
// Reading the typed answers of the option dialogue: integer answers with a default (read
// through intfrm) and free-form numbers.
#include <string>

#include "console.hpp"
#include "real.hpp"

namespace mvk {

// First character of an answer line; a blank for an empty line.
char first_char(const std::string& line);

// A one-character answer with a default: a wholly blank line takes the default, otherwise
// the first character typed (leading blanks passed over); "/" ends the program.
char ask_char_default(Console& con, char dflt);

// One line read into the 10-character answer. A "/" as its first character ends the
// program; a wholly blank answer takes the default (an answer with leading blanks is read as
// typed); the result is read as an integer with the format intfrm builds.
// False when it does not read as an integer.
bool ask_int_default(Console& con, const std::string& dflt, int& v);

// Outcome of a free-form read.
enum class FreeRead { Ok, Bad, Slash };

// A free-form number (items separated by blanks or commas, the first one taken): empty lines
// are passed over and the number is taken from the next line; a "/" before any item gives
// Slash; a first item that is null or not a number gives Bad.
FreeRead read_free_int(Console& con, int& v);
FreeRead read_free_real(Console& con, REAL& v);

// As read_free_int, but a "/" ends the program at once without a message (the parameter
// questions of the main dialogue).
FreeRead ask_free_int(Console& con, int& v);

}  // namespace mvk
