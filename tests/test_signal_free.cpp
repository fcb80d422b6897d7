// The engine's signal-free iterations and final phases in process: one iteration against an
// independent computation, the run-log convergence lines column by column with their markers
// and the stop rules by option, restart requests, the eleventh rise, the last iteration, the
// signal-free series files, the regional-curve file and the faults these phases mend.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "engine_fixture.hpp"
#include "parallel.hpp"
#include "signal_free_log.hpp"

using namespace enginetest;
using mvk::Outcome;
using sflog::IterLine;
using sflog::iteration_lines;
using sflog::expect_markers;

namespace {

// One call of the engine as the run loop makes it, with its run log and screen.
struct CallRecord {
  Outcome end;
  int nrestart = 0;
  std::string log, screen;
};
CallRecord record(Harness& h, Outcome end) {
  return {end, h.proto.nrestart, e2e::read_file((h.dir / "run_log.txt").string()), h.screen};
}
// The first call and the restart calls until the data set is finished.
std::vector<CallRecord> run_to_end(Harness& h, const std::string& script) {
  std::vector<CallRecord> calls;
  calls.push_back(record(h, h.first_call(script)));
  while (calls.back().end == Outcome::RestartRequested && calls.size() < 12) {
    h.prepare(h.proto.nrestart);
    calls.push_back(record(h, h.call(script)));
  }
  return calls;
}

const std::string kPlenty(400, '\n');
constexpr int kFinishRcsPlots = 3 + 3;  // fit grid and overlay, chronologies; closing plots  // answers every plot menu and question with its default

std::string warning_line(int k) {
  return " WARNING: CONVERGENCE TESTS ARE NOT MONOTONIC DECREASING, ITER:   " + mvk::fmt::I(k, 3);
}

// Five series of wa082 whose iterations rise after the sixth (tests/data/fixtures).
void load_restart_fixture(Harness& h) {
  h.load_file("fixtures/restart5.rwl");
  h.opt.iopt = 8;
  h.opt.iresid = 0;
  h.opt.spstiff = 50;
}

// ---------------------------------------------------------------------------------------
// One signal-free iteration against the independent computation: the criterion is large, so
// the loop stops after iteration 1 and the final chronology is that iteration's.

class OneIteration : public testing::TestWithParam<int> {};

TEST_P(OneIteration, FinalChronologyAndStatisticsMatchTheIndependentComputation) {
  const Reference ref = read_reference();
  ASSERT_EQ(ref.sfcases.size(), 2u);
  const SfCase& rc = ref.sfcases[static_cast<std::size_t>(GetParam())];
  SCOPED_TRACE(rc.name);
  Harness h;
  h.load(ref.series);
  h.opt.iopt = 20;
  h.opt.iresid = rc.resid;
  h.opt.convtol = 1.0f;
  h.opt.diffspline = false;
  ASSERT_EQ(h.first_call(kPlenty), Outcome::Finished);
  ASSERT_EQ(h.d.nyr, rc.nyr);
  for (int y = 1; y <= rc.nyr; ++y) {
    const auto i = static_cast<std::size_t>(y - 1);
    EXPECT_NEAR(h.d.crnsf(y, 1), rc.crn[i], 5e-5) << "year " << y;
    EXPECT_NEAR(h.d.crnsf(y, 2), rc.spread[i], 5e-5) << "year " << y;
  }
  const std::string log = e2e::read_file((h.dir / "run_log.txt").string());
  const std::vector<IterLine> it = iteration_lines(log);
  ASSERT_EQ(it.size(), 1u);
  EXPECT_EQ(it[0].k, 1);
  for (int m = 0; m < 4; ++m) {
    EXPECT_NEAR(it[0].v[m], rc.stats[static_cast<std::size_t>(m)], 2e-6) << "statistic " << m;
    EXPECT_EQ(it[0].mark[m], '*');
  }
  EXPECT_TRUE(e2e::has_lines(" Final iteration with convergence (<1.0000 change):  1\n", h.screen));
  EXPECT_TRUE(e2e::has_lines("\n FINAL ITERATION WITH CONVERGENCE (<1.0000 CHANGE):  1\n", log));

  // The signal-free series files hold that iteration: the indices of the ratio file are the
  // measurements over the curve of the curve file.
  const std::string kind = rc.resid ? "_SSF_RAW_Resids.txt" : "_SSF_RAW_Ratios.txt";
  const auto data = read_series_file(h.file("_SSF_RAW_Data.txt"));
  const auto curves = read_series_file(h.file("_SSF_RAW_Curves.txt"));
  const auto ind = read_series_file(h.file(kind));
  ASSERT_EQ(data.size(), ref.series.size());
  ASSERT_EQ(curves.size(), ref.series.size());
  ASSERT_EQ(ind.size(), ref.series.size());
  for (std::size_t k = 0; k < data.size(); ++k) {
    EXPECT_EQ(mvk::fmt::rtrim(ind[k].id), ref.series[k].id);
    EXPECT_EQ(ind[k].first, ref.series[k].first);
    ASSERT_EQ(ind[k].x.size(), ref.series[k].x.size());
    if (rc.resid) continue;
    for (std::size_t j = 0; j < ind[k].x.size(); ++j)
      EXPECT_NEAR(ind[k].x[j] * curves[k].x[j], ref.series[k].x[j], 4e-3);
  }
  for (const char* tag : {"ssfraw", "ssfcrv", "ssfind"}) {
    const std::string f = tag == std::string("ssfraw") ? "_SSF_RAW_Data.txt"
                          : tag == std::string("ssfcrv") ? "_SSF_RAW_Curves.txt" : kind;
    const std::vector<std::string> lines = e2e::split_lines(e2e::read_file(h.file(f)));
    EXPECT_EQ(lines[0], h.d.title[0]);
    EXPECT_EQ(lines[1].substr(lines[1].size() - 6), tag) << f;
  }
}

INSTANTIATE_TEST_SUITE_P(RatiosAndResiduals, OneIteration, testing::Values(0, 1));

// ---------------------------------------------------------------------------------------
// The stop rules, read from the run log of every call: iteration 1 is judged by UW MN, later
// ones by the statistic of the option (unweighted for -2, 0, 1, 2, 6) and of the median
// choice; a call ends at the criterion, at iteration 100, or at a rise after iteration 6.

void expect_stop_rules(const std::vector<CallRecord>& calls, int column, REAL tol) {
  for (std::size_t c = 0; c < calls.size(); ++c) {
    SCOPED_TRACE("call " + std::to_string(c + 1));
    const std::vector<IterLine> it = iteration_lines(calls[c].log);
    ASSERT_FALSE(it.empty());
    expect_markers(it);
    for (std::size_t j = 0; j < it.size(); ++j) {
      const IterLine& r = it[j];
      EXPECT_EQ(r.k, static_cast<int>(j) + 1);
      const double t = r.k == 1 ? r.v[0] : r.v[column];
      const double before = r.k == 1 ? 0.0 : it[j - 1].v[column];
      const bool rise = r.k >= 7 && t > before;
      // The log shows 8 decimals: comparisons closer than that are not judged.
      if (std::fabs(t - tol) < 1e-8 || (r.k >= 7 && std::fabs(t - before) < 1e-8)) continue;
      if (j + 1 < it.size()) {
        EXPECT_GT(t, tol) << "iteration " << r.k << " should have stopped";
        EXPECT_FALSE(rise) << "iteration " << r.k << " rose";
        continue;
      }
      if (calls[c].end == Outcome::RestartRequested) {
        EXPECT_TRUE(rise) << "the call returned without a rise";
        EXPECT_EQ(calls[c].nrestart, static_cast<int>(c) + 1);
        EXPECT_NE(calls[c].screen.find("\n" + warning_line(r.k) + "\n"), std::string::npos);
        EXPECT_NE(calls[c].log.find("\n\n" + warning_line(r.k) + "\n"), std::string::npos);
      } else {
        EXPECT_TRUE(t <= tol || r.k == 100 || rise) << "iteration " << r.k;
      }
    }
  }
}

TEST(StopRules, TheStatisticFollowsTheOptionAndTheMedianChoice) {
  struct Case {
    int iopt;
    bool median;
    int column;  // 0 UW MN, 1 UW MD, 2 WT MN, 3 WT MD
  };
  for (const Case& c : {Case{8, true, 3}, Case{8, false, 2}, Case{1, true, 1}, Case{1, false, 0},
                        Case{20, true, 3}, Case{2, false, 0}}) {
    SCOPED_TRACE("option " + std::to_string(c.iopt) + (c.median ? " median" : " mean"));
    Harness h(mvk::Build::interactive());
    load_restart_fixture(h);
    h.opt.iopt = c.iopt;
    h.opt.cvmedian = c.median;
    const std::vector<CallRecord> calls = run_to_end(h, kPlenty);
    ASSERT_EQ(calls.back().end, Outcome::Finished);
    expect_stop_rules(calls, c.column, h.opt.convtol);
  }
}

TEST(StopRules, RestartRequestsUntilTheRunConverges) {
  Harness h(mvk::Build::interactive());
  load_restart_fixture(h);
  const std::vector<CallRecord> calls = run_to_end(h, kPlenty);
  ASSERT_GE(calls.size(), 2u) << "the fixture restarts";
  expect_stop_rules(calls, 3, h.opt.convtol);
  ASSERT_EQ(calls.back().end, Outcome::Finished);
  EXPECT_EQ(calls.back().nrestart, 0);
  const std::vector<IterLine> last = iteration_lines(calls.back().log);
  EXPECT_TRUE(e2e::has_lines(" Final iteration with convergence (<0.0001 change): " +
                                 mvk::fmt::I(last.back().k, 2) + "\n",
                             calls.back().screen));
  // A restart request returns before the final phases: the first-pass plots only, and the
  // restart calls draw none of those.
  EXPECT_EQ(menus_shown(calls[0].screen), 2);
  for (std::size_t c = 1; c + 1 < calls.size(); ++c) EXPECT_EQ(menus_shown(calls[c].screen), 0);
  // The chronology handed back is the one before the rise: centred on 1 like every
  // iteration's, and the signal-free files hold the iteration of the rise.
  EXPECT_EQ(read_series_file(h.file("_SSF_RAW_Ratios.txt")).size(), static_cast<std::size_t>(h.d.ns));
  for (int y = 1; y <= h.d.nyr; ++y) ASSERT_TRUE(std::isfinite(h.d.crnsf(y, 1)) && h.d.crnsf(y, 1) >= 0.0f);
}

TEST(StopRules, TheEleventhRiseGoesOnWithoutClaimingConvergence) {
  Harness h(mvk::Build::interactive());
  load_restart_fixture(h);
  h.opt.convtol = 0.00001f;
  ASSERT_EQ(h.first_call(kPlenty), Outcome::RestartRequested);
  // The tenth restart call rises once more.
  h.prepare(10);
  ASSERT_EQ(h.call(kPlenty), Outcome::Finished);
  EXPECT_EQ(h.proto.nrestart, 11);
  const std::string log = e2e::read_file((h.dir / "run_log.txt").string());
  const std::vector<IterLine> it = iteration_lines(log);
  ASSERT_GE(it.size(), 7u);
  const int k = it.back().k;
  EXPECT_TRUE(e2e::has_lines(warning_line(k) +
                                 "\n"
                                 "\n"
                                 " OKAY, ADDING A CONSTANT TO THE DATA USUALLY RESULTS IN CONVERGENCE\n"
                                 " EVENTUALLY WHEN USING FLEXIBLE DATA-ADAPTIVE CURVE FITS LIKE THE\n"
                                 " SPLINE OR FRIEDMAN SMOOTHER. BUT NOT THIS TIME. EVEN SO, THE FINAL\n"
                                 " CONVERGENCE TRACE MAY BE CLOSE ENOUGH TO FLAT TO BE ACCEPTABLE.\n"
                                 "\n"
                                 " Hit return to continue ...\n",
                             h.screen));
  // The count is that of the iteration before the rise, and no convergence is claimed.
  const std::string count_text = mvk::fmt::I(k - 1, 2);
  EXPECT_TRUE(e2e::has_lines(" Iterations stopped without converging (<0.0000 change): " + count_text + "\n",
                             h.screen));
  EXPECT_TRUE(e2e::has_lines("\n ITERATIONS STOPPED WITHOUT CONVERGING (<0.0000 CHANGE): " + count_text + "\n", log));
  EXPECT_EQ(count(h.screen, "with convergence"), 0);
  EXPECT_EQ(count(log, "WITH CONVERGENCE"), 0);
  // After restarts the final chronology is scaled; negatives are cleared.
  for (int y = 1; y <= h.d.nyr; ++y) ASSERT_TRUE(std::isfinite(h.d.crnsf(y, 1)) && h.d.crnsf(y, 1) >= 0.0f);
}

TEST(StopRules, IterationOneHundredEndsTheLoopWithItsAdvice) {
  Harness h(mvk::Build::interactive());
  load_restart_fixture(h);
  h.opt.convtol = 0.0f;
  const std::vector<CallRecord> calls = run_to_end(h, kPlenty);
  ASSERT_EQ(calls.back().end, Outcome::Finished);
  expect_stop_rules(calls, 3, 0.0f);
  const std::vector<IterLine> it = iteration_lines(calls.back().log);
  ASSERT_EQ(it.back().k, 100) << "the last call of this fixture runs to the end";
  EXPECT_TRUE(e2e::has_lines(
      " Maximum iterations used without converging (<0.0000 change): 100\n"
      " If you are not satisfied, try a simpler (more monotonic) curve fit like a negative\n"
      " exponential curve, or if you were computing ratios, try computing power transformed\n"
      " residuals instead with the same curvefit option that did not converge. Often works.\n",
      calls.back().screen));
  EXPECT_TRUE(e2e::has_lines(
      "\n"
      " MAXIMUM ITERATIONS USED WITHOUT CONVERGING (<0.0000 CHANGE): 100\n"
      " IF YOU ARE NOT SATISFIED, TRY A SIMPLER (MORE MONOTONIC) CURVE FIT LIKE A NEGATIVE\n"
      " EXPONENTIAL CURVE, OR IF YOU WERE COMPUTING RATIOS, TRY COMPUTING POWER TRANSFORMED\n"
      " RESIDUALS INSTEAD WITH THE SAME CURVEFIT OPTION THAT DID NOT CONVERGE. OFTEN WORKS.\n",
      calls.back().log));
}

// ---------------------------------------------------------------------------------------
// The regional-curve file.

struct RcFile {
  std::string head;
  std::vector<std::string> records;
};
RcFile read_rc_file(const std::string& path) {
  RcFile f;
  std::vector<std::string> lines = e2e::split_lines(e2e::read_file(path));
  if (lines.empty()) return f;
  f.head = lines[0];
  f.records.assign(lines.begin() + 1, lines.end());
  return f;
}

TEST(RcsCurvesFile, OneFitPerIterationAfterTheSetUpFitColumnByColumn) {
  Harness h(mvk::Build::interactive());
  h.load_file("nd013.rwl");
  h.proto.ircs = 1;
  h.opt.iopt = -2;
  h.opt.spstiff = 20;
  const std::vector<CallRecord> calls = run_to_end(h, kPlenty);
  ASSERT_EQ(calls.back().end, Outcome::Finished);
  const int niter = static_cast<int>(iteration_lines(calls.back().log).size());
  const RcFile f = read_rc_file(h.file("_RCScurves.txt"));
  const int nfit = niter + 1;  // the set-up fit, then one per iteration (no refits with -2)
  std::string head = " Bio Year ";
  for (int m = 0; m < nfit; ++m) head += "   RC     fRC   ";
  EXPECT_EQ(f.head, head);
  // One record per biological age up to the longest series.
  int longest = 0;
  for (int k = 1; k <= h.d.ns; ++k) longest = std::max(longest, h.d.iyrs.length(k));
  ASSERT_EQ(static_cast<int>(f.records.size()), longest);
  // The raw curve of the last fit is the mean by age of the signal-free measurements on file.
  const auto sf = read_series_file(h.file("_SSF_RAW_Data.txt"));
  std::vector<double> sum(static_cast<std::size_t>(longest), 0.0), n(sum.size(), 0.0);
  for (const auto& s : sf)
    for (std::size_t j = 0; j < s.x.size(); ++j) {
      sum[j] += s.x[j];
      n[j] += 1.0;
    }
  for (int a = 1; a <= longest; ++a) {
    const std::string& r = f.records[static_cast<std::size_t>(a - 1)];
    ASSERT_EQ(r.size(), static_cast<std::size_t>(8 + 16 * nfit)) << "age " << a;
    EXPECT_EQ(r.substr(0, 8), mvk::fmt::F(a, 8, 2));
    for (int m = 0; m < 2 * nfit; ++m) EXPECT_EQ(r[static_cast<std::size_t>(8 + 8 * m + 5)], '.') << r;
    const double rc = std::stod(r.substr(static_cast<std::size_t>(8 + 16 * (nfit - 1)), 8));
    EXPECT_NEAR(rc, sum[static_cast<std::size_t>(a - 1)] / n[static_cast<std::size_t>(a - 1)], 6e-3) << "age " << a;
  }
}

TEST(RcsCurvesFile, AHistoryBeyondOneHundredFitsKeepsTheFirstAndSaysSoOnce) {
  // The mean curve falls back to itself from iteration 5 on, one refit per series, each
  // drawn; a criterion below 0 lets all 100 iterations run: 1 + 100 + 96 * 5 fits.
  Harness h(mvk::Build::interactive());
  load_restart_fixture(h);
  h.proto.ircs = 1;
  h.opt.iopt = 6;
  h.opt.convtol = -1.0f;
  ASSERT_EQ(h.first_call(std::string(3000, '\n')), Outcome::Finished);
  const std::string log = e2e::read_file((h.dir / "run_log.txt").string());
  ASSERT_EQ(iteration_lines(log).size(), 100u);
  const std::string said = " Only the first 100 regional-curve fits are kept in the fit history";
  EXPECT_EQ(count(h.screen, said), 1);
  EXPECT_EQ(count(log, said), 1);
  // Refits are drawn whatever the per-tree answer: 96 iterations with 5 each.
  EXPECT_EQ(count(h.screen, "enter option number"), 3 + 96 * 5 + kFinishRcsPlots);
  const RcFile f = read_rc_file(h.file("_RCScurves.txt"));
  EXPECT_EQ(f.head.size(), 10u + 16u * 100u);
  ASSERT_FALSE(f.records.empty());
  for (const std::string& r : f.records) ASSERT_EQ(r.size(), 8u + 16u * 100u);
}

// ---------------------------------------------------------------------------------------
// Faults the signal-free and final phases mend.

std::vector<Series> constant_series(int nser, int first, int len, bool all_constant) {
  std::vector<Series> s;
  for (int k = 0; k < nser; ++k) {
    Series e{"K" + std::to_string(k + 1), first + 2 * k, {}};
    for (int t = 1; t <= len; ++t) {
      const REAL wave = 0.3f * std::sin(0.7f * static_cast<REAL>(t + 3 * k));
      e.x.push_back(all_constant || k == 0 ? 1.25f : 1.0f + wave);
    }
    s.push_back(e);
  }
  return s;
}

TEST(SignalFreeFaults, ASeriesEndingInsideTheDepthOneStretchIsRescaledOverAllItsValues) {
  // A: 1900-1905 alone; B alone 1906-1909; then B and C together.
  std::vector<Series> s = {{"A", 1900, {}}, {"B", 1906, {}}, {"C", 1910, {}}};
  for (int t = 0; t < 6; ++t) s[0].x.push_back(1.0f + 0.1f * static_cast<REAL>(t));
  for (int t = 0; t < 45; ++t) s[1].x.push_back(1.2f + 0.2f * std::sin(0.9f * static_cast<REAL>(t)));
  for (int t = 0; t < 41; ++t) s[2].x.push_back(0.9f + 0.2f * std::cos(0.5f * static_cast<REAL>(t)));
  Harness h;
  h.load(s);
  h.opt.iopt = 6;
  ASSERT_EQ(h.first_call(kPlenty), Outcome::Finished);
  for (int y = 1; y <= h.d.nyr; ++y) ASSERT_TRUE(std::isfinite(h.d.crnsf(y, 1))) << y;
  // A's years hold one series: its signal-free values are its measurements.
  const auto data = read_series_file(h.file("_SSF_RAW_Data.txt"));
  ASSERT_EQ(data.size(), 3u);
  ASSERT_EQ(data[0].x.size(), 6u);
  for (std::size_t j = 0; j < 6; ++j) EXPECT_NEAR(data[0].x[j], s[0].x[j], 6e-4);
}

TEST(SignalFreeFaults, ConstantIndicesAndAConstantChronologyStayUnscaledAfterARestart) {
  struct Case {
    const char* name;
    bool all_constant;
  };
  for (const Case& c : {Case{"one constant series", false}, Case{"every series constant", true}}) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.load(constant_series(4, 1900, 60, c.all_constant));
    h.opt.iopt = 6;
    h.opt.nrbar = 21;  // the stabilised chronologies are rescaled too
    ASSERT_EQ(h.first_call(kPlenty), Outcome::Finished);
    // A restart call (the driver makes one after a rise): the indices go back to the first
    // call's spread and the chronologies to the first call's spread.
    h.prepare(1);
    ASSERT_EQ(h.call(kPlenty), Outcome::Finished);
    for (int y = 1; y <= h.d.nyr; ++y) {
      ASSERT_TRUE(std::isfinite(h.d.crnsf(y, 1)) && std::isfinite(h.d.crnorig(y, 1))) << y;
      ASSERT_TRUE(std::isfinite(h.d.crnstab(y, 1)) && std::isfinite(h.d.crnstab(y, 2))) << y;
      if (c.all_constant) {
        EXPECT_FLOAT_EQ(h.d.crnsf(y, 1), 1.0f);
        EXPECT_FLOAT_EQ(h.d.crnorig(y, 1), 1.0f);
      }
    }
    const auto ind = read_series_file(h.file("_SSF_RAW_Ratios.txt"));
    ASSERT_EQ(ind.size(), 4u);
    for (REAL v : ind[0].x) EXPECT_NEAR(v, 1.0f, 1e-3);
  }
}

