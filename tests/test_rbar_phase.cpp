// The running RBAR and variance stabilisation phases of the engine, in process: the RBAR tables
// column by column, the stabilised chronologies against the library routines applied to the
// chronology the phase must hand them, the Happy question and the stabilisation menu from
// scripted answers with their run-log lines, the silent phase of a restart call, a data set
// without a usable RBAR window, and the signal-free phase.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine_fixture.hpp"
#include "rbar.hpp"
#include "stabilise.hpp"

using namespace enginetest;
using mvk::Outcome;

namespace mvk {
// Runs the signal-free phase on its own, as the final phases call it.
struct EngineTestAccess {
  static void signal_free_rbar(Engine& e, EngineIo& io, SeriesData& d, RunOptions& opt, Protocol& p) {
    Engine::Call c{io, d, opt, p};
    e.rbar_phase(c, RbarWhich::SignalFree);
  }
  // The phases of a call up to the standard chronology's running RBAR, as run() makes them
  // (series by series only), so that the phase's results are seen before the iterations.
  static void through_standard_rbar(Engine& e, EngineIo& io, SeriesData& d, RunOptions& opt, Protocol& p) {
    Engine::Call c{io, d, opt, p};
    e.sf_.iopt_call = opt.iopt;
    e.entry(c);
    e.age_statistics(c);
    e.create_first_pass_files(c);
    e.first_detrending(c);
    e.standard_chronology(c);
    if (e.call_.dorbar) e.rbar_phase(c, RbarWhich::Standard);
  }
};
}  // namespace mvk

namespace {

constexpr int kWindow = 25;

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// Eight series of 70 to 91 years with a common signal and noise that grows along the years (so
// that the correlation between them falls), staggered so that the first years have depth 1
// and the depth changes along the set.
std::vector<Series> correlated_set(int years = 91) {
  std::vector<Series> s;
  for (int k = 0; k < 8; ++k) {
    Series e{"R" + std::to_string(k + 1), 1800 + 3 * k, {}};
    const int len = years - 3 * k;
    for (int t = 1; t <= len; ++t) {
      const int year = e.first + t - 1;
      const double signal = std::sin(0.7 * year) + 0.5 * std::sin(0.23 * year);
      const double noise = static_cast<double>((year * 37 + k * 11 + t * t) % 13 - 6) / 6.0;
      const double trend = 1.2 + 0.8 * std::exp(-0.03 * t);
      const double spread = 0.04 + 0.5 * std::pow((year - 1800) / (years - 1.0), 2.0);
      e.x.push_back(static_cast<REAL>(trend * (1.0 + 0.25 * signal + spread * noise)));
    }
    s.push_back(e);
  }
  return s;
}

void set_up(Harness& h, int iopt, int istab, const std::vector<Series>& s = correlated_set()) {
  h.load(s);
  h.opt.iopt = iopt;
  h.opt.nrbar = kWindow;
  h.opt.istab = istab;
}

// Leading years of depth 1 (0 when all years have depth 1), as the engine counts them.
int leading_depth1(const Harness& h) {
  int k = 0;
  while (k < h.d.nyr && h.d.depth[static_cast<std::size_t>(k)] == 1) ++k;
  return k < h.d.nyr ? k : 0;
}

// x - mean(x over the years after the depth-1 stretch) + 1, 0 when negative.
std::vector<REAL> centred(std::vector<REAL> x, int nlow1) {
  double sum = 0.0;
  for (std::size_t y = static_cast<std::size_t>(nlow1); y < x.size(); ++y) sum += x[y];
  const REAL m = static_cast<REAL>(sum / static_cast<double>(x.size() - static_cast<std::size_t>(nlow1)));
  for (REAL& v : x) v = std::max(v - m + 1.0f, 0.0f);
  return x;
}

// The chronology stabilised with the constant-sample RBAR (runbar's third column) of the
// engine's indices, for a chronology chron over the data set's years.
std::vector<REAL> rbar_stabilised(const Harness& h, const REAL* chron, int column = 3) {
  const int nyr = h.d.nyr;
  mvk::Matrix<REAL> c(nyr, 3, 0.0f), seg(nyr, 7, 0.0f), yrs(nyr, 5, 0.0f);
  for (int y = 1; y <= nyr; ++y) {
    c(y, 1) = chron[y - 1];
    yrs(y, 1) = static_cast<REAL>(h.d.depth[static_cast<std::size_t>(y - 1)]);
  }
  mvk::RunbarArgs a{h.d.indmat, h.d.iyrs, h.d.ns, c, seg, yrs, kWindow, kWindow - 1, 1};
  CapturedConsole sc;
  std::ostringstream table;
  mvk::RunbarWork w;
  EXPECT_TRUE(mvk::runbar(sc.con, a, table, w));
  return std::vector<REAL>(c.col(column), c.col(column) + nyr);
}

// The spline stabilisation of x by an istab code, as the library gives it.
std::vector<REAL> spline_stabilised(const Harness& h, std::vector<REAL> x, int istab, int* span = nullptr) {
  const int n = static_cast<int>(x.size());
  CapturedConsole sc;
  mvk::StabWork w(h.build.maxyrs);
  std::vector<REAL> curve(x.size()), out(x.size());
  if (istab == 1) {
    mvk::stabit(sc.con, w, x.data(), curve.data(), out.data(), h.d.depth.data(), n);
  } else {
    int nspl = istab;
    mvk::stabit1(sc.con, w, x.data(), curve.data(), out.data(), h.d.depth.data(), n, nspl);
    if (span) *span = nspl;
  }
  return out;
}

std::vector<REAL> column(const mvk::Matrix<REAL>& m, int col, int n) {
  return std::vector<REAL>(m.col(col), m.col(col) + n);
}

void expect_near(const std::vector<REAL>& got, const std::vector<REAL>& want, double tol) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t y = 0; y < got.size(); ++y) ASSERT_NEAR(got[y], want[y], tol) << "row " << y + 1;
}

