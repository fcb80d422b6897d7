// The batch driver in-process with an engine of the test's own, for what the built program
// cannot show on the bundled data: a run that ended after the engine gave up restarting
// (restart count 11) is followed by a repeat with another curve fit that starts afresh. And the
// batch build's variants of the shared dialogue: the RCS submenu's texts, the run-log lines of
// the curve fit, and the chronology options of the first and of later data sets.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "batch.hpp"
#include "chronopts.hpp"
#include "console_capture.hpp"
#include "curvemenu.hpp"
#include "dialogue_helpers.hpp"
#include "e2e_harness.hpp"

namespace {

// The working folder of a test for as long as it lives.
struct Cwd {
  explicit Cwd(const std::filesystem::path& p) : old(std::filesystem::current_path()) {
    std::filesystem::current_path(p);
  }
  ~Cwd() { std::filesystem::current_path(old); }
  std::filesystem::path old;
};

// What each engine call was given.
struct Call {
  int nrestart;
  mvk::REAL addconst;
};

const mvk::Build kBatch = mvk::Build::batch_build();

TEST(BatchDriver, RepeatAfterTheEngineGaveUpRestartingStartsAfresh) {
  e2e::TempDir dir;
  e2e::copy_data("co021.rwl", dir.path());
  e2e::write_file(dir / "list.txt", "co021.rwl\n");
  std::vector<Call> calls;
  // Fills the chronologies flat over one series per year (too few for spectra) and ends the
  // first run as after an eleventh rise.
  const mvk::EnginePass engine = [&calls](mvk::EngineIo&, mvk::SeriesData& d, mvk::RunOptions&,
                                          mvk::Protocol& p) {
    calls.push_back({p.nrestart, p.addconst});
    for (int y = 1; y <= d.nyr; ++y) {
      d.crnorig(y, 1) = d.crnsf(y, 1) = 1.0f;
      d.crnorig(y, 2) = d.crnsf(y, 2) = 0.0f;
      d.depth[static_cast<std::size_t>(y - 1)] = 1;
    }
    p.nrestart = calls.size() == 1 ? 11 : 0;
    return mvk::Outcome::Finished;
  };
  // List file, data-set box, input format, ratios, no censoring, horizontal line, mean,
  // no window, criterion; another curve fit: horizontal line, mean, no window, criterion;
  // no further fit, same way, quit.
  const std::string input = "list.txt\n\n\nr\n\n6\n\n0\n\nY\n6\n\n0\n\n\n\n\n";
  Drive r;
  {
    Cwd here(dir.path());
    r = run_whole(
        input,
        [&](mvk::Console& con, mvk::OutFile& log) { mvk::run_batch(con, kBatch, log, engine); }, kBatch);
  }
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find(" Normal termination of program Morvakent_batch_ZOL"), std::string::npos)
      << r.out;
  ASSERT_EQ(calls.size(), 2u) << r.out;
  EXPECT_EQ(calls[1].nrestart, 0);
  EXPECT_EQ(calls[1].addconst, 0.0f);
  // Both runs open with the first pass's messages.
  std::size_t begins = 0;
  for (auto at = r.out.find(" Okay, let us begin:\n"); at != std::string::npos;
       at = r.out.find(" Okay, let us begin:\n", at + 1))
    ++begins;
  EXPECT_EQ(begins, 2u);
}

TEST(BatchDialogue, RcsSubmenuOfARedoUsesTheBatchTexts) {
  mvk::SeriesData d = dlg::make_set({{"a", 1900, 1950}, {"b", 1910, 1960}});
  mvk::RunOptions opt;
  mvk::Protocol proto;
  proto.iredo = 1;
  dlg::Log log;
  const Drive r = drive("-3\n7\n", [&](mvk::Console& con) {
    mvk::curve_fit_menus(con, log.file(), d, opt, proto, true, true);
  });
  EXPECT_FALSE(r.stopped) << r.out;
  EXPECT_NE(r.out.find("\n    -2:  age-dependent spline smoothing\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n Enter the median window width\n"), std::string::npos) << r.out;
  EXPECT_EQ(opt.iopt, -3);
  EXPECT_EQ(opt.rcwin, 7);
}

