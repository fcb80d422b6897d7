// Text typed at a prompt or read from a list record as it becomes a file name: a saved plot's
// name is refused at its prompt, with the reason, when it is longer than its field or names a
// file the run reads or is writing, and the run goes on; a list-file name longer than its
// field is refused as the data-file name is; and a name's control bytes never reach the
// terminal or the run log raw (shown as "?"), whatever line echoes the name.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e_endings.hpp"
#include "e2e_harness.hpp"

namespace {

const std::string kReturns(800, '\n');  // RETURN at every later question and plot menu
const std::string kPad15(15, ' ');
const std::string kRunLog = "ca533_out_vMorvakent_2019.txt";

// No escape or bell byte, nor any other control byte but the line end, in the text.
bool no_control_bytes(const std::string& text) {
  return std::none_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && c != '\n') || u == 0x7F;
  });
}

// The first plot menu of a run of ca533 (after nine RETURNs) answered with "s" and a name that
// the prompt refuses: the line that says why, the menu again, and the run goes on to its normal
// end. The file the name would have reached stays as it was, and nothing is created for it.
TEST(PlotNameE2E, ARefusedNameKeepsEveryFileAndTheRun) {
  const std::string name70 = "notes" + std::string(65, 'n');  // 70 bytes
  const std::string name69 = "notes" + std::string(64, 'n');
  struct Case {
    const char* what;
    std::string typed;
    std::string line;
  };
  const Case cases[] = {
      {"70 bytes and .ps: the first 70 name the user's notes", name70 + ".ps",
       kPad15 + "The plot file name is longer than 70 characters."},
      {"69 bytes and a two-byte character", name69 + "\xc3\xa4.ps",
       kPad15 + "The plot file name is longer than 70 characters."},
      {"the run log, open", kRunLog,
       kPad15 + "Plot not saved: " + kRunLog + " would replace the result file " + kRunLog + " the run is writing"},
      {"the data file", "ca533.rwl", kPad15 + "Plot not saved: ca533.rwl would replace the input file ca533.rwl"},
      {"a folder that does not exist", "nodir/p.ps",
       kPad15 + "Plot not saved: nodir/p.ps cannot be opened for writing"},
  };
  const std::string notes = "the user's notes\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::TempDir dir;
    e2e::copy_data("ca533.rwl", dir.path());
    e2e::write_file(dir / name70, notes);
    const std::string data = e2e::read_file(dir / "ca533.rwl");
    const auto r = e2e::run(MVK_EXE_2019, dir.path(), "ca533.rwl\n1\nr\n" + std::string(9, '\n') + "s\n" + c.typed +
                                                          "\n" + kReturns, 120, 0, {"DISPLAY"});
    EXPECT_EQ(r.status, 0) << r.out.substr(r.out.size() - std::min<std::size_t>(r.out.size(), 600));
    EXPECT_TRUE(e2e::has_lines("               Enter plot file name > \n" + c.line, r.out)) << r.out;
    // The menu again, then the rest of the run.
    EXPECT_NE(r.out.find("enter option number > ", r.out.find(c.line)), std::string::npos);
    EXPECT_NE(r.out.find(" Normal termination of Morvakent_Version Morvakent_2019 "), std::string::npos);
    EXPECT_EQ(e2e::read_file(dir / name70), notes);
    EXPECT_EQ(e2e::read_file(dir / "ca533.rwl"), data);
    const std::string log = e2e::read_file(dir / kRunLog);
    EXPECT_TRUE(log.starts_with("\n THE OFFICIAL SIGNAL FREE PROGRAM OUTPUT FILE")) << log.substr(0, 200);
    EXPECT_EQ(log.find("%!PS"), std::string::npos);
    // No plot file: every file of the folder is the data, the notes or a result of the run.
    for (const std::string& f : e2e::list_files(dir.path()))
      EXPECT_TRUE(f == "ca533.rwl" || f == name70 || f.starts_with("ca533_")) << f;
  }
}

// In the batch, the summary files are open for the whole batch: a plot saved under the name of
// one is refused, and the summary file holds the chronologies alone.
TEST(PlotNameE2E, TheBatchsSummaryFilesAreRefused) {
  e2e::TempDir dir;
  e2e::copy_data("fixtures/sixser.rwl", dir.path(), "sixser.rwl");
  e2e::write_file(dir / "list.txt", "sixser.rwl\n");
  e2e::Session s(MVK_EXE_BATCH, dir.path());
  ASSERT_TRUE(s.answer_at("list file name", "list.txt\n"));
  ASSERT_TRUE(s.answer_at("enter option number > ", "s\n"));
  ASSERT_TRUE(s.answer_at("Enter plot file name > ", "STD_Crns.txt\n"));
  s.send(kReturns);
  const auto r = s.finish(120);
  EXPECT_EQ(r.status, 0) << r.out.substr(r.out.size() - std::min<std::size_t>(r.out.size(), 600));
  EXPECT_TRUE(e2e::has_lines(
      kPad15 + "Plot not saved: STD_Crns.txt would replace the result file STD_Crns.txt the run is writing", r.out))
      << r.out;
  const std::string summary = e2e::read_file(dir / "STD_Crns.txt");
  EXPECT_FALSE(summary.empty());
  EXPECT_EQ(summary.find("%!PS"), std::string::npos);
  EXPECT_TRUE(no_control_bytes(summary));
}

