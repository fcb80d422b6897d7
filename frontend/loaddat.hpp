#pragma once
// Input-format menu and the readers of every input layout.
#include <fstream>
#include <string>

#include "console.hpp"
#include "datamodel.hpp"

namespace mvk {

// Shows the input-format menu and reads the open data file into d (rwmat, iyrs, serid, ns,
// title). Returns the error flag: 0 when the series were read, 1 when a reader failed.
int loaddat(Console& con, const Build& build, SeriesData& d, std::ifstream& unit,
            const std::string& fname);

}  // namespace mvk
