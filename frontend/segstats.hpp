#pragma once
// Segment-length statistics of a data set: the five-number summary of the series lengths and
// how many series reach each of its values.
#include <string>

#include "console.hpp"
#include "datamodel.hpp"
#include "textfile.hpp"

namespace mvk {

// Statistics of series 1..ns, shown on the screen and in the run log under the given heading;
// the screen may show the heading in other letters (screen_heading, when not empty).
void segment_statistics(Console& con, OutFile& log, const SeriesData& d, const std::string& heading,
                        const std::string& screen_heading = "");

// Integer median of the segment lengths of series 1..ns (0 without series).
int median_segment_length(const SeriesData& d);

}  // namespace mvk