// ---------------------------------------------------------------------------------------
// The final RCS detrending dialogue. Two series give no running RBAR, so both stabilisation
// phases are skipped and the stabilised signal-free chronology is the final signal-free one.

// Two series over the same 60 years.
std::vector<Series> two_series() {
  std::vector<Series> s;
  for (int k = 0; k < 2; ++k) {
    Series e{"L" + std::to_string(k + 1), 1900, {}};
    for (int t = 1; t <= 60; ++t)
      e.x.push_back(1.0f + 0.01f * static_cast<REAL>(t) + 0.2f * std::sin(0.4f * static_cast<REAL>(t + 5 * k)));
    s.push_back(e);
  }
  return s;
}
constexpr int kPlotsBeforeQuestion = 2 + 4;  // first pass; first-versus-final and chronologies

struct MeanSd {
  double mean = 0, sd = 0;
};
MeanSd mean_sd(const mvk::Matrix<REAL>& m, int col, int n) {
  MeanSd r;
  for (int y = 1; y <= n; ++y) r.mean += m(y, col);
  r.mean /= n;
  for (int y = 1; y <= n; ++y) r.sd += (m(y, col) - r.mean) * (m(y, col) - r.mean);
  r.sd = std::sqrt(r.sd / (n - 1));
  return r;
}

