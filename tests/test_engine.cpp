// The engine's first pass in process: the standard chronology against an independent
// computation, the first-pass series files, the regional-curve set-up with its redo and
// truncation, restart calls, the batch differences and the faults the engine mends.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "ending.hpp"
#include "engine_fixture.hpp"
#include "files.hpp"

using namespace enginetest;
using mvk::Outcome;

namespace {

// Plots of a call that finishes: series by series the three first-versus-final plots and the
// two chronologies, in RCS the two fit-history plots and the two chronologies; then the three
// closing plots of the iterations.
constexpr int kFinishSeries = 4 + 3;
constexpr int kFinishRcs = 3 + 3;


bool all_finite_nonnegative(const mvk::Matrix<REAL>& m, int col, int n) {
  for (int y = 1; y <= n; ++y)
    if (!std::isfinite(m(y, col)) || m(y, col) < 0.0f) return false;
  return true;
}

// Three short series with a gap-free span: 1900-1939, 1905-1949, 1910-1944.
std::vector<Series> small_set() {
  std::vector<Series> s;
  const int first[] = {1900, 1905, 1910};
  const int len[] = {40, 45, 35};
  for (int k = 0; k < 3; ++k) {
    Series e{"S" + std::to_string(k + 1), first[k], {}};
    for (int t = 1; t <= len[k]; ++t)
      e.x.push_back(0.5f + 1.5f * std::exp(-0.05f * t) + 0.1f * static_cast<REAL>((t * (k + 3)) % 7) / 7.0f);
    s.push_back(e);
  }
  return s;
}

// ---------------------------------------------------------------------------------------
// The standard chronology, its spread, the sample depth and the adjusted chronology against
// the independent computation, for a fixed spline and the mean, ratios and residuals.

class StandardChronology : public testing::TestWithParam<int> {};

TEST_P(StandardChronology, MatchesTheIndependentComputation) {
  const Reference ref = read_reference();
  ASSERT_EQ(ref.cases.size(), 4u);
  const RefCase& rc = ref.cases[static_cast<std::size_t>(GetParam())];
  Harness h;
  h.load(ref.series);
  h.opt.iopt = rc.iopt;
  h.opt.iresid = rc.iresid;
  h.opt.crnmean1 = rc.centre != 0;
  ASSERT_EQ(h.first_call(), Outcome::Finished);
  ASSERT_EQ(h.d.nyr, rc.nyr);
  EXPECT_EQ(h.proto.nrestart, 0);
  const std::vector<int> depth = h.counted_depth();
  for (int y = 1; y <= rc.nyr; ++y) {
    const auto i = static_cast<std::size_t>(y - 1);
    SCOPED_TRACE(rc.name + " year " + std::to_string(h.d.ify + y - 1));
    EXPECT_EQ(h.d.depth[i], depth[i]);
    EXPECT_EQ(h.d.depth[i], static_cast<int>(rc.depth[i]));
    EXPECT_NEAR(h.d.crncopy(y, 1), rc.crn[i], 5e-5);
    EXPECT_NEAR(h.d.crncopy(y, 2), rc.spread[i], 5e-5);
    // Finished without restarts, the standard chronology is the adjusted one at mean 1.
    EXPECT_NEAR(h.d.crnorig(y, 1), rc.adj[i], 5e-5);
  }
  // The age-statistics plot and the standard-chronology plot, then those of the finish.
  EXPECT_EQ(menus_shown(h.screen), 2 + kFinishSeries);
  // Calendar rows after the call: series 2 starts 12 years after the data set.
  EXPECT_EQ(h.d.indmat(12, 2), mvk::kEmpty);
  EXPECT_NE(h.d.indmat(13, 2), mvk::kEmpty);
  EXPECT_EQ(h.d.rwmat(13, 2), ref.series[1].x[0]);
}

INSTANTIATE_TEST_SUITE_P(SplineAndMean, StandardChronology, testing::Values(0, 1, 2, 3));

// ---------------------------------------------------------------------------------------
// First-pass series files.

// The names of the first-pass (STD) and the signal-free (SSF) series files.
TEST(SeriesFileNames, ByPassIndexKindAndPowerTransform) {
  using mvk::FirstPassFile;
  struct Case {
    bool ssf;
    FirstPassFile kind;
    int iresid, ipower;
    const char* suffix;
  };
  const Case cases[] = {
      {false, FirstPassFile::data, 0, 0, "_STD_RAW_Data.txt"},
      {false, FirstPassFile::data, 1, 0, "_STD_RAW_Data.txt"},
      {false, FirstPassFile::data, 1, 1, "_STD_PTR_Data.txt"},
      {false, FirstPassFile::curves, 0, 0, "_STD_RAW_Curves.txt"},
      {false, FirstPassFile::curves, 1, 1, "_STD_PTR_Curves.txt"},
      {false, FirstPassFile::indices, 0, 0, "_STD_RAW_Ratios.txt"},
      {false, FirstPassFile::indices, 1, 0, "_STD_RAW_Resids.txt"},
      {false, FirstPassFile::indices, 1, 1, "_STD_PTR_Resids.txt"},
      {true, FirstPassFile::data, 0, 0, "_SSF_RAW_Data.txt"},
      {true, FirstPassFile::data, 1, 1, "_SSF_PTR_Data.txt"},
      {true, FirstPassFile::curves, 1, 0, "_SSF_RAW_Curves.txt"},
      {true, FirstPassFile::curves, 1, 1, "_SSF_PTR_Curves.txt"},
      {true, FirstPassFile::indices, 0, 1, "_SSF_RAW_Ratios.txt"},
      {true, FirstPassFile::indices, 1, 0, "_SSF_RAW_Resids.txt"},
      {true, FirstPassFile::indices, 1, 1, "_SSF_PTR_Resids.txt"},
  };
  for (const Case& c : cases) {
    const std::string got = c.ssf ? mvk::signal_free_suffix(c.kind, c.iresid, c.ipower)
                                  : mvk::first_pass_suffix(c.kind, c.iresid, c.ipower);
    EXPECT_EQ(got, c.suffix);
  }
}

TEST(FirstPassFiles, MeasurementsCurvesAndRatiosReadBack) {
  const Reference ref = read_reference();
  Harness h;
  h.load(ref.series);
  h.opt.iopt = 20;
  ASSERT_EQ(h.first_call(), Outcome::Finished);
  const auto data = read_series_file(h.file("_STD_RAW_Data.txt"));
  const auto curves = read_series_file(h.file("_STD_RAW_Curves.txt"));
  const auto ratios = read_series_file(h.file("_STD_RAW_Ratios.txt"));
  ASSERT_EQ(data.size(), ref.series.size());
  ASSERT_EQ(curves.size(), ref.series.size());
  ASSERT_EQ(ratios.size(), ref.series.size());
  for (std::size_t k = 0; k < data.size(); ++k) {
    EXPECT_EQ(mvk::fmt::rtrim(data[k].id), ref.series[k].id);
    EXPECT_EQ(data[k].first, ref.series[k].first);
    ASSERT_EQ(data[k].x.size(), ref.series[k].x.size());
    for (std::size_t j = 0; j < data[k].x.size(); ++j) {
      EXPECT_NEAR(data[k].x[j], ref.series[k].x[j], 6e-4);
      // Thousandths on file: ratio * curve gives the measurement within their rounding.
      EXPECT_NEAR(ratios[k].x[j] * curves[k].x[j], ref.series[k].x[j], 4e-3);
    }
  }
  const std::vector<std::string> lines = e2e::split_lines(e2e::read_file(h.file("_STD_RAW_Data.txt")));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], h.d.title[0]);
  EXPECT_EQ(lines[0].size(), 100u);
  EXPECT_EQ(lines[1].substr(0, 8), "ENGA    ");
  EXPECT_EQ(lines[2].substr(lines[2].size() - 6), "stdraw");
  const std::string crv = e2e::read_file(h.file("_STD_RAW_Curves.txt"));
  const std::string ind = e2e::read_file(h.file("_STD_RAW_Ratios.txt"));
  EXPECT_NE(crv.find("stdcrv"), std::string::npos);
  EXPECT_NE(ind.find("stdind"), std::string::npos);
}

