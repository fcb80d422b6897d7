// Neither program creates a result file over one of its run's inputs: the data file in hand,
// the batch's list file and the files its records name stay byte for byte, whether a result
// name is the input itself or a link to it, and a name that holds a NUL byte (which the system
// would take only up to the NUL) names no file at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "e2e_endings.hpp"
#include "e2e_harness.hpp"

namespace {

// Plenty of RETURNs after the scripted answers: every later question takes its default.
std::string answers(const std::string& typed) { return typed + std::string(400, '\n'); }

const char* const kSummaries[] = {"STD_Crns.txt", "SSF_Crns.txt", "STDSTB_Crns.txt", "SSFSTB_Crns.txt"};

struct Case {
  const char* what;
  bool batch;
  std::map<std::string, std::string> files;  // name: content ("=data" a copy of cen4.rwl)
  std::map<std::string, std::string> links;  // name: the file it links to
  std::string input;
  int status;
  std::string line;                // the line that ends the run, before its termination
  const char* run_log = nullptr;   // a run log that must end with the line and the termination
  std::vector<std::string> folder; // when not empty: every file the folder holds afterwards
};

TEST(InputFilesE2E, NoResultFileIsCreatedOverAnInput) {
  const std::string nul_name("x\0.rwl", 6);
  const std::vector<std::string> summaries(std::begin(kSummaries), std::end(kSummaries));
  const auto with_summaries = [&](std::vector<std::string> v) {
    v.insert(v.end(), summaries.begin(), summaries.end());
    return v;
  };
  const Case cases[] = {
      {"a typed name with a NUL byte is a name that is not found",
       false, {{"x", "x"}}, {}, answers(nul_name + "\n\n/\n"), 0,
       " File > x?.rwl" + std::string(19, ' ') + " < not found", nullptr, {"x"}},
      {"a list record with a NUL byte is a data file that cannot be opened, and gets no run log",
       true, {{"x", "x"}, {"list.txt", nul_name + "\n"}}, {}, answers("list.txt\n"), 1,
       " WTF! Error opening data file: x?.rwl" + std::string(44, ' '), nullptr,
       with_summaries({"list.txt", "x"})},
      {"the run log's name a link to the data file",
       false, {{"d.rwl", "=data"}}, {{"d_out_vMorvakent_2019.txt", "d.rwl"}}, answers("d.rwl\n1\nr\n"), 1,
       " Run log file not created: d_out_vMorvakent_2019.txt would replace the input file d.rwl", nullptr, {}},
      {"a later result file's name a link to the data file: the run log is told",
       false, {{"d.rwl", "=data"}}, {{"d_crns_col.txt", "d.rwl"}}, answers("d.rwl\n1\nr\n"), 1,
       " Output file not created: d_crns_col.txt would replace the input file d.rwl",
       "d_out_vMorvakent_2019.txt", {}},
      {"a saved plot named as the data file is refused at the prompt, and the run goes on",
       false, {{"d.rwl", "=data"}}, {}, answers("d.rwl\n1\nr\n" + std::string(9, '\n') + "s\nd.rwl\n"), 0,
       "               Plot not saved: d.rwl would replace the input file d.rwl", nullptr, {}},
      {"a saved plot's name with a NUL byte is refused at the prompt, the file before the NUL untouched",
       false, {{"d.rwl", "=data"}, {"x", "x"}}, {},
       answers("d.rwl\n1\nr\n" + std::string(9, '\n') + "s\nx" + std::string(1, '\0') + ".ps\n"), 0,
       "               Plot not saved: x?.ps cannot be opened for writing", nullptr, {}},
      {"the list file named as a summary file",
       true, {{"a.rwl", "=data"}, {"STD_Crns.txt", "a.rwl\n"}}, {}, answers("STD_Crns.txt\n"), 1,
       " Summary chronology file not created: STD_Crns.txt would replace the input file STD_Crns.txt",
       nullptr, {"STD_Crns.txt", "a.rwl"}},
      {"the list file named as its first data set's chronology file",
       true, {{"a.rwl", "=data"}, {"b.rwl", "=data"}, {"a_crns_tuc.txt", "a.rwl\nb.rwl\n"}}, {},
       answers("a_crns_tuc.txt\n"), 1,
       " Output file not created: a_crns_tuc.txt would replace the input file a_crns_tuc.txt",
       "a_out_vbatch_ZOL.txt", {}},
      {"a data file of a later record named as an earlier data set's run log",
       true, {{"a.rwl", "=data"}, {"a_out_vbatch_ZOL.txt", "=data"}, {"list.txt", "a.rwl\na_out_vbatch_ZOL.txt\n"}},
       {}, answers("list.txt\n"), 1,
       " Run log file not created: a_out_vbatch_ZOL.txt would replace the input file a_out_vbatch_ZOL.txt",
       nullptr, with_summaries({"a.rwl", "a_out_vbatch_ZOL.txt", "list.txt"})},
      {"a later record's data file reached through a link from a result name",
       true, {{"a.rwl", "=data"}, {"b.rwl", "=data"}, {"list.txt", "a.rwl\nb.rwl\n"}},
       {{"a_crns_col.txt", "b.rwl"}}, answers("list.txt\n"), 1,
       " Output file not created: a_crns_col.txt would replace the input file b.rwl", "a_out_vbatch_ZOL.txt", {}},
  };
  const std::string data = e2e::read_file(e2e::data_path("cen4.rwl"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::TempDir dir;
    std::map<std::string, std::string> before;
    for (const auto& [name, text] : c.files) {
      before[name] = text == "=data" ? data : text;
      e2e::write_file(dir / name, before[name]);
    }
    for (const auto& [name, target] : c.links) e2e::fs::create_symlink(target, dir / name);
    const auto r = e2e::run(c.batch ? MVK_EXE_BATCH : MVK_EXE_2019, dir.path(), c.input, 120, 0, {"DISPLAY"});
    EXPECT_EQ(r.status, c.status) << r.out;
    // The inputs stay byte for byte, the links links.
    for (const auto& [name, text] : before) EXPECT_EQ(e2e::read_file(dir / name), text) << name;
    for (const auto& [name, target] : c.links) {
      ASSERT_TRUE(e2e::fs::is_symlink(dir / name)) << name;
      EXPECT_EQ(e2e::fs::read_symlink(dir / name), target) << name;
    }
    if (c.status == 0) {
      EXPECT_TRUE(e2e::has_lines(c.line, r.out)) << r.out;
    } else {
      const std::string& abnormal = c.batch ? e2e::kAbnormalBatch : e2e::kAbnormal2019;
      EXPECT_TRUE(r.out.ends_with("\n" + c.line + "\n" + abnormal)) << r.out;
      EXPECT_EQ(r.out.find(" could not be"), std::string::npos) << r.out;
    }
    if (c.run_log != nullptr) {
      const std::string log = e2e::read_file(dir / c.run_log);
      const std::string& tail = c.batch ? e2e::kLogAbnormalBatch : e2e::kLogAbnormal2019;
      EXPECT_TRUE(log.ends_with("\n" + c.line + "\n" + tail)) << log;
    }
    if (!c.folder.empty()) {
      std::vector<std::string> expected = c.folder;
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(e2e::list_files(dir.path()), expected);
    }
  }
}

// The batch's display stays off while a test talks to it (the harness's sessions inherit the
// environment); the display is given back when the test ends.
class NoDisplay {
 public:
  NoDisplay() {
    if (const char* d = std::getenv("DISPLAY")) was_ = d;
    unsetenv("DISPLAY");
  }
  ~NoDisplay() {
    if (was_) setenv("DISPLAY", was_->c_str(), 1);
  }
  NoDisplay(const NoDisplay&) = delete;
  NoDisplay& operator=(const NoDisplay&) = delete;

 private:
  std::optional<std::string> was_;
};

// An input is the file its name names when a result file is created: files changed while the
// batch waits at the first data set's first question are taken as they are then. A record's
// file saved again by rename (as editors save) is still refused under its name; the files of
// removed records are no inputs, even when a result file gets the number a removed one had
// (on a file system that reuses numbers at once, as ext4 does, data set 1's RBAR table gets
// one, and is refused when it is created again over its own first file).
TEST(InputFilesE2E, AnInputIsTheFileItsNameNamesWhenAResultIsCreated) {
  NoDisplay no_display;
  std::vector<std::string> removed;
  for (int i = 1; i <= 30; ++i) removed.push_back((i < 10 ? "c0" : "c") + std::to_string(i) + ".rwl");
  std::string removed_list = "a.rwl\n";
  for (const std::string& name : removed) removed_list += name + "\n";
  struct Case {
    const char* what;
    std::string list;
    std::vector<std::string> replaced;  // saved again by rename while the batch waits
    std::vector<std::string> deleted;   // deleted while the batch waits
    std::string line;                   // the line that ends the run, before its termination
  } cases[] = {
      {"a record's file replaced by rename under its name", "a.rwl\na_crns_col.txt\n", {"a_crns_col.txt"}, {},
       " Output file not created: a_crns_col.txt would replace the input file a_crns_col.txt"},
      {"the files of later records deleted", removed_list, {}, removed,
       " WTF! Error opening data file: c01.rwl" + std::string(43, ' ')},
  };
  const std::string data = e2e::read_file(e2e::data_path("ca533.rwl"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::TempDir dir;
    e2e::write_file(dir / "a.rwl", data);
    e2e::write_file(dir / "list.txt", c.list);
    for (const auto& names : {c.replaced, c.deleted})
      for (const std::string& name : names) e2e::write_file(dir / name, "  " + name + "\n");
    e2e::Session s(MVK_EXE_BATCH, dir.path());
    s.send("list.txt\n");
    ASSERT_TRUE(s.wait_for(" Hit <RET> to continue and signal free your heart away"));
    for (const std::string& name : c.replaced) {
      e2e::write_file(dir / "saved.tmp", e2e::read_file(dir / name));
      e2e::fs::rename(dir / "saved.tmp", dir / name);
    }
    for (const std::string& name : c.deleted) e2e::fs::remove(dir / name);
    s.send(std::string(400, '\n'));
    const e2e::RunResult r = s.finish(120);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(r.out.ends_with("\n" + c.line + "\n" + e2e::kAbnormalBatch)) << r.out;
    EXPECT_EQ(e2e::read_file(dir / "a.rwl"), data);
    for (const std::string& name : c.replaced) EXPECT_EQ(e2e::read_file(dir / name), "  " + name + "\n") << name;
  }
}

}  // namespace
