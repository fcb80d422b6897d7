#pragma once
// Runs the engine in process on a data set prepared as the loader and the run loop leave it:
// series left-justified in rwmat and (one column on) in rwsave, the year table with each
// series' last year in column 3, cfloor 0.02, the indices prefilled with the empty marker over
// the data set's years and series before the first call. The calls run in a temporary folder
// (the engine writes its files there) with a scripted console and PLplot's null device.
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "console_capture.hpp"
#include "e2e_harness.hpp"
#include "engine.hpp"
#include "fmtio.hpp"
#include "loaddat.hpp"
#include "plot_samples.hpp"
#include "trrw.hpp"

namespace enginetest {

using mvk::REAL;
using plotsamples::menus_shown;
using plotsamples::null_plotter;
using ScriptedConsole = CapturedConsole;

struct Series {
  std::string id;
  int first = 0;
  std::vector<REAL> x;
};

// A build small enough for quick tests (the interactive messages and plots).
inline mvk::Build small_build(bool batch = false) {
  mvk::Build b{600, 40, batch ? "batch_ZOL" : "Morvakent_2019 ", batch};
  return b;
}

class Harness {
 public:
  explicit Harness(const mvk::Build& b = small_build())
      : build(b), d(b.maxyrs, b.maxser), engine(b) {
    opt.iresid = 0;
    opt.imean = 1;
    opt.crnmean1 = true;
    opt.spstiff = 50;
    // The dialogue's defaults for the signal-free iterations.
    opt.convtol = 0.0001f;
    opt.cvtweak = true;
    opt.cvmedian = true;
  }

  // The series as the loader leaves them.
  void load(const std::vector<Series>& s) {
    d.clear_for_load();
    d.ns = static_cast<int>(s.size());
    int f = s.front().first, l = f;
    for (int k = 1; k <= d.ns; ++k) {
      const Series& e = s[static_cast<std::size_t>(k - 1)];
      const int n = static_cast<int>(e.x.size());
      d.serid[static_cast<std::size_t>(k - 1)] = mvk::fmt::A(e.id, 8);
      std::copy(e.x.begin(), e.x.end(), d.rwmat.col(k));
      d.iyrs(k, 1) = e.first;
      d.iyrs(k, 2) = e.first + n - 1;
      d.iyrs(k, 3) = n;
      f = std::min(f, e.first);
      l = std::max(l, e.first + n - 1);
    }
    d.iyrs(d.ns + 1, 1) = f;
    d.iyrs(d.ns + 1, 2) = l;
    d.iyrs(d.ns + 1, 3) = l - f + 1;
    d.title[0] = mvk::fmt::A("Engine fixture title line", 100);
    d.title[1] = d.title[2] = std::string(100, ' ');
    d.pad_series();
    after_load();
  }

  // A real data file of tests/data through the program's reader (decadal layout).
  void load_file(const std::string& name) {
    std::istringstream unit(e2e::read_file(e2e::data_path(name)));
    ScriptedConsole sc("1\n");
    d.clear_for_load();
    ASSERT_EQ(mvk::loaddat(sc.con, build, d, unit, name), 0);
    after_load();
  }

  // The run loop's preparation of one call.
  void prepare(int nrestart) {
    proto.nrestart = nrestart;
    proto.addconst = 0.1f * static_cast<REAL>(nrestart);
    for (int k = 1; k <= d.ns; ++k) {
      const int n = d.iyrs.length(k);
      for (int j = 1; j <= n; ++j) d.rwmat(j, k) = d.rwsave(j, k + 1) + proto.addconst;
      d.cfloor[static_cast<std::size_t>(k - 1)] = 0.02f;
      d.iyrs(k, 3) = d.iyrs(k, 2);
    }
    if (nrestart == 0 && proto.iredo == 0) {
      d.indmat.fill(mvk::kEmpty, 1, d.nyr, 1, d.ns);
      d.note_used(d.nyr, d.ns);
    }
  }

  // One engine call with the scripted answers; the screen is kept in `screen`.
  mvk::Outcome call(const std::string& script) {
    ScriptedConsole sc(script);
    return call_on(sc.con, sc.out);
  }

  // One engine call on a console of the test's own whose output goes to `out`.
  mvk::Outcome call_on(mvk::Console& con, const std::ostringstream& out) {
    mvk::Plotter pl = null_plotter();
    mvk::OutFile log((dir / "run_log.txt").string());
    mvk::EngineIo io{con, log, pl, fname};
    Cwd cwd(dir.path());
    try {
      mvk::Outcome r = engine.run(io, d, opt, proto);
      screen = out.str();
      return r;
    } catch (...) {
      screen = out.str();
      throw;
    }
  }

