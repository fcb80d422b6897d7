#include "chronfiles.hpp"

#include <cmath>
#include <sstream>
#include <vector>

#include "fmtio.hpp"
#include "outputs.hpp"
#include "textfile.hpp"
#include "trrw.hpp"

namespace mvk {

namespace {

constexpr int kTitleLength = 100;
constexpr int kTagColumn = 83;  // columns 83-88 of title lines 2 and 3 carry the tag

// A chronology as both files hold it: its column and its record tag.
struct ChronologyKind {
  const Matrix<REAL>& source;
  int column;
  std::string_view tag;  // 6 characters, lower case
};

// The chronologies in the order both files hold them.

std::vector<ChronologyKind> chronologies(const SeriesData& d, bool raw_adj, bool stabilised) {
  std::vector<ChronologyKind> k = {{d.crnorig, 1, raw_adj ? "rawcrn" : "stdcrn"},
                                   {d.crnsf, 1, raw_adj ? "adjcrn" : "ssfcrn"}};
  if (stabilised) {
    k.push_back({d.crnstab, 1, raw_adj ? "rawstb" : "stdstb"});
    k.push_back({d.crnstab, 2, raw_adj ? "adjstb" : "ssfstb"});
  }
  return k;
}

// A spread over the square root of the depth, in single precision; a year without series
// (which the mean chronology refuses before any file is written) has none.
REAL standard_error(REAL spread, int depth) {
  if (depth < 1) return 0.0f;
  return spread / std::sqrt(static_cast<REAL>(depth));
}

void write_column_file(Console& con, const SeriesData& d, bool raw_adj, bool stabilised,
                       std::string_view fname) {
  OutFile f;
  create_output(con, f, output_name(fname, "_crns_col.txt"));
  f.put(column_header(raw_adj, stabilised));
  for (int y = 1; y <= d.nyr; ++y) f.put(column_record(d, y, stabilised));
  f.close();
}

void write_decadal_file(Console& con, OutFile& log, SeriesData& d, bool raw_adj, bool stabilised,
                        std::string_view fname, SummaryFiles* summary) {
  OutFile f;
  create_output(con, f, output_name(fname, "_crns_tuc.txt"));
  std::vector<REAL> x(static_cast<std::size_t>(d.nyr));
  std::size_t kind = 0;
  for (const ChronologyKind& c : chronologies(d, raw_adj, stabilised)) {
    // The block once, then to each file that receives it. A string stream goes bad only when
    // its storage cannot grow: that failure ends the run, not a cut block in the files.
    std::ostringstream block;
    block.exceptions(std::ios::badbit);
    for (int k = 0; k < 3; ++k) {
      std::string& t = d.title[static_cast<std::size_t>(k)];
      t = fmt::A(t, kTitleLength);
      if (k >= 1) t.replace(kTagColumn - 1, 6, fmt::A(c.tag, 6));
      block << t << '\n';
    }
    std::copy_n(c.source.col(c.column), d.nyr, x.begin());
    SeriesIO s;
    s.id = chronology_id(fname);
    s.iyr1 = d.ify;
    s.n = d.nyr;
    s.x = x.data();
    s.nsamp = d.depth.data();
    s.nmax = d.maxyrs;
    s.out = &block;
    s.tag = fmt::A(c.tag, 6);
    trrw(con, SeriesMode::iw, s);
    if (s.clamped > 0)
      warn_output(con, log, " WARNING: series " + fmt::A(s.id, 8) + ":" + fmt::I(s.clamped, 6) +
                                " index values or sample depths did not fit the file's fields and were clamped");
    f.os() << block.str();
    f.check();
    if (summary) {
      summary->files[kind].os() << block.str();
      summary->files[kind].check();
    }
    ++kind;
  }
  f.close();
}

}  // namespace

void SummaryFiles::open(Console& con) {
  for (std::size_t i = 0; i < files.size(); ++i)
    create_output(con, files[i], kNames[i], "Summary chronology file");
}

void SummaryFiles::close() {
  for (OutFile& f : files) f.close();
}

std::string column_header(bool raw_adj, bool stabilised) {
  const char* a = raw_adj ? "Raw" : "Std";
  const char* b = raw_adj ? "Adj" : "Ssf";
  std::string h = "  Year  SSize";
  for (const char* kind : {"Crn", "Sig", "See"})
    h += std::string("  ") + a + kind + "  " + b + kind;
  if (stabilised) h += std::string("  ") + a + "Stb  " + b + "Stb";
  return h;
}

std::string column_record(const SeriesData& d, int y, bool stabilised) {
  const int depth = d.depth[static_cast<std::size_t>(y - 1)];
  std::string r = fmt::I(d.ify + y - 1, 6) + fmt::I(depth, 6) + " ";
  for (REAL v : {d.crnorig(y, 1), d.crnsf(y, 1), d.crnorig(y, 2), d.crnsf(y, 2),
                 standard_error(d.crnorig(y, 2), depth), standard_error(d.crnsf(y, 2), depth)})
    r += fmt::F(v, 8, 3);
  if (stabilised) r += fmt::F(d.crnstab(y, 1), 8, 3) + fmt::F(d.crnstab(y, 2), 8, 3);
  return r;
}

std::string chronology_id(std::string_view fname) {
  return fmt::A(fmt::A(fname, 6), 8);
}

void write_chronology_files(Console& con, OutFile& log, SeriesData& d, const RunOptions& opt,
                            std::string_view fname, SummaryFiles* summary) {
  const bool raw_adj = opt.iopt == 0;
  const bool stabilised = opt.nrbar >= 1;
  write_column_file(con, d, raw_adj, stabilised, fname);
  write_decadal_file(con, log, d, raw_adj, stabilised, fname, summary);
}

}  // namespace mvk