struct CwdGuard {
  explicit CwdGuard(const std::filesystem::path& p) : old(std::filesystem::current_path()) {
    std::filesystem::current_path(p);
  }
  ~CwdGuard() { std::filesystem::current_path(old); }
  std::filesystem::path old;
};

// Runs f(io) in the harness's folder with the scripted answers; the screen goes to h.screen.
template <typename F>
void in_harness(Harness& h, const std::string& script, F f) {
  ScriptedConsole sc(script);
  mvk::Plotter pl = null_plotter();
  mvk::OutFile log((h.dir / "run_log.txt").string());
  mvk::EngineIo io{sc.con, log, pl, h.fname};
  CwdGuard cwd(h.dir.path());
  try {
    f(io);
  } catch (...) {
    h.screen = sc.text();
    throw;
  }
  h.screen = sc.text();
}

// A call of the engine (nrestart 0: the data set's first) that stops after the standard
// chronology's running RBAR phase; the signal-free iterations that follow it are tested on
// their own.
void call_to_rbar(Harness& h, const std::string& script, int nrestart = 0) {
  h.prepare(nrestart);
  in_harness(h, script, [&](mvk::EngineIo& io) {
    mvk::EngineTestAccess::through_standard_rbar(h.engine, io, h.d, h.opt, h.proto);
  });
}

// Answers of a first call: the age-statistics and standard-chronology plots, the RBAR, EPS and
// stabilised-chronology plots, then what follows.
std::string first_call_script(const std::string& rest) { return std::string(5, '\n') + rest; }

// ---------------------------------------------------------------------------------------
// The RBAR table of the standard chronology, by option.

