#pragma once
// Driving the option dialogue in process: the captured console, a small hand-made data set,
// and the run log in a temporary folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console_capture.hpp"
#include "datamodel.hpp"
#include "e2e_harness.hpp"
#include "textfile.hpp"

namespace dlg {

struct Series {
  std::string id;
  int first;
  int last;
};

// The value a hand-made series k holds in year y: the series and the year can be read back
// from every cell.
inline float cell(int k, int y) { return static_cast<float>(k * 10000 + y); }

// Series 1..n from the list, left-justified, the span entry after them, lengths in column 3.
inline mvk::SeriesData make_set(const std::vector<Series>& list, int maxyrs = 400,
                                int maxser = 12) {
  mvk::SeriesData d(maxyrs, maxser);
  d.ns = static_cast<int>(list.size());
  int lo = 9999, hi = -9999;
  for (int k = 1; k <= d.ns; ++k) {
    const Series& s = list[k - 1];
    d.serid[k - 1] = (s.id + "        ").substr(0, 8);
    d.iyrs(k, 1) = s.first;
    d.iyrs(k, 2) = s.last;
    d.iyrs(k, 3) = s.last - s.first + 1;
    for (int y = s.first; y <= s.last; ++y) d.rwmat(y - s.first + 1, k) = cell(k, y);
    lo = std::min(lo, s.first);
    hi = std::max(hi, s.last);
  }
  d.iyrs(d.ns + 1, 1) = lo;
  d.iyrs(d.ns + 1, 2) = hi;
  d.iyrs(d.ns + 1, 3) = hi - lo + 1;
  d.pad_series();  // as a load leaves it
  d.derive_span();
  return d;
}

// A run log in a temporary folder; text() closes it and returns what was written.
class Log {
 public:
  Log() : file_((dir_ / "log.txt").string()) {}
  mvk::OutFile& file() { return file_; }
  std::string text() {
    file_.close();
    return e2e::read_file(dir_ / "log.txt");
  }
  const e2e::TempDir& dir() const { return dir_; }

 private:
  e2e::TempDir dir_;
  mvk::OutFile file_;
};

}  // namespace dlg
