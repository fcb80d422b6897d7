// The series files of the first pass: their names, their creation with the title line, and
// one block per series in the decadal ring-width layout.
#include "engine.hpp"
#include "files.hpp"
#include "fmtio.hpp"
#include "outputs.hpp"
#include "trrw.hpp"

namespace mvk {

std::string first_pass_suffix(FirstPassFile kind, int iresid, int ipower) {
  const bool ptr = iresid == 1 && ipower == 1;
  switch (kind) {
    case FirstPassFile::data:
      return ptr ? "_STD_PTR_Data.txt" : "_STD_RAW_Data.txt";
    case FirstPassFile::curves:
      return ptr ? "_STD_PTR_Curves.txt" : "_STD_RAW_Curves.txt";
    case FirstPassFile::indices:
      break;
  }
  if (iresid != 1) return "_STD_RAW_Ratios.txt";
  return ptr ? "_STD_PTR_Resids.txt" : "_STD_RAW_Resids.txt";
}

std::string signal_free_suffix(FirstPassFile kind, int iresid, int ipower) {
  return "_SSF" + first_pass_suffix(kind, iresid, ipower).substr(4);
}

namespace {

void create_series_file(EngineCall& c, SeriesFile& file, const std::string& suffix) {
  const std::string name = output_name(c.io.fname, suffix);
  create_output(c.io.con, file.file, name, "Series file");
  file.file.put(fmt::A(c.d.title[0], 100));
}

// The series in hand: identifier, first year, number of values and the capacity of its
// value arrays; the same for each of its three files.
struct SeriesHeader {
  const std::string& id;
  int first = 0;
  int n = 0;
  int nmax = 0;
};

// One series' block of values x into file, with the record tag at the line ends.
void write_series(Console& con, SeriesFile& file, const SeriesHeader& h, REAL* x, const char* tag) {
  SeriesIO io;
  io.out = &file.file.os();
  io.id = h.id;
  io.iyr1 = h.first;
  io.n = h.n;
  io.x = x;
  io.nmax = h.nmax;
  io.tag = tag;
  trrw(con, SeriesMode::mw, io);
  file.starred += io.starred;
  file.file.check();
}

}  // namespace

void Engine::create_first_pass_files(Call& c) {
  if (!call_.first) return;
  for (SeriesFile* f : work_.series_files()) f->starred = 0;
  const int r = c.opt.iresid, p = c.opt.ipower;
  create_series_file(c, work_.data, first_pass_suffix(FirstPassFile::data, r, p));
  create_series_file(c, work_.curves, first_pass_suffix(FirstPassFile::curves, r, p));
  if (c.opt.iopt != 0)
    create_series_file(c, work_.indices, first_pass_suffix(FirstPassFile::indices, r, p));
}

// The signal-free series of the latest iteration: measurements and curves less the added
// constant, and the indices after the restart rescale.
void Engine::write_signal_free_files(Call& c) {
  const int r = c.opt.iresid, p = c.opt.ipower;
  for (SeriesFile* f : work_.series_files()) f->starred = 0;
  create_series_file(c, work_.data, signal_free_suffix(FirstPassFile::data, r, p));
  create_series_file(c, work_.curves, signal_free_suffix(FirstPassFile::curves, r, p));
  create_series_file(c, work_.indices, signal_free_suffix(FirstPassFile::indices, r, p));
  const SeriesData& d = c.d;
  Console& con = c.io.con;
  for (int i = 1; i <= d.ns; ++i) {
    const SeriesHeader h{d.serid[static_cast<std::size_t>(i - 1)], d.iyrs.first(i),
                         d.iyrs.length(i), build_.maxyrs};
    REAL* ind = sf_.sfind.col(i) + (h.first - call_.ify);
    write_series(con, work_.data, h, sf_.rawfin.col(i), "ssfraw");
    write_series(con, work_.curves, h, sf_.crvfin.col(i), "ssfcrv");
    write_series(con, work_.indices, h, ind, "ssfind");
  }
  close_series_files(c);
}

// Closes the series files; each that holds values written as asterisks is named with their
// count on the screen and in the run log. Restart calls write to the first-pass files after
// they were closed, which writes nothing and warns of nothing.
void Engine::close_series_files(Call& c) {
  for (SeriesFile* f : work_.series_files()) {
    if (f->file.is_open() && f->starred > 0)
      warn_output(c.io.con, c.io.log, starred_warning(f->file.name(), f->starred));
    f->starred = 0;
    f->file.close();
  }
}

void Engine::write_first_pass_series(Call& c, int i, int n) {
  CallState& s = call_;
  const SeriesHeader h{c.d.serid[static_cast<std::size_t>(i - 1)], c.d.iyrs.first(i), n,
                       build_.maxyrs};
  write_series(c.io.con, work_.data, h, s.xraw.data(), "stdraw");
  write_series(c.io.con, work_.curves, h, s.xcrv.data(), "stdcrv");
  if (c.opt.iopt != 0) write_series(c.io.con, work_.indices, h, s.xind.data(), "stdind");
}

}  // namespace mvk