TEST(FirstPassFiles, OptionZeroHasNoIndexFileAndTheMeasurementsAreTheIndices) {
  Harness h;
  h.load(small_set());
  h.opt.iopt = 0;
  h.opt.crnmean1 = false;
  ASSERT_EQ(h.first_call(), Outcome::Finished);
  EXPECT_TRUE(std::filesystem::exists(h.file("_STD_RAW_Data.txt")));
  EXPECT_TRUE(std::filesystem::exists(h.file("_STD_RAW_Curves.txt")));
  EXPECT_FALSE(std::filesystem::exists(h.file("_STD_RAW_Ratios.txt")));
  // Year 1900 holds series 1 alone: its chronology value is its measurement.
  EXPECT_EQ(h.d.crncopy(1, 1), h.d.rwsave(1, 2));
  // The raw-data title of the standard plot.
  EXPECT_EQ(count(h.screen, "enter option number"), 2 + kFinishSeries);
}

TEST(FirstPassFiles, PowerTransformedResidualsAreNamedPTR) {
  Harness h;
  h.load(small_set());
  h.opt.iopt = 6;
  h.opt.iresid = 1;
  h.opt.ipower = 1;
  ASSERT_EQ(h.first_call(), Outcome::Finished);
  for (const char* s : {"_STD_PTR_Data.txt", "_STD_PTR_Curves.txt", "_STD_PTR_Resids.txt"})
    EXPECT_TRUE(std::filesystem::exists(h.file(s))) << s;
}

