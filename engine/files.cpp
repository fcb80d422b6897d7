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

namespace {

void create_series_file(EngineCall& c, OutFile& file, FirstPassFile kind) {
  const std::string name =
      output_name(c.io.fname, first_pass_suffix(kind, c.opt.iresid, c.opt.ipower));
  create_output(c.io.con, file, name, "Series file");
  file.put(fmt::A(c.d.title[0], 100));
}

void write_series(Console& con, OutFile& file, const std::string& id, int first, int n,
                  REAL* x, int nmax, const char* tag) {
  SeriesIO io;
  io.out = &file.os();
  io.id = id;
  io.iyr1 = first;
  io.n = n;
  io.x = x;
  io.nmax = nmax;
  io.tag = tag;
  trrw(con, SeriesMode::mw, io);
}

}  // namespace

void Engine::create_first_pass_files(Call& c) {
  if (!call_.first) return;
  create_series_file(c, work_.data, FirstPassFile::data);
  create_series_file(c, work_.curves, FirstPassFile::curves);
  if (c.opt.iopt != 0) create_series_file(c, work_.indices, FirstPassFile::indices);
}

void Engine::write_first_pass_series(Call& c, int i, int n) {
  CallState& s = call_;
  const std::string& id = c.d.serid[static_cast<std::size_t>(i - 1)];
  const int first = c.d.iyrs.first(i);
  write_series(c.io.con, work_.data, id, first, n, s.xraw.data(), build_.maxyrs, "stdraw");
  write_series(c.io.con, work_.curves, id, first, n, s.xcrv.data(), build_.maxyrs, "stdcrv");
  if (c.opt.iopt != 0)
    write_series(c.io.con, work_.indices, id, first, n, s.xind.data(), build_.maxyrs, "stdind");
}

}  // namespace mvk
