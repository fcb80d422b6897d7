// Both programs end to end where a run fails: a result file that cannot be written (its name a
// link to /dev/full, a disk that is full, or a close that reports an error), the reason of an
// abnormal ending in the run log, and values beyond the single-precision range in the column
// layouts. A failure names what failed and ends with status 1, never as a normal termination
// with status 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "e2e_endings.hpp"
#include "e2e_harness.hpp"
#include "fmtio.hpp"
#include "sanitizer_build.hpp"

namespace {

using e2e::kAbnormal2019;
using e2e::kAbnormalBatch;
using e2e::kLogAbnormal2019;
using e2e::kLogAbnormalBatch;

const std::string kDefaults(800, '\n');  // RETURN at every later question and plot menu

// The own lines of the endings, printed after the failed files.
const std::string kSlash = "\n Program Terminating\n";  // "/" and Q say so
const std::string kGaps =
    "\n Missing (negative) values encountered:         1\n"
    " Run the data set through ZEDRAN to fill the gaps and save the data.\n";
const std::string kUnreadable =
    "\n Error reading the answer: it is not what the question asks for, or input has ended.\n"
    " Program stopped.\n";
const std::string kFatal =
    "fatal error in biwgt: n is zero or negative\n"
    " No series in year 1106; years without any series: 94\n";
const std::string kWtf = "\n WTF! Error opening data file: " + mvk::fmt::A("nothere.rwl", 50) + "\n";

// Data files copied from the test data (an empty text) or texts written, into dir.
void lay_out(const e2e::TempDir& dir, const std::vector<std::pair<std::string, std::string>>& data) {
  for (const auto& [name, text] : data) {
    if (text.empty())
      e2e::copy_data(name, dir.path(), e2e::fs::path(name).filename());
    else
      e2e::write_file(dir / name, text);
  }
}

// A whole run of ca533 with every default, one of its result files a link to /dev/full: the
// first failed write ends the run with the file's name, on the screen and (unless it is the
// run log that failed) at the end of the run log, before its abnormal termination line.
TEST(WriteFailureE2E, EachResultFileOnAFullDiskEndsTheRunNamingIt) {
  const std::string log = "ca533_out_vMorvakent_2019.txt";
  struct Case {
    const char* file;
    const char* what;  // as the file's creation names it
  } cases[] = {
      {"ca533_STD_RAW_Data.txt", "Series file"},  // written series by series in the first pass
      {"ca533_Std_RBAR.txt", "RBAR table"},
      {"ca533_SSF_RAW_Ratios.txt", "Series file"},
      {"ca533_crns_col.txt", "Output file"},
      {"ca533_crns_tuc.txt", "Output file"},
      {"ca533_spectra.txt", "Output file"},
      {"ca533_out_vMorvakent_2019.txt", "Run log file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    e2e::TempDir dir;
    e2e::copy_data("ca533.rwl", dir.path());
    std::filesystem::create_symlink("/dev/full", dir / c.file);
    const auto r = e2e::run(MVK_EXE_2019, dir.path(), "ca533.rwl\n1\nr\n" + kDefaults);
    EXPECT_EQ(r.status, 1);
    const std::string line = std::string(" ") + c.what + " could not be written: " + c.file;
    // On its own line (after a blank one, or after a plot menu's prompt that it ends).
    EXPECT_TRUE(e2e::has_lines(line + "\n" + kAbnormal2019, r.out)) << r.out.substr(r.out.size() - 400);
    EXPECT_EQ(r.out.find("Normal termination"), std::string::npos);
    if (c.file != log) {
      const std::string text = e2e::read_file(dir / log);
      EXPECT_TRUE(text.ends_with("\n" + line + "\n" + kLogAbnormal2019)) << text;
    }
  }
}

// The run log on a full disk: its writes fail when it is written out before a question, and the
// look at it after each engine call ends the run there, although every later question has its
// answer. The folder holds the files of that first engine call (the first pass's and the
// signal-free series files, the standard RBAR table) and none of the later stages'.
TEST(WriteFailureE2E, AFailedRunLogEndsTheRunAfterTheEngineCall) {
  const std::string log = "ca533_out_vMorvakent_2019.txt";
  e2e::TempDir dir;
  e2e::copy_data("ca533.rwl", dir.path());
  std::filesystem::create_symlink("/dev/full", dir / log);
  const auto r = e2e::run(MVK_EXE_2019, dir.path(), "ca533.rwl\n1\nr\n" + kDefaults);
  EXPECT_EQ(r.status, 1);
  const std::string line = " Run log file could not be written: " + log;
  EXPECT_TRUE(e2e::has_lines(line, r.out)) << r.out;
  EXPECT_EQ(r.out.find(line), r.out.rfind(line));  // named once
  EXPECT_EQ(r.out.find("Normal termination"), std::string::npos);
  const std::vector<std::string> files = {
      "ca533.rwl",                "ca533_SSF_RAW_Curves.txt", "ca533_SSF_RAW_Data.txt",
      "ca533_SSF_RAW_Ratios.txt", "ca533_STD_RAW_Curves.txt", "ca533_STD_RAW_Data.txt",
      "ca533_STD_RAW_Ratios.txt", "ca533_Std_RBAR.txt",       log};
  EXPECT_EQ(e2e::list_files(dir.path()), files);
}

// The batch: a summary file on a full disk ends the batch with its name on the screen and in
// the data set's run log, status 1.
TEST(WriteFailureE2E, BatchSummaryFileOnAFullDiskEndsTheBatch) {
  e2e::TempDir dir;
  e2e::copy_data("co021.rwl", dir.path());
  e2e::write_file(dir / "list.txt", "co021.rwl\n");
  std::filesystem::create_symlink("/dev/full", dir / "SSF_Crns.txt");
  const auto r = e2e::run(MVK_EXE_BATCH, dir.path(), "list.txt\n" + kDefaults);
  EXPECT_EQ(r.status, 1);
  const std::string line = " Summary chronology file could not be written: SSF_Crns.txt";
  EXPECT_TRUE(e2e::has_lines("\n" + line + "\n" + kAbnormalBatch, r.out)) << r.out.substr(r.out.size() - 400);
  EXPECT_EQ(r.out.find("Normal termination"), std::string::npos);
  EXPECT_TRUE(e2e::read_file(dir / "co021_out_vbatch_ZOL.txt").ends_with("\n" + line + "\n" + kLogAbnormalBatch));
}

// The failure ending of a run whose failed file `line` names: status 1; the screen ends with
// the name, the ending's own lines and the abnormal termination, names the file once and
// waits for RETURN once; a run log that can still be written (log, unless empty) ends the same
// way with the abnormal termination line.
void expect_failure_ending(const e2e::RunResult& r, const std::string& line, const std::string& own, bool batch,
                           const e2e::fs::path& log) {
  const std::string end = "\n" + line + "\n" + own + (batch ? kAbnormalBatch : kAbnormal2019);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.ends_with(end)) << r.out.substr(r.out.size() - std::min<std::size_t>(r.out.size(), 600));
  EXPECT_EQ(r.out.find(line), r.out.rfind(line));  // named once
  EXPECT_EQ(r.out.find("Hit RETURN to Quit"), r.out.rfind("Hit RETURN to Quit"));  // one wait
  EXPECT_EQ(r.out.find("Normal termination"), std::string::npos);
  if (!log.empty()) {
    const std::string text = e2e::read_file(log);
    EXPECT_TRUE(text.ends_with("\n" + line + "\n" + own + (batch ? kLogAbnormalBatch : kLogAbnormal2019))) << text;
  }
}

// Every way either program ends, with one result file that cannot be written (a link to
// /dev/full) or cannot be created (a directory of its name): the file named first, then the
// ending's own lines, the abnormal termination and one wait for RETURN, status 1, whatever
// status the ending had without the failure (0 for the user's own stop, 255 for an unreadable
// answer). The run log, when it can be written, names it too, then the ending's own lines and
// the abnormal termination line.
TEST(WriteFailureE2E, EveryEndingOfEitherProgramNamesTheFailedFile) {
  // Read as one value beyond the single-precision range: the reader's error, then the
  // try-again question.
  const std::string refused = "Single column\nA1\n1850\n1.25\n1e39\n0.75\n";
  enum Broken { kFull, kDirectory };
  struct Case {
    const char* ending;
    bool batch;
    std::vector<std::pair<std::string, std::string>> data;  // a data file copied, or a text written
    const char* file;  // the result file that fails
    Broken how;
    const char* what;
    std::string input;
    std::string own;  // the ending's own lines, after the failure's
    const char* log;  // a run log that can be written and must name the failure, if any
    bool input_ends = false;  // the end of the input is what ends the run
  };
  const Case cases[] = {
      {"/ at the index-kind question", false, {{"ca533.rwl", ""}}, "ca533_out_vMorvakent_2019.txt",
       kFull, "Run log file", "ca533.rwl\n1\n/\n", kSlash, nullptr},
      {"Q at the input-format menu", false, {{"ca533.rwl", ""}}, "ca533_out_vMorvakent_2019.txt",
       kFull, "Run log file", "ca533.rwl\nq\n", kSlash, nullptr},
      {"Q at the try-again question", false, {{"data.txt", refused}}, "data_out_vMorvakent_2019.txt",
       kFull, "Run log file", "data.txt\n3\n1\n\n\n\nq\n", kSlash, nullptr},
      // The run log is made again under the same name after a data file that gave no series.
      {"/ at the data-file prompt, the run log made twice", false, {{"ca533.rwl", ""}},
       "ca533_out_vMorvakent_2019.txt", kFull, "Run log file", "ca533.rwl\nx\nca533.rwl\nx\n/\n", "", nullptr},
      {"gaps", false, {{"wa082.rwl", ""}}, "wa082_out_vMorvakent_2019.txt", kFull, "Run log file",
       "wa082.rwl\n1\n\n", kGaps, nullptr},
      {"input ended at a question", false, {{"ca533.rwl", ""}}, "ca533_out_vMorvakent_2019.txt",
       kFull, "Run log file", "ca533.rwl\n1\n", kUnreadable, nullptr, true},
      {"run log not created", false, {{"ca533.rwl", ""}}, "ca533_out_vMorvakent_2019.txt", kDirectory,
       "Run log file", "ca533.rwl\n1\nr\n", "", nullptr},
      {"first-pass series file not created", false, {{"ca533.rwl", ""}}, "ca533_STD_RAW_Data.txt",
       kDirectory, "Series file", "ca533.rwl\n1\nr\n" + kDefaults, "", "ca533_out_vMorvakent_2019.txt"},
      {"chronology file not created at the end", false, {{"ca533.rwl", ""}}, "ca533_crns_col.txt",
       kDirectory, "Output file", "ca533.rwl\n1\nr\n" + kDefaults, "", "ca533_out_vMorvakent_2019.txt"},
      {"batch: / at the index-kind question", true, {{"co021.rwl", ""}, {"list.txt", "co021.rwl\n"}},
       "co021_out_vbatch_ZOL.txt", kFull, "Run log file", "list.txt\n\n\n/\n", kSlash, nullptr},
      {"batch: Q at the input-format menu", true, {{"co021.rwl", ""}, {"list.txt", "co021.rwl\n"}},
       "co021_out_vbatch_ZOL.txt", kFull, "Run log file", "list.txt\n\nq\n", kUnreadable, nullptr},
      {"batch: a data file that does not open", true, {{"list.txt", "nothere.rwl\n"}},
       "nothere_out_vbatch_ZOL.txt", kFull, "Run log file", "list.txt\n\n",
       kWtf, nullptr},
      // The summary file's block is too short to be written out at once: the failure shows
      // when the file is written out at the next question, and is found by the next ending.
      {"batch: gaps in the second data set", true,
       {{"fixtures/short4.rwl", ""}, {"wa082.rwl", ""}, {"list.txt", "short4.rwl\nwa082.rwl\n"}},
       "STD_Crns.txt", kFull, "Summary chronology file", "list.txt\n" + kDefaults, kGaps,
       "wa082_out_vbatch_ZOL.txt"},
      // The last data set's run log is closed after the summary files: it tells why.
      {"batch: normal end", true, {{"fixtures/short4.rwl", ""}, {"list.txt", "short4.rwl\n"}},
       "STD_Crns.txt", kFull, "Summary chronology file", "list.txt\n" + kDefaults, "", "short4_out_vbatch_ZOL.txt"},
      {"batch: summary file not created", true, {{"co021.rwl", ""}, {"list.txt", "co021.rwl\n"}},
       "STD_Crns.txt", kDirectory, "Summary chronology file", "list.txt\n" + kDefaults, "", nullptr},
      {"batch: series file not created", true, {{"fixtures/short4.rwl", ""}, {"list.txt", "short4.rwl\n"}},
       "short4_STD_PTR_Data.txt", kDirectory, "Series file", "list.txt\n" + kDefaults, "",
       "short4_out_vbatch_ZOL.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ending);
    e2e::TempDir dir;
    lay_out(dir, c.data);
    if (c.how == kFull)
      std::filesystem::create_symlink("/dev/full", dir / c.file);
    else
      std::filesystem::create_directory(dir / c.file);
    const std::string line = std::string(" ") + c.what + " could not be " +
                             (c.how == kFull ? "written: " : "created: ") + c.file;
    const std::string end = "\n" + line + "\n" + c.own + (c.batch ? kAbnormalBatch : kAbnormal2019);
    e2e::Session s(c.batch ? MVK_EXE_BATCH : MVK_EXE_2019, dir.path());
    s.send(c.input);
    // Everything is shown before the program waits for RETURN (unless it is the end of the
    // input that ends it).
    if (!c.input_ends) {
      EXPECT_TRUE(s.wait_for(end, 120));
    }
    expect_failure_ending(s.finish(), line, c.own, c.batch, c.log ? dir / c.log : e2e::fs::path());
  }
}

// The id and year columns of a series file's lines after its title line: the layout of its
// series blocks without their values (those of a run cut short by a restart's absence differ).
std::vector<std::string> block_layout(const std::string& text) {
  std::vector<std::string> rows = e2e::split_lines(text);
  if (!rows.empty()) rows.erase(rows.begin());
  for (std::string& r : rows) r = r.substr(0, 12);
  return rows;
}

// A failed write of a series file stops the run at the series block where it failed: the
// other files of the pass hold the blocks of the series before it, each whole, and no more;
// the signal-free iterations never start after a failed first pass.
TEST(WriteFailureE2E, AFailedSeriesBlockStopsTheRunThere) {
  const std::string input = "ca533.rwl\n1\nr\n" + kDefaults;
  e2e::TempDir whole;
  e2e::copy_data("ca533.rwl", whole.path());
  ASSERT_EQ(e2e::run(MVK_EXE_2019, whole.path(), input).status, 0);
  struct Case {
    const char* file;
    const char* others[2];  // written after it, series by series
    bool iterations;        // iterations run before the file is written
  } cases[] = {
      {"ca533_STD_RAW_Data.txt", {"ca533_STD_RAW_Curves.txt", "ca533_STD_RAW_Ratios.txt"}, false},
      {"ca533_SSF_RAW_Data.txt", {"ca533_SSF_RAW_Curves.txt", "ca533_SSF_RAW_Ratios.txt"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    e2e::TempDir dir;
    e2e::copy_data("ca533.rwl", dir.path());
    std::filesystem::create_symlink("/dev/full", dir / c.file);
    const auto r = e2e::run(MVK_EXE_2019, dir.path(), input);
    ASSERT_EQ(r.status, 1);
    for (const char* other : c.others) {
      SCOPED_TRACE(other);
      const auto all = block_layout(e2e::read_file(whole / other));
      const auto cut = block_layout(e2e::read_file(dir / other));
      if (cut.size() >= all.size()) {
        ADD_FAILURE() << "holds every series";
        continue;
      }
      EXPECT_TRUE(std::equal(cut.begin(), cut.end(), all.begin()));
      // It ends where a block ends: the next line of the whole file starts another series.
      if (!cut.empty()) {
        EXPECT_NE(all[cut.size()].substr(0, 8), cut.back().substr(0, 8));
      }
    }
    const std::string log = e2e::read_file(dir / "ca533_out_vMorvakent_2019.txt");
    EXPECT_EQ(log.find("Convergence Criteria") != std::string::npos, c.iterations);
    EXPECT_TRUE(log.ends_with("\n Series file could not be written: " + std::string(c.file) + "\n" + kLogAbnormal2019));
  }
}

// A write error that shows only when a result file is closed (a network file system, a quota):
// the file's fclose reports EIO (a preloaded library, tests/inject/failing_close.c). Every
// ending of either program finds it: the file named first, then the ending's own lines, the
// abnormal termination and one wait for RETURN, status 1, whatever status the ending had
// without it. A failed close of another file than the run log is named in the run log too.
TEST(CloseFailureE2E, EveryEndingFindsAFileWhoseCloseFailed) {
  // The sanitizers' runtime must come first among the preloaded libraries.
  if (kUnderSanitizer) GTEST_SKIP() << "a preloaded library under the sanitizers";
  struct Case {
    const char* ending;
    bool batch;
    std::vector<std::pair<std::string, std::string>> data;  // a data file copied, or a text written
    const char* file;  // the result file whose close fails
    const char* what;
    std::string input;
    std::string own;  // the ending's own lines, after the failure's
    const char* log;  // a run log that stays good and must name the failure, if any
  };
  const Case cases[] = {
      {"normal end", false, {{"ca533.rwl", ""}}, "ca533_out_vMorvakent_2019.txt", "Run log file",
       "ca533.rwl\n1\nr\n" + kDefaults, "", nullptr},
      {"/ at the index-kind question", false, {{"ca533.rwl", ""}}, "ca533_out_vMorvakent_2019.txt",
       "Run log file", "ca533.rwl\n1\n/\n", kSlash, nullptr},
      {"Q at the input-format menu", false, {{"ca533.rwl", ""}}, "ca533_out_vMorvakent_2019.txt",
       "Run log file", "ca533.rwl\nq\n", kSlash, nullptr},
      {"gaps", false, {{"wa082.rwl", ""}}, "wa082_out_vMorvakent_2019.txt", "Run log file",
       "wa082.rwl\n1\n\n", kGaps, nullptr},
      {"input ended at a question", false, {{"ca533.rwl", ""}}, "ca533_out_vMorvakent_2019.txt",
       "Run log file", "ca533.rwl\n1\n", kUnreadable, nullptr},
      {"a library's fatal message", false, {{"fixtures/sixgap.rwl", ""}}, "sixgap_out_vMorvakent_2019.txt",
       "Run log file", "sixgap.rwl\n1\nr\n" + kDefaults, kFatal, nullptr},
      {"a series file closed in the first pass", false, {{"ca533.rwl", ""}}, "ca533_STD_RAW_Data.txt",
       "Series file", "ca533.rwl\n1\nr\n" + kDefaults, "", "ca533_out_vMorvakent_2019.txt"},
      {"the spectrum file closed at the end", false, {{"ca533.rwl", ""}}, "ca533_spectra.txt",
       "Output file", "ca533.rwl\n1\nr\n" + kDefaults, "", "ca533_out_vMorvakent_2019.txt"},
      // A summary file's close at the batch's end: the last data set's run log tells why.
      {"batch: normal end", true, {{"fixtures/short4.rwl", ""}, {"list.txt", "short4.rwl\n"}},
       "STD_Crns.txt", "Summary chronology file", "list.txt\n" + kDefaults, "", "short4_out_vbatch_ZOL.txt"},
      {"batch: normal end of two data sets", true,
       {{"fixtures/short4.rwl", ""}, {"fixtures/sixser.rwl", ""}, {"list.txt", "sixser.rwl\nshort4.rwl\n"}},
       "SSF_Crns.txt", "Summary chronology file", "list.txt\n" + kDefaults, "", "short4_out_vbatch_ZOL.txt"},
      {"batch: / at the index-kind question", true, {{"co021.rwl", ""}, {"list.txt", "co021.rwl\n"}},
       "co021_out_vbatch_ZOL.txt", "Run log file", "list.txt\n\n\n/\n", kSlash, nullptr},
      {"batch: a data file that does not open", true, {{"list.txt", "nothere.rwl\n"}},
       "nothere_out_vbatch_ZOL.txt", "Run log file", "list.txt\n\n",
       kWtf, nullptr},
      {"batch: a data set's run log at its end", true, {{"fixtures/short4.rwl", ""}, {"list.txt", "short4.rwl\n"}},
       "short4_out_vbatch_ZOL.txt", "Run log file", "list.txt\n" + kDefaults, "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ending);
    e2e::TempDir dir;
    lay_out(dir, c.data);
    const auto r = e2e::run(c.batch ? MVK_EXE_BATCH : MVK_EXE_2019, dir.path(), c.input, 120, 0,
                            {std::string("LD_PRELOAD=") + MVK_FAILING_CLOSE, std::string("MVK_FAIL_CLOSE=") + c.file,
                             "DISPLAY"});
    const std::string line = std::string(" ") + c.what + " could not be written: " + c.file;
    expect_failure_ending(r, line, c.own, c.batch, c.log ? dir / c.log : e2e::fs::path());
  }
}


// A plot saved at a plot menu ("s", then a file name) is a result file like the others: PLplot
// writes it through the program's own checked file, so that a write or a close that fails ends
// the run naming it once (" Plot file could not be written: p1.ps"), status 1, the run log
// told. The file that is written is a whole PostScript file: its header rewritten by the
// driver at the end (the bounding box), one page, the driver's last lines. The first plot menu
// of a run of ca533 (after nine RETURNs) is answered with "s" and p1.ps; no display.
TEST(SavedPlotE2E, APlotFileThatFailsEndsTheRunNamingIt) {
  const std::string input = "ca533.rwl\n1\nr\n" + std::string(9, '\n') + "s\np1.ps\n" + kDefaults;
  const std::string log = "ca533_out_vMorvakent_2019.txt";
  const std::string line = " Plot file could not be written: p1.ps";
  enum Fault { kNone, kFull, kCloseFails };
  struct Case {
    const char* name;
    Fault fault;
  } cases[] = {
      {"p1.ps a link to /dev/full", kFull},
      {"the close of p1.ps reports EIO", kCloseFails},
      {"p1.ps written", kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The sanitizers' runtime must come first among the preloaded libraries.
    if (c.fault == kCloseFails && kUnderSanitizer) continue;
    e2e::TempDir dir;
    e2e::copy_data("ca533.rwl", dir.path());
    std::vector<std::string> env = {"DISPLAY"};
    if (c.fault == kFull) std::filesystem::create_symlink("/dev/full", dir / "p1.ps");
    if (c.fault == kCloseFails) {
      env.push_back(std::string("LD_PRELOAD=") + MVK_FAILING_CLOSE);
      env.push_back("MVK_FAIL_CLOSE=p1.ps");
    }
    const auto r = e2e::run(MVK_EXE_2019, dir.path(), input, 120, 0, env);
    // The answers reached the first plot menu and its file name question, once.
    const std::string asked = "Enter plot file name > ";
    ASSERT_NE(r.out.find(asked), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(asked), r.out.rfind(asked));
    if (c.fault != kNone) {
      expect_failure_ending(r, line, "", false, dir / log);
      // The run ended there: the plot menu was not shown again.
      EXPECT_EQ(r.out.find("enter option number > ", r.out.find(asked)), std::string::npos);
      continue;
    }
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(" Normal termination of Morvakent_Version Morvakent_2019 "), std::string::npos);
    EXPECT_EQ(r.out.find("could not be"), std::string::npos);
    const std::string ps = e2e::read_file(dir / "p1.ps");
    const std::vector<std::string> head = e2e::split_lines(ps.substr(0, 400));
    ASSERT_GE(head.size(), 8u) << ps.substr(0, 400);
    EXPECT_EQ(head[0], "%!PS-Adobe-2.0 EPSF-2.0");
    EXPECT_EQ(head[1], "%%BoundingBox: 10 9 542 784");  // as the driver rewrites it at the end
    EXPECT_EQ(head[3], "%%Title: PLplot Graph");
    EXPECT_TRUE(head[4].starts_with("%%Creator: PLplot Version ")) << head[4];
    EXPECT_TRUE(head[5].starts_with("%%CreationDate: ")) << head[5];
    EXPECT_EQ(head[6], "%%Pages: (atend)");
    EXPECT_EQ(head[7], "%%EndComments");
    EXPECT_TRUE(ps.ends_with("\n%%Trailer\n%%Pages: 1\n@end\n%%EOF\n")) << ps.substr(ps.size() - 200);
    // Written once: one header, one end.
    EXPECT_EQ(ps.find("%!PS-Adobe"), ps.rfind("%!PS-Adobe"));
    EXPECT_EQ(ps.find("%%EOF"), ps.rfind("%%EOF"));
    EXPECT_NE(ps.find("(Mean Approx Tree Age) show"), std::string::npos);
  }
}

// A saved plot whose drawing PLplot's exit handler cuts short (a preloaded pllab calls plexit
// while the device is the PostScript one) is a failed result file: the run ends through its
// ending, which drains what PLplot had written into the file before closing it, names the file
// after the plotting library's error, on the screen and in the run log, status 1. The file
// holds the drawing as far as it went: a header, no end.
TEST(SavedPlotE2E, ADrawingThePlottingLibraryCutsShortIsAFailedResult) {
  e2e::TempDir dir;
  e2e::copy_data("ca533.rwl", dir.path());
  const char* asan = std::getenv("ASAN_OPTIONS");
  const auto r = e2e::run(MVK_EXE_2019, dir.path(), "ca533.rwl\n1\nr\n" + std::string(9, '\n') + "s\np1.ps\n" + kDefaults,
                          120, 0,
                          {std::string("LD_PRELOAD=") + MVK_EXITING_PLLAB, "DISPLAY",
                           "ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0"});
  EXPECT_EQ(r.signal, 0);
  expect_failure_ending(r, " Plot file could not be written: p1.ps",
                        "\n Error of the plotting library: pllab: the drawing was cut short\n", false,
                        dir / "ca533_out_vMorvakent_2019.txt");
  const std::string ps = e2e::read_file(dir / "p1.ps");
  EXPECT_TRUE(ps.starts_with("%!PS-Adobe-2.0 EPSF-2.0\n")) << ps.substr(0, 200);
  EXPECT_EQ(ps.find("%%EOF"), std::string::npos);
}

// The run log of an abnormal run says how it ended: the reason lines the screen shows (gaps, a
// data file that cannot be opened, a library's fatal message) and the abnormal termination
// line, so that a batch left unattended leaves the reason behind. A failing batch record with
// the base name of a finished data set replaces that set's run log with one that says why.
TEST(RunLogE2E, AbnormalEndingsSayWhyInTheRunLog) {
  struct Case {
    const char* ending;
    bool batch;
    std::vector<std::pair<std::string, std::string>> data;  // a data file copied, or a text written
    std::string input;
    const char* log;
    std::string reason;
  };
  const Case cases[] = {
      {"gaps", false, {{"wa082.rwl", ""}}, "wa082.rwl\n1\n\n", "wa082_out_vMorvakent_2019.txt", kGaps},
      {"a library's fatal message", false, {{"fixtures/sixgap.rwl", ""}}, "sixgap.rwl\n1\nr\n" + kDefaults,
       "sixgap_out_vMorvakent_2019.txt", kFatal},
      {"batch: gaps", true, {{"wa082.rwl", ""}, {"list.txt", "wa082.rwl\n"}}, "list.txt\n" + kDefaults,
       "wa082_out_vbatch_ZOL.txt", kGaps},
      {"batch: a library's fatal message", true, {{"fixtures/sixgap.rwl", ""}, {"list.txt", "sixgap.rwl\n"}},
       "list.txt\n" + kDefaults, "sixgap_out_vbatch_ZOL.txt", kFatal},
      {"batch: a data file that cannot be opened", true, {{"list.txt", "nothere.rwl\n"}}, "list.txt\n\n",
       "nothere_out_vbatch_ZOL.txt", kWtf},
      // The second record has the first's base name: its run log replaces the finished one.
      {"batch: a failing record replaces a finished run log", true,
       {{"fixtures/short4.rwl", ""}, {"list.txt", "short4.rwl\nshort4.crn\n"}}, "list.txt\n" + kDefaults,
       "short4_out_vbatch_ZOL.txt", "\n WTF! Error opening data file: " + mvk::fmt::A("short4.crn", 50) + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ending);
    e2e::TempDir dir;
    lay_out(dir, c.data);
    const auto r = e2e::run(c.batch ? MVK_EXE_BATCH : MVK_EXE_2019, dir.path(), c.input);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.ends_with(c.reason + (c.batch ? kAbnormalBatch : kAbnormal2019))) << r.out;
    const std::string log = e2e::read_file(dir / c.log);
    EXPECT_TRUE(log.ends_with(c.reason + (c.batch ? kLogAbnormalBatch : kLogAbnormal2019))) << log;
    EXPECT_EQ(log.find(" THE OFFICIAL SIGNAL FREE PROGRAM OUTPUT FILE"),
              log.rfind(" THE OFFICIAL SIGNAL FREE PROGRAM OUTPUT FILE"));  // one data set's
  }
}


// A value beyond the single-precision range in the single-column or the multiple-column layout
// is a reader error that names the series; the user's [Q] then ends the program with status 0.
TEST(SinglePrecisionRangeE2E, ColumnLayoutsRefuseTheValueNamingTheSeries) {
  struct Case {
    const char* what;
    const char* content;
    const char* answers;  // menu choice and the layout's questions
    const char* message;
  } cases[] = {
      {"single column", "Single column\nA1\n1850\n1.25\n1e39\n0.75\n", "3\n1\n",
       " Rd1col: Value beyond the single-precision range: 1e39\n"
       "        Series: A1       Number:     1"},
      {"multiple columns, D exponent", "Year S01 S02\n1941 1.0 1.2\n1942 2.0 1.0D40\n", "4\n0\n3\n-9.9\n",
       "\n ERROR: series S02 (number 2) has a value beyond the single-precision range: 1.0D40"},
      {"multiple columns, above the largest float", "Year S01 S02\n1941 3.5e38 1.2\n", "4\n0\n3\n-9.9\n",
       "\n ERROR: series S01 (number 1) has a value beyond the single-precision range: 3.5e38"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::TempDir dir;
    e2e::write_file(dir / "data.txt", c.content);
    const auto r = e2e::run(MVK_EXE_2019, dir.path(), std::string("data.txt\n") + c.answers + "\n\n\nq\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" Input data not read in successfully"), std::string::npos);
    EXPECT_NE(r.out.find("\n Program Terminating"), std::string::npos);
  }
}

}  // namespace
