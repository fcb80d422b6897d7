#pragma once
// The chronology files of a data set, written after the last engine call: the column file
// (one row per year: sample depth, standard and signal-free chronologies, their spreads and
// standard errors, and the two stabilised chronologies when a running RBAR window was used)
// and the decadal file (each chronology as an index series under the input's title lines).
#include <array>
#include <string>
#include <string_view>

#include "console.hpp"
#include "datamodel.hpp"
#include "textfile.hpp"

namespace mvk {

// The column file's header record: Raw/Adj labels for curve-fit code 0, the two stabilised
// columns with a running RBAR window.
std::string column_header(bool raw_adj, bool stabilised);
// One row of the column file.
std::string column_record(const SeriesData& d, int y, bool stabilised);
// The chronology id of the decadal file: the first 6 characters of the data-file name and
// two blanks.
std::string chronology_id(std::string_view fname);

// The batch build's four summary chronology files in the working folder, open for the whole
// batch: each receives, data set after data set, the decadal block of its kind (standard,
// signal-free, and the two stabilised ones when a running RBAR window was used).
struct SummaryFiles {
  static constexpr std::array<const char*, 4> kNames = {"STD_Crns.txt", "SSF_Crns.txt",
                                                        "STDSTB_Crns.txt", "SSFSTB_Crns.txt"};
  std::array<OutFile, 4> files;  // in the order of kNames
  // Creates the four files empty (a file no data set writes to keeps nothing of an earlier
  // batch).
  void open(Console& con);
  void close();
};

// Writes base name + "_crns_col.txt" and base name + "_crns_tuc.txt". Title lines 2 and 3 keep
// the last tag written. A file that cannot be created ends the run with a failure status.
// With summary files, every block of the decadal file is also written to the one of its kind.
// A chronology whose values or depths had to be clamped into their fields is named with their
// count on the screen and in the run log.
void write_chronology_files(Console& con, OutFile& log, SeriesData& d, const RunOptions& opt,
                            std::string_view fname, SummaryFiles* summary = nullptr);

}  // namespace mvk
