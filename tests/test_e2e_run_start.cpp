// Failures as a run of either program starts, before its first question: the set-up of libltdl
// (the module loader PLplot loads its drivers with, set up once for the run) and the first
// allocations made in main. Each ends the run through its ending, with status 1 and not on a
// signal or by the runtime's terminate; the run ends before its run log or any result file
// exists, so its output is the ending alone and the folder holds only the run's inputs.
// Preloaded libraries make them fail: tests/inject/failing_ltdl_init.c an allocation inside the
// first lt_dlinit (left unchecked, PLplot crashed later in lt_dlopenext at the first plot),
// tests/inject/failing_malloc.c the allocations counted from the start of main.
// The programs run without a display, so plots go to PLplot's null device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e_endings.hpp"
#include "e2e_harness.hpp"
#include "sanitizer_build.hpp"

namespace {

using e2e::kAbnormal2019;
using e2e::kAbnormalBatch;
using e2e::kOutOfMemory;

const std::string kReturns(400, '\n');  // RETURN at every later question and plot menu

struct Program {
  const char* what;
  const char* exe;
  std::string input;
  const std::string& abnormal;
};

const Program kPrograms[] = {
    {"Morvakent_2019", MVK_EXE_2019, "ca533.rwl\n1\nr\n" + kReturns, kAbnormal2019},
    {"Morvakent_batch", MVK_EXE_BATCH, "list.txt\n" + kReturns, kAbnormalBatch},
};

struct StartRun {
  e2e::RunResult result;
  std::vector<std::string> files;  // what the run's folder holds at its end
};

// A whole run of the program on ca533 (through a list for the batch) under the preloaded
// library and with `env` added; the sanitizers' check that their runtime comes first among the
// preloaded libraries is turned off (the failing lt_dlinit passes every allocation on to theirs).
StartRun run_start(const Program& p, const char* library, std::vector<std::string> env) {
  e2e::TempDir dir;
  e2e::copy_data("ca533.rwl", dir.path());
  e2e::write_file(dir / "list.txt", "ca533.rwl\n");
  const char* asan = std::getenv("ASAN_OPTIONS");
  env.push_back(std::string("LD_PRELOAD=") + library);
  env.push_back("ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0");
  env.push_back("DISPLAY");
  StartRun r;
  r.result = e2e::run(p.exe, dir.path(), p.input, 120, 0, env);
  r.files = e2e::list_files(dir.path());
  std::sort(r.files.begin(), r.files.end());
  return r;
}

const std::vector<std::string> kInputs{"ca533.rwl", "list.txt"};

// The run ended at its start through the ending given by `reason`: the whole output is that
// ending, and no file was made.
void expect_ended_at_start(const Program& p, const StartRun& r, const std::string& reason) {
  EXPECT_EQ(r.result.signal, 0);
  EXPECT_EQ(r.result.status, 1);
  EXPECT_EQ(r.result.out, reason + p.abnormal);
  EXPECT_EQ(r.files, kInputs);
}

const std::string kOutOfMemoryEnding = "\n" + kOutOfMemory;

// libltdl's set-up with one of its allocations failing: the run ends as out of memory when the
// failure is about memory (errno ENOMEM, or libltdl's message "not enough memory" alone), else
// as an error of the plotting library with libltdl's message.
TEST(RunStartE2E, AFailedSetUpOfThePlotModuleLoaderEndsTheRun) {
  struct Case {
    const char* what;
    const char* fail_at;  // the allocation inside lt_dlinit that fails
    bool errno_kept;      // the failed allocation leaves errno alone
    std::string reason;
  };
  const Case cases[] = {
      {"the first allocation, errno ENOMEM (libltdl says: invalid loader)", "1", false, kOutOfMemoryEnding},
      {"the second allocation, only libltdl's message tells", "2", true, kOutOfMemoryEnding},
      {"the first allocation, nothing tells memory", "1", true,
       "\n Error of the plotting library: invalid loader\n"},
  };
  for (const Program& p : kPrograms) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(p.what) + ", " + c.what);
      const StartRun r = run_start(p, MVK_FAILING_LTDL_INIT,
                        {std::string("MVK_LTDL_FAIL_AT=") + c.fail_at,
                         c.errno_kept ? "MVK_LTDL_ERRNO_KEPT=1" : "MVK_LTDL_ERRNO_KEPT"});
      expect_ended_at_start(p, r, c.reason);
    }
  }
}

// Each allocation inside lt_dlinit failing in turn, up to past the last it makes: the run ends as
// out of memory at its start (the failed set-up undone, not left for PLplot to crash on), or,
// where libltdl did not need the allocation, as the run without a failure does.
TEST(RunStartE2E, EachAllocationOfThePlotModuleLoaderSetUpFailingInTurn) {
  constexpr int kPast = 24;  // libltdl 2.4 makes about a dozen
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.what);
    const StartRun clean = run_start(p, MVK_FAILING_LTDL_INIT, {"MVK_LTDL_FAIL_AT=0"});
    ASSERT_EQ(clean.result.status, 0) << clean.result.out;
    int ended = 0;
    for (int k = 1; k <= kPast; ++k) {
      SCOPED_TRACE("allocation " + std::to_string(k));
      const StartRun r = run_start(p, MVK_FAILING_LTDL_INIT, {"MVK_LTDL_FAIL_AT=" + std::to_string(k)});
      if (r.result.status == 0) {
        EXPECT_EQ(r.result.out, clean.result.out);
        EXPECT_EQ(r.files, clean.files);
        continue;
      }
      ++ended;
      expect_ended_at_start(p, r, kOutOfMemoryEnding);
      EXPECT_LT(k, kPast) << "lt_dlinit still allocates here: the range does not reach past it";
    }
    EXPECT_GT(ended, 0);
  }
}

// The first allocation made in main failing, and every allocation from main's start on: the run
// ends as out of memory through its ending, not by std::terminate (status 134).
TEST(RunStartE2E, AllocationsFailingFromTheStartOfMainEndAsOutOfMemory) {
  if (kUnderSanitizer) GTEST_SKIP() << "the sanitizers replace the allocator the test fails";
  const char* const points[] = {"MVK_FAIL_AT=1", "MVK_FAIL_AT=2", "MVK_FAIL_FROM=1"};
  for (const Program& p : kPrograms) {
    for (const char* point : points) {
      SCOPED_TRACE(std::string(p.what) + ", " + point + " counted from main");
      const StartRun r = run_start(p, MVK_FAILING_MALLOC, {"MVK_COUNT_FROM_MAIN=1", point});
      EXPECT_EQ(r.result.out.find("terminate called"), std::string::npos);
      expect_ended_at_start(p, r, kOutOfMemoryEnding);
    }
  }
}

}  // namespace