TEST(FirstPassFiles, AFileThatCannotBeCreatedStopsWithItsName) {
  Harness h;
  h.load(small_set());
  h.opt.iopt = 6;
  std::filesystem::create_directory(h.dir / "fixture_STD_RAW_Curves.txt");
  // The call ends the run; the run's ending names the file.
  ScriptedConsole sc(std::string(40, '\n'));
  h.prepare(0);
  mvk::ProgramExit how;
  try {
    h.call_on(sc.con, sc.out);
    FAIL() << "the run went on without its file";
  } catch (const mvk::ProgramExit& e) {
    how = e;
  }
  mvk::OutFile no_log;
  const mvk::Build build;
  const std::size_t before = sc.out.str().size();
  EXPECT_EQ(mvk::end_run({sc.con, build, no_log}, how), 1);
  EXPECT_TRUE(sc.out.str().substr(before).starts_with(
      "\n Series file could not be created: fixture_STD_RAW_Curves.txt\n\n Abnormal termination"))
      << sc.out.str().substr(before);
}

// ---------------------------------------------------------------------------------------
// Faults the engine mends.

TEST(EngineFaults, AYearWithoutSeriesStopsBeforeAnyFile) {
  Harness h;
  std::vector<Series> s = small_set();
  s[1].first = 1960;  // 1940..1959 hold no series once series 3 is moved too
  s[2].first = 1970;
  h.load(s);
  h.opt.iopt = 6;
  // Series 1 ends in 1939, series 2 starts in 1960: 1940 to 1959 have none.
  EXPECT_EQ(stop_text([&] { h.first_call(); }),
            "status 1\nfatal error in biwgt: n is zero or negative\n"
            " No series in year 1940; years without any series: 20\n");
  EXPECT_TRUE(e2e::list_files(h.dir.path()).size() <= 1u);  // the run log only
}

TEST(EngineFaults, DepthOneThroughoutRunsToItsEnd) {
  struct Case {
    const char* name;
    std::vector<int> firsts;
  };
  for (const Case& c : {Case{"one series", {1900}}, Case{"series that never overlap", {1900, 1940, 1985}}}) {
    SCOPED_TRACE(c.name);
    Harness h;
    std::vector<Series> s = small_set();
    s.resize(c.firsts.size());
    for (std::size_t k = 0; k < s.size(); ++k) s[k].first = c.firsts[k];
    h.load(s);
    h.opt.iopt = 20;
    ASSERT_EQ(h.first_call(), Outcome::Finished);
    ASSERT_TRUE(all_finite_nonnegative(h.d.crnorig, 1, h.d.nyr));
    // Centred on 1.0 over all years, since no year is replicated.
    double sum = 0.0;
    for (int y = 1; y <= h.d.nyr; ++y) sum += h.d.crnorig(y, 1);
    EXPECT_NEAR(sum / h.d.nyr, 1.0, 1e-5);
  }
}

// ---------------------------------------------------------------------------------------
// Regional-curve set-up and RCS detrending.

// nd013 detrended by the regional curve of the age-dependent spline starting at 20 years.
void rcs_spline_on_nd013(Harness& h) {
  h.load_file("nd013.rwl");
  h.proto.ircs = 1;
  h.opt.iopt = -2;
  h.opt.spstiff = 20;
}