TEST(RbarTable, NamedByOptionAndLaidOutColumnByColumn) {
  struct Case {
    int iopt;
    const char* file;
    const char* other;
    const char* announce;
  };
  for (const Case& c : {Case{20, "_Std_RBAR.txt", "_Raw_RBAR.txt", " Perform standard indices running rbar calculations"},
                        Case{0, "_Raw_RBAR.txt", "_Std_RBAR.txt", " Perform raw data indices running rbar calculations"}}) {
    SCOPED_TRACE(c.file);
    Harness h;
    set_up(h, c.iopt, 0);
    call_to_rbar(h, first_call_script(""));
    EXPECT_TRUE(std::filesystem::exists(h.file(c.file)));
    EXPECT_FALSE(std::filesystem::exists(h.file(c.other)));
    EXPECT_FALSE(std::filesystem::exists(h.file("_Ssf_RBAR.txt")));
    // After a plot's menu prompt, so the empty line before the message ends that line.
    EXPECT_TRUE(e2e::has_lines(std::string(c.announce) + "\n\n"
                               " Running RBAR window length:           25\n"
                               " Running RBAR window overlap:          24\n",
                               h.screen));
    // Age statistics, standard chronology, RBAR, EPS and the stabilised chronology.
    EXPECT_EQ(menus_shown(h.screen), 5);

    const std::vector<std::string> lines = e2e::split_lines(e2e::read_file(h.file(c.file)));
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(h.d.nyr + 1));
    EXPECT_EQ(lines[0], " YEAR     NC   RBAR1    EPS1   NEFF1   RBAR2    EPS2   NEFF2");
    for (int y = 1; y <= h.d.nyr; ++y) {
      const std::string& l = lines[static_cast<std::size_t>(y)];
      SCOPED_TRACE(l);
      ASSERT_EQ(l.size(), 60u);
      EXPECT_EQ(std::stoi(l.substr(0, 5)), h.d.ify + y - 1);
      const int n = std::stoi(l.substr(5, 7));
      EXPECT_EQ(n, h.d.depth[static_cast<std::size_t>(y - 1)]);
      double f[6];
      for (int k = 0; k < 6; ++k) {
        const std::string field = l.substr(static_cast<std::size_t>(12 + 8 * k), 8);
        EXPECT_EQ(field[4], '.') << "3 decimals in field " << k;
        f[k] = std::stod(field);
      }
      // EPS and the effective number from the printed RBAR and depth (rounding of 3 decimals).
      for (int k : {0, 3}) {
        const double r = f[k];
        EXPECT_GT(r, 0.0);
        EXPECT_NEAR(f[k + 1], n * r / (1.0 - r + n * r), 3e-3);
        EXPECT_NEAR(f[k + 2], n / ((n - 1.0) * r + 1.0), 3e-3 * n);
      }
    }
    // The constant-sample RBAR is the mean running RBAR over each stretch of equal depth.
    for (int y = 1; y <= h.d.nyr;) {
      const int depth = h.d.depth[static_cast<std::size_t>(y - 1)];
      int e = y;
      double sum = 0.0;
      for (; e <= h.d.nyr && h.d.depth[static_cast<std::size_t>(e - 1)] == depth; ++e)
        sum += std::stod(lines[static_cast<std::size_t>(e)].substr(12, 8));
      const double mean = sum / (e - y);
      for (int k = y; k < e; ++k) EXPECT_NEAR(std::stod(lines[static_cast<std::size_t>(k)].substr(36, 8)), mean, 1e-3);
      y = e;
    }
  }
}

// ---------------------------------------------------------------------------------------
// crnstab column 1: runbar's constant-sample column of the standard chronology, centred on 1
// over the years after the depth-1 stretch, then the accepted spline stabilisation.

