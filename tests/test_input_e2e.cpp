// Morvakent_2019 end to end with hostile input: a run interrupted at a prompt, data-file
// names too long or given with a path, a file that exists but cannot be read.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "e2e_harness.hpp"
#include "fmtio.hpp"

namespace {

const std::string kFilePrompt = mvk::fmt::tab(" Enter data file name to process (/ to exit)", 50) + "==> ";

// A run interrupted at a prompt (the terminal closed, or Ctrl-C) leaves the run log as
// complete as a run that ended there by its own answer.
TEST(InterruptedRun, RunLogHoldsEverythingDoneBeforeThePrompt) {
  struct Case {
    const char* what;
    const char* data;
    std::string answers;  // up to the prompt
    std::string prompt;   // what the screen shows last
    int sig;
    std::string stop;       // the answer that ends the run at that prompt
    const char* last_line;  // how the run log's last line by then begins
  };
  const Case cases[] = {
      {"censoring menu, hang-up", "fixtures/rw_mixed.rwl", "data.rwl\n1\nr\n",
       mvk::fmt::tab(" Keep series over a COMMON PERIOD only", 46) + "7   ==> ", SIGHUP, "/\n",
       " SERIES .GE. SEGMENT LENGTH:"},
      {"censoring menu, Ctrl-C", "fixtures/rw_mixed.rwl", "data.rwl\n1\ns\nt\n",
       mvk::fmt::tab(" Keep series over a COMMON PERIOD only", 46) + "7   ==> ", SIGINT, "/\n",
       " SERIES .GE. SEGMENT LENGTH:"},
      {"final wait after the gap test", "wa082.rwl", "data.rwl\n1\n", " Hit RETURN to Quit", SIGHUP, "\n",
       " Abnormal termination of Morvakent_Version Morvakent_2019"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::TempDir ended, cut;
    e2e::copy_data(c.data, ended.path(), "data.rwl");
    e2e::copy_data(c.data, cut.path(), "data.rwl");
    const auto full = e2e::run(MVK_EXE_2019, ended.path(), c.answers + c.stop);
    // The user's own "/" ends with status 0, the gap test's abnormal end with 1.
    ASSERT_EQ(full.status, c.stop == "/\n" ? 0 : 1);
    const std::string expected = e2e::read_file(ended / "data_out_vMorvakent_2019.txt");
    ASSERT_FALSE(e2e::split_lines(expected).empty());
    EXPECT_EQ(e2e::split_lines(expected).back().rfind(c.last_line, 0), 0u);

    e2e::Session s(MVK_EXE_2019, cut.path());
    s.send(c.answers);
    ASSERT_TRUE(s.wait_for(c.prompt));
    s.signal(c.sig);
    const e2e::RunResult r = s.finish();
    EXPECT_EQ(r.signal, c.sig);
    EXPECT_EQ(e2e::read_file(cut / "data_out_vMorvakent_2019.txt"), expected);
  }
}

TEST(DataFileNames, LongerThanTheFieldIsRefusedAndAskedAgain) {
  e2e::TempDir dir;
  // The name cut to 50 characters is an existing file: it must not be opened in its place.
  const std::string fifty(50, 'a');
  e2e::copy_data("fixtures/rw_mixed.rwl", dir.path(), fifty);
  auto r = e2e::run(MVK_EXE_2019, dir.path(), fifty + "b.rwl\n\n/\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(e2e::has_lines(kFilePrompt + "\n The file name is longer than 50 characters.\n"
                                 " Hit return to enter a new file name or / to exit program.\n\n" +
                                 kFilePrompt,
                             r.out));
  EXPECT_EQ(e2e::list_files(dir.path()), std::vector<std::string>{fifty});
}

// "./" and "../" names get the file's own base name: no more "_out_v..." files shared by
// every such data set.
TEST(DataFileNames, PathsNameTheOutputsAfterTheFile) {
  struct Case {
    const char* cwd;    // below the temporary folder
    const char* typed;  // the data file is the folder's site.rwl
  };
  const Case cases[] = {{"", "./site.rwl"}, {"work", "../site.rwl"}, {"work", ".././site.rwl"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    e2e::TempDir dir;
    e2e::copy_data("fixtures/rw_mixed.rwl", dir.path(), "site.rwl");
    std::filesystem::create_directory(dir / "work");
    auto r = e2e::run(MVK_EXE_2019, dir / c.cwd, std::string(c.typed) + "\n1\nr\n/\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(e2e::has_lines(" DATA FILE TO PROCESS: " + mvk::fmt::A(c.typed, 50),
                               e2e::read_file(dir / "site_out_vMorvakent_2019.txt")));
    EXPECT_EQ(e2e::list_files(dir.path()),
              (std::vector<std::string>{"site.rwl", "site_out_vMorvakent_2019.txt", "work"}));
    EXPECT_TRUE(e2e::list_files(dir / "work").empty());
  }
}

// A file that exists but cannot be read is said to be so at the prompt, which asks again;
// before, it "read successfully" with no series.
TEST(DataFileNames, FileThatCannotBeReadIsRefused) {
  e2e::TempDir dir;
  std::vector<std::string> names;
  // Reading the process's own memory at offset 0 fails with an I/O error, even for root.
  if (std::filesystem::exists("/proc/self/mem")) {
    std::filesystem::create_symlink("/proc/self/mem", dir / "mem.rwl");
    names.push_back("mem.rwl");
  }
  // Without read permission (root reads it all the same).
  if (geteuid() != 0) {
    e2e::copy_data("fixtures/rw_mixed.rwl", dir.path(), "locked.rwl");
    chmod((dir / "locked.rwl").c_str(), 0);
    names.push_back("locked.rwl");
  }
  if (names.empty()) GTEST_SKIP() << "no way to make an unreadable file here";
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    auto r = e2e::run(MVK_EXE_2019, dir.path(), name + "\n\n/\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(e2e::has_lines(kFilePrompt + "\n File > " + mvk::fmt::A(name, 25) + " < cannot be read\n\n"
                                   " Hit return to enter a new file name or / exit program.\n\n" +
                                   kFilePrompt,
                               r.out));
    EXPECT_EQ(r.out.find("Input Data Format Menu"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / (name.substr(0, name.find('.')) + "_out_vMorvakent_2019.txt")));
  }
}

}  // namespace