TEST(RcsSetup, EmptyAnswersDetrendByTheRegionalCurve) {
  Harness h(mvk::Build::interactive());
  h.load_file("nd013.rwl");
  h.proto.ircs = 1;
  h.opt.iresid = 0;
  struct Case {
    const char* name;
    int iopt;
    int rcwin;
    REAL alpha;
  };
  for (const Case& c : {Case{"super smoother", -5, 7, 7.0f}, Case{"negative exponential", 1, 0, 0.0f},
                        Case{"age-dependent spline", -2, 0, 0.0f}}) {
    SCOPED_TRACE(c.name);
    h.opt.iopt = c.iopt;
    h.opt.rcwin = c.rcwin;
    h.opt.ralpha = c.alpha;
    h.opt.spstiff = 20;
    ASSERT_EQ(h.first_call(), Outcome::Finished);
    EXPECT_EQ(h.proto.iredo, 0);
    EXPECT_EQ(count(h.screen, "Different RCS detrending? [T]rue or <[F]>alse"), 1);
    EXPECT_EQ(count(h.screen, "Truncate Regional Curve?  [T]rue or <[F]>alse"), 1);
    EXPECT_EQ(count(h.screen, "Plot lots of tree rings?  [T]rue or <[F]>alse"), 1);
    // Age statistics, the regional curve, the first-pass indices and the standard chronology,
    // then those of the finish.
    EXPECT_EQ(menus_shown(h.screen), 4 + kFinishRcs);
    EXPECT_TRUE(all_finite_nonnegative(h.d.crnorig, 1, h.d.nyr));
    const std::vector<int> depth = h.counted_depth();
    for (int y = 1; y <= h.d.nyr; ++y) ASSERT_EQ(h.d.depth[static_cast<std::size_t>(y - 1)], depth[static_cast<std::size_t>(y - 1)]);
    // A new data set for the next option: the prefill of the first call again.
    h.load_file("nd013.rwl");
  }
}

TEST(RcsSetup, ANegativeRegionalCurveWarnsAndIsNeverADivisor) {
  // Steeply falling series: a straight line through their mean by age goes below zero.
  std::vector<Series> s;
  for (int k = 0; k < 4; ++k) {
    Series e{"N" + std::to_string(k), 1900 + 3 * k, {}};
    for (int t = 1; t <= 60; ++t) e.x.push_back(t <= 20 ? 3.0f - 0.14f * t : 0.2f + 0.01f * static_cast<REAL>(k));
    s.push_back(e);
  }
  Harness h;
  h.load(s);
  h.proto.ircs = 1;
  h.opt.iopt = 4;  // straight line, any slope
  ASSERT_EQ(h.first_call(), Outcome::Finished);
  EXPECT_TRUE(e2e::has_lines(
      "   **************** WARNING ****************\n"
      "       Regional Curve goes south (negative) \n"
      "    Suggest choosing another RCS configuration.\n"
      "\n"
      "   **************** WARNING ****************\n"
      "                   Hit RETURN to Continue\n",
      h.screen));
  EXPECT_TRUE(all_finite_nonnegative(h.d.crncopy, 1, h.d.nyr));
  // The final scaling without restarts keeps negative values: finite is what counts here.
  for (int y = 1; y <= h.d.nyr; ++y) ASSERT_TRUE(std::isfinite(h.d.crnsf(y, 1))) << y;
  for (int k = 1; k <= h.d.ns; ++k)
    for (int y = 1; y <= h.d.nyr; ++y) {
      const REAL v = h.d.indmat(y, k);
      if (v == mvk::kEmpty) continue;
      ASSERT_TRUE(std::isfinite(v) && v >= 0.0f) << "series " << k << " row " << y << ": " << v;
    }
  // Where the curve was not usable the curve file shows the floor.
  const auto curves = read_series_file(h.file("_STD_RAW_Curves.txt"));
  ASSERT_EQ(curves.size(), 4u);
  EXPECT_NEAR(curves[0].x.back(), 0.02f, 1e-3);
}