TEST(StandardPhase, StabilisedChronologyAgainstTheLibraryRoutines) {
  struct Case {
    const char* name;
    int istab;
    std::string answers;  // after the three RBAR plots
  };
  for (const Case& c : {Case{"RBAR only", 0, ""}, Case{"age-dependent spline", 1, "\n\n\n"},
                        Case{"spline of 30 years", 30, "\n\n\n"}, Case{"spline of 20 percent", -20, "\n\n\n"}}) {
    SCOPED_TRACE(c.name);
    Harness h;
    set_up(h, 20, c.istab);
    call_to_rbar(h, first_call_script(c.answers));
    const int nyr = h.d.nyr;
    const int nlow1 = leading_depth1(h);
    ASSERT_GT(nlow1, 0);
    // The standard chronology is centred on 1 after the depth-1 stretch.
    const std::vector<REAL> orig = column(h.d.crnorig, 1, nyr);
    expect_near(orig, centred(orig, nlow1), 2e-6);
    // Centring is a shift, and runbar's stabilisation keeps a shift: the chronology the phase
    // handed to runbar differs from crnorig by a constant only.
    const std::vector<REAL> rbar = centred(rbar_stabilised(h, orig.data()), nlow1);
    std::vector<REAL> want = rbar;
    if (c.istab != 0) want = centred(spline_stabilised(h, rbar, c.istab), nlow1);
    expect_near(column(h.d.crnstab, 1, nyr), want, 2e-5);
    // The running-RBAR column would give another chronology.
    const std::vector<REAL> running = centred(rbar_stabilised(h, orig.data(), 2), nlow1);
    double diff = 0.0;
    for (int y = 0; y < nyr; ++y) diff = std::max(diff, std::fabs(static_cast<double>(running[y] - rbar[y])));
    EXPECT_GT(diff, 1e-3);
    EXPECT_EQ(menus_shown(h.screen), c.istab != 0 ? 7 : 5);
    EXPECT_EQ(count(h.screen, "Happy with this spline stabilization? <Y>/N"), c.istab != 0 ? 1 : 0);
  }
}

// ---------------------------------------------------------------------------------------
// The texts of the five plots, from the PostScript files the plots save.

using PlotTexts = std::vector<std::vector<std::string>>;

// Answers that save each of n plots as p1.ps .. pn.ps.
std::string save_plots(const Harness& h, int n) {
  std::string script;
  for (int k = 1; k <= n; ++k) script += "s\n" + (h.dir / ("p" + std::to_string(k) + ".ps")).string() + "\nc\n";
  return script;
}

void expect_plot_texts(const Harness& h, const PlotTexts& texts) {
  for (std::size_t k = 0; k < texts.size(); ++k) {
    const std::string ps = plotsamples::read_all((h.dir / ("p" + std::to_string(k + 1) + ".ps")).string());
    ASSERT_FALSE(ps.empty()) << "plot " << k + 1;
    for (const std::string& t : texts[k])
      EXPECT_NE(ps.find(plotsamples::ps_string(t)), std::string::npos) << "plot " << k + 1 << ": " << t;
  }
}

