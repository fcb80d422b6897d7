/*
 * Summarizes the series lengths of a data set (the year counts in iyrs column 3) with the
 * five-number summary from mfs. The summary is cut to integers, and the number of series reaching
 * each value is counted. Both are written on the screen and in the run log. mfs sorts its input,
 * so both functions hand it a copy of the lengths.
 */
#include "segstats.hpp"

#include <vector>

#include "fmtio.hpp"
#include "orderstats.hpp"

namespace mvk {

namespace {

// Lengths of series 1..ns, in a vector of their own (mfs sorts what it is given).
std::vector<REAL> series_lengths(const SeriesData& d) {
  std::vector<REAL> len(static_cast<std::size_t>(d.ns));
  // A copy keeps mfs's sorting away from iyrs.
  for (int k = 1; k <= d.ns; ++k) len[static_cast<std::size_t>(k - 1)] = static_cast<REAL>(d.iyrs(k, 3));
  return len;
}

}  // namespace

void segment_statistics(Console& con, OutFile& log, const SeriesData& d, const std::string& heading,
                        const std::string& screen_heading) {
  std::vector<REAL> len = series_lengths(d);
  const FiveNumbers s = mfs(len.data(), d.ns);
  // The conversion cuts toward zero: a median of 45.5 becomes 45.
  const int segstat[5] = {static_cast<int>(s.xmin), static_cast<int>(s.fourth_lo),
                          static_cast<int>(s.med), static_cast<int>(s.fourth_hi),
                          static_cast<int>(s.xmax)};
  int segcnt[5] = {0, 0, 0, 0, 0};
  for (int k = 1; k <= d.ns; ++k) {
    int n = d.iyrs(k, 3);
    // The MIN and MAX columns count series equal to the extreme, and the other three count series
    // at least that long. For example, lengths 10, 20 and 30 count 1 at MIN, 2 at MED and 1 at
    // MAX.
    if (n == segstat[0]) ++segcnt[0];
    if (n >= segstat[1]) ++segcnt[1];
    if (n >= segstat[2]) ++segcnt[2];
    if (n >= segstat[3]) ++segcnt[3];
    if (n == segstat[4]) ++segcnt[4];
  }
  auto row = [](const std::string& label, const int* v) {
    std::string s = fmt::tab(label, 30);
    for (int i = 0; i < 5; ++i) s += fmt::I(v[i], 6);
    return s;
  };
  const std::string columns = "   MIN   25%   MED   75%   MAX";
  const std::string head = fmt::tab(" " + heading, 30) + columns;
  con.blank();
  con.put(screen_heading.empty() ? head : fmt::tab(" " + screen_heading, 30) + columns);
  con.put(row(" Segment length statistics:", segstat));
  con.put(row(" Series .ge. segment length:", segcnt));
  log.blank();
  log.put(head);
  log.put(row(" SEGMENT LENGTH STATISTICS:", segstat));
  log.put(row(" SERIES .GE. SEGMENT LENGTH:", segcnt));
}

int median_segment_length(const SeriesData& d) {
  // Returns 0 before mfs is called on an empty set.
  if (d.ns < 1) return 0;
  std::vector<REAL> len = series_lengths(d);
  return static_cast<int>(mfs(len.data(), d.ns).med);
}

}  // namespace mvk
