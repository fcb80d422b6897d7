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

void create_series_file(EngineCall& c, OutFile& file, const std::string& suffix) {
  const std::string name = output_name(c.io.fname, suffix);
  create_output(c.io.con, file, name, "Series file");
  file.put(fmt::A(c.d.title[0], 100));
}

void write_series(Console& con, OutFile& file, int& starred, const std::string& id, int first,
                  int n, REAL* x, int nmax, const char* tag) {
  SeriesIO io;
  io.out = &file.os();
  io.id = id;
  io.iyr1 = first;
  io.n = n;
  io.x = x;
  io.nmax = nmax;
  io.tag = tag;
  trrw(con, SeriesMode::mw, io);
  starred += io.starred;
  file.check();
}

}  // namespace

void Engine::create_first_pass_files(Call& c) {
  if (!call_.first) return;
  work_.starred.fill(0);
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
  work_.starred.fill(0);
  create_series_file(c, work_.data, signal_free_suffix(FirstPassFile::data, r, p));
  create_series_file(c, work_.curves, signal_free_suffix(FirstPassFile::curves, r, p));
  create_series_file(c, work_.indices, signal_free_suffix(FirstPassFile::indices, r, p));
  const SeriesData& d = c.d;
  Console& con = c.io.con;
  const int cap = build_.maxyrs;
  for (int i = 1; i <= d.ns; ++i) {
    const std::string& id = d.serid[static_cast<std::size_t>(i - 1)];
    const int first = d.iyrs.first(i);
    const int n = d.iyrs.length(i);
    REAL* ind = sf_.sfind.col(i) + (first - call_.ify);
    write_series(con, work_.data, work_.starred[0], id, first, n, sf_.rawfin.col(i), cap, "ssfraw");
    write_series(con, work_.curves, work_.starred[1], id, first, n, sf_.crvfin.col(i), cap, "ssfcrv");
    write_series(con, work_.indices, work_.starred[2], id, first, n, ind, cap, "ssfind");
  }
  close_series_files(c);
}

// Closes the series files; each that holds values written as asterisks is named with their
// count on the screen and in the run log. Restart calls write to the first-pass files after
// they were closed, which writes nothing and warns of nothing.
void Engine::close_series_files(Call& c) {
  OutFile* files[] = {&work_.data, &work_.curves, &work_.indices};
  for (std::size_t k = 0; k < work_.starred.size(); ++k) {
    if (files[k]->is_open() && work_.starred[k] > 0)
      warn_output(c.io.con, c.io.log, starred_warning(files[k]->name(), work_.starred[k]));
    work_.starred[k] = 0;
    files[k]->close();
  }
}

void Engine::write_first_pass_series(Call& c, int i, int n) {
  CallState& s = call_;
  const std::string& id = c.d.serid[static_cast<std::size_t>(i - 1)];
  const int first = c.d.iyrs.first(i);
  const int cap = build_.maxyrs;
  write_series(c.io.con, work_.data, work_.starred[0], id, first, n, s.xraw.data(), cap, "stdraw");
  write_series(c.io.con, work_.curves, work_.starred[1], id, first, n, s.xcrv.data(), cap, "stdcrv");
  if (c.opt.iopt != 0)
    write_series(c.io.con, work_.indices, work_.starred[2], id, first, n, s.xind.data(), cap, "stdind");
}

}  // namespace mvk
