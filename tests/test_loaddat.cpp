// The input-format menu and the readers of every layout, driven through a scripted console:
// the real data-bank files and small files that show one behaviour each.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "console_capture.hpp"
#include "e2e_harness.hpp"
#include "fmtio.hpp"
#include "loaddat.hpp"
#include "mainprog.hpp"
#include "poison.hpp"

using mvk::REAL;
using mvk::SeriesData;

namespace {

mvk::Build small_build(int maxyrs, int maxser) { return mvk::Build{maxyrs, maxser, "Morvakent_2019 ", false}; }

struct Loaded {
  int flag = -1;
  bool stopped = false;  // the program ended
  std::string screen;
  long long gaps = 0;  // negative values found by the main program's gap test
};

// Loads text (the data file) with the given console answers; the reader's error lines are
// added to *errors when given.
Loaded load(SeriesData& d, const std::string& text, const std::string& answers, bool batch = false,
            mvk::ReaderErrors* errors = nullptr) {
  std::istringstream file(text);
  CapturedConsole screen(answers);
  mvk::Console& con = screen.con;
  mvk::Build b = small_build(d.maxyrs, d.maxser);
  b.batch = batch;
  d.clear_for_load();
  d.ns = 0;
  Loaded r;
  std::string ending;  // the lines of a stop, which the run's ending prints
  try {
    r.flag = mvk::loaddat(con, b, d, file, "data", errors);
    CapturedConsole gap;  // the gap test's lines are kept apart from the loader's screen
    mvk::Console& gcon = gap.con;
    r.gaps = mvk::gap_test(gcon, d);
  } catch (const mvk::ProgramExit& e) {
    r.stopped = true;
    ending = ending_text(e);
  }
  r.screen = screen.text() + ending;
  return r;
}

std::string file_text(const std::string& name) { return e2e::read_file(e2e::data_path(name)); }

std::vector<REAL> series(const SeriesData& d, int k) {
  const REAL* c = d.rwmat.col(k);
  return std::vector<REAL>(c, c + d.iyrs(k, 3));
}

void expect_set(const SeriesData& d, int ns, int first, int last) {
  EXPECT_EQ(d.ns, ns);
  EXPECT_EQ(d.iyrs(ns + 1, 1), first);
  EXPECT_EQ(d.iyrs(ns + 1, 2), last);
  EXPECT_EQ(d.iyrs(ns + 1, 3), last - first + 1);
}

// Every real file loads through choice 1 with the counts of the data folder's README.
TEST(LoadReal, EveryFileLoadsWithItsKnownCountsAndSpan) {
  struct Known {
    const char* file;
    int ns, first, last, longest;
    long long gaps;
  };
  const Known known[] = {
      {"ca533.rwl", 34, 626, 1983, 1343, 0}, {"co021.rwl", 35, 1176, 1963, 760, 0},
      {"wa082.rwl", 23, 1698, 1983, 286, 1}, {"nd013.rwl", 649, 1643, 2010, 368, 0},
      {"ca667.rwl", 311, -2649, 2005, 1415, 0},
  };
  SeriesData d(5000, 700);
  for (const auto& k : known) {
    SCOPED_TRACE(k.file);
    Loaded r = load(d, file_text(k.file), "1\n");
    EXPECT_EQ(r.flag, 0);
    EXPECT_TRUE(e2e::has_lines(" Input data read successfully", r.screen));
    expect_set(d, k.ns, k.first, k.last);
    int longest = 0;
    for (int s = 1; s <= d.ns; ++s) {
      longest = std::max(longest, d.iyrs(s, 3));
      EXPECT_EQ(d.iyrs(s, 2), d.iyrs(s, 1) + d.iyrs(s, 3) - 1);
    }
    EXPECT_EQ(longest, k.longest);
    EXPECT_EQ(r.gaps, k.gaps);
  }
}

TEST(LoadReal, UnitsHeadersAndIdsAsTheFilesGiveThem) {
  SeriesData d(5000, 700);
  // Hundredths (999 markers), no header lines: the placeholders fill the title lines.
  load(d, file_text("ca533.rwl"), "1\n");
  EXPECT_EQ(d.serid[0], "CAM011  ");
  EXPECT_EQ(d.iyrs(1, 1), 1530);
  EXPECT_EQ(d.rwmat(1, 1), 104 * 0.01f);
  EXPECT_EQ(d.title[0].substr(0, 22), "1st itrdb line missing");
  EXPECT_EQ(d.title[2].substr(58, 22), "3rd itrdb line missing");
  EXPECT_EQ(d.title[1].substr(22, 36), std::string(36, ' '));
  // Thousandths (-9999 markers) and three header lines.
  load(d, file_text("nd013.rwl"), "1\n");
  EXPECT_EQ(d.serid[0], "F003A   ");
  EXPECT_EQ(d.iyrs(1, 1), 1848);
  EXPECT_EQ(d.rwmat(1, 1), 2546 * 0.01f * 0.1f);
  EXPECT_EQ(d.title[0].substr(0, 20), "TRNPN  1 Theodore Ro");
  EXPECT_EQ(d.title[2].substr(0, 20), "TRNPN  3 Jonathan Fr");
  // Negative years of 5 columns after 6-character ids; one id used by two series.
  load(d, file_text("ca667.rwl"), "1\n");
  EXPECT_EQ(d.serid[0], "SS004B  ");
  EXPECT_EQ(d.iyrs(1, 1), -2649);
  EXPECT_EQ(d.rwmat(1, 1), 680 * 0.01f * 0.1f);
  std::set<std::string> ids(d.serid.begin(), d.serid.begin() + d.ns);
  EXPECT_EQ(ids.size(), static_cast<std::size_t>(d.ns - 1));
  // The gap of wa082 is its series 712011, year 1900.
  Loaded r = load(d, file_text("wa082.rwl"), "1\n");
  int k = 1;
  while (k <= d.ns && d.serid[static_cast<std::size_t>(k - 1)] != "712011  ") ++k;
  ASSERT_LE(k, d.ns);
  EXPECT_LT(d.rwmat(1900 - d.iyrs(k, 1) + 1, k), 0.0f);
}

TEST(LoadDecadal, MissingEndMarkerAtTheEndIsKeptWithAWarning) {
  SeriesData d(100, 10);
  Loaded r = load(d, "A       1850   123   145   999\nB       1848   100   200\n", "1\n");
  EXPECT_EQ(r.flag, 0);
  expect_set(d, 2, 1848, 1851);
  EXPECT_EQ(series(d, 2), (std::vector<REAL>{1.0f, 2.0f}));
  EXPECT_TRUE(e2e::has_lines(" WARNING: series B (number 2) ends without an end marker;\n"
                             "          it is kept, its values read as hundredths of a millimetre.",
                             r.screen));
}

TEST(LoadDecadal, EmptyFirstSeriesFailsForRingWidthsAndStaysForIndices) {
  SeriesData d(100, 10);
  Loaded r = load(d, "A       1850   999\nB       1850   100   999\n", "1\n\n");
  EXPECT_EQ(r.flag, 1);
  EXPECT_EQ(d.ns, 0);
  EXPECT_TRUE(e2e::has_lines(" WARNING: Fatal error reading data from input file.\n"
                             "          Suggest checking file format and/or file type\n"
                             "          Unix/Dos/Mac?\n"
                             " Hit Return to Continue",
                             r.screen));
  const std::string index = "SITE011850" + std::string("9990  0") + std::string(63, ' ') +
                            "\nSITE021851" + " 900  3 950  49990  0\n";
  r = load(d, index, "2\n");
  EXPECT_EQ(r.flag, 0);
  ASSERT_EQ(d.ns, 2);
  EXPECT_EQ(d.iyrs(1, 1), 1850);
  EXPECT_EQ(d.iyrs(1, 2), 1849);
  EXPECT_EQ(d.iyrs(1, 3), 0);
  // 1851 stands in slot 2 (slot 1 is not read); the header lines get no placeholders.
  EXPECT_EQ(d.iyrs(2, 3), 1);
  EXPECT_EQ(d.rwmat(1, 2), 950 * 0.001f);
  EXPECT_EQ(d.title[0], std::string(100, ' '));
}

TEST(LoadDecadal, IndexSeriesWithDepths) {
  SeriesData d(100, 10);
  const std::string text = "TITLE LINE ONE\n"
                           "SITE0110059990  09990  09990  09990  09990  01000  3 950  41200  5 800  61050  7\n"
                           "SITE0110101100  8 900  99990  09990  09990  09990  09990  09990  09990  09990  0\n";
  Loaded r = load(d, text, "2\n");
  EXPECT_EQ(r.flag, 0);
  expect_set(d, 1, 1005, 1011);
  EXPECT_EQ(d.rwmat(2, 1), 950 * 0.001f);
  EXPECT_EQ(d.title[0], mvk::fmt::A("TITLE LINE ONE", 100));
}

// Files that hold no series load successfully with none (the main program then asks for
// another file).
TEST(LoadEmpty, NoSeriesIsASuccess) {
  struct Case {
    const char* what;
    const char* text;
    const char* answers;
  };
  const Case cases[] = {
      {"decadal, only header lines", "HEADER ONE\nHEADER TWO\nHEADER THREE\n", "1\n"},
      {"decadal, empty file", "", "1\n"},
      {"single column, empty file", "", "3\n0\n"},
      {"multiple columns, one column", "Yr\n1900\n1901\n", "4\n0\n1\n*\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SeriesData d(100, 10);
    Loaded r = load(d, c.text, c.answers);
    EXPECT_EQ(r.flag, 0);
    EXPECT_EQ(d.ns, 0);
    EXPECT_TRUE(e2e::has_lines(" Input data read successfully", r.screen));
  }
}

TEST(LoadSingleColumn, SeriesAfterSeries) {
  SeriesData d(100, 10);
  Loaded r = load(d, "A1\n1850\n1.5\n2.5\n3.5\nA2, extra\n1849\n0.5 x\n 0.25\n0.125\n", "3\n0\n");
  EXPECT_EQ(r.flag, 0);
  expect_set(d, 2, 1849, 1852);
  EXPECT_EQ(d.serid[0], "A1      ");
  EXPECT_EQ(series(d, 1), (std::vector<REAL>{1.5f, 2.5f, 3.5f}));
  EXPECT_EQ(series(d, 2), (std::vector<REAL>{0.5f, 0.25f, 0.125f}));
  EXPECT_TRUE(e2e::has_lines(" Enter number of file header lines to skip\n"
                             " before reading data or columns. If none then\n" +
                                 mvk::fmt::tab(" enter a zer[0] for none", 50) + "==> ",
                             r.screen));
  // An id line that holds a number is a value of the series before it.
  load(d, "A1\n1850\n1.5\n7\n1850\n2.5\n", "3\n0\n");
  EXPECT_EQ(d.ns, 1);
  EXPECT_EQ(series(d, 1), (std::vector<REAL>{1.5f, 7.0f, 1850.0f, 2.5f}));
}

TEST(LoadSingleColumn, BadYearFails) {
  SeriesData d(100, 10);
  Loaded r = load(d, "A1\n1850\n1.5\nB2\nyear\n1.0\n", "3\n0\n\n\n");
  EXPECT_EQ(r.flag, 1);
  EXPECT_EQ(d.ns, 1);
  EXPECT_NE(r.screen.find(" Rd1col: Error reading series IYR value\n"), std::string::npos);
  EXPECT_TRUE(e2e::has_lines("        Series: B2       Number:     2\n"
                             " Hit return to continue \n"
                             "\n"
                             " Input data not read in successfully\n"
                             "             Hit RETURN to Continue",
                             r.screen));
}

TEST(LoadMultiColumn, PadsFrameSeriesAndGapsKeepTheirYears) {
  SeriesData d(100, 10);
  const std::string text =
      "Year A B C\n"
      "1941 1.0 -9.9 -9.9\n"
      "1942 2.0 -9.9 5.0\n"
      "1943 3.0 7.0 -9.9\n"
      "1944, 4.0\n"  // a record with fewer items takes the rest from the next one
      "8.0 6.0\n"
      "1945 -9.9 9.0 -9.9\n";
  Loaded r = load(d, text, "4\n0\n4\n-9.9\n");
  EXPECT_EQ(r.flag, 0);
  expect_set(d, 3, 1941, 1945);
  EXPECT_EQ(d.serid[1], "B       ");
  EXPECT_EQ(d.iyrs(2, 1), 1943);
  EXPECT_EQ(series(d, 1), (std::vector<REAL>{1.0f, 2.0f, 3.0f, 4.0f}));
  EXPECT_EQ(series(d, 2), (std::vector<REAL>{7.0f, 8.0f, 9.0f}));
  // C: 5.0 in 1942, a pad in 1943, 6.0 in 1944: the pad is a gap in its own year.
  EXPECT_EQ(d.iyrs(3, 1), 1942);
  EXPECT_EQ(series(d, 3), (std::vector<REAL>{5.0f, mvk::kEmpty, 6.0f}));
  EXPECT_EQ(r.gaps, 1);
  EXPECT_TRUE(e2e::has_lines(" Enter the total number of columns in your file\n"
                             " [Program assumes Col_1 contains the X values] : \n"
                             " Enter the sentinal value or character used to ",
                             r.screen));
}

TEST(LoadMultiColumn, AsterisksAndEmptyCells) {
  SeriesData d(100, 10);
  // "*******" reads as "*"; an empty cell between two values is a gap.
  Loaded r = load(d, "Yr S1 S2\n1900 ******* 1.5\n1901,2.5,,\n1902 3.5 4.5\n", "4\n0\n3\n*\n");
  EXPECT_EQ(r.flag, 0);
  EXPECT_EQ(d.iyrs(1, 1), 1901);
  EXPECT_EQ(series(d, 2), (std::vector<REAL>{1.5f, mvk::kEmpty, 4.5f}));
  EXPECT_EQ(r.gaps, 1);
}

TEST(LoadTabs, TabsCountAsBlanksToTheNextMultipleOfEight) {
  struct Case {
    const char* what;
    std::string text, answers;
    std::vector<REAL> values;
  };
  // Ids padded by a TAB to column 9, cells separated by TABs.
  const Case cases[] = {
      {"decadal", "ABC01\t1850   123   145   999\n", "1\n", {123 * 0.01f, 145 * 0.01f}},
      {"single column", "ABC01\t\n1850\t\n1.23\n\t1.45\n", "3\n0\n", {1.23f, 1.45f}},
      {"multiple columns", "Year\tABC01\n1850\t1.23\n1851\t1.45\n", "4\n0\n2\n*\n", {1.23f, 1.45f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SeriesData d(100, 10);
    Loaded r = load(d, c.text, c.answers);
    EXPECT_EQ(r.flag, 0);
    expect_set(d, 1, 1850, 1851);
    EXPECT_EQ(d.serid[0], "ABC01   ");
    EXPECT_EQ(series(d, 1), c.values);
  }
}

TEST(LoadMultiColumn, RepeatCounts) {
  SeriesData d(100, 10);
  Loaded r = load(d, "Yr A B\n1900 2*1.5\n1901 3.5 4.5\n", "4\n0\n3\n*\n");
  EXPECT_EQ(r.flag, 0);
  EXPECT_EQ(series(d, 2), (std::vector<REAL>{1.5f, 4.5f}));
  // A repeat count too large for any record is no repeat: the cell is text, not a number.
  r = load(d, "Yr A B\n1900 1.0 2.0\n1901 2000000*1 2.0\n", "4\n0\n3\n*\n\n");
  EXPECT_EQ(r.flag, 1);
  EXPECT_TRUE(e2e::has_lines(" Error reading y values check sentinel if ******* enter *", r.screen));
}

TEST(LoadMultiColumn, BadCellsFail) {
  SeriesData d(100, 10);
  struct Case {
    std::string text, message;
  };
  const Case cases[] = {
      {"Yr A\n1900 1.0\n1901 x\n", "Error reading y values check sentinel if ******* enter *"},
      {"Yr A\nabc 1.0\n", "Error reading time steps"},
      {"Yr A\n1900 *\n1901 *\n", "ERROR: series A (number 1) holds no values: its first year is unknown."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Loaded r = load(d, c.text, "4\n0\n2\n*\n\n");
    EXPECT_EQ(r.flag, 1);
    EXPECT_EQ(d.ns, 0);
    EXPECT_TRUE(e2e::has_lines(" " + c.message + "\n\n Input data not read in successfully", r.screen));
  }
}

// More series, a longer series or a wider span than the build holds: a reader error that
// names the limit and the series, in every layout. The series before the refused one are kept
// with their own span, and the error lines are handed back as the screen showed them.
TEST(LoadCapacity, LimitsAreReaderErrors) {
  struct Kept {
    int ns, first, last;
  };
  struct Case {
    const char* what;
    std::string text, answers, message;
    Kept kept;
  };
  std::string twelve = "LONG    1850";
  for (int i = 0; i < 10; ++i) twelve += "   100";
  twelve += "\nLONG    1860   100   100   999\n";
  const Case cases[] = {
      {"decadal, series", "A       1850   100   999\nB       1850   100   999\nC       1850   100   999\n", "1\n\n",
       " ERROR: too many series: this program holds at most 2 series;\n"
       "        series C (number 3) does not fit.",
       {2, 1850, 1850}},
      {"decadal, length", twelve, "1\n\n",
       " ERROR: series LONG (number 1) has more than 10 values,\n"
       "        the longest series this program holds.",
       {0, 0, 0}},
      {"decadal, span", "A       1850   100   999\nB       1860   100   999\n", "1\n\n",
       " ERROR: with series B (number 2) the data set spans 11 years (1850 to 1860),\n"
       "        more than the 10 years this program holds.",
       {1, 1850, 1850}},
      {"index, length", "S     1850"
                            " 100  1 100  1 100  1 100  1 100  1 100  1 100  1 100  1 100  1 100  1\n"
                            "S     1860 100  1 100  19990  0\n",
       "2\n\n", " ERROR: series S (number 1) has more than 10 values,",
       {0, 0, 0}},
      {"single column, series", "A\n1\n1\nB\n1\n1\nC\n1\n1\n", "3\n0\n\n\n",
       " ERROR: too many series: this program holds at most 2 series;\n"
       "        series C (number 3) does not fit.",
       {2, 1, 1}},
      {"single column, length", "A\n1\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n", "3\n0\n\n\n",
       " ERROR: series A (number 1) has more than 10 values,",
       {0, 0, 0}},
      {"single column, span", "A\n1\n1\nB\n20\n1\n", "3\n0\n\n\n",
       " ERROR: with series B (number 2) the data set spans 20 years (1 to 20),",
       {1, 1, 1}},
      {"multiple columns, series", "Y A B C\n1 1 1 1\n", "4\n0\n4\n*\n\n",
       " ERROR: the file has 4 columns; this program holds at most 2 series.",
       {0, 0, 0}},
      {"multiple columns, rows", "Y A\n1 1\n2 1\n3 1\n4 1\n5 1\n6 1\n7 1\n8 1\n9 1\n10 1\n11 1\n",
       "4\n0\n2\n*\n\n", " ERROR: the file has more than 10 rows, the most years this program holds.",
       {0, 0, 0}},
      {"multiple columns, span", "Y A B\n1000 1 *\n2000 * 1\n", "4\n0\n3\n*\n\n",
       " ERROR: with series B (number 2) the data set spans 1001 years (1000 to 2000),",
       {1, 1000, 1000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SeriesData d(10, 3);
    mvk::ReaderErrors errors;
    Loaded r = load(d, c.text, c.answers, false, &errors);
    EXPECT_EQ(r.flag, 1);
    EXPECT_FALSE(r.stopped);
    EXPECT_EQ(d.ns, c.kept.ns);
    if (c.kept.ns >= 1) expect_set(d, c.kept.ns, c.kept.first, c.kept.last);
    EXPECT_TRUE(e2e::has_lines(c.message, r.screen));
    std::string kept_lines;
    for (const std::string& line : errors) kept_lines += line + "\n";
    EXPECT_TRUE(e2e::has_lines(c.message, kept_lines)) << kept_lines;
    EXPECT_EQ(kept_lines.find("Hit"), std::string::npos) << kept_lines;
  }
}

// A series that would widen the data set beyond the build's years is refused after series of
// different lengths: they stay with their own span, each padded with the empty marker up to
// it, whatever the storage held before; the refused series' values are not stored.
TEST(LoadCapacity, SeriesBeforeARefusedSpanKeepTheirOwnSpan) {
  struct Case {
    const char* what;
    std::string text, answers;
    bool decadal;  // hundredths; the span is tested before the series' values are stored
  };
  const Case cases[] = {
      {"decadal", "A       1850   100   999\nB       1852   100   200   999\nC       1870   300   999\n",
       "1\n\n", true},
      {"single column", "A\n1850\n1\nB\n1852\n1\n2\nC\n1870\n3\n", "3\n0\n\n\n", false},
      {"multiple columns", "Y A B C\n1850 1 * *\n1851 * * *\n1852 * 1 *\n1853 * 2 *\n1870 * * 3\n",
       "4\n0\n4\n*\n\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SeriesData d(10, 4);
    d.rwmat.fill(poison::bad<REAL>(), 1, 10, 1, 4);
    mvk::ReaderErrors errors;
    Loaded r = load(d, c.text, c.answers, false, &errors);
    EXPECT_EQ(r.flag, 1);
    expect_set(d, 2, 1850, 1853);
    EXPECT_EQ(d.iyrs(1, 3), 1);
    EXPECT_EQ(d.iyrs(2, 1), 1852);
    EXPECT_EQ(d.iyrs(2, 3), 2);
    // Series A: its value, then the marker to the span's end; B: two values, two markers.
    EXPECT_EQ(d.rwmat(1, 1), c.decadal ? 100 * 0.01f : 1.0f);
    for (int row = 2; row <= 4; ++row) EXPECT_EQ(d.rwmat(row, 1), mvk::kEmpty) << row;
    for (int row = 3; row <= 4; ++row) EXPECT_EQ(d.rwmat(row, 2), mvk::kEmpty) << row;
    if (c.decadal) {
      EXPECT_TRUE(poison::untouched(d.rwmat(1, 3)));
    }
    EXPECT_TRUE(e2e::has_lines(" ERROR: with series C (number 3) the data set spans 21 years (1850 to 1870),\n"
                               "        more than the 10 years this program holds.",
                               r.screen));
    EXPECT_EQ(errors.front(), "");
    EXPECT_EQ(errors[1], " ERROR: with series C (number 3) the data set spans 21 years (1850 to 1870),");
  }
}

// Six series of 1000-1105, then one of -8050 to -7951: more years than either program holds
// (9000 interactive, 6000 batch). The six are kept with their own span.
TEST(LoadCapacity, LongFileKeepsTheSeriesThatFitInEitherBuild) {
  for (const int maxyrs : {9000, 6000}) {
    SCOPED_TRACE(maxyrs);
    SeriesData d(maxyrs, 10);
    Loaded r = load(d, file_text("fixtures/sixser_long.rwl"), "1\n\n");
    EXPECT_EQ(r.flag, 1);
    expect_set(d, 6, 1000, 1105);
    EXPECT_TRUE(e2e::has_lines(" ERROR: with series SIX007 (number 7) the data set spans 9156 years (-8050 to 1105),\n"
                               "        more than the " + std::to_string(maxyrs) + " years this program holds.",
                               r.screen));
    EXPECT_EQ(r.gaps, 0);
  }
}

TEST(LoadMenu, ScreenQuitAndOtherAnswers) {
  SeriesData d(100, 10);
  Loaded r = load(d, "A       1850   100   999\n", "q\n");
  EXPECT_TRUE(r.stopped);
  const std::string menu =
      "\n"
      "                  __ Input Data Format Menu __\n"
      "                  _____________________________\n"
      "\n"
      "                  Raw ring-widths (Decade)  [1]\n"
      "                  Chronologies (Index)      [2]\n"
      "                  Single Column             [3]\n"
      "                  Multiple Columns          [4]\n"
      "                  Enter zer0 for HELP       [0]\n"
      "                  _____________________________\n"
      "\n" +
      mvk::fmt::tab(" Enter a value between [0-4] or [Q]uit", 50) + "==> \n"
      " Program Terminating\n";
  EXPECT_EQ(r.screen, menu);
  // Any other text loads nothing and returns without an error.
  r = load(d, "A       1850   100   999\n", "x\n");
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(r.flag, 0);
  EXPECT_EQ(d.ns, 0);
  // An empty line is no answer: the next line is.
  r = load(d, "A       1850   100   999\n", "\n1\n");
  EXPECT_EQ(d.ns, 1);
}

TEST(LoadMenu, OutOfRangeChoiceSkipsHeaderLinesThenShowsTheMenuAgain) {
  SeriesData d(100, 10);
  Loaded r = load(d, "junk 1\njunk 2\nA       1850   100   999\n", "7\n2\n\n1\n");
  EXPECT_EQ(r.flag, 0);
  EXPECT_EQ(d.ns, 1);
  EXPECT_EQ(r.screen.find("title of data"), std::string::npos);  // the skipped lines are not read
  EXPECT_NE(r.screen.find(" Value 7 is outside the menu's range [0-4]\n"), std::string::npos);
  EXPECT_TRUE(e2e::has_lines("             Hit RETURN to Continue\n"
                             "\n"
                             "                  __ Input Data Format Menu __",
                             r.screen));
}

TEST(LoadMenu, NegativeNumbersAreOutOfRangeChoices) {
  // A negative number is a number outside the menu: the warning and the menu again, neither
  // the end of the program nor a load of nothing.
  for (const char* answer : {"-1", "-2"}) {
    SCOPED_TRACE(answer);
    SeriesData d(100, 10);
    Loaded r = load(d, "A       1850   100   999\n", std::string(answer) + "\n\n1\n");
    EXPECT_FALSE(r.stopped);
    EXPECT_EQ(r.flag, 0);
    EXPECT_EQ(d.ns, 1);
    EXPECT_NE(r.screen.find(std::string(" Value ") + answer + " is outside the menu's range [0-4]\n"),
              std::string::npos);
    EXPECT_EQ(r.screen.find("Enter number of file header lines to skip"), std::string::npos);
  }
}

TEST(LoadMenu, BatchMenuTakesLayoutOneOnAnEmptyAnswer) {
  SeriesData d(100, 10);
  Loaded r = load(d, "A       1850   100   999\n", "\n", true);
  EXPECT_EQ(r.flag, 0);
  EXPECT_EQ(d.ns, 1);
  EXPECT_TRUE(e2e::has_lines("                  Raw ring-widths (Decade) <[1]>", r.screen));
  EXPECT_TRUE(e2e::has_lines("                  Hit <RET> for optn 1 DADE RWL", r.screen));
  r = load(d, "A       1850   100   999\n", "Q\n\n", true);
  EXPECT_TRUE(r.stopped);
  // Only a wholly blank answer takes layout 1: " 2" reads the file as indices.
  const std::string index = "SITE011850 900  3 950  49990  0\n";
  r = load(d, index, " 2\n", true);
  EXPECT_EQ(r.flag, 0);
  ASSERT_EQ(d.ns, 1);
  EXPECT_EQ(d.rwmat(1, 1), 900 * 0.001f);
}

TEST(LoadMenu, HelpAndPreviewThenLoadFromTheFirstRecord) {
  SeriesData d(100, 10);
  std::string text;
  for (int y = 1850; y < 1920; y += 10) text += "A       " + std::to_string(y) + "   100   100\n";
  text += "A       1920   999\n";
  // Help, preview, "m" after five lines, leave help, load.
  Loaded r = load(d, text, "0\nH\nm\n\n1\n");
  EXPECT_EQ(r.flag, 0);
  EXPECT_EQ(d.ns, 1);
  EXPECT_EQ(d.iyrs(1, 3), 70);
  EXPECT_TRUE(e2e::has_lines(" end-of-snoop:     5 lines read\n\n _____   Input Format Help Menu    _____", r.screen));
}

}  // namespace