TEST(RcsSetup, RedoReturnsBeforeThePassAndTheNextCallSkipsTheAgePlot) {
  Harness h(mvk::Build::interactive());
  rcs_spline_on_nd013(h);
  h.d.crnorig(1, 1) = 7.0f;
  // Age-statistics plot, regional-curve plot, then "t" at the redo question.
  ASSERT_EQ(h.first_call("\n\nt\n"), Outcome::RedoRequested);
  EXPECT_EQ(h.proto.iredo, 1);
  EXPECT_EQ(h.d.crnorig(1, 1), 7.0f);  // no chronology written
  EXPECT_EQ(count(h.screen, "Truncate Regional Curve?"), 0);
  EXPECT_TRUE(std::filesystem::exists(h.file("_STD_RAW_Data.txt")));

  // The driver's redo: another RCS option, nrestart 0, iredo still 1.
  h.opt.iopt = 6;
  h.prepare(0);
  ASSERT_EQ(h.call(std::string(20, '\n')), Outcome::Finished);
  EXPECT_EQ(h.proto.iredo, 0);
  EXPECT_EQ(count(h.screen, "Mean Segment"), 0);
  // Regional curve, first-pass indices, standard chronology, then those of the finish.
  EXPECT_EQ(menus_shown(h.screen), 3 + kFinishRcs);
  EXPECT_TRUE(all_finite_nonnegative(h.d.crnorig, 1, h.d.nyr));
  EXPECT_EQ(read_series_file(h.file("_STD_RAW_Data.txt")).size(), static_cast<std::size_t>(h.d.ns));
}

TEST(RcsSetup, TruncationShowsTheCommonIntervalAndRefits) {
  Harness h(mvk::Build::interactive());
  rcs_spline_on_nd013(h);
  // age plot, RC plot, no redo, truncate, year 80, RC plot, no redo, truncate, 60, RC plot,
  // no redo, no truncation, no per-tree plots, then the two remaining plots.
  ASSERT_EQ(h.first_call("\n\nf\nt\n\n80\n\n\nt\n60\n\n\n\n\n\n\n" + std::string(kFinishRcs, '\n')),
            Outcome::Finished);
  EXPECT_EQ(count(h.screen, "Truncate Regional Curve?"), 3);
  EXPECT_TRUE(e2e::has_lines(
      "\n\n   Enter Biological Year beyond which not to use\n", h.screen));
  EXPECT_NE(h.screen.find("   in the estimation of the Regional model" + std::string(7, ' ') + "==> "),
            std::string::npos);
  EXPECT_EQ(menus_shown(h.screen), 6 + kFinishRcs);
  EXPECT_TRUE(all_finite_nonnegative(h.d.crncopy, 1, h.d.nyr));
}

// ---------------------------------------------------------------------------------------
// Restart calls and the batch build.

// A restart call that finishes scales its standard chronology to mean 1 and the spread of the
// first call's, over the years after the low-replication stretch.
TEST(RestartCall, ScaledToTheFirstCallsSpreadAndWritesNoFirstPassValues) {
  const Reference ref = read_reference();
  // The raw chronology of the measurements plus 0.1, from a first call of a fresh engine.
  Harness fresh;
  fresh.load(ref.series);
  fresh.opt.iopt = 20;
  fresh.opt.crnmean1 = false;
  fresh.prepare(0);
  fresh.proto.addconst = 0.1f;
  for (int k = 1; k <= fresh.d.ns; ++k)
    for (int j = 1; j <= fresh.d.iyrs.length(k); ++j) fresh.d.rwmat(j, k) = fresh.d.rwsave(j, k + 1) + 0.1f;
  ASSERT_EQ(fresh.call(std::string(10, '\n')), Outcome::Finished);

  Harness h;
  h.load(ref.series);
  h.opt.iopt = 20;
  h.opt.crnmean1 = false;
  ASSERT_EQ(h.first_call(), Outcome::Finished);
  const int nlow = 12;  // series A alone, and at most 5 series in every year
  auto mean_sd = [&](const mvk::Matrix<REAL>& m) {
    double s1 = 0.0, s2 = 0.0;
    const int n = h.d.nyr - nlow;
    for (int y = nlow + 1; y <= h.d.nyr; ++y) s1 += m(y, 1);
    const double mean = s1 / n;
    for (int y = nlow + 1; y <= h.d.nyr; ++y) s2 += (m(y, 1) - mean) * (m(y, 1) - mean);
    return std::pair<double, double>(mean, std::sqrt(s2 / (n - 1)));
  };
  const double s0 = mean_sd(h.d.crncopy).second;
  const auto [mf, sf] = mean_sd(fresh.d.crncopy);
  const std::string data_before = e2e::read_file(h.file("_STD_RAW_Data.txt"));
  const mvk::Matrix<REAL> copy_before = h.d.crncopy;

  h.prepare(1);
  ASSERT_EQ(h.call(std::string(10, '\n')), Outcome::Finished);
  EXPECT_EQ(menus_shown(h.screen), kFinishSeries);  // no first-pass plots in a restart call
  EXPECT_EQ(e2e::read_file(h.file("_STD_RAW_Data.txt")), data_before);
  for (int y = 1; y <= h.d.nyr; ++y) {
    EXPECT_EQ(h.d.crncopy(y, 1), copy_before(y, 1));
    const double expect = (fresh.d.crncopy(y, 1) - mf) / sf * s0 + 1.0;
    EXPECT_NEAR(h.d.crnorig(y, 1), expect, 1e-4) << "year " << y;
  }
}

