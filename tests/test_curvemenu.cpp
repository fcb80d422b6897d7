// The curve-fit option menus driven in process: every General code with its sub-questions
// and run-log lines, and the RCS submenu of a redo request.
#include <gtest/gtest.h>

#include "curvemenu.hpp"
#include "dialogue_helpers.hpp"
#include "dialogue_screens.hpp"

namespace {

using namespace dlg;

// Builds the window-width question that follows code -3 or -4 in the RCS submenu. The median
// wording asks for an odd integer above 2 and the lowess wording for any integer above 2. A test
// expects it once per attempt, after kSubmenu.
std::string window_question(bool median) {
  return std::string("\n") +
         (median ? " enter the median window width\n" : " enter the lowess window width\n") +
         (median ? " fixed for all series: a positive odd integer >2\n"
                 : " fixed for all series: a positive integer >2\n") +
         " and less then the shortest series length, or\n"
         " percent of series length: a negative integer\n"
         " between -1 and -100, inclusive             ==> ";
}

// A data set whose series have the given lengths.
mvk::SeriesData with_lengths(std::vector<float> lengths) {
  // The capacities of 300 years and 8 series hold every data set used here. Column 3 of iyrs holds
  // the length of series k, counted from 1, so {100, 137, 200} gives three series with a median
  // length of 137.
  mvk::SeriesData d(300, 8);
  d.ns = static_cast<int>(lengths.size());
  for (int k = 1; k <= d.ns; ++k) d.iyrs(k, 3) = static_cast<int>(lengths[k - 1]);
  return d;
}

// Collects what one run of the menus leaves behind: the screen transcript and stop status, the
// returned next step, the options, the protocol flags, the run-log text and a copy of the pith
// offsets.
struct Result {
  Drive drive;
  mvk::CurveFitNext next = mvk::CurveFitNext::RunLoop;
  mvk::RunOptions opt;
  mvk::Protocol proto;
  std::string log;
  std::vector<int> pithoff;
};

// Runs curve_fit_menus once with input as the typed answers. redo sets both proto.iredo and the
// flag passed in, so a redo opens on the RCS submenu and not on the General menu.
Result menus(const std::string& input, std::vector<float> lengths = {100, 137, 200},
             bool redo = false) {
  Result r;
  auto d = with_lengths(std::move(lengths));
  std::fill(d.pithoff.begin(), d.pithoff.end(), 7);  // stale offsets: the pith question clears them
  r.proto.iredo = redo ? 1 : 0;
  // 99 is a code no case expects, so each check of iopt shows a value the menus wrote, defaults
  // included.
  r.opt.iopt = 99;
  dlg::Log log;
  r.drive = drive(input, [&](mvk::Console& con) {
    r.next = mvk::curve_fit_menus(con, log.file(), d, r.opt, r.proto, redo);
  });
  r.log = log.text();
  // The offsets are copied out because d is local and ends with this function.
  r.pithoff.assign(d.pithoff.begin(), d.pithoff.end());
  return r;
}

// Three empty lines answer the General menu, the stiffness question and the end question in turn,
// giving code 8, stiffness 50 and end option 0. The log line ends with the code and the stiffness.
TEST(GeneralMenu, EmptyAnswersGiveTheAgeDependentSplineWithItsDefaults) {
  auto r = menus("\n\n\n");
  EXPECT_TRUE(e2e::same_lines(kGeneral + kStiffness + kEnd, r.drive.out));
  EXPECT_EQ(r.next, mvk::CurveFitNext::ChronologyOptions);
  EXPECT_EQ(r.opt.iopt, 8);
  EXPECT_EQ(r.opt.spstiff, 50);
  EXPECT_EQ(r.opt.endopt, 0);
  EXPECT_TRUE(e2e::same_lines(
      "\n CURVE FIT OPTION:\n AGE-DEPENDENT SPLINE SMOOTHING AND START:  OPT    8   50\n", r.log));
}

// Codes 5, 7, -1 and -7 log only the heading. Code 9 becomes the median series length, 137 for
// {100, 137, 200}. -5 also asks the tweeter (3), and 8 asks the stiffness (35) and the end option
// (1).
TEST(GeneralMenu, EachCodeIsLoggedWithItsLine) {
  struct Case {
    const char* input;
    int iopt;
    const char* line;  // the run-log line after the heading, empty for none
  } cases[] = {
      {" 85\n", 85,
       " SPLINE FILTER IN YEARS (FIXED) .GE. 10:  OPT   85"},  // leading blank: read as typed
      {"12\n", 12, " SPLINE FILTER IN YEARS (FIXED) .GE. 10:  OPT   12"},
      {"10\n", 10, " SPLINE FILTER IN YEARS (FIXED) .GE. 10:  OPT   10"},
      {"-10\n", -10, " SPLINE PCT N FILTER (VARIABLE) .LE. -10:  OPT  -10"},
      {"-67\n", -67, " SPLINE PCT N FILTER (VARIABLE) .LE. -10:  OPT  -67"},
      {"0\n", 0, " NO DETRENDING (MEAN OF RAW DATA):  OPT    0"},
      {"1\n", 1, " NEG EXPON/LINEAR ANY SLOPE:  OPT    1"},
      {"2\n", 2, " NEG EXPON/LINEAR NEG SLOPE:  OPT    2"},
      {"3\n", 3, " LINEAR REGRESSION ANY SLOPE:  OPT    3"},
      {"4\n", 4, " LINEAR REGRESSION NEG SLOPE:  OPT    4"},
      {"6\n", 6, " HORIZONTAL LINE THROUGH MEAN:  OPT    6"},
      {"9\n", 137, " SPLINE FILTER IN YEARS (FIXED) .GE. 10:  OPT  137"},  // the median length
      {"-5\n3\n", -5, " FRIEDMAN VARIABLE SPAN SMOOTHER AND ALPHA:  OPT   -5    3"},
      {"8\n35\n1\n", 8, " AGE-DEPENDENT SPLINE SMOOTHING AND START:  OPT    8   35"},
      {"5\n", 5, ""},
      {"7\n", 7, ""},
      {"-1\n", -1, ""},
      {"-7\n", -7, ""},
  };
  // No General code except -2 sets ircs, so every case here expects 0.
  for (const auto& c : cases) {
    auto r = menus(c.input);
    EXPECT_FALSE(r.drive.stopped) << c.input;
    EXPECT_EQ(r.next, mvk::CurveFitNext::ChronologyOptions) << c.input;
    EXPECT_EQ(r.opt.iopt, c.iopt) << c.input;
    std::string log = "\n CURVE FIT OPTION:\n";
    if (*c.line) log += std::string(c.line) + "\n";
    EXPECT_TRUE(e2e::same_lines(log, r.log)) << c.input;
    EXPECT_EQ(r.proto.ircs, 0) << c.input;
  }
}

// The median is truncated and then raised to at least 10. {5, 6, 7} gives 6 and so 10. {8, 9, 10,
// 11} gives 9 and so 10. {9, 11, 12, 60} gives (11 + 12) / 2 = 11.5, truncated to 11, which is
// kept.
TEST(GeneralMenu, MedianSegmentLengthSplineIsNeverShorterThanTenYears) {
  // A median of 6 would otherwise hand code 6 (the horizontal mean) to the curve fits.
  auto r = menus("9\n", {5, 6, 7});
  EXPECT_EQ(r.opt.iopt, 10);
  EXPECT_TRUE(e2e::same_lines(
      "\n CURVE FIT OPTION:\n SPLINE FILTER IN YEARS (FIXED) .GE. 10:  OPT   10\n", r.log));
  EXPECT_EQ(menus("9\n", {8, 9, 10, 11}).opt.iopt, 10);  // median 9.5 truncated to 9
  EXPECT_EQ(menus("9\n", {9, 11, 12, 60}).opt.iopt, 11);
}

// "x" and "1.5" are not integers, so the General menu shows again each time, three times in all. A
// slash ends the run with status 0, whether at the menu or at any of its follow-up questions.
TEST(GeneralMenu, UnreadableAnswersAskAgainAndSlashEndsTheRun) {
  auto r = menus("x\n1.5\n3\n");
  EXPECT_TRUE(e2e::same_lines(kGeneral + kGeneral + kGeneral, r.drive.out));
  EXPECT_EQ(r.opt.iopt, 3);
  for (const char* in : {"/\n", "-5\n/\n", "8\n/\n", "8\n\n/\n", "-2\n/\n"}) {
    auto s = menus(in);
    EXPECT_TRUE(s.drive.stopped) << in;
    EXPECT_EQ(s.drive.status, 0) << in;
  }
}

TEST(GeneralMenu, TweeterOutsideZeroToNineIsRefused) {
  // 12 is refused with a message and the question is asked again. "abc" is asked again without a
  // message. The empty line then takes the default tweeter 7, which ralpha holds as a float.
  auto r = menus("-5\n12\nabc\n\n");
  EXPECT_TRUE(e2e::same_lines(
      kGeneral + kTweeter + "\n Friedman tweeter not in admissible range\n" + kTweeter + kTweeter,
      r.drive.out));
  EXPECT_EQ(r.opt.alpha, 7);
  EXPECT_EQ(r.opt.ralpha, 7.0f);
  // " 5" is read as typed: 5, not the default's 7 written over its blank.
  EXPECT_EQ(menus("-5\n 5\n").opt.alpha, 5);
  EXPECT_EQ(menus("-5\n 5\n").drive.out.find("not in admissible range"), std::string::npos);
}

TEST(GeneralMenu, EndOptionOtherThanZeroOrOneAsksAgainSilently) {
  // -40 is taken as the stiffness. The end option 2 repeats the question without a message, and 1
  // is accepted.
  auto r = menus("8\n-40\n2\n1\n");
  EXPECT_TRUE(e2e::same_lines(kGeneral + kStiffness + kEnd + kEnd, r.drive.out));
  EXPECT_EQ(r.opt.spstiff, -40);  // any integer is taken as the stiffness
  EXPECT_EQ(r.opt.endopt, 1);
}

// Code -2 asks the RCS stiffness, where an empty answer gives 10, and then the pith question. With
// T, empty or F alike, ipith stays 0 and the stale 7s in pithoff become 0.
TEST(GeneralMenu, RcsAsksItsStiffnessAndThePithQuestion) {
  for (const char* pith : {"T\n", "\n", "F\n"}) {
    auto r = menus(std::string("-2\n\n") + pith);
    EXPECT_TRUE(e2e::same_lines(kGeneral + kRcsStiffness + kPith, r.drive.out)) << pith;
    EXPECT_EQ(r.next, mvk::CurveFitNext::ChronologyOptions);
    EXPECT_EQ(r.opt.iopt, -2);
    EXPECT_EQ(r.opt.spstiff, 10);
    EXPECT_EQ(r.proto.ircs, 1);
    EXPECT_EQ(r.proto.ipith, 0);
    EXPECT_EQ(r.pithoff, std::vector<int>(r.pithoff.size(), 0));
    EXPECT_TRUE(e2e::same_lines(
        "\n CURVE FIT OPTION:\n REGIONAL CURVE STANDARDIZATION (RCS):  OPT   -2\n", r.log));
  }
}

// With a redo pending, the submenu comes first. A window outside its range shows the submenu
// again, so the code is typed again. For -3, 6 is even and 2 is not above 2. -101 is below -100.
// For -4, 2, 0 and 1 are refused and 40 is below the shortest length, 100.
TEST(RcsSubmenu, WindowsOutsideTheirRangesShowTheSubmenuAgain) {
  struct Case {
    const char* input;
    int windows_asked;
    int iopt, rcwin;
  } cases[] = {
      {"-3\n6\n-3\n7\n", 2, -3, 7},      // a median window must be odd
      {"-3\n2\n-3\n-20\n", 2, -3, -20},  // percentages are accepted
      {"-3\n-101\n-3\n-100\n", 2, -3, -100}, {"-4\n2\n-4\n3\n", 2, -4, 3},
      {"-4\n0\n-4\n1\n-4\n-1\n", 3, -4, -1}, {"-4\n40\n", 1, -4, 40},
  };
  for (const auto& c : cases) {
    auto r = menus(c.input, {100, 137, 200}, true);
    const bool median = c.iopt == -3;
    std::string expect;
    for (int i = 0; i < c.windows_asked; ++i) expect += kSubmenu + window_question(median);
    EXPECT_TRUE(e2e::same_lines(expect, r.drive.out)) << c.input;
    // A redo returns to the run loop, not to the chronology options.
    EXPECT_EQ(r.next, mvk::CurveFitNext::RunLoop);
    EXPECT_EQ(r.opt.iopt, c.iopt);
    EXPECT_EQ(r.opt.rcwin, c.rcwin);
    EXPECT_EQ(r.log, "");  // the submenu writes nothing to the run log
  }
}

// In the submenu, -5 sets rcwin to the tweeter as well. Codes 7, 1, 0, 12, -12 and -8 are taken
// with no follow-up question.
TEST(RcsSubmenu, CodesAndTheirQuestions) {
  {
    auto r = menus("-5\n 5\n", {100}, true);  // leading blank: read as typed
    EXPECT_TRUE(e2e::same_lines(kSubmenu + kTweeter, r.drive.out));
    EXPECT_EQ(r.opt.alpha, 5);
    EXPECT_EQ(r.opt.rcwin, 5);
    EXPECT_EQ(r.opt.ralpha, 5.0f);
  }
  {
    auto r = menus("-2\n25\n", {100}, true);  // no pith question on a redo
    EXPECT_TRUE(e2e::same_lines(kSubmenu + kRcsStiffness, r.drive.out));
    EXPECT_EQ(r.opt.iopt, -2);
    EXPECT_EQ(r.opt.spstiff, 25);
    EXPECT_EQ(r.proto.ircs, 1);
  }
  for (int code : {7, 1, 0, 12, -12, -8}) {
    auto r = menus(std::to_string(code) + "\n", {100}, true);
    EXPECT_TRUE(e2e::same_lines(kSubmenu, r.drive.out)) << code;
    EXPECT_EQ(r.next, mvk::CurveFitNext::RunLoop);
    EXPECT_EQ(r.opt.iopt, code);
  }
  // An empty line has no default: the submenu comes again.
  auto e = menus("\n8\n", {100}, true);
  EXPECT_TRUE(e2e::same_lines(kSubmenu + kSubmenu, e.drive.out));
  EXPECT_EQ(e.opt.iopt, 8);
}

TEST(RcsSubmenu, StartingOverLeadsToTheGeneralMenu) {
  // An unreadable submenu answer drops to the General menu, whose choice is then logged and leads
  // on to the chronology options.
  auto r = menus("x\n3\n", {100}, true);
  EXPECT_TRUE(e2e::same_lines(kSubmenu + kGeneral, r.drive.out));
  EXPECT_EQ(r.next, mvk::CurveFitNext::ChronologyOptions);
  EXPECT_EQ(r.opt.iopt, 3);
  EXPECT_TRUE(
      e2e::same_lines("\n CURVE FIT OPTION:\n LINEAR REGRESSION ANY SLOPE:  OPT    3\n", r.log));
  // With the redo still pending, RCS in the General menu goes back into the submenu.
  auto s = menus("x\n-2\n-2\n\n", {100}, true);
  EXPECT_TRUE(e2e::same_lines(kSubmenu + kGeneral + kSubmenu + kRcsStiffness, s.drive.out));
  EXPECT_EQ(s.next, mvk::CurveFitNext::RunLoop);
  EXPECT_EQ(s.opt.spstiff, 10);
}

TEST(RcsSubmenu, SlashEndsTheRunAndAWindowThatIsNoIntegerIsUnreadable) {
  // A slash at the submenu, at the window question or at the tweeter question ends the run with
  // status 0.
  for (const char* in : {"/\n", "-4\n/\n", "-5\n/\n"}) {
    auto r = menus(in, {100}, true);
    EXPECT_TRUE(r.drive.stopped) << in;
    EXPECT_EQ(r.drive.status, 0) << in;
  }
  // Unlike the General menu, a window that is not an integer ends the run with kExitUnreadable
  // instead of asking again.
  auto u = menus("-3\nseven\n", {100}, true);
  EXPECT_TRUE(u.drive.stopped);
  EXPECT_EQ(u.drive.status, mvk::kExitUnreadable);
}

}  // namespace
