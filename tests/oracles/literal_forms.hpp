#pragma once
// The literal forms of the mean chronology and the running RBAR: every cell of the matrix
// scanned in row order, every pair of series tried for every window, every year's values
// looked up on their own. They are slow and plain on purpose; the tests and benchmarks
// check the library's fast forms against them, value for value.
#include <ostream>

#include "console.hpp"
#include "rbar.hpp"
#include "robmean.hpp"

namespace oracle {

// robsum's results from a scan of the rows: each year's values in column order, estimated
// by biwgt, the weights' five numbers from a plain sort. The capacity is not checked.
void robsum_rowscan(mvk::Console& con, const mvk::RobsumIn& in, mvk::RobsumOut& out);

// runbar's results (window made odd, overlap bounded, seg, yrs, chron, the table) with each
// window's RBAR from rrbar over every pair of series and its values counted cell by cell;
// nothing is shown on the console.
bool runbar_allpairs(mvk::RunbarArgs& a, std::ostream& table);

}  // namespace oracle