  // The first call of a data set, with empty answers to every plot and question.
  mvk::Outcome first_call(const std::string& script = std::string(40, '\n')) {
    prepare(0);
    return call(script);
  }

  // Sample depth of each year counted from the series table.
  std::vector<int> counted_depth() const {
    std::vector<int> v(static_cast<std::size_t>(d.nyr), 0);
    for (int k = 1; k <= d.ns; ++k)
      for (int y = d.iyrs.first(k); y <= d.iyrs.last(k); ++y) ++v[static_cast<std::size_t>(y - d.ify)];
    return v;
  }

  std::string file(const std::string& suffix) const { return (dir / ("fixture" + suffix)).string(); }

  mvk::Build build;
  mvk::SeriesData d;
  mvk::RunOptions opt;
  mvk::Protocol proto;
  mvk::Engine engine;
  e2e::TempDir dir;
  std::string fname = "fixture.rwl";
  std::string screen;

 private:
  struct Cwd {
    explicit Cwd(const std::filesystem::path& p) : old(std::filesystem::current_path()) {
      std::filesystem::current_path(p);
    }
    ~Cwd() { std::filesystem::current_path(old); }
    std::filesystem::path old;
  };

  void after_load() {
    d.derive_span();
    for (int k = 1; k <= d.ns; ++k)
      std::copy(d.rwmat.col(k), d.rwmat.col(k) + d.iyrs.length(k), d.rwsave.col(k + 1));
  }
};

// The numbers of a line of a reference file.
inline std::vector<double> numbers(const std::string& line) {
  std::istringstream s(line);
  std::vector<double> v;
  for (double x; s >> x;) v.push_back(x);
  return v;
}

// How often a text occurs in another.
inline int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// The reference file written by tests/reference/engine_std_ref.py: a small data set, its
// standard chronologies and its first signal-free iteration, worked out independently.
struct RefCase {
  std::string name;
  int iopt = 0, iresid = 0, centre = 0, nyr = 0;
  std::vector<double> crn, spread, depth, adj;
};
struct SfCase {
  std::string name;
  int resid = 0, nyr = 0;
  std::vector<double> crn, spread, stats;
};
struct Reference {
  std::vector<Series> series;
  std::vector<RefCase> cases;
  std::vector<SfCase> sfcases;
};
inline Reference read_reference() {
  Reference r;
  std::ifstream in(std::string(MVK_TEST_DATA) + "/../reference/engine_std_ref.txt");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream h(line);
    std::string kind;
    h >> kind;
    if (kind == "series") {
      Series s;
      int n = 0;
      h >> s.id >> s.first >> n;
      std::getline(in, line);
      for (double v : numbers(line)) s.x.push_back(static_cast<REAL>(v));
      r.series.push_back(s);
    } else if (kind == "case") {
      RefCase c;
      h >> c.name >> c.iopt >> c.iresid >> c.centre >> c.nyr;
      for (auto* v : {&c.crn, &c.spread, &c.depth, &c.adj}) {
        std::getline(in, line);
        *v = numbers(line);
      }
      r.cases.push_back(c);
    } else if (kind == "sfcase") {
      SfCase c;
      h >> c.name >> c.resid >> c.nyr;
      for (auto* v : {&c.crn, &c.spread, &c.stats}) {
        std::getline(in, line);
        *v = numbers(line);
      }
      r.sfcases.push_back(c);
    }
  }
  return r;
}

// The series blocks of a decadal ring-width file (or, with mode ir, of a decadal index file
// with its sample depths), read through the program's own reader.
struct ReadSeries {
  std::string id;
  int first = 0;
  std::vector<REAL> x;
  std::vector<int> depth;  // mode ir only
};
inline std::vector<ReadSeries> read_series_file(const std::string& path,
                                                mvk::SeriesMode mode = mvk::SeriesMode::mr) {
  std::istringstream in(e2e::read_file(path));
  ScriptedConsole sc("");
  std::vector<REAL> x(9000);
  std::vector<int> depth(9000);
  std::array<std::string, 3> head;
  std::vector<ReadSeries> out;
  int ncall = 0;
  for (int guard = 0; guard < 5000; ++guard) {
    mvk::SeriesIO s;
    s.x = x.data();
    s.nsamp = depth.data();
    s.nmax = 9000;
    s.in = &in;
    s.ncall = ncall;
    s.head = &head;
    mvk::trrw(sc.con, mode, s);
    ncall = s.ncall;
    if (ncall == -999) break;
    const auto n = static_cast<std::ptrdiff_t>(std::max(s.n, 0));
    ReadSeries r{s.id, s.iyr1, std::vector<REAL>(x.begin(), x.begin() + n), {}};
    if (mode == mvk::SeriesMode::ir) r.depth.assign(depth.begin(), depth.begin() + n);
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace enginetest
