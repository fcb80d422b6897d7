#pragma once
// Censoring and truncation of the loaded series, the censored data set and the copy of the
// censored measurements into rwsave.
#include <string>

#include "console.hpp"
#include "datamodel.hpp"
#include "textfile.hpp"

namespace mvk {

// What the censoring menu chose: the answer character and its values (the length, the
// year or the common start year; the common end year).
struct CensorChoice {
  char answer = '1';
  int value1 = 0;
  int value2 = 0;
};

// Keep the series of at least minlen values. False (nothing changed) when none qualifies.
bool cenbyseg(Console& con, int minlen, SeriesData& d);
// Keep the series that start in year or later. False (nothing changed) when none qualifies.
bool cenayify(Console& con, int year, SeriesData& d);
// Keep the series that start in year or earlier. False (nothing changed) when none qualifies.
bool cenbyify(Console& con, int year, SeriesData& d);
// Keep the series that cover y1..y2 and cut them to it. False (nothing changed) when none
// covers the period.
bool cenbycom(Console& con, int y1, int y2, SeriesData& d);
// Cut every series that starts before year (truncate_before) or ends after year
// (truncate_after); a series left with fewer than 20 values ends the run with advice.
void truncate_before(Console& con, int year, SeriesData& d);
void truncate_after(Console& con, int year, SeriesData& d);

// Name of the censored data set of a choice (answers 2 to 7).
std::string censored_name(const std::string& fname, const CensorChoice& c);
// Writes the censored data set; puts the censor code into columns 85-88 of the title lines.
// Values too wide for their fields are counted in a warning on the screen and in the run log.
void savcen(Console& con, OutFile& log, const CensorChoice& c, SeriesData& d, const std::string& fname);
// Series k of rwmat into column k+1 of rwsave, rows 1 to last - first + 1.
void copy_to_rwsave(SeriesData& d);

// The whole censoring step: menu, the chosen censoring with its run-log line, the censored
// data set, the copy into rwsave and the statistics of the censored set (headed in mixed case
// on the batch build's screen).
CensorChoice censoring(Console& con, OutFile& log, SeriesData& d, const std::string& fname,
                       bool batch = false);

}  // namespace mvk