TEST(RestartCall, RcsAsksTheWholeDialogueAgainAndRedrawsTheRegionalCurvePlots) {
  Harness h(mvk::Build::interactive());
  rcs_spline_on_nd013(h);
  ASSERT_EQ(h.first_call(), Outcome::Finished);
  h.prepare(1);
  ASSERT_EQ(h.call(std::string(20, '\n')), Outcome::Finished);
  EXPECT_EQ(count(h.screen, "Different RCS detrending?"), 1);
  EXPECT_EQ(count(h.screen, "Truncate Regional Curve?"), 1);
  EXPECT_EQ(count(h.screen, "Plot lots of tree rings?"), 1);
  // The regional curve and the first-pass indices, then those of the finish.
  EXPECT_EQ(menus_shown(h.screen), 2 + kFinishRcs);
  EXPECT_TRUE(all_finite_nonnegative(h.d.crnorig, 1, h.d.nyr));
}

// Real data sets with the program's defaults and the biweight mean.
TEST(RealDataSets, DepthCountedAndChronologyDefined) {
  struct Case {
    const char* file;
    int iopt, iresid, imean;
  };
  for (const Case& c : {Case{"ca533.rwl", 8, 0, 1}, Case{"co021.rwl", 8, 1, 2}, Case{"ca533.rwl", 30, 1, 2}}) {
    SCOPED_TRACE(std::string(c.file) + " option " + std::to_string(c.iopt));
    Harness h(mvk::Build::interactive());
    h.load_file(c.file);
    h.opt.iopt = c.iopt;
    h.opt.iresid = c.iresid;
    h.opt.imean = c.imean;
    const Outcome end = h.first_call();
    const std::vector<int> depth = h.counted_depth();
    for (int y = 1; y <= h.d.nyr; ++y)
      ASSERT_EQ(h.d.depth[static_cast<std::size_t>(y - 1)], depth[static_cast<std::size_t>(y - 1)]) << y;
    EXPECT_TRUE(all_finite_nonnegative(h.d.crncopy, 1, h.d.nyr));
    const int first_pass_plots = c.imean == 2 ? 3 : 2;
    if (end == Outcome::Finished) {
      EXPECT_TRUE(all_finite_nonnegative(h.d.crnorig, 1, h.d.nyr));
      EXPECT_EQ(menus_shown(h.screen), first_pass_plots + kFinishSeries + (c.imean == 2 ? 1 : 0));
    } else {
      // A restart request returns before the final plots.
      EXPECT_EQ(end, Outcome::RestartRequested);
      EXPECT_EQ(menus_shown(h.screen), first_pass_plots);
    }
    EXPECT_EQ(read_series_file(h.file("_STD_RAW_Data.txt")).size(), static_cast<std::size_t>(h.d.ns));
  }
}

TEST(BatchBuild, NoChronologyCopyAndNoBiweightPlot) {
  for (bool batch : {false, true}) {
    SCOPED_TRACE(batch ? "batch" : "interactive");
    Harness h(small_build(batch));
    h.load(small_set());
    h.opt.iopt = 6;
    h.opt.imean = 2;
    ASSERT_EQ(h.first_call(), Outcome::Finished);
    // No biweight plots in the batch build (first pass and final chronology).
    EXPECT_EQ(menus_shown(h.screen), batch ? 2 + kFinishSeries : 3 + 1 + kFinishSeries);
    // The copy is never written in the batch build.
    if (batch) EXPECT_EQ(h.d.crncopy(1, 1), 0.0f);
    else EXPECT_GT(h.d.crncopy(1, 1), 0.0f);
  }
}

// The engine's storage is reserved at construction, not written.
TEST(EngineStorage, ConstructionCommitsLittleMemory) {
  auto resident_kb = [] {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
      if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0L;
  };
  const long before = resident_kb();
  auto e = std::make_unique<mvk::Engine>(mvk::Build::interactive());
  const long after = resident_kb();
  EXPECT_LT(after - before, 20 * 1024) << "kB committed by the engine's construction";
}

}  // namespace
