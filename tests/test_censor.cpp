// Censoring and truncation of a hand-made data set, and the censoring menu driven in process.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "censor.hpp"
#include "dialogue_helpers.hpp"
#include "dialogue_screens.hpp"

namespace {

using namespace dlg;

using dlg::cell;
using dlg::make_set;

// Header of the summary table printed after a censoring. Its row gives series count, first year,
// last year and year count; in the minimum-length case below, 1650 to 1989 gives 1989 - 1650 + 1 =
// 340.
const std::string kTableHead = "                                 NS   IFY   ILY   NYR\n";

// Series k of d holds the values of original series `orig` for the years first..last, from
// row 1, and nothing after them up to row `upto`.
void expect_series(const mvk::SeriesData& d, int k, int orig, int first, int last, int upto) {
  // Columns 1 to 3 of iyrs hold first year, last year and count, so 1650..1749 must give 100.
  EXPECT_EQ(d.iyrs(k, 1), first);
  EXPECT_EQ(d.iyrs(k, 2), last);
  EXPECT_EQ(d.iyrs(k, 3), last - first + 1);
  // Values always start at row 1 whatever the first year, so year y sits at row y - first + 1. An
  // ASSERT here leaves only this helper, which stops a flood of failures for one bad column.
  for (int y = first; y <= last; ++y)
    ASSERT_EQ(d.rwmat(y - first + 1, k), cell(orig, y)) << "year " << y;
  // Rows past the last value, up to `upto` (the old span's year count in these tests), must be
  // empty, so a shift must not leave stale values behind.
  for (int r = last - first + 2; r <= upto; ++r)
    ASSERT_EQ(d.rwmat(r, k), mvk::kEmpty) << "row " << r;
}

// Column k was freed: rows 1..rows empty and its id blank.
void expect_freed(const mvk::SeriesData& d, int k, int rows) {
  // serid is indexed from 0 while k counts from 1. A freed id is eight blanks, the width of the
  // padded ids such as "B       ".
  EXPECT_EQ(d.serid[k - 1], "        ");
  for (int r = 1; r <= rows; ++r) ASSERT_EQ(d.rwmat(r, k), mvk::kEmpty) << "row " << r;
}

// Column ns + 1 of iyrs holds the span of the whole set; every check here reads it after ns has
// changed.
void expect_span(const mvk::SeriesData& d, int first, int last) {
  EXPECT_EQ(d.iyrs(d.ns + 1, 1), first);
  EXPECT_EQ(d.iyrs(d.ns + 1, 2), last);
  EXPECT_EQ(d.iyrs(d.ns + 1, 3), last - first + 1);
}

// A has 80 years, below 100. B has exactly 100 and stays, so the bound is inclusive. C has 300.
// The span shrinks from 390 to 340 years, which is the 50 shown. The survivors move to columns 1
// and 2 in their old order, and column 3 is freed.
TEST(Censor, MinimumLengthKeepsLongSeriesInOrderAndFreesTheRest) {
  auto d = make_set({{"A", 1600, 1679}, {"B", 1650, 1749}, {"C", 1690, 1989}});
  bool kept = false;
  // No input is given, so cenbyseg must read nothing from the console.
  auto r = drive("", [&](mvk::Console& con) { kept = mvk::cenbyseg(con, 100, d); });
  ASSERT_TRUE(kept);
  EXPECT_TRUE(e2e::same_lines(
      "\n"
      " Total chronology length shortened:     50  years\n"
      "\n" +
          kTableHead +
          " Min segment length series:       2  1650  1989   340  Years total time span\n",
      r.out));
  ASSERT_EQ(d.ns, 2);
  EXPECT_EQ(d.serid[0], "B       ");
  EXPECT_EQ(d.serid[1], "C       ");
  expect_series(d, 1, 2, 1650, 1749, 390);
  expect_series(d, 2, 3, 1690, 1989, 390);
  expect_freed(d, 3, 390);
  expect_span(d, 1650, 1989);
}

TEST(Censor, NothingChangesWhenNoSeriesQualifies) {
  // Every routine refuses a choice that would keep no series, so the run never goes on empty.
  auto d = make_set({{"A", 1600, 1679}, {"B", 1650, 1749}});
  // This copy lets every refused call be checked cell by cell against the untouched matrix.
  const auto before = d.rwmat;
  struct Case {
    const char* what;
    std::function<bool(mvk::Console&)> step;
  } cases[] = {
      {"length", [&](mvk::Console& c) { return mvk::cenbyseg(c, 101, d); }},
      {"start after", [&](mvk::Console& c) { return mvk::cenayify(c, 1651, d); }},
      {"start before", [&](mvk::Console& c) { return mvk::cenbyify(c, 1599, d); }},
      {"common", [&](mvk::Console& c) { return mvk::cenbycom(c, 1640, 1700, d); }},
  };
  // The same d runs through every case, so each check also proves that the earlier refusals left
  // it alone. For length 101, A has 80 and B has 100. For a start after 1651, the starts are 1600
  // and 1650. For the common period 1640..1700, A ends in 1679 and B starts in 1650.
  for (auto& c : cases) {
    bool kept = true;
    auto r = drive("", [&](mvk::Console& con) { kept = c.step(con); });
    EXPECT_FALSE(kept) << c.what;
    EXPECT_EQ(r.out, "") << c.what;
    EXPECT_EQ(d.ns, 2) << c.what;
    expect_span(d, 1600, 1749);
    // Compares rows times cols floats of the contiguous storage of both matrices.
    const std::size_t cells = static_cast<std::size_t>(d.rwmat.rows()) * d.rwmat.cols();
    EXPECT_TRUE(std::equal(before.data(), before.data() + cells, d.rwmat.data())) << c.what;
  }
}

TEST(Censor, StartYearChoicesIncludeTheYearItselfAndYearZero) {
  struct Case {
    bool after;  // cenayify, else cenbyify
    int year;
    std::vector<int> kept;  // original positions
  } cases[] = {
      {false, 0, {1}},    // only the series that starts before year 0
      {true, 0, {2, 3}},  // a typed 0 is a year like any other
      {true, 1700, {3}},  // a series starting in exactly that year stays
      {false, 1700, {1, 2, 3}}, {false, 10, {1, 2}},
  };
  // Before 10 keeps Q, which starts in exactly 10, so both directions include the year itself.
  // After 1700 keeps R for the same reason.
  for (const auto& c : cases) {
    // The span -50..1799 has 1850 years, which is the row bound passed below.
    auto d = make_set({{"P", -50, 49}, {"Q", 10, 109}, {"R", 1700, 1799}}, 2000);
    bool kept = false;
    drive("", [&](mvk::Console& con) {
      kept = c.after ? mvk::cenayify(con, c.year, d) : mvk::cenbyify(con, c.year, d);
    });
    ASSERT_TRUE(kept) << c.year;
    ASSERT_EQ(d.ns, static_cast<int>(c.kept.size())) << c.year;
    // These tables are indexed by original position 1 to 3; entry 0 is unused.
    const int lens[] = {0, 100, 100, 100};
    const int firsts[] = {0, -50, 10, 1700};
    for (int k = 1; k <= d.ns; ++k) {
      int o = c.kept[k - 1];
      // The first letter of each kept id shows which original series landed in column k.
      EXPECT_EQ(d.serid[k - 1][0], "PQR"[o - 1]);
      expect_series(d, k, o, firsts[o], firsts[o] + lens[o] - 1, 1850);
    }
  }
}

// The first line shows last year, first year and year count of the new span, 10..1799. The old
// span of 1850 years becomes 1790, so it was shortened by 60.
TEST(Censor, MinimumStartYearShowsTheNewSpanInFreeFormAndItsTable) {
  auto d = make_set({{"P", -50, 49}, {"Q", 10, 109}, {"R", 1700, 1799}}, 2000);
  auto r = drive("", [&](mvk::Console& con) { mvk::cenayify(con, 0, d); });
  EXPECT_TRUE(e2e::same_lines(
      " 1799 10 1790\n"
      "\n"
      " Total chronology length shortened:     60  years\n"
      "\n" +
          kTableHead +
          " Min starting year series:        2    10  1799  1790  Years total time span\n",
      r.out));
}

// S2 starts in 1810, after the common start, and is dropped. S1 and S3 cover 1800..1900 and are
// cut to it. The span goes from 241 years to 101, a loss of 140.
TEST(Censor, CommonPeriodKeepsCoveringSeriesCutToThePeriod) {
  auto d = make_set({{"S1", 1750, 1990}, {"S2", 1810, 1950}, {"S3", 1790, 1905}});
  auto r =
      drive("", [&](mvk::Console& con) { EXPECT_TRUE(mvk::cenbycom(con, 1800, 1900, d)); });
  EXPECT_TRUE(e2e::same_lines(
      "\n"
      " Total chronology length shortened:    140  years\n"
      "\n" +
          kTableHead +
          " Max starting year series:        2  1800  1900   101  Years total time span\n",
      r.out));
  ASSERT_EQ(d.ns, 2);
  EXPECT_EQ(d.serid[0], "S1      ");
  EXPECT_EQ(d.serid[1], "S3      ");
  expect_series(d, 1, 1, 1800, 1900, 241);
  expect_series(d, 2, 3, 1800, 1900, 241);
  expect_freed(d, 3, 241);
  expect_span(d, 1800, 1900);
}

// The series already spans the period exactly, and the line still appears with 0.
TEST(Censor, CommonPeriodShowsTheShortenedLineEvenWithoutShortening) {
  auto d = make_set({{"S1", 1800, 1900}});
  auto r = drive("", [&](mvk::Console& con) { mvk::cenbycom(con, 1800, 1900, d); });
  EXPECT_TRUE(e2e::has_lines(" Total chronology length shortened:      0  years", r.out));
}

// T1 is shifted so that row 1 holds 1800, while T2 starts later and keeps its rows. The set now
// runs 1800..1990, which is 191 years, and nothing is printed.
TEST(Truncate, BeforeAMinimumStartYearShiftsTheValues) {
  auto d = make_set({{"T1", 1750, 1990}, {"T2", 1820, 1990}});
  auto r = drive("", [&](mvk::Console& con) { mvk::truncate_before(con, 1800, d); });
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(r.out, "");
  expect_series(d, 1, 1, 1800, 1990, 241);
  expect_series(d, 2, 2, 1820, 1990, 241);
  expect_span(d, 1800, 1990);
  EXPECT_EQ(d.ify, 1800);
  EXPECT_EQ(d.nyr, 191);
}

// U1 loses its years after 1950 and keeps 101 values out of its 151 rows. U2 ends in 1900 and is
// untouched. The span becomes 1700..1950, which is 251 years.
TEST(Truncate, AfterAMaximumEndYearEmptiesTheLaterRows) {
  auto d = make_set({{"U1", 1850, 2000}, {"U2", 1700, 1900}});
  drive("", [&](mvk::Console& con) { mvk::truncate_after(con, 1950, d); });
  expect_series(d, 1, 1, 1850, 1950, 151);
  expect_series(d, 2, 2, 1700, 1900, 201);
  expect_span(d, 1700, 1950);
  EXPECT_EQ(d.ily, 1950);
  EXPECT_EQ(d.nyr, 251);
}

// Counts traced from the cases: 1980..1990 leaves 11, and V1 ends before 1800 so it leaves 0. In
// the last case U1 is checked first: 1710 - 1850 + 1 = -139, and the count is printed negative
// rather than clipped.
TEST(Truncate, ASeriesLeftWithFewerThanTwentyValuesStopsTheRun) {
  const std::string advice =
      "\n"
      " Please evaluate your truncation choice and see if it is\n"
      " appropriate for your data. You might want to consider deleting\n"
      " these series from further analysis if you want to truncate.\n"
      " Review your truncation choice!\n";
  const struct Case {
    std::vector<Series> set;
    bool after;  // truncate_after, else truncate_before
    int year;
    const char* shown;  // the line naming the series
  } cases[] = {
      {{{"T1", 1750, 1990}, {"T2", 1820, 1990}}, false, 1980,
       " Series  T1        truncation before 1980 only leaves   11  values for analysis."},
      // A series that ends before the year would be left with nothing.
      {{{"V1", 1700, 1799}, {"V2", 1700, 1990}}, false, 1800,
       " Series  V1        truncation before 1800 only leaves    0  values for analysis."},
      {{{"U2", 1700, 1900}, {"U1", 1850, 2000}}, true, 1710,
       " Series  U2        truncation after 1710 only leaves   11  values for analysis."},
      // The first series that would be too short ends the run, also one that starts after the year.
      {{{"U1", 1850, 2000}, {"U2", 1700, 1900}}, true, 1710,
       " Series  U1        truncation after 1710 only leaves -139  values for analysis."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    auto d = make_set(c.set);
    auto r = drive("", [&](mvk::Console& con) {
      if (c.after) mvk::truncate_after(con, c.year, d);
      else mvk::truncate_before(con, c.year, d);
    });
    // The run ends with the abnormal status. The message arrives as the ending text, not as
    // ordinary output.
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.status, mvk::kExitAbnormal);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(e2e::same_lines("\n" + std::string(c.shown) + "\n" + advice, r.ending));
  }
}

// The name stops at the first dot, as "a.b.c.rwl" becomes "a", and a name with no dot is kept
// whole. mnsl pads its value to three columns and widens for 1200. mxsy pads 950 to four. truna
// shows 99 without padding, and the common period joins both values with a dash.
TEST(CensoredData, FileNamesCarryTheChoiceInFixedFields) {
  struct Case {
    const char* fname;
    char answer;
    int v1, v2;
    const char* name;
  } cases[] = {
      {"site.rwl", '2', 5, 0, "site_mnsl= 5.txt"},
      {"site.rwl", '2', 100, 0, "site_mnsl=100.txt"},
      {"site.rwl", '2', 1200, 0, "site_mnsl=1200.txt"},
      {"site.rwl", '3', 950, 0, "site_mxsy= 950.txt"},
      {"a.b.c.rwl", '4', 1600, 0, "a_mnsy=1600.txt"},
      {"site", '5', 1800, 0, "site_trunb=1800.txt"},
      {"site.rwl", '6', 99, 0, "site_truna=99.txt"},
      {"site.rwl", '7', 1800, 1900, "site_comm=1800-1900.txt"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(mvk::censored_name(c.fname, {c.answer, c.v1, c.v2}), c.name) << c.name;
}

TEST(CensoredData, CodeGoesIntoTheTitleLinesForTheRestOfTheRun) {
  // Short titles are padded to 100 columns; text already in columns 85-88 is overwritten.
  auto d = make_set({{"W1", 1801, 1812}, {"W2", 1795, 1803}});
  // Each cell holds 0.25 * k * r, so W1's first value 0.25 is written as 250 and W2's as 500.
  for (int k = 1; k <= 2; ++k)
    for (int r = 1; r <= d.iyrs(k, 3); ++r) d.rwmat(r, k) = 0.25f * static_cast<float>(k * r);
  // "Site W" is padded to column 84, followed by TRNA and 12 blanks, making 100 columns. In the
  // third title, TRNA replaces "abcd" and "efgh" survives, and 92 characters are padded to 100.
  d.title = {"Site W", "", std::string(84, '-') + "abcdefgh"};
  e2e::TempDir dir;
  const std::string fname = (dir.path() / "w.rwl").string();
  mvk::OutFile log;
  auto r = drive("", [&](mvk::Console& con) { mvk::savcen(con, log, {'6', 1812, 0}, d, fname); });
  EXPECT_FALSE(r.stopped);
  const std::string t1 = "Site W" + std::string(78, ' ') + "TRNA" + std::string(12, ' ');
  const std::string t2 = std::string(84, ' ') + "TRNA" + std::string(12, ' ');
  const std::string t3 = std::string(84, '-') + "TRNAefgh" + std::string(8, ' ');
  // The engine's series files print title line 1 later in the run: it keeps the code.
  EXPECT_EQ(d.title[0], t1);
  EXPECT_EQ(d.title[1], t2);
  EXPECT_EQ(d.title[2], t3);
  const std::string name = (dir.path() / "w_truna=1812.txt").string();
  // This guards the unsigned subtraction 80 - name.size() used to pad the expected message.
  ASSERT_LE(name.size(), 80u);
  EXPECT_TRUE(e2e::same_lines("\n File for censored data created: " + name +
                                  std::string(80 - name.size(), ' ') + "\n",
                              r.out));
  // Lines of ten values carry the tag; the first lines here hold fewer.
  EXPECT_EQ(e2e::read_file(name),
            t1 + "\n" + t2 + "\n" + t3 + "\n" +
                "W1      1801   250   500   750  1000  1250  1500  1750  2000  2250\n"
                "W1      1810  2500  2750  3000 -9999\n"
                "W2      1795   500  1000  1500  2000  2500\n"
                "W2      1800  3000  3500  4000  4500 -9999\n");
}

// Series k lands in column k + 1 of rwsave with a 0 after its last value, and column 1 stays 0.
TEST(CensoredData, CopyIntoRwsaveShiftsEachSeriesOneColumnRight) {
  auto d = make_set({{"A", 1600, 1679}, {"B", 1650, 1749}});
  mvk::copy_to_rwsave(d);
  for (int k = 1; k <= 2; ++k) {
    const int len = d.iyrs(k, 3);
    for (int r = 1; r <= len; ++r) ASSERT_EQ(d.rwsave(r, k + 1), d.rwmat(r, k));
    EXPECT_EQ(d.rwsave(len + 1, k + 1), 0.0f);
  }
  EXPECT_EQ(d.rwsave(1, 1), 0.0f);
}

// The censoring menu as a whole.
class CensorMenu : public ::testing::Test {
 protected:
  // Each test gets a fresh fixture, so every menu test starts from these three series.
  mvk::SeriesData d = make_set({{"A", 1600, 1679}, {"B", 1650, 1749}, {"C", 1690, 1989}});
  dlg::Log log;
  // The data file lives in the log's temporary folder, so the tests can list any censored files
  // that get written.
  std::string fname() const { return (log.dir().path() / "site.rwl").string(); }
  Drive menu(const std::string& input) {
    return drive(
        input, [&](mvk::Console& con) { choice = mvk::censoring(con, log.file(), d, fname()); });
  }
  // '?' is no menu answer, so a filled choice shows that censoring returned one.
  mvk::CensorChoice choice{'?', 0, 0};
};

// An empty line means answer '1'. rwsave is still filled: row 300 of column 4 is C's last value,
// for 1989.
TEST_F(CensorMenu, EmptyAnswerKeepsEverySeriesAndStillFillsRwsave) {
  auto r = menu("\n");
  EXPECT_TRUE(e2e::same_lines(kCensorMenu, r.out));
  EXPECT_EQ(choice.answer, '1');
  EXPECT_EQ(d.ns, 3);
  EXPECT_EQ(log.text(), "");
  EXPECT_EQ(e2e::list_files(log.dir().path()), std::vector<std::string>{"log.txt"});
  EXPECT_EQ(d.rwsave(300, 4), cell(3, 1989));
}

// 8, x and 0 all show the menu again. A "/" ends the run with status 0.
TEST_F(CensorMenu, OtherAnswersShowTheMenuAgainAndSlashEndsTheRun) {
  auto r = menu("8\nx\n1\n");
  EXPECT_TRUE(e2e::same_lines(kCensorMenu + kCensorMenu + kCensorMenu, r.out));
  EXPECT_EQ(choice.answer, '1');
  auto s = menu("0\n/\n");
  EXPECT_TRUE(s.stopped);
  EXPECT_EQ(s.status, 0);
  EXPECT_TRUE(e2e::same_lines(kCensorMenu + kCensorMenu, s.out));
}

// Nothing starts on or after 1991. The empty line answers "Hit Return", then the menu returns and
// 1 keeps all three series.
TEST_F(CensorMenu, StartYearWithNoSeriesWarnsAndAsksAgain) {
  auto r = menu("4\n1991\n\n1\n");
  EXPECT_TRUE(
      e2e::same_lines(kCensorMenu +
                          "\n"
                          " Enter the MINIMUM start year                    ==> \n"
                          " *** Warning: No series were found that start ON or AFTER  1991\n"
                          "     Try again or quit the program.\n"
                          "\n"
                          " Hit Return to continue" +
                          kCensorMenu,
                      r.out));
  EXPECT_EQ(d.ns, 3);
  EXPECT_EQ(choice.answer, '1');
}

// The length prompt appears twice: once at first and once after "abc". The empty line that follows
// is passed over without a new prompt. The same holds for "x" at the start-year question.
TEST_F(CensorMenu, LengthWithNoSeriesWarnsInsteadOfGoingOnEmpty) {
  // "abc" is no integer (asked again); an empty line is passed over.
  auto r = menu("2\nabc\n\n301\n\n3\nx\n1599\n\n/\n");
  const std::string ask = "\n Enter the MINIMUM segment length                ==> ";
  const std::string ask3 = "\n Enter the MAXIMUM starting year                 ==> ";
  EXPECT_TRUE(e2e::same_lines(
      kCensorMenu + ask + ask +
          "\n"
          " *** Warning: No series were found with a segment length of at least   301\n"
          "     Try again or quit the program.\n"
          "\n"
          " Hit Return to continue" +
          kCensorMenu + ask3 + ask3 +
          "\n"
          " *** Warning: No series were found that start ON or BEFORE  1599\n"
          "     Try again or quit the program.\n"
          "\n"
          " Hit Return to continue" +
          kCensorMenu,
      r.out));
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(d.ns, 3);
}

// A start after the end brings a message and asks for the start again. "x" is asked again too. No
// series covers 1650..1800: A ends in 1679, B in 1749, and C starts in 1690.
TEST_F(CensorMenu, CommonPeriodAsksAgainWhenStartIsAfterEnd) {
  auto r = menu("7\n1900\n1800\nx\n1650\n1800\n\n1\n");
  const std::string ask =
      "\n"
      " Enter the common start year                     ==> "
      " Enter the common end year                       ==> ";
  EXPECT_TRUE(e2e::same_lines(
      kCensorMenu + ask +
          "\n"
          " The common start year must not be after the common end year.\n" +
          "\n Enter the common start year                     ==> " + ask +
          "\n"
          " *** Warning: No series were found that cover the common period  1650  1800\n"
          "     Try again or quit the program.\n"
          "\n"
          " Hit Return to continue" +
          kCensorMenu,
      r.out));
  EXPECT_EQ(d.ns, 3);
}

// A and B start in or before 1650, and C does not. Their lengths of 80 and 100 give a median of 90
// and 180 values in the file. The log writes the statistics in capitals, the console in mixed
// case.
TEST_F(CensorMenu, ACensoringIsLoggedAndFollowedByTheCensoredStatistics) {
  auto r = menu("3\n1650\n");
  EXPECT_EQ(choice.answer, '3');
  EXPECT_EQ(choice.value1, 1650);
  ASSERT_EQ(d.ns, 2);
  EXPECT_EQ(d.ify, 1600);
  EXPECT_EQ(d.ily, 1749);
  EXPECT_EQ(d.nyr, 150);
  // The cells hold 10000 + year and more (mm): no value fits the censored file's fields.
  const std::string stars = " WARNING: file " + (log.dir().path() / "site_mxsy=1650.txt").string() +
                            ":   180 values did not fit their fields and were written as asterisks\n";
  EXPECT_TRUE(
      e2e::same_lines("\n"
                      " DATA ARE CENSORED BY MAXIMUM START YEAR:  1650\n"
                      "\n" + stars +
                      "\n"
                      " CENSORED DATA SET              MIN   25%   MED   75%   MAX\n"
                      " SEGMENT LENGTH STATISTICS:      80    80    90   100   100\n"
                      " SERIES .GE. SEGMENT LENGTH:      1     2     1     1     1\n",
                      log.text()));
  EXPECT_TRUE(
      e2e::has_lines(" CENSORED DATA SET              MIN   25%   MED   75%   MAX\n"
                     " Segment length statistics:      80    80    90   100   100\n"
                     " Series .ge. segment length:      1     2     1     1     1\n",
                     r.out));
  EXPECT_TRUE(std::filesystem::exists(log.dir().path() / "site_mxsy=1650.txt"));
  EXPECT_EQ(d.rwsave(100, 3), cell(2, 1749));
}

// Unlike the length question, the truncation year refuses a non-integer by ending the run, leaving
// the set as it was.
TEST_F(CensorMenu, TruncationAnswerThatIsNoIntegerEndsTheRunAsUnreadable) {
  auto r = menu("5\nsoon\n");
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, mvk::kExitUnreadable);
  EXPECT_EQ(d.ns, 3);
}

// A "/" at the length, truncation or common-end question each ends the run with status 0 and no
// series lost.
TEST_F(CensorMenu, SlashAtAValueQuestionEndsTheRun) {
  for (const char* in : {"2\n/\n", "5\n/\n", "7\n1800\n/\n"}) {
    auto r = menu(in);
    EXPECT_TRUE(r.stopped) << in;
    EXPECT_EQ(r.status, 0) << in;
    EXPECT_EQ(d.ns, 3);
  }
}

}  // namespace
