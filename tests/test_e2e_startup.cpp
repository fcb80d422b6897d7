// The start-up of Morvakent_2019 as a new user meets it, run end to end.
#include <gtest/gtest.h>

#include <sstream>

#include "e2e_harness.hpp"
#include "mainprog.hpp"

namespace {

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

const std::string kPrompt = "\n Enter data file name to process (/ to exit)     ==> ";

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

TEST(Startup, EndOfInputAtTheFilePromptIsAFailureNotALoop) {
  e2e::TempDir dir;
  auto r = e2e::run(MVK_EXE_2019, dir.path(), "", 20);
  EXPECT_EQ(r.status, 255);
  EXPECT_NE(r.out.find("Hit RETURN to Quit"), std::string::npos);
}

TEST(Startup, AcceptedFileNameOpensTheRunLog) {
  e2e::TempDir dir;
  e2e::copy_data("wa082.rwl", dir.path(), "my site.rwl");
  e2e::run(MVK_EXE_2019, dir.path(), "my site.rwl\n", 20);
  const auto log = e2e::read_file(dir / "mysite_out_vMorvakent_2019.txt");
  const std::string fname50 = "my site.rwl" + std::string(39, ' ');
  EXPECT_TRUE(e2e::has_lines("\n THE OFFICIAL SIGNAL FREE PROGRAM OUTPUT FILE\n\n DATA FILE TO PROCESS: " + fname50,
                             log))
      << log;
}

TEST(SegmentStatistics, FiveLengthsGiveTheirFourthsAndCounts) {
  mvk::SeriesData d(60, 6);
  d.ns = 5;
  for (int k = 1; k <= 5; ++k) d.iyrs(k, 3) = 60 - 10 * k;  // 50, 40, 30, 20, 10
  std::istringstream in;
  std::ostringstream out;
  mvk::Console con(in, out);
  e2e::TempDir dir;
  mvk::OutFile log((dir / "log.txt").string());
  mvk::segment_statistics(con, log, d, "ORIGINAL DATA SET");
  log.close();
  EXPECT_TRUE(e2e::same_lines(
      "\n"
      " ORIGINAL DATA SET              MIN   25%   MED   75%   MAX\n"
      " Segment length statistics:      10    20    30    40    50\n"
      " Series .ge. segment length:      1     4     3     2     1\n",
      out.str()));
  EXPECT_TRUE(e2e::same_lines(
      "\n"
      " ORIGINAL DATA SET              MIN   25%   MED   75%   MAX\n"
      " SEGMENT LENGTH STATISTICS:      10    20    30    40    50\n"
      " SERIES .GE. SEGMENT LENGTH:      1     4     3     2     1\n",
      e2e::read_file(dir / "log.txt")));
  EXPECT_EQ(d.seglen[0], 10.0f);  // left sorted
}

}  // namespace
