// A library that calls exit() while a run is under way: PLplot's time library (configqsas,
// which plinit sets up through c_plconfigtime whatever the device) exits with status 1 when its
// memory runs out. A preloaded library (tests/inject/exiting_configqsas.c) takes its place and
// exits at the first plot of either program, after its message; with MVK_EXIT_ENOMEM, errno is
// ENOMEM at the exit, as after the failed allocation. The run still ends through its ending:
// the result files looked at (a failed one named), the reason on the screen and in the run log,
// the out-of-memory lines when the exit was about memory, the abnormal termination, status 1.
// The programs run without a display, so plots go to PLplot's null device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e_endings.hpp"
#include "e2e_harness.hpp"

namespace {

using e2e::kAbnormal2019;
using e2e::kAbnormalBatch;
using e2e::kLogAbnormal2019;
using e2e::kLogAbnormalBatch;
using e2e::kOutOfMemory;

const std::string kReturns(400, '\n');  // RETURN at every later question and plot menu

const std::string kLibraryEnded = "\n A library the program uses ended it (exit status 1).\n";

// The preloaded libraries, and the sanitizers' check that their runtime comes first among them
// turned off (the exiting configqsas wraps nothing of theirs).
std::vector<std::string> preload(const std::string& libraries) {
  const char* asan = std::getenv("ASAN_OPTIONS");
  return {"LD_PRELOAD=" + libraries,
          "ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0"};
}

TEST(LibraryExitE2E, AnExitDuringARunEndsItThroughItsEnding) {
  enum Fails { kNone, kFull, kClose };  // a result file that fails: none, a link to /dev/full, its close
  struct Case {
    const char* what;
    bool batch;
    bool memory;      // errno is ENOMEM at the exit
    Fails fails;
    const char* file;  // the result file that fails
    const char* file_what;
  };
  const Case cases[] = {
      {"Morvakent_2019", false, false, kNone, nullptr, nullptr},
      {"Morvakent_2019, out of memory", false, true, kNone, nullptr, nullptr},
      {"Morvakent_2019, the run log on a full disk", false, false, kFull, "ca533_out_vMorvakent_2019.txt",
       "Run log file"},
      {"batch", true, false, kNone, nullptr, nullptr},
      {"batch, out of memory, a summary file's close fails", true, true, kClose, "STD_Crns.txt",
       "Summary chronology file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::TempDir dir;
    e2e::copy_data("ca533.rwl", dir.path());
    if (c.batch) e2e::write_file(dir / "list.txt", "ca533.rwl\n");
    if (c.fails == kFull) std::filesystem::create_symlink("/dev/full", dir / c.file);
    std::vector<std::string> env =
        preload(c.fails == kClose ? std::string(MVK_EXITING_CONFIGQSAS) + " " + MVK_FAILING_CLOSE
                                  : std::string(MVK_EXITING_CONFIGQSAS));
    env.push_back("DISPLAY");
    env.push_back(c.memory ? "MVK_EXIT_ENOMEM=1" : "MVK_EXIT_ENOMEM");
    env.push_back(c.fails == kClose ? std::string("MVK_FAIL_CLOSE=") + c.file : "MVK_FAIL_CLOSE");
    const auto r = e2e::run(c.batch ? MVK_EXE_BATCH : MVK_EXE_2019, dir.path(),
                            c.batch ? "list.txt\n" + kReturns : "ca533.rwl\n1\nr\n" + kReturns, 120, 0, env);

    const std::string message =
        c.memory ? "configqsas: out of memory\n" : "configqsas: some problem with broken-down arguments\n";
    const std::string failed =
        c.fails == kNone ? "" : "\n " + std::string(c.file_what) + " could not be written: " + c.file + "\n";
    const std::string reason = kLibraryEnded + (c.memory ? "\n" + kOutOfMemory : "");
    const std::string end = failed + reason + (c.batch ? kAbnormalBatch : kAbnormal2019);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.ends_with(end)) << r.out.substr(r.out.size() - std::min<std::size_t>(r.out.size(), 800));
    // The library's message and the program's output before the exit stay, before the ending.
    const std::size_t at = r.out.find(message);
    EXPECT_NE(at, std::string::npos);
    EXPECT_LT(at, r.out.size() - std::min(r.out.size(), end.size()));
    EXPECT_NE(r.out.find(c.batch ? " Okay, let us begin:" : " OKAY, LET US BEGIN:"), std::string::npos);
    // One ending.
    EXPECT_EQ(r.out.find(kLibraryEnded), r.out.rfind(kLibraryEnded));
    EXPECT_EQ(r.out.find("Hit RETURN to Quit"), r.out.rfind("Hit RETURN to Quit"));
    EXPECT_EQ(r.out.find("Normal termination"), std::string::npos);
    if (c.fails != kFull) {
      const std::string log = e2e::read_file(dir / (c.batch ? "ca533_out_vbatch_ZOL.txt" : "ca533_out_vMorvakent_2019.txt"));
      EXPECT_TRUE(log.ends_with(failed + reason + (c.batch ? kLogAbnormalBatch : kLogAbnormal2019))) << log;
    }
  }
}

}  // namespace
