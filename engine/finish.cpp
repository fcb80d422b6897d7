// The end of a call that finishes the data set: the final signal-free chronology, the
// regional-curve file and the plots of the fits or of the first-pass against the final series,
// the closing message, the final scaling of the standard and signal-free chronologies, the
// optional final RCS detrending and the rescaling of the stabilised chronologies, and the
// closing plots of the iterations.
#include <algorithm>
#include <cmath>

#include "answers.hpp"
#include "engine.hpp"
#include "fmtio.hpp"
#include "orderstats.hpp"
#include "outputs.hpp"
#include "spline.hpp"

namespace mvk {

namespace {

constexpr int kMinSpline = 10;  // the final detrending asks again for -9..9
constexpr REAL kDiffOffset = 0.1f;  // spacing of the iteration differences in their plot

// Mean and standard deviation of x(lo+1..n).
struct MeanSd {
  REAL mean = 0.0f, sd = 0.0f;
};
MeanSd stats_after(const REAL* x, int lo, int n) {
  MeanSd r;
  mnsd(x + lo, n - lo, r.mean, r.sd);
  return r;
}

// x scaled from (mean, sd) to spread `to` around 1. A spread of 0 (a constant chronology)
// has no scale: the values are only shifted to mean 1.
REAL to_spread(REAL x, const MeanSd& from, REAL to) {
  if (from.sd == 0.0f) return x - from.mean + 1.0f;
  return (x - from.mean) / from.sd * to + 1.0f;
}

// Stiffness of the splines drawn through the iterations' chronologies, by their length.
int history_stiffness(int nyr) {
  if (nyr <= 100) return 10;
  if (nyr <= 500) return 30;
  if (nyr <= 2000) return 50;
  return 100;
}

char first_char(const std::string& line) { return line.empty() ? ' ' : line[0]; }

}  // namespace

void Engine::final_chronologies(Call& c) {
  SeriesData& d = c.d;
  mean_chronology(c, sf_.sfind, c.opt.imean, d.crnsf.col(1), d.crnsf.col(2));
  if (c.proto.ircs != 0) write_rcs_curves(c);
  plot_fit_history(c);
  closing_message(c);
  final_scaling(c);

  const CallState& s = call_;
  work_.seglen.fill(1.0f, s.nyr);
  const bool robust = c.opt.imean == kMeanBiweight;
  const std::string title =
      (robust ? "Robust Original & Signal Free Chronology, Iter =" : "Original & Signal Free Chronology, Iter =") +
      fmt::I(work_.niter, 3);
  const bool raw = first_.raw;
  Plot1Data p = index_plot(d.crnorig.col(1), d.crnsf.col(1), work_.seglen.data(), title, 2);
  p.legend1 = raw ? "Original RAW Chronology" : "Original STD Chronology";
  p.legend2 = raw ? "Mean Adjust RAW Chron" : "Signal Free STD Chron";
  plot1(c.io.con, c.io.plot, p);
}

// The regional-curve fits of the call by biological age: per fit the raw mean and the fitted
// curve, every number in 8 columns with 2 decimals.
void Engine::write_rcs_curves(Call& c) {
  RcHistory& hist = call_.rchist;
  OutFile f;
  create_output(c.io.con, f, output_name(c.io.fname, "_RCScurves.txt"), "Regional-curve file");
  const int nfit = carry_.nrcfit;
  std::string head = " Bio Year ";
  for (int m = 1; m <= nfit; ++m) head += fmt::A("   RC     fRC ", 15) + " ";
  f.put(head);
  for (int a = 1; a <= sf_.rclenit; ++a) {
    std::string rec = fmt::F(a, 8, 2);
    for (int m = 1; m <= nfit; ++m) rec += fmt::F(hist(a, 1, m), 8, 2) + fmt::F(hist(a, 2, m), 8, 2);
    f.put(rec);
  }
  f.close();
}

// RCS: the grid and the overlay of the fits. Series by series: the biweights of the final
// chronology and the first-pass against the final measurements, curves and indices.
void Engine::plot_fit_history(Call& c) {
  CallState& s = call_;
  SeriesData& d = c.d;
  Console& con = c.io.con;
  if (c.proto.ircs != 0) {
    RcHistoryData h{s.rchist.data(), s.rchist.ld(), sf_.rclenit, carry_.nrcfit, s.agestart, kEmpty};
    plt4(con, c.io.plot, h);
    plt5(con, c.io.plot, h);
    return;
  }
  const std::string iter = fmt::I(work_.niter, 3);
  if (c.opt.imean == kMeanBiweight && !build_.batch) {
    work_.xref.fill(1.0f, s.nyr);
    plot_biweights(c, "Biweights For Signal Free Chronology", 2);
  }
  const std::string legend_b = "Iteration: " + iter;
  struct Pair {
    const Matrix<REAL>& first;
    const Matrix<REAL>& last;
    const char* title;
    bool ref;
  };
  const Pair pairs[] = {{s.rawsave, sf_.rawfin, "Original and Final Signal Free Raw Data", false},
                        {s.crvsave, sf_.crvfin, "Original and Final Signal Free Curvefits", false},
                        {s.indsave, sf_.indfin, "Original and Final Signal Free Indices", true}};
  for (const Pair& pr : pairs) {
    if (pr.ref) {
      work_.xref.fill(1.0f, s.nyr);
    } else {
      work_.xref(1) = kNoLine;
    }
    linguine2(con, c.io.plot,
              Linguine2Data{view(pr.first), view(pr.last), work_.xref.data(), d.ns, view(d.iyrs), "Years",
                            "Measurements", pr.title, "Iteration:   0", legend_b});
  }
}

// How the loop ended, on the screen and in capitals in the run log.
void Engine::closing_message(Call& c) {
  Console& con = c.io.con;
  OutFile& log = c.io.log;
  const std::string tol = fmt::F(c.opt.convtol, 6, 4) + " change): ";
  auto both = [&](const std::string& line) {
    con.put(line);
    log.put(fmt::upper(line));
  };
  con.blank();
  log.blank();
  if (work_.niter < SignalFree::kMaxIter) {
    // After the eleventh rise the chronology did not converge: say so.
    const bool rises = sf_.end == SignalFree::End::Rises;
    both((rises ? " Iterations stopped without converging (<" : " Final iteration with convergence (<") + tol +
         fmt::I(work_.niter, 2));
    return;
  }
  both(" Maximum iterations used without converging (<" + tol + fmt::I(work_.niter, 3));
  both(std::string(" If you are not satisfied, try a simpler (more monotonic) curve ") + "fit like a negative");
  both(std::string(" exponential curve, or if you were computing ") + "ratios, try computing power transformed");
  both(std::string(" residuals instead with ") + "the same curvefit option that did not converge. Often works.");
}

// Both chronologies to mean 1 over the years after the low-replication stretch; after
// restarts also to the spread of the first call's standard chronology.
void Engine::final_scaling(Call& c) {
  const CallState& s = call_;
  SeriesData& d = c.d;
  const int nyr = s.nyr;
  REAL* orig = d.crnorig.col(1);
  REAL* sf = d.crnsf.col(1);
  const MeanSd m0 = stats_after(first_.crnadj.data(), s.nlow5, nyr);
  const MeanSd mo = stats_after(orig, s.nlow5, nyr);
  const MeanSd ms = stats_after(sf, s.nlow5, nyr);
  for (int y = 0; y < nyr; ++y) {
    if (carry_.nrestsave == 0) {
      orig[y] = first_.crnadj.data()[y] - m0.mean + 1.0f;
      sf[y] = sf[y] - ms.mean + 1.0f;
    } else {
      orig[y] = to_spread(orig[y], mo, m0.sd);
      sf[y] = std::max(to_spread(sf[y], ms, m0.sd), 0.0f);
    }
    work_.rbarin(y + 1, 1) = sf[y];
  }
}

// The stabilised signal-free chronology of an age-dependent spline or mean RCS run may be
// detrended once more by a spline the user chooses, until the user is happy with it.
void Engine::final_rcs_detrending(Call& c) {
  if (c.opt.iopt != -2 && c.opt.iopt != 6) return;
  Console& con = c.io.con;
  SeriesData& d = c.d;
  CallState& s = call_;
  const int nyr = s.nyr;
  con.blank();
  con.prompt(" Final RCS chronology detrending? Y/<N>");
  const char yes = first_char(con.answer());
  if (yes != 'Y' && yes != 'y') return;

  REAL* x = work_.stbwork.data();
  REAL* smooth = work_.seglen.data();
  REAL* detrended = s.xraw.data();
  for (;;) {
    int v = 0;
    for (;;) {
      con.blank();
      con.put(" Okay, enter spline detrending in years");
      con.put(fmt::tab(" Smoothing spline (percent N cutoff)", 39) + "<-9");
      con.prompt(fmt::tab(" Smoothing spline (fixed Yrs cutoff)", 39) + ">+9");
      v = 0;
      if (read_free(con, FreeRules{}, v) == FreeRead::Ok && (v <= -kMinSpline || v >= kMinSpline)) break;
    }
    const int years = v <= -kMinSpline ? pctstiff(v, nyr) : v;
    for (int y = 1; y <= nyr; ++y) x[y - 1] = d.crnstab(y, 2);
    REAL p = 0.0f;
    spline(con, work_.fits.spl, nyr, x, smooth, p, years);
    work_.xref.fill(1.0f, nyr);
    const std::string legend2 = fmt::tab("Spline in Yrs:", 16) + fmt::I(years, 5);
    Plot1Data pl = index_plot(x, smooth, work_.xref.data(),
                              "Final Detrending of the RCS Signal Free Indices", 1);
    pl.legend1 = " RCS tree-ring indices";
    pl.legend2 = legend2;
    plot1(con, c.io.plot, pl);
    const REAL m = stats_after(d.crnstab.col(2), s.nlow1, nyr).mean;
    for (int y = 0; y < nyr; ++y) detrended[y] = x[y] - smooth[y] + m;
    pl.y2 = detrended;
    pl.title = "Final Detrending of the RCS Signal Free Chronology";
    pl.legend1 = "Original RCS Crn";
    pl.legend2 = "Detrended RCS Crn";
    pl.lwidth = 2;
    plot1(con, c.io.plot, pl);
    con.blank();
    con.prompt(" Happy with the final RCS detrending? <Y>/N");
    const char happy = first_char(con.answer());
    if (happy == 'N' || happy == 'n') continue;
    for (int y = 1; y <= nyr; ++y) d.crnstab(y, 2) = detrended[y - 1];
    return;
  }
}

// Both stabilised chronologies to mean 1 and the spread of their unstabilised partners (or,
// for ratios after restarts, of the first call's standard chronology).
void Engine::rescale_stabilised(Call& c) {
  const CallState& s = call_;
  SeriesData& d = c.d;
  const int nyr = s.nyr;
  const MeanSd m1 = stats_after(d.crnstab.col(1), s.nlow5, nyr);
  const MeanSd m2 = stats_after(d.crnstab.col(2), s.nlow5, nyr);
  const REAL s0 = stats_after(first_.crnadj.data(), s.nlow5, nyr).sd;
  const REAL so = stats_after(d.crnorig.col(1), s.nlow5, nyr).sd;
  const REAL ss = stats_after(d.crnsf.col(1), s.nlow5, nyr).sd;
  const bool first_spread = c.opt.iresid == 0 && carry_.nrestsave >= 1;
  for (int y = 1; y <= nyr; ++y) {
    d.crnstab(y, 1) = std::max(to_spread(d.crnstab(y, 1), m1, first_spread ? s0 : so), 0.0f);
    d.crnstab(y, 2) = std::max(to_spread(d.crnstab(y, 2), m2, first_spread ? s0 : ss), 0.0f);
  }
}

// The convergence statistics, the differences of every iteration and the smoothed
// chronologies of every iteration.
void Engine::closing_plots(Call& c) {
  CallState& s = call_;
  Console& con = c.io.con;
  const int nyr = s.nyr;
  const int niter = work_.niter;
  const std::string iter = fmt::I(niter, 3);

  work_.seglen.fill(0.0f, nyr);
  const std::string ctitle = "Iteration Convergence Statistics, Iter =" + iter;
  Plot1Data p;
  p.y1 = &sf_.convstats[2][1];
  p.y2 = &sf_.convstats[3][1];
  p.n = niter;
  p.ify = 1;
  p.xlabel = "Iterations";
  p.ylabel = "Absolute Differences";
  p.title = ctitle;
  p.y3 = work_.seglen.data();
  p.legend1 = "   Mean ABS Diff Test";
  p.legend2 = "Median ABS Diff Test";
  p.lwidth = 2;
  plot1(con, c.io.plot, p);

  // The differences, the last iteration around 0 and each earlier one 0.1 lower.
  for (int m = 1; m <= niter; ++m) {
    REAL* col = sf_.crndiff.col(niter - m + 1);
    const REAL mu = stats_after(col, 0, nyr).mean;
    const REAL shift = kDiffOffset * static_cast<REAL>(m - 1);
    for (int y = 0; y < nyr; ++y) col[y] = col[y] - mu - shift;
  }
  work_.xref(1) = kNoLine;
  SpaghettiData sp;
  sp.mat = view(sf_.crndiff);
  sp.ref = work_.xref.data();
  sp.n = nyr;
  sp.ncol = niter;
  sp.ify = s.ify;
  sp.xlabel = "Years";
  sp.ylabel = "Absolute Differences";
  sp.title = "Signal Free Chronology Iteration Differences";
  sp.legend1 = "First Iteration";
  sp.legend2 = "   Final Iteration";
  sp.axisflag = 3;
  spaghetti(con, c.io.plot, sp);

  // Every iteration's chronology (after restarts at the level and spread of the first pass),
  // smoothed; the difference columns are free again.
  const MeanSd g0 = stats_after(work_.crnhist.col(1), s.nlow5, nyr);
  const int stiff = history_stiffness(nyr);
  for (int k = 0; k <= niter; ++k) {
    REAL* x = work_.crnhist.col(k + 1);
    if (k >= 1 && carry_.nrestsave >= 1) {
      const MeanSd g = stats_after(x, s.nlow5, nyr);
      for (int y = 0; y < nyr; ++y) {
        const REAL v = g.sd == 0.0f ? x[y] - g.mean + g0.mean : (x[y] - g.mean) / g.sd * g0.sd + g0.mean;
        x[y] = std::max(v, 0.0f);
      }
    }
    spline1(con, work_.fits.spl, nyr, x, sf_.crndiff.col(k + 1), stiff);
  }
  work_.xref.fill(1.0f, nyr);
  const std::string stitle = "Signal Free Chronology Iterations: " + std::to_string(stiff) + "-Yr Splines";
  const std::string legend2 = "  Iteration: " + iter;
  sp.ref = work_.xref.data();
  sp.ncol = niter + 1;
  sp.ylabel = "Indices";
  sp.title = stitle;
  sp.legend1 = " Iteration:   0";
  sp.legend2 = legend2;
  sp.axisflag = 4;
  spaghetti(con, c.io.plot, sp);
}

}  // namespace mvk
