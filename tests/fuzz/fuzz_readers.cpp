// libFuzzer target of the readers: any bytes as a data file, read through one layout of the
// input-format menu (or the help and the preview) with small capacities; every series read is
// then written in both decadal layouts and read back.
// The first byte picks the layout: "0" to "4", or any other byte modulo 5; for the multiple
// columns it also gives the number of columns and the pad.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "loaddat.hpp"
#include "trrw.hpp"

namespace {

void write_and_read_back(mvk::Console& con, mvk::SeriesData& d) {
  std::vector<mvk::REAL> x(static_cast<std::size_t>(d.maxyrs));
  std::vector<int> depth(static_cast<std::size_t>(d.maxyrs), 1);
  for (mvk::SeriesMode mode : {mvk::SeriesMode::mw, mvk::SeriesMode::iw, mvk::SeriesMode::cr}) {
    std::stringstream file;
    for (int k = 1; k <= d.ns; ++k) {
      mvk::SeriesIO s;
      s.id = d.serid[static_cast<std::size_t>(k - 1)];
      s.iyr1 = d.iyrs(k, 1);
      s.n = d.iyrs(k, 3);
      s.x = d.rwmat.col(k);
      s.nsamp = depth.data();
      s.nmax = d.maxyrs;
      s.out = &file;
      mvk::trrw(con, mode, s);
    }
    mvk::SeriesIO r;
    r.x = x.data();
    r.nsamp = depth.data();
    r.nmax = d.maxyrs;
    r.in = &file;
    for (int calls = 0; calls < 4 * d.maxser && r.ncall != -999; ++calls)
      mvk::trrw(con, mode == mvk::SeriesMode::mw ? mvk::SeriesMode::mr : mvk::SeriesMode::ir, r);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int choice = (data[0] >= '0' && data[0] <= '4') ? data[0] - '0' : data[0] % 5;
  const int columns = (data[0] / 5) % 12;
  std::string answers;
  switch (choice) {
    case 0: answers = "0\nH\n\ne\n\nm\n1\n\n4\n\n\n0\nq\n"; break;
    case 1: answers = "1\n\n"; break;
    case 2: answers = "2\n\n"; break;
    case 3: answers = "3\n1\n\n\n"; break;
    default: answers = "4\n0\n" + std::to_string(columns) + "\n" + (data[0] / 60 % 2 ? "-9.9" : "*") + "\n\n"; break;
  }
  std::istringstream file(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  std::istringstream in(answers);
  std::ostream quiet(nullptr);
  mvk::Console con(in, quiet);
  mvk::SeriesData d(64, 8);
  try {
    mvk::loaddat(con, mvk::Build{64, 8, "Morvakent_2019 ", false}, d, file, "fuzz");
    write_and_read_back(con, d);
  } catch (const mvk::ProgramExit&) {
  }
  return 0;
}
