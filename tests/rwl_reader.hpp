#pragma once
// The series of a real decadal ring-width file from tests/data, read through the program's
// own input-format menu (choice 1), for tests that need real growth curves.
#include <sstream>
#include <string>
#include <vector>

#include "console_capture.hpp"
#include "e2e_harness.hpp"
#include "loaddat.hpp"
#include "real.hpp"

namespace rwl {

// Every series of the file in millimetres, in file order.
inline std::vector<std::vector<mvk::REAL>> read(const std::string& file) {
  mvk::SeriesData d(5000, 700);
  std::istringstream unit(e2e::read_file(e2e::data_path(file)));
  CapturedConsole screen("1\n");
  mvk::Console& con = screen.con;
  std::vector<std::vector<mvk::REAL>> series;
  if (mvk::loaddat(con, mvk::Build{5000, 700, "Morvakent_2019 ", false}, d, unit, file) != 0) return series;
  for (int k = 1; k <= d.ns; ++k) {
    const mvk::REAL* c = d.rwmat.col(k);
    series.emplace_back(c, c + d.iyrs(k, 3));
  }
  return series;
}

}  // namespace rwl