TEST(FinalRcsDetrending, AsksForTheSplineAgainAndRescalesTheResult) {
  struct Case {
    const char* name;
    std::string answers;
    bool detrended;
  };
  const std::string asks =
      " Okay, enter spline detrending in years\n"
      " Smoothing spline (percent N cutoff)  <-9\n"
      " Smoothing spline (fixed Yrs cutoff)  >+9        ==> ";
  std::vector<REAL> declined;
  for (const Case& c : {Case{"declined", "\n", false}, Case{"any answer but Y declines", "x\n", false},
                        Case{"15 years after 5 and an unreadable answer", "y\n5\nabc\n15\n\n\n\n", true},
                        Case{"unhappy, then half the length", "Y\n15\n\n\nn\n-50\n\n\n\n", true}}) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.load(two_series());
    h.opt.iopt = 6;
    h.opt.nrbar = 21;
    ASSERT_EQ(h.first_call(std::string(kPlotsBeforeQuestion, '\n') + c.answers + kPlenty), Outcome::Finished);
    EXPECT_NE(h.screen.find("\n Final RCS chronology detrending? Y/<N>" + std::string(10, ' ') + "==> "),
              std::string::npos);
    const int n = h.d.nyr;
    const MeanSd sf = mean_sd(h.d.crnsf, 1, n);
    const MeanSd st = mean_sd(h.d.crnstab, 2, n);
    if (!c.detrended) {
      EXPECT_EQ(count(h.screen, "Okay, enter spline detrending in years"), 0);
      // The final signal-free chronology rescaled to mean 1 and its own spread.
      for (int y = 1; y <= n; ++y) EXPECT_NEAR(h.d.crnstab(y, 2), h.d.crnsf(y, 1) - sf.mean + 1.0, 2e-5) << y;
      continue;
    }
    EXPECT_EQ(count(h.screen, asks), c.answers[2] == '5' ? 3 : 2);
    EXPECT_NE(h.screen.find("\n Happy with the final RCS detrending? <Y>/N" + std::string(6, ' ') + "==> "),
              std::string::npos);
    // Detrended, then rescaled to mean 1 and the spread of the signal-free chronology.
    EXPECT_NEAR(st.mean, 1.0, 1e-5);
    EXPECT_NEAR(st.sd, sf.sd, 1e-5);
    double moved = 0.0;
    for (int y = 1; y <= n; ++y) moved = std::max(moved, std::fabs(h.d.crnstab(y, 2) - (h.d.crnsf(y, 1) - sf.mean + 1.0)));
    EXPECT_GT(moved, 1e-3) << "the spline took nothing out";
  }
}

}  // namespace

