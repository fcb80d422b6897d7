#include "run_loop.hpp"

#include <algorithm>
#include <vector>

#include "chronopts.hpp"
#include "curvemenu.hpp"
#include "fmtio.hpp"
#include "powert.hpp"

namespace mvk {

namespace {

constexpr REAL kRestartStep = 0.1f;    // constant added per restart
constexpr REAL kCurveFloor = 0.02f;    // lowest fitted curve value of every series
constexpr int kValueColumn = 63;       // where the constant and the mean power stand
constexpr int kMaxRestarts = 10;       // restart requests the loop follows

// The pass messages, by build.
struct PassTexts {
  const char* screen_constant;
  const char* log_constant;
  const char* begin;
};
constexpr PassTexts kInteractiveTexts = {
    " CONSTANT ADDED TO ALL MEASUREMENTS TO AID CONVERGENCE(?): ",
    " CONSTANT ADDED TO ALL MEASUREMENTS TO AID CONVERGENCE(?): ", " OKAY, LET US BEGIN:"};
constexpr PassTexts kBatchTexts = {" Constant added to all measurements to aid convergence: ",
                                   " CONSTANT ADDED TO ALL MEASUREMENTS TO AID CONVERGENCE: ",
                                   " Okay, let us begin:"};

std::string value_line(const char* text, REAL v) {
  return fmt::tab(text, kValueColumn) + fmt::F(v, 8, 3);
}

// The spread-versus-level plot of the power transform: the pooled points of each series laid
// out as one column per series, as scatplt takes them.
void power_scatter(Console& con, Plotter& plot, const PowerScatter& sc) {
  std::vector<int> npts(static_cast<std::size_t>(sc.ns));
  int rows = 1;
  for (int g = 1; g <= sc.ns; ++g) {
    npts[g - 1] = sc.first[g] - sc.first[g - 1];
    rows = std::max(rows, npts[g - 1]);
  }
  Matrix<REAL> x(rows, sc.ns), y(rows, sc.ns);
  for (int g = 1; g <= sc.ns; ++g) {
    std::copy_n(sc.lnl.begin() + sc.first[g - 1], npts[g - 1], x.col(g));
    std::copy_n(sc.lnd.begin() + sc.first[g - 1], npts[g - 1], y.col(g));
  }
  scatplt(con, plot, ScatterData{view(x), view(y), sc.slope.data(), sc.intercept.data(),
                                 npts.data(), sc.ns, sc.r, sc.a, sc.b});
}

// Steps 1 to 6 of a pass: measurements from the censored copy plus the constant, the power
// transform, the messages, the end years and the saved curve-fit code.
void prepare_pass(RunLoopIo& io, SeriesData& d, RunOptions& opt, Protocol& proto,
                  PowerWork& power) {
  const bool first = proto.nrestart == 0;
  proto.addconst = static_cast<REAL>(proto.nrestart) * kRestartStep;
  for (int k = 1; k <= d.ns; ++k) {
    const int n = std::min(d.iyrs.length(k), d.maxyrs);
    const REAL* saved = d.rwsave.col(k + 1);
    REAL* x = d.rwmat.col(k);
    for (int j = 0; j < n; ++j) x[j] = saved[j] + proto.addconst;
    d.cfloor[k - 1] = kCurveFloor;
  }

  if (opt.ipower == 1) {
    if (first) {
      io.log.blank();
      io.log.put(" THE SERIES HAVE HAD ADAPTIVE POWER TRANSFORMATIONS APPLIED");
    }
    PowerOptions popt;
    if (first && !io.build.batch)
      popt.scatter_plot = [&io](const PowerScatter& sc) { power_scatter(io.con, io.plot, sc); };
    proto.meanpow = slpt1(io.con, d.rwmat, d.iyrs, d.ns, popt, power);
  }

  const PassTexts& t = io.build.batch ? kBatchTexts : kInteractiveTexts;
  if (first) io.con.blank();
  io.con.put(value_line(t.screen_constant, proto.addconst));
  if (first) io.log.blank();
  io.log.put(value_line(t.log_constant, proto.addconst));
  if (opt.ipower == 1)
    io.log.put(value_line(" THE MEAN ADAPTIVE POWER TRANSFORM POWER APPLIED IS: ", proto.meanpow));
  if (first) {
    io.con.blank();
    io.con.put(t.begin);
  }

  for (int k = 1; k <= d.ns; ++k) d.iyrs(k, 3) = d.iyrs(k, 2);
  if (first) opt.ioptsave = opt.iopt;
}

// The way back after a redo request: the RCS submenu, and the chronology options when the
// user started over from the General menu.
void redo_dialogue(RunLoopIo& io, SeriesData& d, RunOptions& opt, Protocol& proto) {
  if (curve_fit_menus(io.con, io.log, d, opt, proto, true, io.build.batch) ==
      CurveFitNext::ChronologyOptions)
    chronology_options(io.con, io.log, opt, io.chron);
}

}  // namespace

void run_loop(RunLoopIo& io, SeriesData& d, RunOptions& opt, Protocol& proto,
              const EnginePass& call) {
  // The engine expects the index matrix empty over the data set before its first call.
  d.indmat.fill(kEmpty, 1, d.nyr, 1, d.ns);
  d.note_used(d.nyr, d.ns);

  PowerWork power;
  EngineIo eio{io.con, io.log, io.plot, io.fname};
  for (;;) {
    prepare_pass(io, d, opt, proto, power);
    call(eio, d, opt, proto);
    io.log.check();  // the run log's writes of this engine call went through
    if (proto.iredo != 0) {
      proto.nrestart = 0;
      opt.iopt = -2;
      redo_dialogue(io, d, opt, proto);
      continue;
    }
    if (proto.nrestart >= 1 && proto.nrestart <= kMaxRestarts) continue;
    break;
  }

  // The batch driver puts the code back itself, later; it keeps no first-pass copy.
  if (io.build.batch) return;
  opt.iopt = opt.ioptsave;
  for (int y = 1; y <= d.nyr; ++y) {
    d.crnorig(y, 1) = d.crncopy(y, 1);
    d.crnorig(y, 2) = d.crncopy(y, 2);
  }
}

void run_loop(RunLoopIo& io, SeriesData& d, RunOptions& opt, Protocol& proto, Engine& engine) {
  run_loop(io, d, opt, proto,
           [&engine](EngineIo& e, SeriesData& s, RunOptions& o, Protocol& p) {
             return engine.run(e, s, o, p);
           });
}

}  // namespace mvk
