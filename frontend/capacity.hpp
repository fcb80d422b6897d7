#pragma once
// What the readers of the input layouts share: the span of the series read so far, the lines
// of their error messages, and the checks of a series against the build's capacities.
#include <algorithm>
#include <string>

#include "console.hpp"
#include "datamodel.hpp"
#include "loaddat.hpp"

namespace mvk {

// Smallest first year, largest last year and span of the series read so far.
struct SpanTrack {
  int first = 9999;
  int last = -9999;
  int span = -999;
  bool any = false;
  void fold(int f, int l) {
    first = any ? std::min(first, f) : f;
    last = any ? std::max(last, l) : l;
    any = true;
    span = last - first + 1;
  }
  void store(SeriesData& d) const {
    d.iyrs(d.ns + 1, 1) = first;
    d.iyrs(d.ns + 1, 2) = last;
    d.iyrs(d.ns + 1, 3) = span;
  }
};

// The lines of a reader's error messages: on the screen, and kept (blank lines included) for
// the run log of a data set that goes on with what was read.
class ErrorLines {
 public:
  ErrorLines(Console& con, ReaderErrors* kept) : con_(con), kept_(kept) {}
  void blank() {
    con_.blank();
    if (kept_) kept_->emplace_back();
  }
  void put(const std::string& line) {
    con_.put(line);
    if (kept_) kept_->push_back(line);
  }

 private:
  Console& con_;
  ReaderErrors* kept_;
};

// "series <id> (number <k>)", the name of a series in the readers' messages.
std::string series_label(const std::string& id, int k);

// Capacity checks shared by every layout: each names the limit and the series.
void too_many_series(ErrorLines& errors, const SeriesData& d, const std::string& id, int k);
void too_long(ErrorLines& errors, const SeriesData& d, const std::string& id, int k);
// A series' years, its first and, when it has values, its last (first + n - 1), within the
// years a data set may hold. Checked before the years take part in any other arithmetic.
bool years_fit(ErrorLines& errors, const std::string& id, int k, int first, int n);
// Whether the data set, with a series of years first..last added, still fits the build's years.
// Tested before the series is stored or its years are folded into the span, so that a refused
// series leaves neither its values nor its years behind.
bool span_fits(ErrorLines& errors, const SeriesData& d, const SpanTrack& kept,
               const std::string& id, int k, int first, int last);

}  // namespace mvk
