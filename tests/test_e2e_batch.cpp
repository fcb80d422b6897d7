// Morvakent_batch run end to end on lists of the bundled data sets: the questions of the first
// data set and the options later ones take over, another curve fit before a data set's
// chronologies are written, the summary chronology files block by block against each data
// set's own chronology file, and the endings of a batch. Empty lines answer every question the
// tests do not name (the engine's and the plots' included).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "e2e_harness.hpp"
#include "fmtio.hpp"

namespace {

const char* const kSummaries[] = {"STD_Crns.txt", "SSF_Crns.txt", "STDSTB_Crns.txt",
                                  "SSFSTB_Crns.txt"};

const std::string kListPrompt = "Signal Free list file name";
const std::string kIndexKind = "Compute Indices by [R]atios or residual<[S]>";
const std::string kGeneralMenu = "Opt <8> is default, hit <RET> for it";
const std::string kWindow = "Default window width is 51 years, 0 to skip";
const std::string kTryAnother = "Want to try a different curve fit option? y/<n>";
const std::string kSameWay = "This is your default now. So, Yes or No? <Y>/N";
const std::string kRcsQuestion = "Different RCS detrending?";
const std::string kNormalEnd = " Normal termination of program Morvakent_batch_ZOL\n";

// Files a batch run finds in its folder, by name.
using Files = std::vector<std::pair<std::string, std::string>>;

// A batch run in a folder of its own holding the named data sets, the list file and any other
// files given; all of them are there before the program starts.
struct BatchRun {
  e2e::TempDir dir;
  e2e::Session s;
  BatchRun(const std::vector<std::string>& data, const std::string& list, const Files& files = {})
      : s((prepare(dir, data, list, files), MVK_EXE_BATCH), dir.path()) {}
  static int prepare(const e2e::TempDir& dir, const std::vector<std::string>& data,
                     const std::string& list, const Files& files) {
    // A file of the data folder's fixtures lies in the run's folder under its own name.
    for (const auto& name : data) e2e::copy_data(name, dir.path(), e2e::fs::path(name).filename());
    e2e::write_file(dir / "list.txt", list);
    for (const auto& [name, text] : files) e2e::write_file(dir / name, text);
    return 0;
  }
  // Answers the prompts in order; every other read gets an empty line.
  void answers(const std::vector<std::pair<std::string, std::string>>& script) {
    for (const auto& [prompt, answer] : script) ASSERT_TRUE(s.answer_at(prompt, answer)) << prompt;
  }
  std::string file(const std::string& name) const { return e2e::read_file(dir / name); }
};

// The decadal blocks of a chronology file, each from its first title line to the next one.
std::vector<std::string> blocks(const std::string& tuc) {
  const std::string title = tuc.substr(0, tuc.find('\n') + 1);
  std::vector<std::string> out;
  for (std::size_t at = 0; at < tuc.size();) {
    std::size_t next = tuc.find("\n" + title, at);
    next = next == std::string::npos ? tuc.size() : next + 1;
    out.push_back(tuc.substr(at, next - at));
    at = next;
  }
  return out;
}

// The screen of one data set: from its box to the next one (or the end).
std::string data_set_screen(const std::string& out, int n) {
  const auto box = [&](int k) {
    return out.find(" Data set number " + std::string(k < 10 ? "  " : " ") + std::to_string(k) +
                    " being processed: ");
  };
  const auto from = box(n);
  if (from == std::string::npos) return "";
  const auto to = box(n + 1);
  return out.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// The option lines of a run log: from the curve-fit heading to the end of the tweak lines.
std::string option_lines(const std::string& log) {
  const auto from = log.find(" CURVE FIT OPTION AT THE BEGINNING:");
  const std::string last = "EXCESSIVE SIGNAL FREE ITERATIONS.\n";
  const auto to = log.find(last, from);
  if (from == std::string::npos || to == std::string::npos) return "";
  return log.substr(from, to + last.size() - from);
}

// Each summary file holds, in list order, the block of its kind of every data set's own
// chronology file.
void expect_summaries_from(const BatchRun& b, const std::vector<std::string>& bases,
                           std::size_t kinds) {
  for (std::size_t k = 0; k < 4; ++k) {
    std::string expected;
    if (k < kinds)
      for (const auto& base : bases) {
        const auto own = blocks(b.file(base + "_crns_tuc.txt"));
        ASSERT_EQ(own.size(), kinds) << base;
        expected += own[k];
      }
    EXPECT_EQ(b.file(kSummaries[k]), expected) << kSummaries[k];
  }
}

// Three data sets as a new user types them: the first with RCS and its curve fit taken over
// by the second ("y"), the third asked again ("n") and run once more with another curve fit.
TEST(BatchE2E, ThreeDataSetsTakeOverOptionsAndFillTheSummaryFiles) {
  BatchRun b({"nd013.rwl", "co021.rwl", "ca533.rwl"}, "nd013.rwl\nco021.rwl\nca533.rwl\n");
  b.answers({{kListPrompt, "list.txt\n"},
             {kIndexKind, "r\n"},
             {kGeneralMenu, "-2\n"},
             {kTryAnother, "\n"},
             {kSameWay, "y\n"},
             {kTryAnother, "\n"},
             {kSameWay, "n\n"},
             {kTryAnother, "Y\n"},
             {kGeneralMenu, "6\n"},
             {kTryAnother, "\n"},
             {kSameWay, "\n"},
             {kNormalEnd, "\n"}});
  const auto r = b.s.finish(120);
  ASSERT_EQ(r.status, 0) << r.out;

  // Every per-data-set file and the four summary files.
  for (const char* base : {"nd013", "co021", "ca533"})
    for (const char* suffix : {"_out_vbatch_ZOL.txt", "_crns_col.txt", "_crns_tuc.txt", "_spectra.txt"})
      EXPECT_TRUE(e2e::fs::exists(b.dir / (std::string(base) + suffix))) << base << suffix;
  expect_summaries_from(b, {"nd013", "co021", "ca533"}, 4);

  // Questions of the first data set only; the second shows no curve-fit menu.
  const std::string s1 = data_set_screen(r.out, 1), s2 = data_set_screen(r.out, 2),
                    s3 = data_set_screen(r.out, 3);
  EXPECT_NE(s1.find(kWindow), std::string::npos);
  for (const std::string* s : {&s2, &s3}) {
    EXPECT_EQ(s->find(kIndexKind), std::string::npos);
    EXPECT_EQ(s->find(kWindow), std::string::npos);
  }
  EXPECT_EQ(s2.find(kGeneralMenu), std::string::npos);
  EXPECT_NE(s1.find(" Same signal free curve fit option used next:    -2\n"), std::string::npos);
  EXPECT_NE(s2.find(" Different signal free curve fit option used next\n"), std::string::npos);

  // The second data set's run log repeats the first's index-kind and option lines.
  const std::string log1 = b.file("nd013_out_vbatch_ZOL.txt");
  const std::string log2 = b.file("co021_out_vbatch_ZOL.txt");
  const std::string opts = option_lines(log1);
  EXPECT_NE(opts.find(" REGIONAL CURVE STANDARDIZATION (RCS):  OPT   -2\n"), std::string::npos) << log1;
  EXPECT_NE(opts.find(" ADDITIONAL SPLINE VARIANCE STABILIZATION OPTION: AGE-DEPENDENT SPLINE\n"),
            std::string::npos);
  EXPECT_EQ(option_lines(log2), opts) << log2;
  for (const std::string* log : {&log1, &log2})
    EXPECT_NE(log->find("\n TREE-RING INDICES ARE CALCULATED AS RATIOS OF EXPECTED GROWTH\n"),
              std::string::npos);

  // RCS for the first two, not for the third, in neither of its runs.
  EXPECT_NE(s1.find(kRcsQuestion), std::string::npos);
  EXPECT_NE(s2.find(kRcsQuestion), std::string::npos);
  EXPECT_EQ(s3.find(kRcsQuestion), std::string::npos);
  EXPECT_FALSE(e2e::fs::exists(b.dir / "ca533_RCScurves.txt"));

  // The third: the age-dependent spline, then the repeat with the mean line; the repeat asks
  // only the curve-fit menu.
  const std::string log3 = b.file("ca533_out_vbatch_ZOL.txt");
  EXPECT_TRUE(e2e::has_lines(
      "\n CURVE FIT OPTION AT THE BEGINNING:\n"
      " AGE-DEPENDENT SPLINE WITH END INCREASING ALLOWED AND START:  OPT    8   50 YEARS\n",
      log3))
      << log3;
  const auto changed = log3.find(" SIGNAL FREE CURVE FIT OPTION CHANGED FOR DATA SET:   3\n");
  ASSERT_NE(changed, std::string::npos);
  EXPECT_NE(log3.find(" CURVE FIT OPTION AT THE BEGINNING:\n HORIZONTAL LINE THROUGH MEAN:  OPT    6\n",
                      changed),
            std::string::npos);
  const auto repeat = s3.find(" Signal free curve fit option changed for data set:   3\n");
  ASSERT_NE(repeat, std::string::npos);
  EXPECT_EQ(s3.find("How to calculate the mean chronology", repeat), std::string::npos);
  EXPECT_NE(b.file("ca533_crns_tuc.txt").find("  stdcrn\n"), std::string::npos);
}

// A list whose last record is empty ends normally after its data sets; summary files that no
// data set writes to (no running RBAR window) keep nothing of an earlier batch. The data set is
// censored by segment length on the way.
TEST(BatchE2E, EmptyLastRecordEndsNormallyAndUnusedSummariesAreEmptied) {
  Files old;
  for (const char* f : kSummaries) old.emplace_back(f, "left by an earlier batch\n");
  BatchRun b({"co021.rwl"}, "co021.rwl\n\n", old);
  b.answers({{kListPrompt, "list.txt\n"},
             {"Keep series over a COMMON PERIOD only", "2\n"},
             {"Enter the MINIMUM segment length", "300\n"},
             {kWindow, "0\n"},
             {kSameWay, "\n"},
             {kNormalEnd, "\n"}});
  const auto r = b.s.finish(120);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find(kNormalEnd), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Data set number   2"), std::string::npos);
  EXPECT_EQ(r.out.find("WTF!"), std::string::npos);
  // The censored statistics are headed in mixed case on the batch's screen only.
  EXPECT_NE(r.out.find("\n Censored Data Set              MIN"), std::string::npos) << r.out;
  EXPECT_NE(b.file("co021_out_vbatch_ZOL.txt").find("\n CENSORED DATA SET              MIN"),
            std::string::npos);
  expect_summaries_from(b, {"co021"}, 2);
}

// A data file that cannot be opened, or one without a single series, ends the batch with its
// message; the earlier data set's blocks are complete and the records after it are not taken.
TEST(BatchE2E, UnusableDataFileEndsTheBatchWithEarlierBlocksIntact) {
  struct Case {
    const char* name;
    const char* content;  // nullptr: no such file
    const char* message;
  };
  const Case cases[] = {{"missing.rwl", nullptr, " WTF! Error opening data file: "},
                        {"empty.rwl", "", " No series were read from data file: "}};
  for (const Case& c : cases) {
    Files files;
    if (c.content) files.emplace_back(c.name, c.content);
    BatchRun b({"co021.rwl", "ca533.rwl"}, std::string("co021.rwl\n") + c.name + "\nca533.rwl\n", files);
    b.answers({{kListPrompt, "list.txt\n"}, {kSameWay, "\n"}, {c.message, "\n"}});
    const auto r = b.s.finish(120);
    ASSERT_EQ(r.status, 1) << r.out;
    const std::string name = c.name;
    EXPECT_TRUE(e2e::has_lines(
        std::string("\n") + c.message + name + std::string(50 - name.size(), ' ') + "\n", r.out))
        << r.out;
    EXPECT_EQ(r.out.find("Normal termination"), std::string::npos) << c.name;
    EXPECT_EQ(r.out.find("Data set number   3"), std::string::npos) << c.name;
    EXPECT_FALSE(e2e::fs::exists(b.dir / "ca533_out_vbatch_ZOL.txt")) << c.name;
    expect_summaries_from(b, {"co021"}, 4);
  }
}

// Gaps in a data set end the batch abnormally after the earlier data sets' blocks.
TEST(BatchE2E, GapsEndTheBatchWithEarlierBlocksIntact) {
  // A ring-width file with one negative value.
  BatchRun b({"co021.rwl", "ca533.rwl"}, "co021.rwl\ngaps.rwl\nca533.rwl\n",
             {{"gaps.rwl",
               "gap000011900   100   120   -13   140   150   160   170   180   190   200\n"
               "gap000011910   110   120   999\n"}});
  b.answers({{kListPrompt, "list.txt\n"}, {kSameWay, "\n"}, {"Abnormal termination", "\n"}});
  const auto r = b.s.finish(120);
  ASSERT_EQ(r.status, 1) << r.out;
  EXPECT_TRUE(e2e::has_lines(" Missing (negative) values encountered:         1\n"
                             " Run the data set through ZEDRAN to fill the gaps and save the data.\n"
                             "\n Abnormal termination of program Morvakent_ batch_ZOL\n",
                             r.out))
      << r.out;
  EXPECT_EQ(r.out.find("Data set number   3"), std::string::npos);
  expect_summaries_from(b, {"co021"}, 4);
  // The data set's title line is in its run log, written at load time before the gap test
  // (the file has no header lines: the decadal reader's placeholders).
  const std::string missing = "1st itrdb line missing";
  EXPECT_TRUE(e2e::has_lines("\n DATA TITLE: " + missing + std::string(36, ' ') + missing +
                                 std::string(20, ' ') + "\n",
                             b.file("gaps_out_vbatch_ZOL.txt")))
      << b.file("gaps_out_vbatch_ZOL.txt");
}

}  // namespace

namespace {

const std::string kFatalMean = "fatal error in biwgt: n is zero or negative";
const std::string kLayoutMenu = "Enter a value [0-4], <RET> for [1], or [Q]uit";

// The report line of a data set's size and span on the screen.
std::string series_line(int ns, int ify, int ily, int nyr) {
  using mvk::fmt::I;
  return mvk::fmt::tab(" Total series read in:", 30) + I(ns, 6) + I(ify, 6) + I(ily, 6) + I(nyr, 6) + "\n";
}

// No report of a sanitizer build (an address, leak or undefined-behaviour finding).
void expect_no_sanitizer_report(const std::string& out) {
  EXPECT_EQ(out.find("Sanitizer"), std::string::npos) << out;
  EXPECT_EQ(out.find("runtime error:"), std::string::npos) << out;
}

// The summary files of a batch of sixser.rwl alone, for the byte-for-byte comparisons.
std::vector<std::string> sixser_alone() {
  BatchRun b({"fixtures/sixser.rwl"}, "sixser.rwl\n");
  b.answers({{kListPrompt, "list.txt\n"}, {kSameWay, "\n"}, {kNormalEnd, "\n"}});
  b.s.finish(60);
  std::vector<std::string> files;
  for (const char* f : kSummaries) files.push_back(b.file(f));
  return files;
}

// A data set spanning more years than the batch holds, after another data set: the reader
// refuses its seventh series (9156 years with it), and the data set goes on with the six
// series before it and their own span, the reader's lines repeated in its run log. The six
// series of sixser_long.rwl are those of sixser.rwl, so its blocks are sixser.rwl's (the same
// title lines and chronology id); the six of sixgap_long.rwl leave 1106-1199 without any
// series, so its run stops at its first robust mean, and the summary files hold the first
// data set's blocks alone, complete.
TEST(BatchE2E, DataSetBeyondTheYearsHeldGoesOnWithTheSeriesKept) {
  struct Case {
    const char* file;
    std::string refusal, report;
    bool completes;
  };
  const Case cases[] = {
      {"sixser_long.rwl", " ERROR: with series SIX007 (number 7) the data set spans 9156 years (-8050 to 1105),\n",
       series_line(6, 1000, 1105, 106), true},
      {"sixgap_long.rwl", " ERROR: with series SIX007 (number 7) the data set spans 9356 years (-8050 to 1305),\n",
       series_line(6, 1000, 1305, 306), false},
  };
  const std::vector<std::string> alone = sixser_alone();
  ASSERT_FALSE(alone[0].empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    BatchRun b({"fixtures/sixser.rwl", std::string("fixtures/") + c.file},
               std::string("sixser.rwl\n") + c.file + "\n");
    b.answers({{kListPrompt, "list.txt\n"}, {kSameWay, "\n"}});
    if (c.completes)
      b.answers({{kSameWay, "\n"}, {kNormalEnd, "\n"}});
    else
      b.answers({{kFatalMean, "\n"}});
    const auto r = b.s.finish(60);
    expect_no_sanitizer_report(r.out);

    const std::string refusal =
        "\n" + c.refusal + "        more than the 6000 years this program holds.\n";
    const std::string s2 = data_set_screen(r.out, 2);
    EXPECT_TRUE(e2e::has_lines(refusal, s2)) << s2;
    EXPECT_TRUE(e2e::has_lines(c.report, s2)) << s2;
    const std::string base = std::string(c.file).substr(0, std::string(c.file).find('.'));
    const std::string log = b.file(base + "_out_vbatch_ZOL.txt");
    const std::string title = "SIX    1 Six series test site" + std::string(42, ' ') + "ABCD";
    EXPECT_TRUE(e2e::has_lines("\n DATA TITLE: " + mvk::fmt::A(title, 100) + "\n" + refusal, log)) << log;

    for (std::size_t k = 0; k < 4; ++k) {
      const std::string expected = c.completes ? alone[k] + alone[k] : alone[k];
      EXPECT_EQ(b.file(kSummaries[k]), expected) << kSummaries[k];
    }
    EXPECT_EQ(r.out.find(kFatalMean) == std::string::npos, c.completes) << r.out;
    EXPECT_EQ(r.out.find(kNormalEnd) != std::string::npos, c.completes) << r.out;
    // The stop names the first year without any series and how many there are, and the batch
    // ends with a failure status.
    if (!c.completes) {
      EXPECT_TRUE(e2e::has_lines(" No series in year 1106; years without any series: 94\n", r.out)) << r.out;
    }
    EXPECT_EQ(r.status, c.completes ? 0 : 1);
  }
}

// Layouts without title lines after a decadal data set: their title lines are blank in the run
// log, the chronology file and the summary blocks, not the decadal set's.
TEST(BatchE2E, LayoutsWithoutTitleLinesHaveBlankTitles) {
  struct Case {
    const char* file;
    std::vector<std::pair<std::string, std::string>> layout;  // the menu and the layout's questions
  };
  const Case cases[] = {
      {"single.txt", {{kLayoutMenu, "3\n"}, {"enter a zer[0] for none", "2\n"}}},
      {"multi.txt",
       {{kLayoutMenu, "4\n"},
        {"enter a zer[0] for none", "1\n"},
        {"[Program assumes Col_1 contains the X values] : ", "4\n"},
        {"if ******* enter *] : ", "-9.9\n"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    BatchRun b({"fixtures/sixser.rwl", std::string("fixtures/") + c.file},
               std::string("sixser.rwl\n") + c.file + "\n");
    b.answers({{kListPrompt, "list.txt\n"}, {kSameWay, "\n"}});
    b.answers(c.layout);
    b.answers({{kSameWay, "\n"}, {kNormalEnd, "\n"}});
    const auto r = b.s.finish(60);
    ASSERT_NE(r.out.find(kNormalEnd), std::string::npos) << r.out;
    const std::string base = std::string(c.file).substr(0, std::string(c.file).find('.'));
    const std::string blank(100, ' ');
    EXPECT_TRUE(e2e::has_lines("\n DATA TITLE: " + blank + "\n", b.file(base + "_out_vbatch_ZOL.txt")));
    // Every block of the data set's chronology file, and the same blocks after sixser.rwl's in
    // the summary files: title line 1 blank, lines 2 and 3 blank but for the tag.
    const auto own = blocks(b.file(base + "_crns_tuc.txt"));
    ASSERT_FALSE(own.empty());
    for (const std::string& block : own) {
      const auto lines = e2e::split_lines(block);
      ASSERT_GE(lines.size(), 3u);
      EXPECT_EQ(lines[0], blank);
      for (int k = 1; k <= 2; ++k) {
        EXPECT_EQ(lines[k].substr(0, 82), blank.substr(0, 82)) << lines[k];
        EXPECT_EQ(lines[k].substr(88), blank.substr(88)) << lines[k];
      }
    }
    expect_summaries_from(b, {"sixser", base}, own.size());
  }
}

// A list record's name is at most 50 characters, counted from its first character that is no
// blank or TAB: text after them does not stop the data set, whether the name fills the 50
// characters or not.
TEST(BatchE2E, ListRecordNameIsItsFirstFiftyCharacters) {
  const std::string full = "sixser" + std::string(40, 'x') + ".rwl";  // 50 characters
  struct Case {
    std::string name, record;
  };
  const Case cases[] = {
      {"sixser.rwl", mvk::fmt::A("sixser.rwl", 50) + "  site notes after the name field"},
      {full, full + "-more"},
      {full, "\t  \t" + full + "-more"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    BatchRun b({}, c.record + "\n", {{c.name, e2e::read_file(e2e::data_path("fixtures/sixser.rwl"))}});
    b.answers({{kListPrompt, "list.txt\n"}, {kSameWay, "\n"}, {kNormalEnd, "\n"}});
    const auto r = b.s.finish(60);
    EXPECT_TRUE(e2e::has_lines(" Data set number   1 being processed: " + mvk::fmt::A(c.name, 50), r.out))
        << r.out;
    EXPECT_EQ(r.out.find("WTF!"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(kNormalEnd), std::string::npos) << r.out;
    const std::string base = c.name.substr(0, c.name.find('.'));
    EXPECT_TRUE(e2e::fs::exists(b.dir / (base + "_crns_tuc.txt"))) << base;
  }
}

// A data set that takes over an RCS curve fit chosen again in the RCS submenu (code 4, linear
// regression by biological age, after a redo) is detrended by RCS as well: the regional-curve
// questions, its regional-curve file, and the same regional curve as the first data set's
// last run (the same series).
TEST(BatchE2E, TakenOverRcsRedoStaysRcs) {
  BatchRun b({"fixtures/sixser.rwl"}, "sixser.rwl\nsecond.rwl\n",
             {{"second.rwl", e2e::read_file(e2e::data_path("fixtures/sixser.rwl"))}});
  b.answers({{kListPrompt, "list.txt\n"},
             {kGeneralMenu, "-2\n"},
             {kRcsQuestion, "t\n"},
             {"enter  option  (x to start over)  ==> ", "4\n"},
             {kRcsQuestion, "\n"},
             {kSameWay, "y\n"},
             {kRcsQuestion, "\n"},
             {kSameWay, "\n"},
             {kNormalEnd, "\n"}});
  const auto r = b.s.finish(60);
  ASSERT_NE(r.out.find(kNormalEnd), std::string::npos) << r.out;
  const std::string s1 = data_set_screen(r.out, 1), s2 = data_set_screen(r.out, 2);
  EXPECT_NE(s1.find(" Same signal free curve fit option used next:     4\n"), std::string::npos) << s1;
  EXPECT_EQ(s2.find(kGeneralMenu), std::string::npos);
  EXPECT_NE(s2.find(kRcsQuestion), std::string::npos) << s2;
  ASSERT_TRUE(e2e::fs::exists(b.dir / "second_RCScurves.txt"));
  EXPECT_EQ(b.file("second_RCScurves.txt"), b.file("sixser_RCScurves.txt"));
}

}  // namespace

namespace {

// The box line that opens a data set, on the screen and in its run log.
std::string box_line(int k, const std::string& name) {
  return " Data set number " + mvk::fmt::I(k, 3) + " being processed: " + mvk::fmt::A(name, 50) + "\n";
}

// List files written every way a list can be: records end at LF, CR LF or a lone CR, in any
// mix, the last one with or without its end; records of blanks and TABs only are passed over;
// a name is found by skipping the record's leading blanks and TABs, taking up to 50 characters
// (a TAB is one) and removing the trailing blanks and TABs, for the file opened and for every
// file named after it; a record with text is never passed over, a long name is cut to 50. A
// later data set of the same base name replaces the earlier one's files; a record whose file
// cannot be opened replaces no finished data set's run log.
TEST(BatchE2E, ListRecordsEndAtEveryLineEndAndLoseTheirBlanks) {
  struct Case {
    const char* what;
    std::string list;
    std::vector<std::string> names;  // the data sets processed, in order
    std::string failing;             // a last record whose data file cannot be opened
  };
  const std::vector<std::string> two = {"sixser.rwl", "second.rwl"};
  const std::string tabs6 = std::string(6, '\t'), tabs7 = std::string(7, '\t');
  const std::string longer = "missing" + std::string(50, 'x') + ".rwl";  // 61 characters
  const Case cases[] = {
      {"LF", "sixser.rwl\nsecond.rwl\n", two, ""},
      {"CR LF", "sixser.rwl\r\nsecond.rwl\r\n", two, ""},
      {"CR alone", "sixser.rwl\rsecond.rwl\r", two, ""},
      {"mixed, CR CR LF, last record without its end", "sixser.rwl\r\r\nsecond.rwl", two, ""},
      {"blank records, blanks and a TAB", "\n   \r\t\r\n sixser.rwl\n\n\tsecond.rwl   \n  \n", two, ""},
      {"the same name with leading blanks", "sixser.rwl\n   sixser.rwl\n", {"sixser.rwl", "sixser.rwl"}, ""},
      {"a name that cannot be opened, with blanks", "sixser.rwl\r  missing.rwl \r", {"sixser.rwl"},
       "missing.rwl"},
      {"TABs before and after the names", tabs6 + "sixser.rwl\n \t \tsecond.rwl\t \t\n", two, ""},
      {"names after 50 blanks and after 7 TABs", std::string(50, ' ') + "sixser.rwl\r\n" + tabs7 + "second.rwl\n",
       two, ""},
      {"blanks and TABs only, beyond 50 columns", std::string(60, ' ') + "\n" + tabs7 + " \t\rsixser.rwl",
       {"sixser.rwl"}, ""},
      {"a name over 50 characters after blanks and TABs", "sixser.rwl\n \t" + longer + "\n", {"sixser.rwl"},
       longer.substr(0, 50)},
      {"a TAB inside a record is one character of the name, shown as \"?\"",
       "sixser.rwl\nnothere.rwl\tsite notes\n", {"sixser.rwl"}, "nothere.rwl\tsite notes"},
  };
  // A name as the screen and the run log show it: a TAB, a control character, as "?".
  const auto shown = [](std::string name) {
    std::replace(name.begin(), name.end(), '\t', '?');
    return name;
  };
  const std::string sixser = e2e::read_file(e2e::data_path("fixtures/sixser.rwl"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BatchRun b({}, c.list, {{"sixser.rwl", sixser}, {"second.rwl", sixser}});
    std::vector<std::pair<std::string, std::string>> script = {{kListPrompt, "list.txt\n"}};
    for (std::size_t k = 0; k < c.names.size(); ++k) script.emplace_back(kSameWay, "\n");
    const std::string wtf = " WTF! Error opening data file: " + mvk::fmt::A(shown(c.failing), 50) + "\n";
    script.emplace_back(c.failing.empty() ? kNormalEnd : wtf, "\n");
    b.answers(script);
    const auto r = b.s.finish(60);
    EXPECT_EQ(r.status, c.failing.empty() ? 0 : 1) << r.out;

    // The boxes name the data sets in list order, blanks removed, and no more.
    const int sets = static_cast<int>(c.names.size()) + (c.failing.empty() ? 0 : 1);
    for (int k = 1; k <= sets; ++k) {
      const std::string& name = k <= static_cast<int>(c.names.size()) ? c.names[k - 1] : c.failing;
      EXPECT_TRUE(e2e::has_lines(box_line(k, shown(name)), r.out)) << k << "\n" << r.out;
    }
    EXPECT_EQ(r.out.find(" Data set number " + mvk::fmt::I(sets + 1, 3)), std::string::npos);
    EXPECT_EQ(r.out.find("WTF!") != std::string::npos, !c.failing.empty()) << r.out;

    // Every processed data set's run log is that of the last data set of its base name, whole;
    // the failing record's is its own, the eight lines up to its box, then why it stopped.
    std::map<std::string, int> last;  // base name: the last data set of that name
    for (int k = 1; k <= static_cast<int>(c.names.size()); ++k)
      last[c.names[k - 1].substr(0, c.names[k - 1].find('.'))] = k;
    for (const auto& [base, k] : last) {
      const std::string log = b.file(base + "_out_vbatch_ZOL.txt");
      EXPECT_TRUE(e2e::has_lines(box_line(k, c.names[k - 1]), log)) << log;
      EXPECT_NE(log.find("\n DATA TITLE: SIX    1 Six series test site"), std::string::npos) << log;
      EXPECT_NE(log.find("\n FINAL ITERATION WITH CONVERGENCE"), std::string::npos) << log;
      EXPECT_TRUE(e2e::fs::exists(b.dir / (base + "_crns_tuc.txt"))) << base;
    }
    if (!c.failing.empty()) {
      const std::string base = c.failing.substr(0, c.failing.find('.'));
      const std::string log = b.file(base + "_out_vbatch_ZOL.txt");
      EXPECT_EQ(e2e::split_lines(log).size(), 12u) << log;
      EXPECT_TRUE(log.ends_with("\n" + wtf + "\n Abnormal termination of program Morvakent_ batch_ZOL\n")) << log;
    }
  }
}

}  // namespace