// The fits report on the console of the call they run in: a second call, with a console of
// its own (the first one is gone), shows the negative exponential's refusal of the short
// series in the first pass and in the iterations as often as the first call showed it.
TEST(FitMessages, GoToTheConsoleOfEachCall) {
  std::vector<Series> series;
  for (int k = 1; k <= 6; ++k) {
    Series s{"F" + std::to_string(k), 1700 + 2 * k, {}};
    const int n = k == 4 ? 15 : 80;
    for (int t = 1; t <= n; ++t)
      s.x.push_back(0.5f + 1.5f * std::exp(-0.03f * t) + 0.2f * std::sin(0.5f * t + k));
    series.push_back(s);
  }
  Harness h;
  h.load(series);
  h.opt.iopt = 1;
  const std::string refused = "\n>> sbr curve:  only 15 values, no exponential curve fit\n";
  h.first_call(kPlenty);
  const std::string first = h.screen;
  h.first_call(kPlenty);
  EXPECT_GE(count(first, refused), 2);  // the first pass and at least one iteration
  EXPECT_EQ(count(h.screen, refused), count(first, refused));
}

namespace {

// A data set large enough for its series to be shared out over threads: 400 series of 700
// years, four of them short (12 to 16 values), which the negative exponential refuses.
std::vector<Series> shared_set() {
  std::vector<Series> series;
  std::mt19937 rng(400);
  std::normal_distribution<float> noise(0.0f, 0.15f);
  for (int k = 1; k <= 400; ++k) {
    Series s{"T" + std::to_string(k), 1300, {}};
    const int n = k % 97 == 0 ? 12 + k % 5 : 700;  // four short series
    for (int t = 1; t <= n; ++t)
      s.x.push_back(0.4f + 2.0f * std::exp(-0.004f * t) + 0.3f * std::sin(0.07f * t + k) + noise(rng));
    series.push_back(s);
  }
  return series;
}

mvk::Build shared_build(int threads) {
  mvk::Build b{1000, 500, "Morvakent_2019 ", false};
  b.threads = threads;
  return b;
}

}  // namespace

