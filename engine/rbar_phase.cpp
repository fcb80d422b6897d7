// Running RBAR and variance stabilisation of a chronology, once for the standard chronology
// (after the first pass, in every call) and once for the signal-free chronology (in the call
// that finishes the data set). Both phases are one sequence; what differs between them (texts,
// file name, column of crnstab, run-log lines, how the chronology is brought to its level)
// is read from a table.
#include <string>

#include "answers.hpp"
#include "engine.hpp"
#include "fmtio.hpp"
#include "outputs.hpp"
#include "rcurve.hpp"
#include "stabmenu.hpp"

namespace mvk {

// What one phase shows, writes and stabilises.
struct RbarPhaseLayout {
  RbarWhich which;
  int column;  // column of crnstab that receives the stabilised chronology
  const char* announce;
  const char* table_suffix;
  const char* rbar_title;
  const char* rbar_legend2;
  const char* compare_title;
  const char* compare_legend1;
  const char* compare_legend2;
  const char* spline_title;
  const char* detr_title;
  const char* detr_legend1;
  const char* detr_legend2;
  bool logs;            // the stabilisation routine and menu changes go to the run log
  const char* skipped;  // screen line when no window gave an RBAR
  const char* skipped_log;
};

namespace {

constexpr REAL kEpsLine = 0.85f;      // EPS threshold drawn on the EPS plot
constexpr int kLogStars = 55;         // asterisks around a changed stabilisation in the run log
constexpr int kLegendWindowWide = 99;  // wider windows take three columns in the legend

constexpr const char* kSplineTitleStd = "Spline Detrending of Running RBAR Stabilized Indices";
constexpr const char* kSkippedStd =
    " No usable running RBAR window: variance stabilization of the standard chronology skipped";
constexpr const char* kSkippedStdLog =
    " NO USABLE RUNNING RBAR WINDOW: VARIANCE STABILIZATION OF THE STANDARD CHRONOLOGY SKIPPED";
constexpr const char* kSkippedSsf =
    " No usable running RBAR window: variance stabilization of the signal free chronology skipped";
constexpr const char* kSkippedSsfLog =
    " NO USABLE RUNNING RBAR WINDOW: VARIANCE STABILIZATION OF THE SIGNAL FREE CHRONOLOGY SKIPPED";

// By phase, then by the option the call came with: not 0, then 0 (raw data).
const RbarPhaseLayout kPhaseLayouts[2][2] = {
    {{RbarWhich::Standard, 1, " Perform standard indices running rbar calculations", "_Std_RBAR.txt",
      "Standard Indices Running Average Correlations", " Constant Sample RBAR",
      "Original Vs. Running RBAR Stabilized Standard Indices", "Original STD Chronology",
      "Stable STD Chronology", kSplineTitleStd, "RBAR Only Vs. Detrended RBAR Stabilized Standard Indices",
      "RBAR Stablized STD Crn", "DETR Stablized STD Crn", true, kSkippedStd, kSkippedStdLog},
     {RbarWhich::Standard, 1, " Perform raw data indices running rbar calculations", "_Raw_RBAR.txt",
      "Raw Data Indices Running Average Correlations", " Constant Sample RBAR",
      "Original Vs. Running RBAR Stabilized Raw Data Indices", "Original RAW Chronology",
      "Stable RAW Chronology", kSplineTitleStd, "RBAR Only Vs. Detrended RBAR Stabilized Raw Data Indices",
      "RBAR Stablized RAW Crn", "DETR Stablized RAW Crn", true, kSkippedStd, kSkippedStdLog}},
    {{RbarWhich::SignalFree, 2, " Perform signal free indices running rbar calculations", "_Ssf_RBAR.txt",
      "Signal Free Indices Running Correlations", "Constant Sample RBAR",
      "Original vs. Running RBAR Stabilized Signal Free Indices", "Orig Signal Free STD",
      "Stab Signal Free STD", "Spline Detrending of RBAR Stabilized Signal Free Indices",
      "RBAR Only Vs. Detrended RBAR Stabilized Sig Free Indices", "RBAR Stablized SSF Crn",
      "DETR Stablized SSF Crn", false, kSkippedSsf, kSkippedSsfLog},
     {RbarWhich::SignalFree, 2, " Perform signal free indices running rbar calculations", "_Ssf_RBAR.txt",
      "Signal Free Indices Running Correlations", "Constant Sample RBAR",
      "Original vs. Running RBAR Stabilized Signal Free Indices", "Orig Mean-Adjust RAW",
      "Stab Mean-Adjust RAW", "Spline Detrending of RBAR Stabilized Signal Free Indices",
      "RBAR Only Vs. Detrended RBAR Stabilized Sig Free Indices", "RBAR Stablized RAW Crn",
      "DETR Stablized RAW Crn", false, kSkippedSsf, kSkippedSsfLog}},
};

// "Running RBAR (51 Yrs)": the window in two columns, three when it is wider than 99 years.
std::string rbar_legend(int nrbar) {
  return "Running RBAR (" + fmt::I(nrbar, nrbar <= kLegendWindowWide ? 2 : 3) + " Yrs)";
}

// Legend of the spline stabilisation by its istab code and its span in years.
std::string spline_legend(int istab, int span) {
  if (istab == kStabAgeDependent) return "Age-Dependent Spline";
  if (istab == kStabNone) return "";
  return "Spline in Yrs:" + fmt::X(1) + fmt::I(span, 5);
}

// v - m + level, 0 when negative, over n values.
void relevel(REAL* x, int n, REAL m, REAL level) {
  for (int y = 0; y < n; ++y) {
    const REAL v = x[y] - m + level;
    x[y] = v < 0.0f ? 0.0f : v;
  }
}

// "Happy with this spline stabilization?": true to accept (empty, Y, y), false for the menu.
bool happy(Console& con, const char* again) {
  for (;;) {
    con.blank();
    con.prompt(" Happy with this spline stabilization? <Y>/N");
    const char a = read_char(con, kColumnOne);
    if (a == ' ' || a == 'Y' || a == 'y') return true;
    if (a == 'N' || a == 'n') return false;
    con.blank();
    con.put(again);
  }
}

}  // namespace

void Engine::rbar_phase(Call& c, RbarWhich which) {
  CallState& s = call_;
  SeriesData& d = c.d;
  if (which == RbarWhich::Standard) s.rbar_overlap = c.opt.nrbar - 1;  // a step of one year
  const RbarPhaseLayout& p =
      kPhaseLayouts[which == RbarWhich::SignalFree ? 1 : 0][first_.raw ? 1 : 0];
  // Questions, plots and messages: the signal-free phase always, the standard one only in a
  // call with nrestart 0.
  const bool shown = which == RbarWhich::SignalFree || s.first;
  REAL* orig = which == RbarWhich::Standard ? d.crnorig.col(1) : d.crnsf.col(1);
  REAL* stab = d.crnstab.col(p.column);
  if (shown) {
    c.io.con.blank();
    c.io.con.put(p.announce);
  }
  for (int y = 1; y <= s.nyr; ++y) {
    if (which == RbarWhich::SignalFree) work_.rbarin(y, 1) = d.crnsf(y, 1);
    work_.rbarmat(y, 1) = static_cast<REAL>(d.depth[static_cast<std::size_t>(y - 1)]);
  }
  if (!rbar_table(c, p)) {
    // No running RBAR to stabilise with: the chronology stays as it is and its stabilised
    // column holds it unchanged, so nothing is drawn or computed from undefined values.
    if (shown) {
      c.io.con.blank();
      c.io.con.put(p.skipped);
      c.io.log.blank();
      c.io.log.put(p.skipped_log);
    }
    std::copy(orig, orig + s.nyr, stab);
    return;
  }
  if (shown) plot_rbar_eps(c, p);
  take_rbar_stabilised(c, p, orig);
  if (shown) plot_stabilised(c, p, orig);
  stabilisation_loop(c, p, shown);
}

// The RBAR table, written by runbar; false when no window gave an RBAR.
bool Engine::rbar_table(Call& c, const RbarPhaseLayout& p) {
  OutFile table;
  create_output(c.io.con, table, output_name(c.io.fname, p.table_suffix), "RBAR table");
  RunbarArgs a{c.d.indmat, c.d.iyrs,   c.d.ns,           work_.rbarin,         work_.rbarseg,
               work_.rbarmat, c.opt.nrbar, call_.rbar_overlap, c.proto.nrestart};
  const bool ok = runbar(c.io.con, a, table.os(), work_.runbar);
  c.opt.nrbar = a.win;
  call_.rbar_overlap = a.ovl;
  table.close();
  return ok;
}

void Engine::plot_rbar_eps(Call& c, const RbarPhaseLayout& p) {
  const int nyr = call_.nyr;
  std::string legend1 = rbar_legend(c.opt.nrbar);
  work_.xref(1) = kNoLine;
  Plot1Data r;
  r.y1 = work_.rbarmat.col(2);
  r.y2 = work_.rbarmat.col(4);
  r.n = nyr;
  r.ify = call_.ify;
  r.xlabel = "Years";
  r.ylabel = "RBAR";
  r.title = p.rbar_title;
  r.y3 = work_.xref.data();
  r.legend1 = legend1;
  r.legend2 = p.rbar_legend2;
  r.lwidth = 2;
  plot1(c.io.con, c.io.plot, r);

  for (int y = 1; y <= nyr; ++y) {
    const REAL n = work_.rbarmat(y, 1);
    work_.eps_run(y) = eps_of(n, work_.rbarmat(y, 2));
    work_.eps_const(y) = eps_of(n, work_.rbarmat(y, 4));
    work_.xref(y) = kEpsLine;
  }
  legend1.replace(0, 14, " Running EPS (");
  Plot1Data e = r;
  e.y1 = work_.eps_run.data();
  e.y2 = work_.eps_const.data();
  e.ylabel = "EPS";
  e.legend1 = legend1;
  e.legend2 = "  Constant Sample EPS";
  plot1(c.io.con, c.io.plot, e);
}

// runbar's chronology stabilised with the constant-sample RBAR into crnstab, and both it and
// the chronology it came from centred on 1 over the years after the depth-1 stretch. The
// signal-free one is first brought back to the level of the last iteration's chronology.
void Engine::take_rbar_stabilised(Call& c, const RbarPhaseLayout& p, REAL* orig) {
  CallState& s = call_;
  const int nyr = s.nyr;
  const int after = nyr - s.nlow1;
  REAL* stab = c.d.crnstab.col(p.column);
  const bool ssf = p.which == RbarWhich::SignalFree;
  for (int y = 1; y <= nyr; ++y) {
    if (ssf && work_.rbarin(y, 3) < 0.0f) work_.rbarin(y, 3) = 0.0f;
    stab[y - 1] = work_.rbarin(y, 3);
  }
  if (ssf) relevel(stab, nyr, xmean2(c.io.con, stab, nyr), carry_.crnmn0);
  work_.xref.fill(1.0f, nyr);
  // The signal-free phase shows the means before and after the centring.
  const bool show = ssf && !build_.batch;
  auto show_means = [&](const char* label, REAL a, REAL b) {
    c.io.con.blank();
    c.io.con.put(std::string(label) + fmt::F(a, 8, 4) + fmt::F(b, 8, 4));
  };
  const REAL m1 = xmean2(c.io.con, orig + s.nlow1, after);
  const REAL m2 = xmean2(c.io.con, stab + s.nlow1, after);
  if (show) show_means(" Orig/Stab Means1: ", m1, m2);
  relevel(orig, nyr, m1, 1.0f);
  relevel(stab, nyr, m2, 1.0f);
  if (show)
    show_means(" Orig/Stab Means2: ", xmean2(c.io.con, orig + s.nlow1, after),
               xmean2(c.io.con, stab + s.nlow1, after));
}

// The chronology against its RBAR-stabilised form.
void Engine::plot_stabilised(Call& c, const RbarPhaseLayout& p, REAL* orig) {
  Plot1Data a = index_plot(orig, c.d.crnstab.col(p.column), work_.xref.data(), p.compare_title, 2);
  a.legend1 = p.compare_legend1;
  a.legend2 = p.compare_legend2;
  plot1(c.io.con, c.io.plot, a);
}

// The additional spline stabilisation of the RBAR-stabilised chronology, offered until the
// user is happy with it or chooses none. Silent (a restart call's standard phase): computed
// once and not taken.
void Engine::stabilisation_loop(Call& c, const RbarPhaseLayout& p, bool shown) {
  CallState& s = call_;
  const int nyr = s.nyr;
  REAL* stab = c.d.crnstab.col(p.column);
  const char* again = build_.batch && p.which == RbarWhich::Standard
                          ? " Y or <RET> for Yes or N for No, okay?"
                          : " Y or <RET> for Yes or N for no, okay?";
  for (;;) {
    spline_stabilise(c, p);
    const int istab = c.opt.istab;
    if (shown && istab != kStabNone) {
      const std::string legend2 = spline_legend(istab, work_.stiffvec(1));
      Plot1Data a = index_plot(work_.stbwork.data(), work_.seglen.data(), work_.xref.data(),
                               p.spline_title, 1);
      a.legend1 = "  Absolute Differences";
      a.legend2 = legend2;
      plot1(c.io.con, c.io.plot, a);
    }
    for (int y = 1; y <= nyr; ++y) {
      work_.xref(y) = 1.0f;
      work_.stbwork(y) = stab[y - 1];
    }
    REAL* x = s.xraw.data();
    relevel(x, nyr, xmean2(c.io.con, x + s.nlow1, nyr - s.nlow1), 1.0f);
    if (!shown || istab == kStabNone) return;

    Plot1Data a = index_plot(work_.stbwork.data(), x, work_.xref.data(), p.detr_title, 2);
    a.legend1 = p.detr_legend1;
    a.legend2 = p.detr_legend2;
    plot1(c.io.con, c.io.plot, a);
    if (happy(c.io.con, again)) {
      std::copy(x, x + nyr, stab);
      return;
    }
    c.opt.istab = ask_stabilisation(c.io.con, StabMenuAt::Engine);
    if (!p.logs) continue;
    const std::string stars = " " + std::string(kLogStars, '*');
    c.io.log.blank();
    c.io.log.put(stars);
    c.io.log.blank();
    c.io.log.put(" DEFAULT SPLINE VARIANCE STABILIZATION CHANGED TO: " + fmt::I(c.opt.istab, 5));
    c.io.log.blank();
    c.io.log.put(stars);
  }
}

// One spline stabilisation by the current istab code: xraw receives the stabilised
// chronology (the chronology itself with code 0), stbwork the absolute deviations and seglen
// their smooth; the reference line is 0.
void Engine::spline_stabilise(Call& c, const RbarPhaseLayout& p) {
  CallState& s = call_;
  const int nyr = s.nyr;
  const REAL* stab = c.d.crnstab.col(p.column);
  for (int y = 1; y <= nyr; ++y) {
    s.xraw(y) = stab[y - 1];
    work_.stbwork(y) = stab[y - 1];
    work_.xref(y) = 0.0f;
  }
  const int istab = c.opt.istab;
  const int* depth = c.d.depth.data();
  if (istab == kStabAgeDependent) {
    stabit(c.io.con, work_.stab, work_.stbwork.data(), work_.seglen.data(), s.xraw.data(), depth,
           nyr);
    if (!p.logs) return;
    c.io.log.blank();
    c.io.log.put(" DEFAULT AGE-DEPENDENT SPLINE VARIANCE STABILIZATION APPLIED");
  } else if (istab != kStabNone) {
    work_.stiffvec.fill(istab, nyr);
    stabit1(c.io.con, work_.stab, work_.stbwork.data(), work_.seglen.data(), s.xraw.data(), depth,
            nyr, work_.stiffvec(1));
    if (!p.logs) return;
    c.io.log.blank();
    c.io.log.put(" FIXED FILTER SPLINE VARIANCE STABILIZATION APPLIED: " + fmt::I(work_.stiffvec(1), 4));
  }
}

}  // namespace mvk
