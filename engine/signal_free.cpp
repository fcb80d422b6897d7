// The signal-free iterations: each iteration takes the current chronology out of every
// series' measurements, fits the detrending curves again to what is left (series by series,
// or one regional curve for all), takes new indices from the unchanged measurements and
// builds the chronology of the iteration. The change from one chronology to the next is
// measured by four statistics; the loop stops when the chosen one reaches the criterion, at
// the last iteration, or when it rises after the sixth iteration (a restart request).
//
// Every loop covers the data set's years 1..nyr and series 1..ns only; the signal-free series
// files are written once, when the loop ends or returns.
#include <algorithm>
#include <cmath>

#include "engine.hpp"
#include "fmtio.hpp"
#include "indices.hpp"
#include "orderstats.hpp"
#include "parallel.hpp"

namespace mvk {

namespace {

constexpr REAL kNoMinimum = 9999.0f;     // running minima and the residual shift start here
constexpr int kFirstFallbackIter = 5;    // unstable fits fall back from this iteration on
constexpr int kRiseFreeIters = 6;        // a rise up to this iteration is no rise
constexpr int kMaxRestarts = 10;         // restart requests per data set
constexpr int kMeanCode = 6;             // horizontal mean, the curve of option 0
constexpr int kSplineFallback = -66;     // 66% spline, the fallback of option 1
constexpr int kFitHistory = RcHistory::kFits;

enum Stat { kUwMean, kUwMedian, kWtMean, kWtMedian };

// A history of regional-curve fits that ran full (on the screen when it happens, in the run
// log after the convergence table).
std::string history_full_message() {
  return " Only the first " + std::to_string(kFitHistory) + " regional-curve fits are kept in the fit history";
}

// Options whose convergence is judged by the unweighted statistics.
bool unweighted_option(int iopt) {
  return iopt == -2 || iopt == 0 || iopt == 1 || iopt == 2 || iopt == 6;
}

// The fallback of a series whose fit is not stable from one iteration to the next.
bool unstable(int now, int before) { return now != before || before == kMeanCode; }

// Residual signal-free measurements below 0 are lifted as a whole until the smallest is 0:
// taking a chronology of about 1 out of narrow rings leaves negative "measurements", and a
// curve fitted to those removes too much signal, so that the iterations run away.
void lift_to_zero(REAL* x, int n) {
  REAL v = kNoMinimum;
  for (int j = 0; j < n; ++j)
    if (x[j] < 0.0f && x[j] < v) v = x[j];
  if (v < 0.0f)
    for (int j = 0; j < n; ++j) x[j] += std::fabs(v);
}

}  // namespace

void Engine::reserve_signal_free() {
  const int ny = build_.maxyrs;
  const int nser = build_.maxser;
  sf_.absdiff.reserve(ny);
  sf_.sfmat.resize(ny, nser);
  sf_.sfind.resize(ny, nser);
  sf_.rawfin.resize(ny, nser);
  sf_.crvfin.resize(ny, nser);
  sf_.indfin.resize(ny, nser);
  sf_.crndiff.resize(ny, SignalFree::kMaxIter + 1);
}

Engine::Loop Engine::signal_free(Call& c) {
  const RunOptions& opt = c.opt;
  sf_start(c);
  for (int k = 1;; ++k) {
    work_.niter = k;
    if (c.proto.ircs != 0) {
      sf_rcs(c, k);
    } else {
      sf_all_series(c, k);
    }
    sf_chronology(c, k);
    sf_statistics(c, k);
    const bool converged = sf_.testT <= opt.convtol;
    if (converged || k == SignalFree::kMaxIter) {
      sf_.end = converged ? SignalFree::End::Converged : SignalFree::End::MaxIterations;
      carry_.nrestsave = c.proto.nrestart;
      c.proto.nrestart = 0;
      break;
    }
    if (k <= kRiseFreeIters || sf_.testT <= sf_.testTprev) {
      std::copy(c.d.crnsf.col(1), c.d.crnsf.col(1) + call_.nyr, carry_.crnprev.data());
      continue;
    }
    if (sf_rise(c, k)) {
      sf_end(c);
      return Loop::Restart;
    }
    break;
  }
  sf_end(c);
  return Loop::Finish;
}

void Engine::sf_end(Call& c) {
  write_signal_free_files(c);
  if (!sf_.history_full_told) return;
  c.io.log.blank();
  c.io.log.put(history_full_message());
}

// Once per call: option 0 becomes the horizontal mean, the minima and the counter restart,
// the run log gets the table head. The cells outside each series' span keep the empty marker
// in every iteration, so they are set once here.
void Engine::sf_start(Call& c) {
  CallState& s = call_;
  SeriesData& d = c.d;
  if (c.opt.iopt == 0) c.opt.iopt = kMeanCode;
  sf_.cvmin.fill(kNoMinimum);
  sf_.history_full_told = false;
  work_.niter = 0;
  OutFile& log = c.io.log;
  log.blank();
  log.put(fmt::X(36) + "| -------- SIGNAL FREE CONVERGENCE STATISTICS ------- |");
  log.put(fmt::X(36) + "UW MN ABSD     UW MD ABSD     WT MN ABSD     WT MD ABSD");
  sf_.sfind.fill(kEmpty, 1, s.nyr, 1, d.ns);
  if (c.proto.ircs != 0) sf_.sfmat.fill(kEmpty, 1, s.nyr, 1, d.ns);
}

// Series i's measurements with the current chronology taken out (ratios or residuals, only
// in replicated years), rescaled to the series' mean measurement, into x(1..n).
void Engine::sf_measurements(Call& c, int i, REAL* x) {
  const CallState& s = call_;
  const SeriesData& d = c.d;
  const int first = d.iyrs.first(i);
  const int n = d.iyrs.length(i);
  const int off = first - s.ify;
  const REAL* rw = d.rwmat.col(i) + off;
  const REAL* crn = d.crnsf.col(1) + off;
  const int* depth = d.depth.data() + off;
  const bool resid = c.opt.iresid == 1;
  for (int j = 0; j < n; ++j) {
    if (resid) {
      x[j] = depth[j] >= 2 ? rw[j] - crn[j] : rw[j];
    } else {
      x[j] = depth[j] > 1 && crn[j] > 0.0f ? rw[j] / crn[j] : rw[j];
    }
  }
  if (!c.opt.sfrescale) return;
  // The series that carries the leading depth-1 stretch is rescaled over its values after it;
  // one that ends inside the stretch over all of its values.
  const int j0 = first == s.ify && s.nlow1 > 0 && n > s.nlow1 ? s.nlow1 : 0;
  REAL m = 0.0f, sd = 0.0f;
  mnsd(x + j0, n - j0, m, sd);
  const REAL target = s.rwmean(i);
  for (int j = j0; j < n; ++j) {
    if (resid) {
      x[j] = x[j] - m + target;
    } else if (m != 0.0f) {
      x[j] = x[j] / m * target;
    }
  }
}

// Every series of a series-by-series iteration. A large data set's series are shared out
// over threads: each series' results depend on it alone, its fits' messages are shown
// afterwards in series order, and a series whose fit would have waited for an answer is done
// again, in its place, on the engine's console.
void Engine::sf_all_series(Call& c, int k) {
  const int ns = c.d.ns;
  const int lanes = std::min(lanes_for(build_.threads, static_cast<long>(ns) * call_.nyr), std::max(ns, 1));
  if (lanes <= 1) {
    for (int i = 1; i <= ns; ++i) sf_series(c, i, k, c.io.con, work_.fits, sf_.scratch);
    return;
  }
  while (static_cast<int>(sf_.lanes.size()) < lanes)
    sf_.lanes.push_back(std::make_unique<SeriesLane>(build_.maxyrs, build_.batch));
  sf_.said.assign(static_cast<std::size_t>(ns), std::string());
  sf_.redo.assign(static_cast<std::size_t>(ns), 0);
  parallel_for(lanes, ns, [&](int idx, int id) {
    SeriesLane& lane = *sf_.lanes[static_cast<std::size_t>(id)];
    lane.out.str(std::string());
    lane.in.clear();
    const auto u = static_cast<std::size_t>(idx);
    try {
      sf_series(c, idx + 1, k, lane.con, lane.fits, lane.scratch);
    } catch (const ProgramExit&) {
      sf_.redo[u] = 1;
      return;
    }
    if (lane.in.fail()) sf_.redo[u] = 1;
    else sf_.said[u] = lane.out.str();
  });
  for (int i = 1; i <= ns; ++i) {
    const auto u = static_cast<std::size_t>(i - 1);
    if (sf_.redo[u]) sf_series(c, i, k, c.io.con, work_.fits, sf_.scratch);
    else if (!sf_.said[u].empty()) c.io.con.stay(sf_.said[u]);
  }
}

// One series of a series-by-series iteration: fit, floor, indices, restart rescale. Reads
// the data set and the chronology, writes series i's cells only; its fits report on con.
void Engine::sf_series(Call& c, int i, int k, Console& con, CurveFitWork& fits, SeriesScratch& w) {
  const CallState& s = call_;
  SeriesData& d = c.d;
  const RunOptions& opt = c.opt;
  const int first = d.iyrs.first(i);
  const int n = d.iyrs.length(i);
  const int nfit = d.iyrs(i, 3) - first + 1;
  const int off = first - s.ify;
  w.fit(n);
  REAL* x = w.x.data();
  sf_measurements(c, i, x);
  if (opt.iresid == 1) lift_to_zero(x, n);

  REAL* curve = w.curve.data();
  const CurveParams par{opt.ralpha, opt.spstiff, opt.endopt};
  int& code = carry_.fitopt(i, k + 1);
  code = opt.iopt;
  curvefits(con, fits, x, curve, n, nfit, code, par);
  if (!opt.keepfit && k >= kFirstFallbackIter && unstable(code, carry_.fitopt(i, k))) {
    code = opt.iopt == 1 ? kSplineFallback : kMeanCode;
    curvefits(con, fits, x, curve, n, nfit, code, par);
  }
  const REAL floor = d.cfloor[static_cast<std::size_t>(i - 1)];
  const REAL* rw = d.rwmat.col(i) + off;
  REAL* crv = w.crv.data();
  REAL* xind = w.ind.data();
  for (int j = 0; j < n; ++j) crv[j] = below_floor(curve[j], floor, false) ? floor : curve[j];
  calind(rw, crv, xind, n, opt.iresid == 1 ? kIndexResiduals : kIndexRatios);

  const REAL add = c.proto.addconst;
  REAL* ind = d.indmat.col(i) + off;
  for (int j = 1; j <= n; ++j) {
    ind[j - 1] = xind[j - 1];
    sf_.rawfin(j, i) = x[j - 1] - add;
    sf_.crvfin(j, i) = crv[j - 1] - add;
    sf_.indfin(j, i) = xind[j - 1];
  }
  // Restart calls bring ratio indices back to the spread of the first call's indices, so
  // that the added constant does not change it; constant indices are left as they are.
  REAL* sfind = sf_.sfind.col(i) + off;
  REAL m = 0.0f, sd = 0.0f;
  const bool rescale = opt.iresid == 0 && c.proto.nrestart > 0;
  if (rescale) mnsd(xind, n, m, sd);
  const REAL target = first_.sdind(i);
  for (int j = 0; j < n; ++j) {
    REAL v = xind[j];
    if (rescale && sd > 0.0f) v = (v - m) / sd * target + m;
    sfind[j] = v;
  }
}

// An RCS iteration: every series' signal-free measurements, the regional curve fitted to
// them, refits of unstable options, and each series' indices from that curve.
void Engine::sf_rcs(Call& c, int k) {
  SeriesData& d = c.d;
  RunOptions& opt = c.opt;
  for (int i = 1; i <= d.ns; ++i) {
    sf_measurements(c, i, sf_.sfmat.col(i));
    if (opt.iresid == 1) lift_to_zero(sf_.sfmat.col(i), d.iyrs.length(i));
    carry_.fitopt(i, k + 1) = opt.iopt;
  }
  sf_rcs_fit(c, opt.iopt, k, false);
  if (!opt.keepfit && k >= kFirstFallbackIter) {
    for (int i = 1; i <= d.ns; ++i) {
      int& code = carry_.fitopt(i, k + 1);
      if (!unstable(code, carry_.fitopt(i, k))) continue;
      code = opt.iopt == 1 ? kSplineFallback : kMeanCode;
      sf_rcs_fit(c, code, k, true);
    }
  }
  for (int i = 1; i <= d.ns; ++i) sf_rcs_indices(c, i, k);
}

// The regional curve of the signal-free measurements with option iopt (which the fit may
// replace by its fallback code), its plot and its place in the fit history. The history keeps
// its first fits; a fit beyond its capacity is reported once per call and not kept.
void Engine::sf_rcs_fit(Call& c, int& iopt, int k, bool always_plot) {
  CallState& s = call_;
  SeriesData& d = c.d;
  RunOptions& opt = c.opt;
  RcsFitOptions o{iopt, opt.ralpha, opt.rcwin, opt.spstiff};
  const RcurveIn in{sf_.sfmat, d.iyrs, d.pithoff, d.ns, c.proto.ipith, s.cutage, kEmpty};
  RcurveOut out{s.rcmvf.span(), work_.seglen.span(), sf_.rclenit, s.rcpar, s.agestart};
  rcurve(c.io.con, work_.rcs, in, o, out);
  iopt = o.iopt;
  opt.ralpha = o.alpha;
  opt.rcwin = o.iwin;
  const std::string title = "Iteration " + fmt::I(k, 4) + "  Regional Curve MVF ";
  if (always_plot || s.plotrings)
    plt1(c.io.con, c.io.plot,
         Plt1Data{s.rcmvf.data(), work_.seglen.data(), 1, s.rclen, kEmpty, title, s.agestart});
  if (carry_.nrcfit >= kFitHistory) {
    if (sf_.history_full_told) return;
    sf_.history_full_told = true;
    c.io.con.blank();
    c.io.con.put(history_full_message());
    return;
  }
  const int m = ++carry_.nrcfit;
  for (int a = 1; a <= s.agestart; ++a) s.rchist(a, 1, m) = s.rchist(a, 2, m) = kEmpty;
  for (int a = s.agestart + 1; a <= s.rclen; ++a) {
    s.rchist(a, 1, m) = s.rcmvf(a);
    s.rchist(a, 2, m) = work_.seglen(a);
  }
  s.rchist.note(s.rclen, m);
}

// Series i's indices from the regional curve at its biological ages (no restart rescale in
// RCS), and its per-tree plot while the user wants them.
void Engine::sf_rcs_indices(Call& c, int i, int k) {
  CallState& s = call_;
  SeriesData& d = c.d;
  const int first = d.iyrs.first(i);
  const int n = d.iyrs.length(i);
  const int off = first - s.ify;
  const int p = d.pithoff[static_cast<std::size_t>(i - 1)];
  const REAL floor = d.cfloor[static_cast<std::size_t>(i - 1)];
  const REAL* rw = d.rwmat.col(i) + off;
  REAL* w = d.rwsave.col(1);
  for (int j = 1; j <= n; ++j) {
    const REAL v = work_.seglen(p + j);
    s.xcrv(j) = below_floor(v, floor, true) ? floor : v;
    s.xraw(j) = rw[j - 1];
    w[j - 1] = rw[j - 1];
  }
  calind(s.xraw.data(), s.xcrv.data(), s.xind.data(), n,
         c.opt.iresid == 1 ? kIndexResiduals : kIndexRatios);
  const REAL add = c.proto.addconst;
  REAL* ind = d.indmat.col(i) + off;
  REAL* sfind = sf_.sfind.col(i) + off;
  for (int j = 1; j <= n; ++j) {
    sfind[j - 1] = ind[j - 1] = s.xind(j);
    sf_.rawfin(j, i) = sf_.sfmat(j, i) - add;
    sf_.crvfin(j, i) = s.xcrv(j) - add;
  }
  if (!s.plotrings) return;
  const std::string title = "Iteration # " + fmt::I(k, 4);
  int more = 1;
  Plt3Data p3;
  p3.bycal = s.xraw.data();
  p3.byring = w;
  p3.curve = work_.seglen.data();
  p3.iyrs = view(d.iyrs);
  p3.len = sf_.rclenit;
  p3.tree = i;
  p3.n = n;
  p3.serid = &d.serid;
  p3.title = title;
  p3.pithoff = d.pithoff.data();
  p3.offset = s.agestart;
  plt3(c.io.con, c.io.plot, p3, more);
  if (more == 0) s.plotrings = false;
}

// The chronology of iteration k, its level, the mean tweak with the held low-replication
// years, and the smoothed-out difference from the chronology before.
void Engine::sf_chronology(Call& c, int k) {
  const CallState& s = call_;
  SeriesData& d = c.d;
  const int nyr = s.nyr;
  REAL* crn = d.crnsf.col(1);
  mean_chronology(c, d.indmat, c.opt.imean, crn, d.crnsf.col(2));
  REAL sd = 0.0f;
  mnsd(crn, nyr, carry_.crnmn0, sd);
  REAL* hist = work_.crnhist.col(k + 1);
  for (int y = 0; y < nyr; ++y) {
    if (crn[y] < 0.0f) crn[y] = 0.0f;
    hist[y] = crn[y];
  }
  if (c.opt.crnmean1) {
    REAL m1 = 0.0f;
    mnsd(crn + s.nlow1, nyr - s.nlow1, m1, sd);
    for (int y = 0; y < nyr; ++y) {
      REAL v = crn[y] - m1 + 1.0f;
      if (v < 0.0f) v = 0.0f;
      crn[y] = hist[y] = v;
    }
    if (k > 1) {
      const REAL* before = work_.crnhist.col(k);
      for (int y = 0; y < s.nlow5; ++y) crn[y] = hist[y] = before[y];
    }
  }
  REAL* diff = sf_.crndiff.col(k);
  REAL* d2 = sf_.absdiff.data();
  for (int y = 1; y <= nyr; ++y) {
    diff[y - 1] = carry_.crnprev(y) - crn[y - 1];
    d2[y - 1] = diff[y - 1];
  }
  if (!c.opt.diffspline) return;
  // The slow part of the difference is taken out with a spline as stiff as the mean segment
  // length of each year; a spline that cannot be fitted leaves the differences as they are.
  for (int y = 1; y <= nyr - 2; ++y) work_.stiffvec(y) = static_cast<int>(s.meanseg(y));
  REAL* smooth = work_.seglen.data();
  if (!spline2(c.io.con, work_.fits.spl, nyr, d2, smooth, work_.stiffvec.data())) return;
  for (int y = 0; y < nyr; ++y) d2[y] -= smooth[y];
}

// The four statistics of iteration k, their markers, the run-log line and the test statistic.
void Engine::sf_statistics(Call& c, int k) {
  const CallState& s = call_;
  const int nyr = s.nyr;
  REAL* d2 = sf_.absdiff.data();
  for (int y = 0; y < nyr; ++y) d2[y] = std::fabs(d2[y]);
  // Convergence tweaks leave out the leading low-replication years.
  const int lo = c.opt.cvtweak ? s.nlow5 : 0;
  const SfTest t = sftest(d2 + lo, work_.stbwork.data(), c.d.depth.data() + lo, nyr - lo);
  auto& cs = sf_.convstats;
  cs[kUwMean][static_cast<std::size_t>(k)] = t.umean;
  cs[kUwMedian][static_cast<std::size_t>(k)] = t.umedian;
  cs[kWtMean][static_cast<std::size_t>(k)] = t.wmean;
  cs[kWtMedian][static_cast<std::size_t>(k)] = t.wmedian;

  std::string line = " Iter " + fmt::I(k, 3) + "  Convergence Criteria: ";
  for (int m = 0; m < SignalFree::kStats; ++m) {
    const auto um = static_cast<std::size_t>(m);
    const REAL v = cs[um][static_cast<std::size_t>(k)];
    sf_.cvmark[um] = ' ';
    if (sf_.cvmin[um] > v) {
      sf_.cvmin[um] = v;
      sf_.cvmark[um] = '*';
    }
    line += fmt::F(v, m == 0 ? 13 : 14, 8);
    line += sf_.cvmark[um];
  }
  c.io.log.put(line);

  if (k == 1) {
    sf_.testT = cs[kUwMean][1];
    return;
  }
  const int stat = (unweighted_option(sf_.iopt_call) ? kUwMean : kWtMean) + (c.opt.cvmedian ? 1 : 0);
  sf_.testT = cs[static_cast<std::size_t>(stat)][static_cast<std::size_t>(k)];
  sf_.testTprev = cs[static_cast<std::size_t>(stat)][static_cast<std::size_t>(k - 1)];
}

// The statistic rose in iteration k: the chronology goes back to iteration k - 1 and the
// call asks for a restart with a larger constant, up to ten times. At the eleventh rise the
// loop ends with the chronology it has.
bool Engine::sf_rise(Call& c, int k) {
  Console& con = c.io.con;
  const std::string warn = " WARNING: CONVERGENCE TESTS ARE NOT MONOTONIC DECREASING, ITER:";
  const std::string warn_screen =
      build_.batch ? " WARNING: Convergence tests are not monotonic decreasing, Iter:" : warn;
  con.blank();
  con.put(fmt::tab(warn_screen, 67) + fmt::I(k, 3));
  c.io.log.blank();
  c.io.log.put(fmt::tab(warn, 67) + fmt::I(k, 3));
  std::copy(carry_.crnprev.data(), carry_.crnprev.data() + call_.nyr, c.d.crnsf.col(1));
  ++c.proto.nrestart;
  work_.niter = k - 1;
  if (c.proto.nrestart <= kMaxRestarts) return true;

  carry_.nrestsave = c.proto.nrestart;
  sf_.end = SignalFree::End::Rises;
  static constexpr const char* kAdvice[] = {
      " OKAY, ADDING A CONSTANT TO THE DATA USUALLY RESULTS IN CONVERGENCE",
      " EVENTUALLY WHEN USING FLEXIBLE DATA-ADAPTIVE CURVE FITS LIKE THE",
      " SPLINE OR FRIEDMAN SMOOTHER. BUT NOT THIS TIME. EVEN SO, THE FINAL",
      " CONVERGENCE TRACE MAY BE CLOSE ENOUGH TO FLAT TO BE ACCEPTABLE."};
  static constexpr const char* kAdviceBatch[] = {
      " Okay, adding a constant to the data usually results in convergence",
      " eventually when using flexible data-adaptive curve fits like the",
      " spline or friedman smoother. but not this time. Even so, the final",
      " convergence trace may be close enough to flat to be acceptable."};
  con.blank();
  for (const char* l : build_.batch ? kAdviceBatch : kAdvice) con.put(l);
  con.blank();
  con.put(" Hit return to continue ...");
  con.wait_return();
  return false;
}

}  // namespace mvk