// The shared data set gives the same screen, run log and files on one thread and on four:
// each series' fit depends on it alone, and the fits' messages (short series refused by the
// negative exponential) come in series order.
TEST(SharedSeries, OneThreadAndFourGiveTheSameRun) {
  const std::vector<Series> series = shared_set();
  auto run = [&](int threads) {
    Harness h(shared_build(threads));
    h.load(series);
    h.opt.iopt = 1;
    h.opt.imean = 2;
    h.first_call(kPlenty);
    std::map<std::string, std::string> out{{"screen", h.screen}};
    for (const auto& f : std::filesystem::directory_iterator(h.dir.path()))
      out[f.path().filename().string()] = e2e::read_file(f.path().string());
    return out;
  };
  const auto one = run(1);
  const auto four = run(4);
  EXPECT_GE(one.size(), 8u);
  for (const auto& [name, text] : one) {
    ASSERT_TRUE(four.count(name)) << name;
    EXPECT_TRUE(four.at(name) == text) << name << " differs";
  }
  EXPECT_EQ(one.size(), four.size());
  const std::string& screen = one.at("screen");
  const std::size_t a = screen.find(">> sbr curve:  only 14 values");  // series 97
  const std::size_t b = screen.find(">> sbr curve:  only 16 values", a);  // series 194
  EXPECT_NE(a, std::string::npos);
  EXPECT_NE(b, std::string::npos);
}

