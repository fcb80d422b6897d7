#pragma once
// Input-format menu and the readers of every input layout.
#include <istream>
#include <string>
#include <vector>

#include "console.hpp"
#include "datamodel.hpp"

namespace mvk {

// The lines of the error messages a reader showed when it stopped at a series, blank lines
// included, in the order shown.
using ReaderErrors = std::vector<std::string>;

// Shows the input-format menu and reads the open data file into d (rwmat, iyrs, serid, ns,
// title). Returns the error flag: 0 when the series were read (or the user left the menu
// with an answer that is not a number), 1 when a reader failed. "Q" ends the program.
// The file must be seekable: the preview rewinds it.
// A reader that refuses a series keeps the series before it: ns counts them and entry ns+1 of
// iyrs holds their span, never more than maxyrs years. Its error lines are also added to
// *errors when errors is given.
int loaddat(Console& con, const Build& build, SeriesData& d, std::istream& unit,
            const std::string& fname, ReaderErrors* errors = nullptr);

// The decadal reader of menu choices 1 (ring widths) and 2 (indices), called by loaddat:
// series after series through trrw until the end of the file. It sets d.ns, serid, iyrs,
// rwmat and title and returns the error flag (0 = read, 1 = failed).
int read_decadal(Console& con, SeriesData& d, std::istream& unit, int choice, ReaderErrors* errors);

// The column readers, called by loaddat after the header lines have been skipped. They set
// d.ns, serid, iyrs and rwmat and return the success flag (1 = read, 0 = failed).
int rd1col(Console& con, SeriesData& d, std::istream& unit, ReaderErrors* errors = nullptr);
int rdmcol(Console& con, SeriesData& d, std::istream& unit, ReaderErrors* errors = nullptr);

}  // namespace mvk