TEST(StandardPhase, PlotTitlesAndLegends) {
  struct Case {
    const char* name;
    int iopt, window, istab, years;
    PlotTexts texts;  // per plot: RBAR, EPS, stabilised, spline, result
  };
  const Case cases[] = {
      {"standard indices, window 101", 20, 101, 1, 160,
       {{"Standard Indices Running Average Correlations", "RBAR", "Running RBAR (101 Yrs)", " Constant Sample RBAR"},
        {"EPS", " Running EPS (101 Yrs)", "  Constant Sample EPS"},
        {"Original Vs. Running RBAR Stabilized Standard Indices", "Original STD Chronology", "Stable STD Chronology"},
        {"Spline Detrending of Running RBAR Stabilized Indices", "  Absolute Differences", "Age-Dependent Spline"},
        {"RBAR Only Vs. Detrended RBAR Stabilized Standard Indices", "RBAR Stablized STD Crn", "DETR Stablized STD Crn"}}},
      {"raw data, window 51, spline of 30 years", 0, 51, 30, 120,
       {{"Raw Data Indices Running Average Correlations", "Running RBAR (51 Yrs)"},
        {" Running EPS (51 Yrs)"},
        {"Original Vs. Running RBAR Stabilized Raw Data Indices", "Original RAW Chronology", "Stable RAW Chronology"},
        {"Spline in Yrs:    30"},
        {"RBAR Only Vs. Detrended RBAR Stabilized Raw Data Indices", "RBAR Stablized RAW Crn", "DETR Stablized RAW Crn"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    set_up(h, c.iopt, c.istab, correlated_set(c.years));
    h.opt.nrbar = c.window;
    // The age-statistics and standard plots, the five saved, then accept.
    call_to_rbar(h, "\n\n" + save_plots(h, 5) + "\n");
    EXPECT_EQ(h.opt.nrbar, c.window);
    expect_plot_texts(h, c.texts);
  }
}

// ---------------------------------------------------------------------------------------
// The Happy question and the menu, from scripted answers, with their run-log lines.

std::string run_log(const Harness& h) { return e2e::read_file(h.dir / "run_log.txt"); }

const char* kApplied = " DEFAULT AGE-DEPENDENT SPLINE VARIANCE STABILIZATION APPLIED";
const std::string kStars = " " + std::string(55, '*');
std::string changed(const char* istab5) {
  return kStars + "\n\n DEFAULT SPLINE VARIANCE STABILIZATION CHANGED TO: " + istab5 + "\n\n" + kStars;
}

TEST(StandardPhase, HappyQuestionAndMenuFromScriptedAnswers) {
  struct Case {
    const char* name;
    std::string answers;  // after the three RBAR plots; istab starts at 1
    int istab;            // istab after the call
    int happy;            // times the Happy question is asked
    int menus;            // times the stabilisation menu is shown
    int retries;          // "Y or <RET> ..." shown
    int applied;          // spline stabilisations run (one run-log line each)
    std::vector<std::string> log;  // run-log records in this order
  };
  const std::string spline2 = "\n\n";  // the spline plot and the stabilised-chronology plot
  const Case cases[] = {
      {"empty answer accepts", spline2 + "\n", 1, 1, 0, 0, 1, {kApplied}},
      {"y accepts", spline2 + "y\n", 1, 1, 0, 0, 1, {kApplied}},
      {"unexpected answer asks again", spline2 + "x\n" + "Y\n", 1, 2, 0, 1, 1, {kApplied}},
      {"n, empty menu answer: none", spline2 + "n\n\n", 0, 1, 1, 0, 1, {kApplied, changed("    0")}},
      {"n, 5 is refused, ' 15' reads 15", spline2 + "n\n5\n 15\n" + spline2 + "\n", 15, 2, 2, 0, 2,
       {kApplied, changed("   15"), " FIXED FILTER SPLINE VARIANCE STABILIZATION APPLIED:   15"}},
      {"n, '  15' reads 1: only column 1 becomes 0", spline2 + "n\n  15\n" + spline2 + "\n", 1, 2, 1, 0,
       2, {kApplied, changed("    1"), kApplied}},
      {"n, unreadable answer, then 0", spline2 + "n\nabc\n0\n", 0, 1, 2, 0, 1, {kApplied, changed("    0")}},
      {"n, -10: percent of the length", spline2 + "n\n-10\n" + spline2 + "\n", -10, 2, 1, 0, 2,
       {kApplied, changed("  -10"), " FIXED FILTER SPLINE VARIANCE STABILIZATION APPLIED:    9"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    set_up(h, 20, 1);
    call_to_rbar(h, first_call_script(c.answers));
    EXPECT_EQ(h.opt.istab, c.istab);
    EXPECT_EQ(count(h.screen, "Happy with this spline stabilization? <Y>/N" + std::string(5, ' ') + "==> "), c.happy);
    EXPECT_EQ(count(h.screen, " Additional spline variance stabilization?"), c.menus);
    EXPECT_EQ(count(h.screen, "\n Y or <RET> for Yes or N for no, okay?\n"), c.retries);
    // The log records in order, nothing else of the phase.
    const std::string log = run_log(h);
    std::size_t at = 0;
    for (const std::string& rec : c.log) {
      const std::size_t p = log.find("\n" + rec + "\n", at);
      ASSERT_NE(p, std::string::npos) << rec << "\n--- in ---\n" << log;
      at = p + 1;
    }
    EXPECT_EQ(count(log, "STABILIZATION APPLIED"), c.applied);
    // The chronology the user settled on.
    const int nlow1 = leading_depth1(h);
    const std::vector<REAL> rbar = centred(rbar_stabilised(h, h.d.crnorig.col(1)), nlow1);
    std::vector<REAL> want = rbar;
    if (c.istab != 0) want = centred(spline_stabilised(h, rbar, c.istab), nlow1);
    expect_near(column(h.d.crnstab, 1, h.d.nyr), want, 2e-5);
  }
}

TEST(StandardPhase, MenuLayoutAndSlashEndsTheProgram) {
  Harness h;
  set_up(h, 20, 1);
  try {
    call_to_rbar(h, first_call_script("\n\nn\n/\n"));
    FAIL() << "the run went on after /";
  } catch (const mvk::ProgramExit& e) {
    EXPECT_EQ(e.status(), 0);
  }
  EXPECT_TRUE(e2e::has_lines(
      " Additional spline variance stabilization?\n"
      " No additional spline stabilization   <0>\n"
      " Age-dependent spline stabilization    1\n"
      " Smoothing spline (percent N cutoff)  <-9\n",
      h.screen));
  EXPECT_NE(h.screen.find("\n Smoothing spline (fixed Yrs cutoff)  >+9" + std::string(8, ' ') + "==> "),
            std::string::npos);
  // Nothing after the menu.
  EXPECT_EQ(h.screen.substr(h.screen.size() - 4), "==> ");
}

TEST(StandardPhase, BatchBuildAsksAgainWithCapitalNo) {
  Harness h(small_build(true));
  set_up(h, 20, 1);
  // The batch build draws no biweight plots; the standard plot is drawn.
  call_to_rbar(h, first_call_script("\n\nx\n\n"));
  EXPECT_EQ(count(h.screen, "\n Y or <RET> for Yes or N for No, okay?\n"), 1);
}

// ---------------------------------------------------------------------------------------
// A restart call: the table again, the stabilisation computed and logged, nothing shown or
// asked, and crnstab column 1 stabilised by RBAR only.

TEST(StandardPhase, RestartCallIsSilentAndKeepsTheRbarStabilisation) {
  Harness h;
  set_up(h, 20, 1);
  call_to_rbar(h, first_call_script("\n\n\n"));
  std::filesystem::remove(h.file("_Std_RBAR.txt"));
  call_to_rbar(h, "", 1);
  EXPECT_EQ(menus_shown(h.screen), 0);
  EXPECT_EQ(count(h.screen, "Perform"), 0);
  EXPECT_EQ(count(h.screen, "Running RBAR window"), 0);
  EXPECT_EQ(count(h.screen, "Happy"), 0);
  EXPECT_TRUE(std::filesystem::exists(h.file("_Std_RBAR.txt")));
  EXPECT_EQ(count(run_log(h), std::string("\n") + kApplied + "\n"), 1);
  const int nlow1 = leading_depth1(h);
  expect_near(column(h.d.crnstab, 1, h.d.nyr), centred(rbar_stabilised(h, h.d.crnorig.col(1)), nlow1), 2e-5);
}

// ---------------------------------------------------------------------------------------
// No window gives an RBAR: the phase is skipped with a message; the stabilised column holds
// the chronology unchanged and nothing else is drawn or asked.

TEST(StandardPhase, NoUsableWindowSkipsTheStabilisation) {
  std::vector<Series> two = correlated_set();
  two.resize(2);  // one correlation per window: never an RBAR
  Harness plain;
  plain.load(two);
  plain.opt.iopt = 20;
  call_to_rbar(plain, std::string(40, '\n'));

  Harness h;
  set_up(h, 20, 1, two);
  call_to_rbar(h, std::string(2, '\n'));
  EXPECT_EQ(menus_shown(h.screen), 2);
  EXPECT_EQ(count(h.screen, "Happy"), 0);
  EXPECT_TRUE(e2e::has_lines(
      "\n No usable running RBAR window: variance stabilization of the standard chronology skipped\n",
      h.screen));
  EXPECT_TRUE(e2e::has_lines(
      "\n NO USABLE RUNNING RBAR WINDOW: VARIANCE STABILIZATION OF THE STANDARD CHRONOLOGY SKIPPED\n",
      run_log(h)));
  EXPECT_EQ(count(run_log(h), "APPLIED"), 0);
  for (int y = 1; y <= h.d.nyr; ++y) {
    ASSERT_EQ(h.d.crnstab(y, 1), h.d.crnorig(y, 1)) << y;
    ASSERT_EQ(h.d.crnorig(y, 1), plain.d.crnorig(y, 1)) << y;
    ASSERT_TRUE(std::isfinite(h.d.crnstab(y, 1)));
  }
  // The table is there, its RBAR fields marked undefined.
  const std::vector<std::string> lines = e2e::split_lines(e2e::read_file(h.file("_Std_RBAR.txt")));
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(h.d.nyr + 1));
  EXPECT_EQ(lines[1].substr(12, 8), " -99.900");
}

// ---------------------------------------------------------------------------------------
// The signal-free phase, run as the final phases call it.

void signal_free_phase(Harness& h, const std::string& script) {
  in_harness(h, script, [&](mvk::EngineIo& io) {
    mvk::EngineTestAccess::signal_free_rbar(h.engine, io, h.d, h.opt, h.proto);
  });
}

TEST(SignalFreePhase, TableMeansAndStabilisedColumnTwo) {
  for (bool batch : {false, true}) {
    SCOPED_TRACE(batch ? "batch" : "interactive");
    Harness h(small_build(batch));
    set_up(h, 20, 0);
    call_to_rbar(h, first_call_script(""));
    const std::vector<REAL> col1 = column(h.d.crnstab, 1, h.d.nyr);
    // The signal-free chronology off its level, as the final scaling may leave it.
    for (int y = 1; y <= h.d.nyr; ++y) h.d.crnsf(y, 1) = 0.7f * h.d.crnsf(y, 1) + 0.5f;
    const std::vector<REAL> sf_in = column(h.d.crnsf, 1, h.d.nyr);
    h.opt.istab = 1;
    h.opt.iopt = 6;  // as the signal-free phase leaves option 0
    // RBAR, EPS, stabilised chronology, spline and its result, then accept.
    signal_free_phase(h, std::string(5, '\n') + "\n");
    EXPECT_TRUE(e2e::has_lines("\n Perform signal free indices running rbar calculations\n", h.screen));
    EXPECT_EQ(menus_shown(h.screen), 5);
    EXPECT_EQ(count(h.screen, "Happy with this spline stabilization?"), 1);
    EXPECT_EQ(count(run_log(h), "STABILIZATION"), 0);
    const std::vector<std::string> lines = e2e::split_lines(e2e::read_file(h.file("_Ssf_RBAR.txt")));
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(h.d.nyr + 1));
    EXPECT_EQ(lines[0], " YEAR     NC   RBAR1    EPS1   NEFF1   RBAR2    EPS2   NEFF2");

    const int nlow1 = leading_depth1(h);
    // crnsf re-centred on 1; column 2 from runbar's third column of it, brought to a level
    // and centred (shifts, so the level cancels), then the accepted age-dependent spline.
    expect_near(column(h.d.crnsf, 1, h.d.nyr), centred(sf_in, nlow1), 2e-6);
    const std::vector<REAL> rbar = centred(rbar_stabilised(h, sf_in.data()), nlow1);
    expect_near(column(h.d.crnstab, 2, h.d.nyr), centred(spline_stabilised(h, rbar, 1), nlow1), 2e-5);
    // Column 1 is not touched.
    EXPECT_EQ(column(h.d.crnstab, 1, h.d.nyr), col1);

    if (batch) {
      EXPECT_EQ(count(h.screen, "Orig/Stab Means"), 0);
      continue;
    }
    // Means before the centring, then 1 and 1.
    double m1 = 0.0;
    for (int y = nlow1; y < h.d.nyr; ++y) m1 += sf_in[static_cast<std::size_t>(y)];
    m1 /= h.d.nyr - nlow1;
    const std::size_t p = h.screen.find("\n Orig/Stab Means1: ");
    ASSERT_NE(p, std::string::npos);
    const std::string line1 = h.screen.substr(p + 1, h.screen.find('\n', p + 1) - p - 1);
    ASSERT_EQ(line1.size(), 19u + 16u);
    EXPECT_NEAR(std::stod(line1.substr(19, 8)), m1, 1e-4);
    EXPECT_TRUE(e2e::has_lines("\n Orig/Stab Means2:   1.0000  1.0000\n", h.screen));
  }
}

TEST(SignalFreePhase, PlotTitlesAndLegendsByTheOptionTheCallCameWith) {
  struct Case {
    int iopt;
    PlotTexts texts;
  };
  const Case cases[] = {
      {20,
       {{"Signal Free Indices Running Correlations", "Running RBAR (25 Yrs)", "Constant Sample RBAR"},
        {" Running EPS (25 Yrs)", "  Constant Sample EPS"},
        {"Original vs. Running RBAR Stabilized Signal Free Indices", "Orig Signal Free STD", "Stab Signal Free STD"},
        {"Spline Detrending of RBAR Stabilized Signal Free Indices", "Age-Dependent Spline"},
        {"RBAR Only Vs. Detrended RBAR Stabilized Sig Free Indices", "RBAR Stablized SSF Crn", "DETR Stablized SSF Crn"}}},
      {0,
       {{"Signal Free Indices Running Correlations"},
        {},
        {"Orig Mean-Adjust RAW", "Stab Mean-Adjust RAW"},
        {},
        {"RBAR Stablized RAW Crn", "DETR Stablized RAW Crn"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.iopt);
    Harness h;
    set_up(h, c.iopt, 0);
    call_to_rbar(h, first_call_script(""));
    h.opt.iopt = 6;  // the signal-free phase turns 0 into 6
    h.opt.istab = 1;
    signal_free_phase(h, save_plots(h, 5) + "\n");
    expect_plot_texts(h, c.texts);
  }
}

TEST(SignalFreePhase, MenuChangesAreNotLoggedAndTheLoopEndsOnlyAtNone) {
  Harness h;
  set_up(h, 20, 0);
  call_to_rbar(h, first_call_script(""));
  h.opt.istab = 30;
  // Three plots, spline 30 years: two plots, "n", menu 1, two plots, "n", menu 0.
  signal_free_phase(h, std::string(3, '\n') + "\n\nn\n1\n" + "\n\nn\n\n");
  EXPECT_EQ(h.opt.istab, 0);
  EXPECT_EQ(count(h.screen, "Happy with this spline stabilization?"), 2);
  EXPECT_EQ(count(run_log(h), "STABILIZATION"), 0);
  const int nlow1 = leading_depth1(h);
  // None accepted at the end: column 2 is stabilised by RBAR only, centred on 1.
  const std::vector<REAL> sf = column(h.d.crnsf, 1, h.d.nyr);
  expect_near(column(h.d.crnstab, 2, h.d.nyr), centred(rbar_stabilised(h, sf.data()), nlow1), 2e-5);
}

TEST(SignalFreePhase, NoUsableWindowLeavesTheSignalFreeChronology) {
  std::vector<Series> two = correlated_set();
  two.resize(2);
  Harness h;
  set_up(h, 20, 1, two);
  call_to_rbar(h, std::string(2, '\n'));
  signal_free_phase(h, "");
  EXPECT_EQ(menus_shown(h.screen), 0);
  EXPECT_TRUE(e2e::has_lines(
      "\n No usable running RBAR window: variance stabilization of the signal free chronology skipped\n",
      h.screen));
  for (int y = 1; y <= h.d.nyr; ++y) ASSERT_EQ(h.d.crnstab(y, 2), h.d.crnsf(y, 1)) << y;
  EXPECT_TRUE(std::filesystem::exists(h.file("_Ssf_RBAR.txt")));
}

}  // namespace