// A fit that ends the program inside a shared-out iteration ends it there on every number of
// lanes. Column 3 of the year table holds the last year a series' iteration fits use (the
// first pass fits every value); series 150 and 300 given none make the horizontal mean stop
// with "error in xmean: n=0" in the first iteration. On four lanes the stop is caught on its
// lane and the series done again in its place on the engine's console, so the run stops at
// series 150 as the single thread does: the same screen and run log, status 1.
TEST(SharedSeries, AFitThatEndsTheProgramOnALaneEndsItInSeriesOrder) {
  const std::vector<Series> series = shared_set();
  struct End {
    int status = -1;
    std::string screen, log;
  };
  auto run = [&](int threads) {
    Harness h(shared_build(threads));
    h.load(series);
    EXPECT_GE(static_cast<long>(h.d.ns) * h.d.nyr, mvk::kParallelFrom) << "the series are not shared out";
    h.opt.iopt = 0;
    h.prepare(0);
    for (int k : {150, 300}) h.d.iyrs(k, 3) = h.d.iyrs.first(k) - 1;
    End e;
    try {
      h.call(kPlenty);
    } catch (const mvk::ProgramExit& x) {
      e.status = x.status();
      e.screen = ending_text(x);  // printed by the run's ending
    }
    e.screen = h.screen + e.screen;
    e.log = e2e::read_file((h.dir / "run_log.txt").string());
    return e;
  };
  const End one = run(1);
  const End four = run(4);
  EXPECT_EQ(one.status, 1);
  EXPECT_EQ(four.status, 1) << "the stop on a lane was swallowed";
  EXPECT_EQ(count(one.screen, "\nerror in xmean: n=0\n"), 1);
  EXPECT_TRUE(four.screen == one.screen) << "the screens differ";
  EXPECT_TRUE(four.log == one.log) << "the run logs differ";
}
