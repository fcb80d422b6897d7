// Morvakent_2019 end to end: a data file in every input layout through the menu, the gap
// test and the series report.
#include <gtest/gtest.h>

#include "e2e_harness.hpp"
#include "fmtio.hpp"

namespace {

std::string report(int ns, int ify, int ily, int nyr) {
  using mvk::fmt::I;
  return std::string(29, ' ') + "    NS   IFY   ILY   NYR\n" + mvk::fmt::tab(" Total series read in:", 30) +
         I(ns, 6) + I(ify, 6) + I(ily, 6) + I(nyr, 6);
}

// After the index kind: the default answer to every question of the option dialogue
// (censoring, curve fit with its two questions, the five chronology options) and RETURN.
// The option dialogue's questions and every engine question and plot menu, answered by default.
const std::string kDialogueDefaults(5000, '\n');

const char* const kNormalEnd =
    " Normal termination of Morvakent_Version Morvakent_2019 \n\n Hit RETURN to Quit";
// A data set with years that no series covers stops at its first mean chronology, naming the
// first such year and their count. rw_mixed.rwl spans -1003 to 1854 (2858 years, year 0
// counted as the reader counts it); its series cover -1003 to -1000 and 1848 to 1854, so
// 2858 - 4 - 7 = 2847 years have none, the first of them -999.
const char* const kCoverageGap =
    "fatal error in biwgt: n is zero or negative\n"
    " No series in year -999; years without any series: 2847";

struct Layout {
  const char* file;
  const char* answers;  // after the file name: menu choice and the layout's own questions
  int ns, ify, ily, nyr;
};

TEST(ReadersEndToEnd, EveryLayoutFromSmallFiles) {
  struct Case {
    Layout l;
    const char* end;  // how the run ends after the load
  } cases[] = {
      {{"rw_mixed.rwl", "1\n", 3, -1003, 1854, 2858}, kCoverageGap},
      {{"index.crn", "2\n", 2, 1000, 1011, 12}, kNormalEnd},
      {{"single.txt", "3\n2\n", 2, 1850, 1855, 6}, kNormalEnd},
      {{"multi.txt", "4\n1\n4\n-9.9\n", 3, 1941, 1944, 4}, kNormalEnd},
  };
  for (const auto& [l, end] : cases) {
    SCOPED_TRACE(l.file);
    e2e::TempDir dir;
    e2e::copy_data(std::string("fixtures/") + l.file, dir.path(), l.file);
    auto r = e2e::run(MVK_EXE_2019, dir.path(), std::string(l.file) + "\n" + l.answers + "r\n" + kDialogueDefaults);
    EXPECT_EQ(r.status, end == kNormalEnd ? 0 : 1);
    EXPECT_TRUE(e2e::has_lines(" Input data read successfully\n\n"
                               " Regardless of the warning, test for missing data flags:\n\n"
                               " No missing data flags (negative numbers) encountered. Proceed!\n\n" +
                                   report(l.ns, l.ify, l.ily, l.nyr),
                               r.out));
    EXPECT_TRUE(e2e::has_lines(end, r.out));
  }
}

TEST(ReadersEndToEnd, DecadalTitlesAndHeaderLines) {
  e2e::TempDir dir;
  e2e::copy_data("fixtures/rw_mixed.rwl", dir.path(), "rw_mixed.rwl");
  auto r = e2e::run(MVK_EXE_2019, dir.path(), "rw_mixed.rwl\n1\nr\n\n");
  // The three header lines, the first behind its heading, each in a 100-character field.
  const std::string h1 = "MIX    1 Mixed test site                                         ABCD";
  const std::string h2 = "MIX    2 Nowhere      Testing pine       100M  0000-00000    __   -1003 1854";
  const std::string h3 = "MIX    3 Test Author";
  EXPECT_TRUE(e2e::has_lines(" title of data:\n " + mvk::fmt::A(h1, 100) + "\n " + mvk::fmt::A(h2, 100) + "\n " +
                                 mvk::fmt::A(h3, 100) + "\n\n Input data read successfully",
                             r.out));
}

TEST(ReadersEndToEnd, RealFilesThroughChoiceOne) {
  const Layout files[] = {
      {"ca533.rwl", "1\n", 34, 626, 1983, 1358},   {"co021.rwl", "1\n", 35, 1176, 1963, 788},
      {"nd013.rwl", "1\n", 649, 1643, 2010, 368},  {"ca667.rwl", "1\n", 311, -2649, 2005, 4655},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.file);
    e2e::TempDir dir;
    e2e::copy_data(f.file, dir.path());
    auto r = e2e::run(MVK_EXE_2019, dir.path(), std::string(f.file) + "\n1\nr\n" + kDialogueDefaults);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(e2e::has_lines(report(f.ns, f.ify, f.ily, f.nyr), r.out));
    EXPECT_TRUE(e2e::has_lines(kNormalEnd, r.out));
  }
}

