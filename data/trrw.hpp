#pragma once
// The decadal series file format: one series per call of trrw, read or written in the
// decadal ring-width layout (ten values a line) or the decadal index layout (ten value and
// sample-depth pairs a line), with the free-format series escape ("#" in column 80).
#include <array>
#include <istream>
#include <ostream>
#include <string>

#include "console.hpp"
#include "real.hpp"

namespace mvk {

enum class SeriesMode {
  mr,  // read one ring-width series (values in hundredths, or thousandths after -9999)
  ir,  // read one index series with sample depths
  mw,  // write one ring-width series in thousandths
  iw,  // write one index series with sample depths
  cr,  // write one index series after a range header line
};

// Arguments of one trrw call.
struct SeriesIO {
  // The series.
  std::string id = std::string(8, ' ');  // 8 characters; "******" passed to an "ir" read
                                         // keeps its sample depths from being stored
  int iyr1 = 0;          // first year
  int n = 0;             // values; -999 after a read that met the end of the file
  REAL* x = nullptr;     // values, capacity nmax
  int* nsamp = nullptr;  // sample depths, capacity nmax (index modes)
  int nmax = 0;

  // The file.
  std::istream* in = nullptr;   // read modes
  std::ostream* out = nullptr;  // write modes
  std::ostream* log = nullptr;  // run log that receives the titles met (read modes); null: none
  int ncall = 0;                // read call counter: below 1 before the first read of a file,
                                // -999 once the file is exhausted
  std::array<std::string, 3>* head = nullptr;  // the file's three header lines (read modes)
  std::string ttl;              // first non-data line met by this read
  std::string tag = std::string(6, ' ');  // record tag written at the line ends

  // What a read met besides the series itself.
  bool too_long = false;   // more than nmax values: the read stopped, nothing more was read
  bool no_marker = false;  // the series ended without its end marker (end of file, or too
                           // many non-data lines); its values are kept
  bool bad_values = false; // a free-format series whose values did not read (n = 0)
  int clamped = 0;         // a write: index values or depths brought into their fields
  int starred = 0;         // a write: ring widths too wide for their fields (asterisks)
};

// Reads or writes one series. Reading starts at the file's current record; writing appends.
// A write counts the values it could not write as they are in `clamped` and `starred`; the
// caller, who knows the file, warns about them.
void trrw(Console& con, SeriesMode mode, SeriesIO& s);

// The warning for a series file that holds `count` values written as asterisks.
std::string starred_warning(const std::string& file, int count);

// The number of slots of a series' first decadal line and where its first value stands
// (1-based), for the ring-width (first slot always 1) and index layouts.
int rw_first_slots(int iyr1);
int index_first_slot(int iyr1);

}  // namespace mvk
