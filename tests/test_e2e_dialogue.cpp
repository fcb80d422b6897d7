// The option dialogue of Morvakent_2019 run end to end on a small hand-made data set: every
// censoring choice with its censored data set, the curve-fit menus and the chronology
// options, compared with the screen and the run log line for line.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "dialogue_screens.hpp"
#include "e2e_harness.hpp"

namespace {

using namespace dlg;

// Up to the index-kind question: the file, the decadal layout, ratios.
const std::string kStart = "cen4.rwl\n1\nr\n";
// Name of the run log the program writes into the work directory. run() reads it back, and
// expect_files requires it to be there.
const std::string kLog = "cen4_out_vMorvakent_2019.txt";

// Every run log starts with this text, whatever the later answers are. The statistics rows show
// the loaded set's longest segment as 80 years and its median as 55. InvalidAnswersAreAskedAgain
// and MedianSegmentLengthOfTheCensoredSet rely on these two values.
const std::string kLogHead =
    "\n"
    " THE OFFICIAL SIGNAL FREE PROGRAM OUTPUT FILE\n"
    "\n"
    " DATA FILE TO PROCESS: cen4.rwl                                          \n"
    "\n"
    "                                 NS   IFY   ILY   NYR\n"
    " TOTAL SERIES READ IN:            4  1790  1884    95  SERIES, FIRST YEAR, LAST YEAR, TOTAL "
    "YEARS\n"
    "\n"
    " TREE-RING INDICES ARE CALCULATED AS RATIOS OF EXPECTED GROWTH\n"
    "\n"
    " ORIGINAL DATA SET              MIN   25%   MED   75%   MAX\n"
    " SEGMENT LENGTH STATISTICS:      30    40    55    70    80\n"
    " SERIES .GE. SEGMENT LENGTH:      1     3     2     1     1\n";

// A completed run goes through one engine pass (its constant line and the begin line), writes
// the chronology files and ends normally.
const std::string kRunLoopScreen =
    "\n"
    " CONSTANT ADDED TO ALL MEASUREMENTS TO AID CONVERGENCE(?):       0.000\n"
    "\n"
    " OKAY, LET US BEGIN:\n";
// Only the constant line reaches the log. The begin line appears on the screen alone.
const std::string kRunLoopLog =
    "\n"
    " CONSTANT ADDED TO ALL MEASUREMENTS TO AID CONVERGENCE(?):       0.000\n";
// Chronology files that a completed run leaves behind. After a run ended by "/", the directory
// must hold neither of them.
const std::vector<std::string> kChronoFiles = {"cen4_crns_col.txt", "cen4_crns_tuc.txt"};

// Marks where the dialogue ends. run() splits its output at the first occurrence, so the screen
// holds the dialogue and the engine text holds the rest.
const std::string kBeginLine = " OKAY, LET US BEGIN:\n";
// After the begin line the engine runs the data set with its own questions and plot menus,
// all answered by default, and the run ends normally.
const std::string kEngineDefaults(5000, '\n');
// This text has no trailing newline because the program stops at the quit prompt. ends_normally
// therefore matches it as an exact suffix of the output.
const std::string kNormalEnd =
    "\n"
    " Normal termination of Morvakent_Version Morvakent_2019 \n"
    "\n"
    " Hit RETURN to Quit";

// The default chronology options and what they log.
const std::string kChronoDefaults = "\n\n\n\n\n";
// The five chronology prompts in the order they are asked, one for each empty answer in
// kChronoDefaults.
const std::string kChronoScreen = kMean + kWindow + kStab + kConv + kTweaks;
// What the five default chronology answers log: mean choice 2 (biweight), a 51-year window, the
// tweak lines, and then the constant line of the first engine pass.
const std::string kChronoLog =
    "\n"
    " TUKEY ROBUST BIWEIGHT MEAN CHRONOLOGY CALCULATED:      2\n"
    "\n"
    " RUNNING RBAR WINDOW WIDTH FOR VARIANCE STABILIZATION:    51\n" +
    kLogTweaksYes + kRunLoopLog;

// Column header that the censoring routines print above their one-line summary table.
const std::string kTableHead = "\n                                 NS   IFY   ILY   NYR\n";

// Everything a single run leaves behind. The object owns its TempDir, so the output files can be
// read for as long as the Run lives.
struct Run {
  // Stays at -1 until the harness reports the program's exit status.
  int status = -1;
  std::string screen;  // from the blank line before the censoring menu to the begin line
  // Stays empty when the begin line never appears, for example when "/" ends the dialogue early.
  std::string engine;  // what follows the begin line
  std::string log;
  // Names found in the work directory after the run. Some tests compare this list with an exact
  // vector, so any extra file makes them fail.
  std::vector<std::string> files;
  e2e::TempDir dir;
};

// Runs the program on cen4.rwl with the answers after the index-kind question.
std::unique_ptr<Run> run(const std::string& answers) {
  auto r = std::make_unique<Run>();
  e2e::copy_data("cen4.rwl", r->dir.path());
  auto res = e2e::run(MVK_EXE_2019, r->dir.path(), kStart + answers, 60);
  r->status = res.status;
  // The screen starts one character before the heading, which keeps the blank line in front of the
  // censoring menu. If the heading is missing, the whole output is kept so the comparison shows
  // what the program printed instead.
  const auto at = res.out.find(" Series processing options");
  r->screen = at == std::string::npos ? res.out : res.out.substr(at - 1);
  // Splits the screen at the begin line. If the screen is "...BEGIN:\nXYZ", the screen keeps
  // everything up to and including "BEGIN:\n" and engine becomes "XYZ".
  const auto begin = r->screen.find(kBeginLine);
  if (begin != std::string::npos) {
    r->engine = r->screen.substr(begin + kBeginLine.size());
    r->screen.resize(begin + kBeginLine.size());
  }
  // The log is read only after the program has exited, so it is complete.
  r->log = e2e::read_file(r->dir / kLog);
  r->files = e2e::list_files(r->dir.path());
  return r;
}

// The size check comes first because compare would throw if the start position fell before the
// beginning of the text. An empty engine part therefore simply gives false.
bool ends_normally(const std::string& out) {
  return out.size() >= kNormalEnd.size() &&
         out.compare(out.size() - kNormalEnd.size(), kNormalEnd.size(), kNormalEnd) == 0;
}

// The data set, the run log and the chronology files are there, and the only censored data
// set (a name with "=") is the one given (none when empty).
void expect_files(const Run& r, const std::string& censored) {
  // Each of the four required names is searched for separately. Streaming f into the failure
  // message names whichever one is missing.
  for (const std::string& f : {std::string("cen4.rwl"), kLog, kChronoFiles[0], kChronoFiles[1]})
    EXPECT_NE(std::find(r.files.begin(), r.files.end(), f), r.files.end()) << f;
  // A censored data set is recognised by the "=" in its name, such as "cen4_mnsl=60.txt".
  // Comparing the collected names for equality rules out both a missing set and any extra one.
  std::vector<std::string> sets;
  std::copy_if(r.files.begin(), r.files.end(), std::back_inserter(sets),
               [](const std::string& f) { return f.find('=') != std::string::npos; });
  EXPECT_EQ(sets, censored.empty() ? std::vector<std::string>{}
                                   : std::vector<std::string>{censored});
}

// A completed run: exit status 0 and the normal termination at the end.
void expect_normal_end(const Run& r) {
  // Only the engine part is checked for the termination text. The dialogue screen is compared
  // separately, line by line.
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(ends_normally(r.engine)) << r.engine;
}

// The screen prints the row labels in mixed case, while stats_log prints the same rows in
// capitals. The values and counts are passed in already padded to the table's column widths.
std::string stats_screen(const char* values, const char* counts) {
  return std::string("\n CENSORED DATA SET              MIN   25%   MED   75%   MAX\n") +
         " Segment length statistics:  " + values + "\n Series .ge. segment length: " + counts +
         "\n";
}

std::string stats_log(const char* values, const char* counts) {
  return std::string("\n CENSORED DATA SET              MIN   25%   MED   75%   MAX\n") +
         " SEGMENT LENGTH STATISTICS:  " + values + "\n SERIES .GE. SEGMENT LENGTH: " + counts +
         "\n";
}

// Pads the file name with spaces to 80 characters. For example, "cen4_mnsl=60.txt" has 16
// characters and gets 64 spaces before the newline.
std::string created(const std::string& name) {
  return "\n File for censored data created: " + name + std::string(80 - name.size(), ' ') + "\n";
}

// Each censoring choice is answered with its values and followed by curve option 3, the default
// chronology answers and enough empty lines for the engine. This pins down the screen, the log,
// and the censored file's contents.
TEST(DialogueE2E, EveryCensoringChoiceWritesItsCensoredDataSet) {
  struct Case {
    const char* answers;  // censoring menu and its questions
    const char* file;     // censored data set, empty for none
    // The seven-answer case shows both the start-year and end-year prompts on one line because
    // neither answer is echoed.
    std::string screen;   // after the menu's prompt, before the censored statistics
    std::string logline;
    // The same padded strings are used to build both the screen rows and the log rows.
    const char* values;
    const char* counts;
  } cases[] = {
      {"2\n60\n", "cen4_mnsl=60.txt",
       "\n Enter the MINIMUM segment length                ==> " + kTableHead +
           " Min segment length series:       2  1790  1884    95  Years total time span\n",
       " DATA ARE CENSORED BY MINIMUM SEGMENT LENGTH:    60", "    60    60    70    80    80",
       "     1     2     1     1     1"},
      {"3\n1801\n", "cen4_mxsy=1801.txt",
       "\n Enter the MAXIMUM starting year                 ==> \n"
       " Total chronology length shortened:     15  years\n" +
           kTableHead +
           " Max starting year series:        2  1790  1869    80  Years total time span\n",
       " DATA ARE CENSORED BY MAXIMUM START YEAR:  1801", "    50    50    65    80    80",
       "     1     2     1     1     1"},
      {"4\n1825\n", "cen4_mnsy=1825.txt",
       "\n Enter the MINIMUM start year                    ==>  1884 1825 60\n"
       "\n Total chronology length shortened:     35  years\n" +
           kTableHead +
           " Min starting year series:        2  1825  1884    60  Years total time span\n",
       " DATA ARE CENSORED BY MINIMUM START YEAR:  1825", "    30    30    45    60    60",
       "     1     2     1     1     1"},
      {"5\n1830\n", "cen4_trunb=1830.txt",
       "\n Truncate series BEFORE a MINIMUM start year     ==> ",
       " DATA ARE TRUNCATED BEFORE MINIMUM START YEAR:  1830", "    21    25    35    47    55",
       "     1     3     2     1     1"},
      {"6\n1860\n", "cen4_truna=1860.txt",
       "\n Truncate series AFTER a MAXIMUM end year        ==> ",
       " DATA ARE TRUNCATED AFTER MAXIMUM END YEAR:  1860", "    21    28    43    60    71",
       "     1     3     2     1     1"},
      {"7\n1830\n1860\n", "cen4_comm=1830-1860.txt",
       "\n Enter the common start year                     ==> "
       " Enter the common end year                       ==> \n"
       " Total chronology length shortened:     64  years\n" +
           kTableHead +
           " Max starting year series:        2  1830  1860    31  Years total time span\n",
       " DATA ARE CENSORED BY COMMON START AND END YEARS:  1830  1860",
       "    31    31    31    31    31", "     2     2     2     2     2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // The "3\n" after the censoring answers picks curve option 3. The log then records it as
    // "LINEAR REGRESSION ANY SLOPE: OPT 3".
    auto r = run(std::string(c.answers) + "3\n" + kChronoDefaults + kEngineDefaults);
    expect_normal_end(*r);
    // The screen must match the expected text line for line: menu, censoring prompt and table,
    // created line, censored statistics, general menu, chronology prompts, and the engine's
    // opening lines.
    EXPECT_TRUE(e2e::same_lines(kCensorMenu + c.screen + created(c.file) +
                                    stats_screen(c.values, c.counts) + kGeneral + kChronoScreen +
                                    kRunLoopScreen,
                                r->screen));
    // Only the start of the log is checked because the engine keeps appending to it.
    EXPECT_TRUE(e2e::begins_with_lines(
        kLogHead + "\n" + c.logline + "\n" + stats_log(c.values, c.counts) +
            "\n CURVE FIT OPTION:\n LINEAR REGRESSION ANY SLOPE:  OPT    3\n" + kChronoLog,
        r->log));
    expect_files(*r, c.file);
    // The censored set must match the stored expected file of the same name exactly.
    EXPECT_EQ(e2e::read_file(r->dir / c.file),
              e2e::read_file(e2e::data_path(std::string("cen4_expected/") + c.file)))
        << c.file;
  }
}

// The four empty answers take the defaults of the censoring menu, the general menu, the stiffness
// question and the end question. The log then shows option 8 with 50.
TEST(DialogueE2E, EmptyAnswersEverywhereTakeEveryDefault) {
  auto r = run("\n\n\n\n" + kChronoDefaults + kEngineDefaults);
  expect_normal_end(*r);
  EXPECT_TRUE(e2e::same_lines(
      kCensorMenu + kGeneral + kStiffness + kEnd + kChronoScreen + kRunLoopScreen, r->screen));
  EXPECT_TRUE(e2e::begins_with_lines(kLogHead +
                                         "\n CURVE FIT OPTION:\n"
                                         " AGE-DEPENDENT SPLINE SMOOTHING AND START:  OPT    8   50\n" +
                                         kChronoLog,
                                     r->log));
  // Taking the default censoring choice writes no file with "=" in its name.
  expect_files(*r, "");  // no censored data set
}

TEST(DialogueE2E, InvalidAnswersAreAskedAgain) {
  // Censoring: an unknown choice, a length no series reaches, then the minimum start year.
  // Curve fit: letters, then the Friedman smoother with a tweeter out of range.
  // Chronology: every question refused once.
  const std::string answers =
      "8\n2\n81\n\n4\n1825\n"
      "abc\n-5\n12\n4\n"
      "3\n1\n24\n101\n9\n-10\n4\n3\nxyz\n3\n0.001\nmaybe\nn\n" +
      kEngineDefaults;
  // The trace through the censoring answers goes as follows. "8" is not on the menu, so the menu
  // is shown again. "81" exceeds the longest segment of 80, so the warning appears and the empty
  // answer passes its "Hit Return" prompt. Then "4" with 1825 is accepted.
  auto r = run(answers);
  expect_normal_end(*r);
  const std::string censor =
      kCensorMenu + kCensorMenu +
      "\n Enter the MINIMUM segment length                ==> \n"
      " *** Warning: No series were found with a segment length of at least    81\n"
      "     Try again or quit the program.\n"
      "\n"
      " Hit Return to continue" +
      kCensorMenu +
      "\n Enter the MINIMUM start year                    ==>  1884 1825 60\n"
      "\n Total chronology length shortened:     35  years\n" +
      kTableHead +
      " Min starting year series:        2  1825  1884    60  Years total time span\n" +
      created("cen4_mnsy=1825.txt") +
      stats_screen("    30    30    45    60    60", "     1     2     1     1     1");
  // "abc" brings back the general menu. "-5" then leads to the tweeter question, where "12" is
  // refused and "4" is kept, which the log records as OPT -5 4.
  const std::string curve =
      kGeneral + kGeneral + kTweeter + "\n Friedman tweeter not in admissible range\n" + kTweeter;
  // Mean choice 3 is refused and 1 is kept. Width 24 is below 25 and refused, and 101 is kept.
  // Each of these values appears in the log below.
  const std::string chrono = kMean + "\n Mean index choice not admissible\n" + kMean + kWindow +
                             "\n Running RBAR window width must be .ge. 25\n" + kWindow + kStab +
                             kStab + kConv + kConv + kOwn + kConv + kOwn + kTweaks +
                             "\n Answer not entered as y or n\n" + kTweaks;
  EXPECT_TRUE(e2e::same_lines(censor + curve + chrono + kRunLoopScreen, r->screen));
  EXPECT_TRUE(e2e::begins_with_lines(
      kLogHead + "\n DATA ARE CENSORED BY MINIMUM START YEAR:  1825\n" +
          stats_log("    30    30    45    60    60", "     1     2     1     1     1") +
          "\n CURVE FIT OPTION:\n"
          " FRIEDMAN VARIABLE SPAN SMOOTHER AND ALPHA:  OPT   -5    4\n"
          "\n NON-ROBUST ARITHMETIC MEAN CHRONOLOGY CALCULATED:      1\n"
          "\n RUNNING RBAR WINDOW WIDTH FOR VARIANCE STABILIZATION:   101\n"
          "\n ORIGINAL CONVERGENCE CRITERIA USED - MAY BE SLOWER TO CONVERGE\n"
          "\n FOR SPLINE AND FRIEDMAN FLEXIBLE CURVE FITS A COUNT-WEIGHTED CONVERGENCE CRITERION "
          "IS USED.\n"
          "  REDUCES THE CHANCES OF EXCESSIVE SIGNAL FREE ITERATIONS.\n" +
          kRunLoopLog,
      r->log));
  // Retried answers must not leave censored sets behind: only the set for the accepted 1825 choice
  // may exist.
  expect_files(*r, "cen4_mnsy=1825.txt");
}

TEST(DialogueE2E, MedianSegmentLengthOfTheCensoredSet) {
  // The censored set's median is 31 years: option 9 becomes a 31-year spline.
  auto r = run("7\n1830\n1860\n9\n" + kChronoDefaults + "\n");
  // Common years 1830 to 1860 give every series 31 years, so each statistic is 31. The answers end
  // after one engine line, so only the log is checked.
  EXPECT_TRUE(e2e::has_lines(
      " CURVE FIT OPTION:\n SPLINE FILTER IN YEARS (FIXED) .GE. 10:  OPT   31", r->log));
  // Without censoring the loaded set's median of 55 years is used.
  auto u = run("1\n9\n" + kChronoDefaults + "\n");
  // Answer 1 leaves the data uncensored. The median of 55 then comes from the loaded set's
  // statistics in kLogHead.
  EXPECT_TRUE(e2e::has_lines(
      " CURVE FIT OPTION:\n SPLINE FILTER IN YEARS (FIXED) .GE. 10:  OPT   55", u->log));
}

TEST(DialogueE2E, RcsWithThePithQuestion) {
  // The answers give RCS at -2, the default stiffness, "T" to the pith question, mean 1, window 0,
  // convergence 1 and tweaks "y". With a window of 0, the stabilization question is skipped and
  // the log shows a width of 0.
  auto r = run("\n-2\n\nT\n1\n0\n1\ny\n" + kEngineDefaults);
  expect_normal_end(*r);
  EXPECT_TRUE(e2e::same_lines(kCensorMenu + kGeneral + kRcsStiffness + kPith + kMean + kWindow +
                                  "\n Running RBAR variance stabilization skipped\n" + kConv +
                                  kTweaks + kRunLoopScreen,
                              r->screen));
  EXPECT_TRUE(
      e2e::begins_with_lines(kLogHead +
                          "\n CURVE FIT OPTION:\n REGIONAL CURVE STANDARDIZATION (RCS):  OPT   -2\n"
                          "\n NON-ROBUST ARITHMETIC MEAN CHRONOLOGY CALCULATED:      1\n"
                          "\n RUNNING RBAR WINDOW WIDTH FOR VARIANCE STABILIZATION:     0\n" +
                          kLogTweaksYes + kRunLoopLog,
                      r->log));
  expect_files(*r, "");
}

// Typing "/" at a prompt must exit with status 0. The screen must end at that prompt, and the
// directory must hold only the input and the log.
TEST(DialogueE2E, SlashEndsTheRunAtEveryMenuAndParameterQuestion) {
  struct Case {
    const char* answers;
    std::string screen;  // the whole screen from the censoring menu on
    // The logged curve option shows when each menu writes to the log. RCS is logged before its
    // stiffness question, but the "-5" choice is logged only after its tweeter answer. Censoring
    // choices are not logged before their values are given.
    std::string log;     // what the run log holds after its head
  } cases[] = {
      {"/\n", kCensorMenu, ""},
      {"2\n/\n", kCensorMenu + "\n Enter the MINIMUM segment length                ==> ", ""},
      {"7\n1830\n/\n",
       kCensorMenu +
           "\n Enter the common start year                     ==>  Enter the common end year"
           "                       ==> ",
       ""},
      {"\n/\n", kCensorMenu + kGeneral, ""},
      {"\n-5\n/\n", kCensorMenu + kGeneral + kTweeter, ""},
      {"\n\n/\n", kCensorMenu + kGeneral + kStiffness, ""},
      {"\n\n\n/\n", kCensorMenu + kGeneral + kStiffness + kEnd, ""},
      {"\n-2\n/\n", kCensorMenu + kGeneral + kRcsStiffness,
       "\n CURVE FIT OPTION:\n REGIONAL CURVE STANDARDIZATION (RCS):  OPT   -2\n"},
      {"\n3\n/\n", kCensorMenu + kGeneral + kMean,
       "\n CURVE FIT OPTION:\n LINEAR REGRESSION ANY SLOPE:  OPT    3\n"},
      {"\n3\n\n\n\n/\n", kCensorMenu + kGeneral + kMean + kWindow + kStab + kConv,
       "\n CURVE FIT OPTION:\n LINEAR REGRESSION ANY SLOPE:  OPT    3\n"
       "\n TUKEY ROBUST BIWEIGHT MEAN CHRONOLOGY CALCULATED:      2\n"
       "\n RUNNING RBAR WINDOW WIDTH FOR VARIANCE STABILIZATION:    51\n"},
  };
  for (const auto& c : cases) {
    auto r = run(c.answers);
    EXPECT_EQ(r->status, 0) << c.answers;
    EXPECT_TRUE(e2e::same_lines(c.screen, r->screen)) << c.answers;
    EXPECT_TRUE(e2e::same_lines(kLogHead + c.log, r->log)) << c.answers;
    // Exact equality also shows that no chronology or censored file was created.
    EXPECT_EQ(r->files, (std::vector<std::string>{"cen4.rwl", kLog})) << c.answers;
  }
}

// The reason goes to the run log too, with the abnormal termination line.
TEST(DialogueE2E, TruncationThatLeavesTooFewValuesStopsTheRun) {
  // Truncating before 1860 leaves series AAA01 with a count of -9 values. The program stops with
  // status 1 before reaching any curve menu.
  auto r = run("5\n1860\n");
  EXPECT_EQ(r->status, 1);
  const std::string reason =
      "\n Series  AAA01     truncation before 1860 only leaves   -9  values for analysis.\n"
      "\n"
      " Please evaluate your truncation choice and see if it is\n"
      " appropriate for your data. You might want to consider deleting\n"
      " these series from further analysis if you want to truncate.\n"
      " Review your truncation choice!\n";
  const std::string abnormal = "\n Abnormal termination of Morvakent_Version Morvakent_2019 \n";
  // The reason and the abnormal termination line appear on the screen right after the truncation
  // prompt, followed by the quit prompt.
  EXPECT_TRUE(e2e::same_lines(kCensorMenu + "\n Truncate series BEFORE a MINIMUM start year     ==> " + reason +
                                  abnormal + "\n Hit RETURN to Quit",
                              r->screen));
  // The log holds the same reason and termination text, directly after its head.
  EXPECT_TRUE(e2e::same_lines(kLogHead + reason + abnormal, r->log));
  // An aborted run must not leave a truncated data set behind.
  EXPECT_EQ(r->files, (std::vector<std::string>{"cen4.rwl", kLog}));
}

// Real data sets with their own expected censored files. The ca667 case uses negative years: -600
// to -100 inclusive is 501 years, and the file name contains both negative signs.
TEST(DialogueE2E, RealFilesCensoredAsWorkedOutIndependently) {
  // The expected files come from tests/reference/censor_real.py.
  struct Case {
    const char* data;
    const char* answers;
    // This is a single line. It is checked as directly followed by the created line for the same
    // file.
    const char* table;  // the table line of the censoring routine
    const char* file;
  } cases[] = {
      {"ca667.rwl", "7\n-600\n-100\n",
       " Max starting year series:        2  -600  -100   501  Years total time span",
       "ca667_comm=-600--100.txt"},
      {"nd013.rwl", "2\n100\n",
       " Min segment length series:     358  1643  2010   368  Years total time span",
       "nd013_mnsl=100.txt"},
  };
  for (const auto& c : cases) {
    // Each case has its own directory and input prefix because run() is fixed to cen4.rwl.
    e2e::TempDir dir;
    e2e::copy_data(c.data, dir.path());
    auto r = e2e::run(MVK_EXE_2019, dir.path(),
                      std::string(c.data) + "\n1\nr\n" + c.answers + "3\n" + kChronoDefaults +
                          kEngineDefaults,
                      60);
    EXPECT_EQ(r.status, 0) << c.file;
    EXPECT_TRUE(ends_normally(r.out)) << c.file;
    // The table line and the created line must appear together and in this order somewhere in the
    // whole output.
    EXPECT_TRUE(e2e::has_lines(std::string(c.table) + "\n" + created(c.file), r.out)) << c.file;
    EXPECT_EQ(e2e::read_file(dir / c.file),
              e2e::read_file(e2e::data_path(std::string("censored_expected/") + c.file)))
        << c.file;
  }
}

}  // namespace
