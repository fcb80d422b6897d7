// The start-up of Morvakent_2019 as a new user meets it, run end to end.
#include <gtest/gtest.h>

#include "console_capture.hpp"
#include "e2e_harness.hpp"
#include "fmtio.hpp"
#include "mainprog.hpp"
#include "segstats.hpp"

namespace {

// The screen text before the first file prompt; tests compare it and the prompt with the whole
// output line by line, so the banner must change here whenever the program's does.
const char* const kBanner =
    "\n"
    "                ***********************************\n"
    "                ***                             ***\n"
    "                ***      Program  Morvakent     ***\n"
    "                ***                             ***\n"
    "                ***        Creation Date:       ***\n"
    "                ***          02/08/2019         ***\n"
    "                ***                             ***\n"
    "                ***                             ***\n"
    "                ***     Max Series:  3000       ***\n"
    "                ***     Max Years :  9000       ***\n"
    "                ***                             ***\n"
    "                ****  Version Morvakent_2019   ****\n"
    "                ***********************************\n"
    "\n"
    " *******************************************************************\n"
    " *** WARNING: THERE IS NO GAP FILLING CAPACITY IN THIS PROGRAM.  ***\n"
    " *** SO IF YOU HAVE GAPS INDICATED BY NEGATIVE VALUES (NO -9999) ***\n"
    " *** RUN THE DATA THROUGH ZEDRAN FIRST AND USE THE SAVE SERIES   ***\n"
    " *** OPTION 18 AND THE TUCSON RWL FORMAT SAVE OPTION TO PROVIDE  ***\n"
    " *** THE GAP-FILLED DATA FOR USING IN THIS PROGRAM. CLEVER, HUH? ***\n"
    " *******************************************************************\n";

// Printed after a blank line and left open at its end, since the answer is typed on the same line.
const std::string kPrompt = "\n Enter data file name to process (/ to exit)     ==> ";

// Only the banner and one prompt appear, with status 0 and an empty folder: no run log exists
// before a file name is accepted.
TEST(Startup, SlashAtTheFirstPromptShowsBannerAndExitsWithoutFiles) {
  e2e::TempDir dir;
  auto r = e2e::run(MVK_EXE_2019, dir.path(), "/\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(e2e::same_lines(std::string(kBanner) + kPrompt, r.out));
  EXPECT_TRUE(e2e::list_files(dir.path()).empty());
}

TEST(Startup, EmptyAnswerAndMissingFileAskAgain) {
  e2e::TempDir dir;
  // empty name, RETURN, missing name, RETURN, a path (leading "/") ends the run silently
  auto r = e2e::run(MVK_EXE_2019, dir.path(), "\n\nno_such_file_with_a_long_name.rwl\n\n/tmp/x.rwl\n");
  EXPECT_EQ(r.status, 0);
  // The empty name gets the reading-error message, and the missing name is echoed cut to its first
  // 25 characters; nothing follows the third prompt, where the path ends the run.
  const std::string expect = std::string(kBanner) + kPrompt +
                             "\n"
                             " There was an error reading your entry.\n"
                             " Hit return to enter a new file name or / to exit program.\n" +
                             kPrompt +
                             "\n"
                             " File > no_such_file_with_a_long_ < not found\n"
                             "\n"
                             " Hit return to enter a new file name or / exit program.\n" +
                             kPrompt;
  EXPECT_TRUE(e2e::same_lines(expect, r.out));
  EXPECT_TRUE(e2e::list_files(dir.path()).empty());
}

// With no input at all, the prompt must not re-ask forever: the run ends with status 255 and the
// quit line within the limit of 20 given to run.
TEST(Startup, EndOfInputAtTheFilePromptIsAFailureNotALoop) {
  e2e::TempDir dir;
  auto r = e2e::run(MVK_EXE_2019, dir.path(), "", 20);
  EXPECT_EQ(r.status, 255);
  EXPECT_NE(r.out.find("Hit RETURN to Quit"), std::string::npos);
}

TEST(Startup, AcceptedFileNameOpensTheRunLog) {
  e2e::TempDir dir;
  // Copied under a name with a blank, which the run log's name drops ("mysite").
  e2e::copy_data("wa082.rwl", dir.path(), "my site.rwl");
  e2e::run(MVK_EXE_2019, dir.path(), "my site.rwl\n", 20);
  const auto log = e2e::read_file(dir / "mysite_out_vMorvakent_2019.txt");
  // The log's data-file field is 50 characters wide: the 11 of the name and 39 blanks.
  const std::string fname50 = "my site.rwl" + std::string(39, ' ');
  EXPECT_TRUE(e2e::has_lines("\n THE OFFICIAL SIGNAL FREE PROGRAM OUTPUT FILE\n\n DATA FILE TO PROCESS: " + fname50,
                             log))
      << log;
}

// The two questions on the kind of indices: re-asked on an answer that is neither R nor S
// (a leading blank included), "/" ends the run, residuals ask for the power transform.
TEST(IndexKind, AnswersReAskAndLogLines) {
  // Each question is padded by tab to a width of 50 before its arrow, so the expected screen is
  // built the same way.
  const std::string kind = "\n" + mvk::fmt::tab(" Compute Indices by [R]atios or residual[S]", 50) + "==> ";
  const std::string power = "\n" + mvk::fmt::tab(" Power transform data? [T]rue or [F]alse", 50) + "==> ";
  const std::string error = "\n Error reading input [R] or [S]. Try again or enter / to exit\n";
  const std::string stats = "\n" + mvk::fmt::tab(" ORIGINAL DATA SET", 30) + "   MIN   25%   MED   75%   MAX";
  struct Case {
    const char* answers;  // from the index-kind question on; "/" at the censoring menu ends
    std::string screen;   // from the first index-kind prompt to the segment statistics
    const char* log;      // the index-kind line of the run log, or none
    int status;
  };
  // The first case re-asks on "x" and on " r" (the leading blank is not allowed), accepts "s",
  // takes the power question's default and ends at the censoring menu; the second shows that an
  // upper-case "R" asks no power question; the third ends at the question with status 0.
  const Case cases[] = {
      {"x\n r\ns\n\n/\n", kind + error + kind + error + kind + power + stats,
       " TREE-RING INDICES ARE CALCULATED AS RESIDUALS FROM EXPECTED GROWTH", 0},
      {"R\n/\n", kind + stats, " TREE-RING INDICES ARE CALCULATED AS RATIOS OF EXPECTED GROWTH", 0},
      {"/\n", kind + "\n Program Terminating\n", nullptr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answers);
    e2e::TempDir dir;
    e2e::copy_data("fixtures/rw_mixed.rwl", dir.path(), "rw_mixed.rwl");
    auto r = e2e::run(MVK_EXE_2019, dir.path(), std::string("rw_mixed.rwl\n1\n") + c.answers, 20);
    EXPECT_EQ(r.status, c.status);
    const std::size_t from = r.out.find(kind);
    ASSERT_NE(from, std::string::npos);
    EXPECT_EQ(r.out.substr(from, c.screen.size()), c.screen);
    const std::string log = e2e::read_file(dir / "rw_mixed_out_vMorvakent_2019.txt");
    // Every case, "/" included, logs the series totals, so the log is written before the
    // index-kind question: 3 series from -1003 to 1854 span 1854 + 1003 + 1 = 2858 years.
    EXPECT_TRUE(e2e::has_lines(
        "\n" + std::string(29, ' ') + "    NS   IFY   ILY   NYR\n" + mvk::fmt::tab(" TOTAL SERIES READ IN:", 30) +
            "     3 -1003  1854  2858  SERIES, FIRST YEAR, LAST YEAR, TOTAL YEARS",
        log));
    // When "/" ends the run, no index-kind line reaches the log.
    if (c.log) {
      EXPECT_TRUE(e2e::has_lines(std::string("\n") + c.log + "\n" + stats, log));
    } else {
      EXPECT_EQ(log.find("TREE-RING INDICES"), std::string::npos);
    }
  }
}

TEST(Startup, RunLogThatCannotBeCreatedEndsTheRun) {
  e2e::TempDir dir;
  e2e::copy_data("fixtures/rw_mixed.rwl", dir.path(), "site.rwl");
  // A directory already holding the log's name makes creating the file fail.
  std::filesystem::create_directory(dir / "site_out_vMorvakent_2019.txt");  // takes the log's name
  auto r = e2e::run(MVK_EXE_2019, dir.path(), "site.rwl\n1\nr\n", 20);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(e2e::has_lines(kPrompt + "\n Run log file could not be created: site_out_vMorvakent_2019.txt", r.out));
  // The run stops before the data format menu and ends with status 1.
  EXPECT_EQ(r.out.find("Input Data Format Menu"), std::string::npos);
}

TEST(SegmentStatistics, FiveLengthsGiveTheirFourthsAndCounts) {
  // Only the first ns series are read, so the five lengths set below are the whole sample.
  mvk::SeriesData d(60, 6);
  d.ns = 5;
  for (int k = 1; k <= 5; ++k) d.iyrs(k, 3) = 60 - 10 * k;  // 50, 40, 30, 20, 10
  CapturedConsole screen;
  mvk::Console& con = screen.con;
  e2e::TempDir dir;
  mvk::OutFile log((dir / "log.txt").string());
  mvk::segment_statistics(con, log, d, "ORIGINAL DATA SET");
  // Closed before reading, so what segment_statistics wrote is in the file.
  log.close();
  // The lengths 10 to 50 give fourths of 10, 20, 30, 40 and 50; under 25% to MAX the counts are
  // the series at least that long, e.g. 4 reach 20 and only 1 reaches 50.
  EXPECT_TRUE(e2e::same_lines(
      "\n"
      " ORIGINAL DATA SET              MIN   25%   MED   75%   MAX\n"
      " Segment length statistics:      10    20    30    40    50\n"
      " Series .ge. segment length:      1     4     3     2     1\n",
      screen.text()));
  // The log holds the same figures, with its labels in upper case.
  EXPECT_TRUE(e2e::same_lines(
      "\n"
      " ORIGINAL DATA SET              MIN   25%   MED   75%   MAX\n"
      " SEGMENT LENGTH STATISTICS:      10    20    30    40    50\n"
      " SERIES .GE. SEGMENT LENGTH:      1     4     3     2     1\n",
      e2e::read_file(dir / "log.txt")));
}

}  // namespace