// A list-file name longer than its 50-byte field is refused and asked again, even when its
// first 50 bytes name a list that exists: that list is never run.
TEST(ListFileNameE2E, ANameLongerThanItsFieldIsRefused) {
  e2e::TempDir dir;
  const std::string first50 = "list" + std::string(46, 'x');
  e2e::copy_data("fixtures/sixser.rwl", dir.path(), "sixser.rwl");
  e2e::write_file(dir / first50, "sixser.rwl\n");
  const auto r = e2e::run(MVK_EXE_BATCH, dir.path(), first50 + ".txt\n", 60, 0, {"DISPLAY"});
  EXPECT_EQ(r.status, 255) << r.out;
  EXPECT_TRUE(e2e::has_lines(" Signal Free list file name                 ==> \n"
                             " The file name is longer than 50 characters.\n\n"
                             " Signal Free list file name                 ==> ",
                             r.out))
      << r.out;
  EXPECT_EQ(r.out.find("list file opened"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Data set number"), std::string::npos) << r.out;
  EXPECT_EQ(e2e::list_files(dir.path()), (std::vector<std::string>{first50, "sixser.rwl"}));
}

// Names with control bytes (an escape sequence that would set the terminal's title, a bell)
// from a list record, a list-file answer or a typed data-file name: every line that echoes
// them shows "?" for each control byte, on the screen and in the run log; the files are
// opened and named by the names themselves.
TEST(ControlBytesE2E, NamesAreShownWithoutTheirControlBytes) {
  const std::string esc = "\033]0;title\007";
  const std::string shown = "?]0;title?";
  struct Case {
    const char* what;
    bool batch;
    std::string data;   // the data file's name ("" none)
    std::string list;   // the list file's name and its records
    std::string records;
    std::string input;
    std::vector<std::string> lines;  // shown on the screen
    std::string log;    // the run log, which must hold the lines marked for it
    std::vector<std::string> log_lines;
    int status;
  };
  const Case cases[] = {
      {"a list record naming no file", true, "", "list.txt", esc + "nofile.rwl\n", "list.txt\n",
       {" Data set number   1 being processed: " + shown + "nofile.rwl" + std::string(30, ' '),
        " WTF! Error opening data file: " + shown + "nofile.rwl" + std::string(30, ' ')},
       esc + "nofile_out_vbatch_ZOL.txt",
       {" Data set number   1 being processed: " + shown + "nofile.rwl" + std::string(30, ' '),
        " WTF! Error opening data file: " + shown + "nofile.rwl" + std::string(30, ' ')},
       1},
      {"a list record naming a data file, a list-file name with a bell", true, "s" + esc + ".rwl",
       "l\007.txt", "s" + esc + ".rwl\n", "l\007.txt\n",
       {" Signal Free list file opened: l?.txt" + std::string(44, ' '),
        " Data set number   1 being processed: s" + shown + ".rwl" + std::string(35, ' ')},
       "s" + esc + "_out_vbatch_ZOL.txt",
       {" Data set number   1 being processed: s" + shown + ".rwl" + std::string(35, ' ')}, 0},
      {"a typed data-file name", false, "s" + esc + ".rwl", "", "", "s" + esc + ".rwl\n1\nr\n",
       {}, "s" + esc + "_out_vMorvakent_2019.txt",
       {" DATA FILE TO PROCESS: s" + shown + ".rwl" + std::string(35, ' ')}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::TempDir dir;
    if (!c.data.empty()) e2e::copy_data("fixtures/sixser.rwl", dir.path(), c.data);
    if (!c.list.empty()) e2e::write_file(dir / c.list, c.records);
    const auto r = e2e::run(c.batch ? MVK_EXE_BATCH : MVK_EXE_2019, dir.path(), c.input + kReturns, 120, 0,
                            {"DISPLAY"});
    EXPECT_EQ(r.status, c.status) << r.out;
    EXPECT_TRUE(no_control_bytes(r.out)) << r.out;
    for (const std::string& line : c.lines) EXPECT_TRUE(e2e::has_lines(line, r.out)) << line << "\n" << r.out;
    const std::string log = e2e::read_file(dir / c.log);
    EXPECT_TRUE(no_control_bytes(log)) << log;
    for (const std::string& line : c.log_lines) EXPECT_TRUE(e2e::has_lines(line, log)) << line << "\n" << log;
  }
}

}  // namespace