TEST(BatchDialogue, CurveFitLogLinesAreHeadedAtTheBeginning) {
  struct Case {
    int iopt, endopt;
    const char* line;
  };
  const Case cases[] = {
      {8, 0, " AGE-DEPENDENT SPLINE WITH END INCREASING ALLOWED AND START:  OPT    8   50 YEARS"},
      {8, 1, " AGE-DEPENDENT SPLINE WITH NO END INCREASING ALLOWED AND START:  OPT    8   50 YEARS"},
      {-2, 0, " REGIONAL CURVE STANDARDIZATION (RCS):  OPT   -2"},
      {137, 0, " SPLINE FILTER IN YEARS (FIXED) .GE. 10:  OPT  137"},
  };
  for (const Case& c : cases) {
    mvk::RunOptions opt;
    opt.iopt = c.iopt;
    opt.endopt = c.endopt;
    opt.spstiff = 50;
    dlg::Log log;
    mvk::log_curve_fit(log.file(), opt, true);
    EXPECT_EQ(log.text(), std::string("\n CURVE FIT OPTION AT THE BEGINNING:\n") + c.line + "\n");
  }
}

// Chronology options of the batch: what is asked, what the options become, the run log.
struct Options {
  Drive drive;
  mvk::RunOptions opt;
  std::string log;
};
Options batch_options(const std::string& input, bool first, mvk::RunOptions opt) {
  Options r;
  dlg::Log log;
  r.opt = opt;
  r.drive = drive(input, [&](mvk::Console& con) {
    mvk::chronology_options(con, log.file(), r.opt, {&kBatch, first});
  });
  r.log = log.text();
  return r;
}

const std::string kTweakLog =
    "\n VORN CONVERGENCE CRITERIA USED - SHOULD BE FASTER TO CONVERGE\n\n"
    " FOR SPLINE AND FRIEDMAN FLEXIBLE CURVE FITS A COUNT-WEIGHTED CONVERGENCE CRITERION IS USED.\n"
    " THIS SPEEDS CONVERGENCE AND REDUCES THE CHANCES OF EXCESSIVE SIGNAL FREE ITERATIONS.\n";

TEST(BatchDialogue, FirstDataSetIsAskedAndNeverTheTweaks) {
  // Arithmetic mean, no window, criterion 0.0005; the tweak question is not asked.
  const Options r = batch_options("1\n0\n1\n", true, {});
  EXPECT_FALSE(r.drive.stopped) << r.drive.out;
  EXPECT_EQ(r.drive.out.find("VORN signal free convergence tweaks"), std::string::npos);
  EXPECT_EQ(r.opt.imean, 1);
  EXPECT_EQ(r.opt.nrbar, 0);
  EXPECT_EQ(r.opt.convtol, 0.0005f);
  EXPECT_TRUE(r.opt.cvtweak && r.opt.crnmean1 && r.opt.cvmedian);
  EXPECT_EQ(r.log,
            "\n NON-ROBUST ARITHMETIC MEAN CHRONOLOGY CALCULATED:      1\n"
            "\n RUNNING RBAR WINDOW WIDTH FOR VARIANCE STABILIZATION:     0\n"
            "\n ADDITIONAL SPLINE VARIANCE STABILIZATION OPTION - STANDARD SPLINE:     0\n" +
                kTweakLog);
}

TEST(BatchDialogue, LaterDataSetsAreNotAskedAndTakeTheDefaultCriterion) {
  mvk::RunOptions kept;
  kept.imean = 2;
  kept.nrbar = 31;
  kept.istab = 1;
  kept.convtol = 0.0005f;  // the first data set's own criterion
  const Options r = batch_options("", false, kept);
  EXPECT_FALSE(r.drive.stopped) << r.drive.out;
  EXPECT_EQ(r.drive.out, "");
  EXPECT_EQ(r.opt.imean, 2);
  EXPECT_EQ(r.opt.nrbar, 31);
  EXPECT_EQ(r.opt.convtol, 0.0001f);
  EXPECT_TRUE(r.opt.cvtweak);
  EXPECT_EQ(r.log,
            "\n TUKEY ROBUST BIWEIGHT MEAN CHRONOLOGY CALCULATED:      2\n"
            "\n RUNNING RBAR WINDOW WIDTH FOR VARIANCE STABILIZATION:    31\n"
            "\n ADDITIONAL SPLINE VARIANCE STABILIZATION OPTION: AGE-DEPENDENT SPLINE\n" +
                kTweakLog);
}

TEST(BatchDialogue, InadmissibleMeanChoiceEndsTheBatch) {
  const Options r = batch_options("3\n\n", true, {});
  ASSERT_TRUE(r.drive.stopped);
  EXPECT_EQ(r.drive.status, mvk::kExitAbnormal);
  EXPECT_EQ(r.drive.ending, "\n Mean index choice not admissible\n") << r.drive.out;
  EXPECT_EQ(r.drive.out.find("Enter running RBAR window"), std::string::npos);
}

}  // namespace
