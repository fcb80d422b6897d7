#pragma once
// Help on the input layouts and the preview of the data file, reached from choice 0 of the
// input-format menu.
#include <istream>

#include "console.hpp"

namespace mvk {

// The help menu: an example screen of each input layout, or the preview. The data file is
// touched only by the preview.
void dathlp(Console& con, std::istream& unit);

// Lists the lines of the data file, five at a time under a column ruler. The file is rewound
// before and after.
void snoop(Console& con, std::istream& unit);

}  // namespace mvk