TEST(ReadersEndToEnd, GapsEndTheRun) {
  struct Case {
    const char* file;
    const char* data;
    const char* answers;
    const char* series;
  };
  const Case cases[] = {
      {"wa082.rwl", "wa082.rwl", "1\n", "712011  "},
      // A pad between two values of a column is a gap in its own year.
      {"multi_gap.txt", "fixtures/multi_gap.txt", "4\n0\n3\n-9.9\n", "S02     "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    e2e::TempDir dir;
    e2e::copy_data(c.data, dir.path(), c.file);
    auto r = e2e::run(MVK_EXE_2019, dir.path(), std::string(c.file) + "\n" + c.answers + "\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(e2e::has_lines(" Regardless of the warning, test for missing data flags:\n"
                               " Series " + std::string(c.series) + " has   1 missing (negative) values\n"
                               "\n"
                               " Missing (negative) values encountered:         1\n"
                               " Run the data set through ZEDRAN to fill the gaps and save the data.\n"
                               "\n"
                               " Abnormal termination of Morvakent_Version Morvakent_2019 \n"
                               "\n"
                               " Hit RETURN to Quit",
                               r.out));
  }
}

TEST(ReadersEndToEnd, SeriesWithoutEndMarkerIsKept) {
  e2e::TempDir dir;
  e2e::copy_data("fixtures/nomarker.rwl", dir.path(), "nomarker.rwl");
  auto r = e2e::run(MVK_EXE_2019, dir.path(), "nomarker.rwl\n1\nr\n\n");
  EXPECT_TRUE(e2e::has_lines(" WARNING: series B (number 2) ends without an end marker;\n"
                             "          it is kept, its values read as hundredths of a millimetre.\n"
                             "\n"
                             " Input data read successfully",
                             r.out));
  EXPECT_TRUE(e2e::has_lines(report(2, 1848, 1851, 4), r.out));
}

TEST(ReadersEndToEnd, QuitAtTheMenuEndsTheProgram) {
  e2e::TempDir dir;
  e2e::copy_data("ca533.rwl", dir.path());
  auto r = e2e::run(MVK_EXE_2019, dir.path(), "ca533.rwl\nQ\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(e2e::has_lines(mvk::fmt::tab(" Enter a value between [0-4] or [Q]uit", 50) + "==> \n Program Terminating",
                             r.out));
  EXPECT_EQ(r.out.find("test for missing data flags"), std::string::npos);
}

TEST(ReadersEndToEnd, NoSeriesReturnsToTheFilePrompt) {
  e2e::TempDir dir;
  e2e::write_file(dir / "empty.rwl", "HEADER ONE\nHEADER TWO\n");
  auto r = e2e::run(MVK_EXE_2019, dir.path(), "empty.rwl\n1\n/\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(e2e::has_lines(" No series were read from this file: enter another file name.\n\n" +
                                 mvk::fmt::tab(" Enter data file name to process (/ to exit)", 50) + "==> ",
                             r.out));
  EXPECT_EQ(r.out.find("Total series read in"), std::string::npos);
}

// "T" after a reader failure goes back to the data-file prompt; the next name opens its own
// run log and the first one keeps what was written to it.
TEST(ReadersEndToEnd, RetryAfterAReaderFailure) {
  e2e::TempDir dir;
  e2e::write_file(dir / "bad.rwl", "A       1850   999\n");
  e2e::copy_data("fixtures/rw_mixed.rwl", dir.path(), "good.rwl");
  auto r = e2e::run(MVK_EXE_2019, dir.path(), "bad.rwl\n1\n\nt\ngood.rwl\n1\n/\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(e2e::has_lines(" No missing data flags (negative numbers) encountered. Proceed!\n\n" +
                                 mvk::fmt::tab(" [T]ry again or [Q]uit the program now?", 50) + "==> \n" +
                                 mvk::fmt::tab(" Enter data file name to process (/ to exit)", 50) + "==> ",
                             r.out));
  EXPECT_TRUE(e2e::has_lines(report(3, -1003, 1854, 2858), r.out));
  EXPECT_TRUE(e2e::same_lines("\n THE OFFICIAL SIGNAL FREE PROGRAM OUTPUT FILE\n\n DATA FILE TO PROCESS: " +
                                  mvk::fmt::A("bad.rwl", 50) + "\n",
                              e2e::read_file(dir / "bad_out_vMorvakent_2019.txt")));
  EXPECT_TRUE(e2e::has_lines(" DATA FILE TO PROCESS: " + mvk::fmt::A("good.rwl", 50),
                             e2e::read_file(dir / "good_out_vMorvakent_2019.txt")));
}

// A series longer than the program holds is a reader error, offered for a retry.
TEST(ReadersEndToEnd, SeriesLongerThanTheBuildIsAReaderError) {
  std::string text;
  for (int y = 0; y < 9010; y += 10) {
    text += "LONG    " + mvk::fmt::I(y, 4);
    for (int k = 0; k < 10; ++k) text += "   100";
    text += "\n";
  }
  text += "LONG    9010   999\n";
  e2e::TempDir dir;
  e2e::write_file(dir / "long.rwl", text);
  auto r = e2e::run(MVK_EXE_2019, dir.path(), "long.rwl\n1\n\nq\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(e2e::has_lines(" ERROR: series LONG (number 1) has more than 9000 values,\n"
                             "        the longest series this program holds.\n"
                             " Hit Return to Continue",
                             r.out));
  EXPECT_TRUE(e2e::has_lines(mvk::fmt::tab(" [T]ry again or [Q]uit the program now?", 50) + "==> \n Program Terminating",
                             r.out));
}

// A data set spanning more years than the program holds (9156 with its seventh series): the
// reader refuses the series that widens it too far and offers a retry; the next file loads on
// its own, with its own span and, having no title lines, blank ones, and runs to the end.
TEST(ReadersEndToEnd, DataSetBeyondTheYearsHeldIsRefusedAndAnotherLoads) {
  e2e::TempDir dir;
  e2e::copy_data("fixtures/sixser_long.rwl", dir.path(), "sixser_long.rwl");
  e2e::copy_data("fixtures/single.txt", dir.path(), "single.txt");
  auto r = e2e::run(MVK_EXE_2019, dir.path(),
                    "sixser_long.rwl\n1\n\nt\nsingle.txt\n3\n2\nr\n" + kDialogueDefaults);
  EXPECT_TRUE(e2e::has_lines(
      "\n ERROR: with series SIX007 (number 7) the data set spans 9156 years (-8050 to 1105),\n"
      "        more than the 9000 years this program holds.\n"
      " Hit Return to Continue",
      r.out))
      << r.out;
  EXPECT_TRUE(e2e::has_lines(mvk::fmt::tab(" [T]ry again or [Q]uit the program now?", 50) + "==> ", r.out));
  EXPECT_TRUE(e2e::has_lines(report(2, 1850, 1855, 6), r.out));
  EXPECT_TRUE(e2e::has_lines(kNormalEnd, r.out));
  EXPECT_EQ(r.out.find("Sanitizer"), std::string::npos);
  const auto tuc = e2e::split_lines(e2e::read_file(dir / "single_crns_tuc.txt"));
  ASSERT_FALSE(tuc.empty());
  EXPECT_EQ(tuc[0], std::string(100, ' '));
}

}  // namespace

namespace {

// Help and preview from the menu, then a load that reads the file from its first record.
TEST(ReadersEndToEnd, HelpAndPreviewBeforeTheLoad) {
  e2e::TempDir dir;
  e2e::copy_data("fixtures/rw_mixed.rwl", dir.path(), "rw_mixed.rwl");
  auto r = e2e::run(MVK_EXE_2019, dir.path(), "rw_mixed.rwl\n0\n3\n\nH\n\nm\n0\n1\nr\n" + kDialogueDefaults);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(e2e::has_lines(" Single Column\n Example:\n abscdef\n 1771", r.out));
  EXPECT_TRUE(e2e::has_lines("   8 " + mvk::fmt::A("MIX003  1850  2200 -9999", 100) +
                                 "\n\n end-of-snoop:     8 lines read",
                             r.out));
  EXPECT_TRUE(e2e::has_lines(report(3, -1003, 1854, 2858), r.out));
  EXPECT_TRUE(e2e::has_lines(kCoverageGap, r.out));
}

}  // namespace
