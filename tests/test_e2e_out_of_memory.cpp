// Both programs end to end when memory runs out: a run that cannot have the memory of its
// capacities at the start, and one whose data set needs more than is left, end with the
// out-of-memory message and the abnormal termination, status 1, never with the runtime's abort.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "e2e_endings.hpp"
#include "e2e_harness.hpp"
#include "sanitizer_build.hpp"

namespace {

using e2e::kAbnormal2019;
using e2e::kAbnormalBatch;
using e2e::kOutOfMemory;

const std::string kDefaults(400, '\n');

struct Program {
  const char* exe;
  const std::string& abnormal;
  const char* huge_log;  // the run log of huge.rwl
};
const Program kPrograms[] = {{MVK_EXE_2019, kAbnormal2019, "huge_out_vMorvakent_2019.txt"},
                             {MVK_EXE_BATCH, kAbnormalBatch, "huge_out_vbatch_ZOL.txt"}};

// 256 MiB: far more than either program needs to start (about 10 MiB), far less than the
// storage of its capacities (about 1.2 GiB and 0.8 GiB).
constexpr std::uint64_t kSmallAddressSpace = std::uint64_t{256} << 20;

// The capacities are the first thing a run sets up: nothing but the message and the abnormal
// termination is shown, and no file is written.
TEST(OutOfMemoryE2E, CapacitiesBeyondTheAddressSpaceEndTheRunAtOnce) {
  if (kUnderSanitizer) GTEST_SKIP() << kAddressSpaceSkip;
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.exe);
    e2e::TempDir dir;
    const auto r = e2e::run(p.exe, dir.path(), "/\n", 60, kSmallAddressSpace);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(e2e::same_lines("\n" + kOutOfMemory + p.abnormal, r.out));
    EXPECT_TRUE(e2e::list_files(dir.path()).empty());
  }
}

// A data set that needs more memory than is left: a data file of one 64 MiB record, read
// with 16 MiB of address space left beyond what the run has mapped once the data set's run
// log is open. Everything up to the record's reading finds its memory; the record does not,
// and the run ends with the message after the data set's first lines, its run log written.
// The run log ends with the message and the abnormal termination line; on a full disk, the
// ending names it on the screen before the message.
TEST(OutOfMemoryE2E, DataSetBeyondTheMemoryLeftEndsTheRun) {
  if (kUnderSanitizer) GTEST_SKIP() << kAddressSpaceSkip;
  constexpr std::uint64_t kLeft = std::uint64_t{16} << 20;
  const std::string record(std::size_t{64} << 20, '1');
  struct Case {
    const Program& program;
    std::string start;    // answers up to the data set
    std::string reached;  // shown once its run log is open: the limit is set there
    std::string rest;
    bool log_on_full_disk;
  };
  const std::string menu2019 = "Enter a value between [0-4] or [Q]uit";
  const std::string boxBatch = "Hit <RET> to continue and signal free your heart away";
  const Case cases[] = {
      {kPrograms[0], "huge.rwl\n", menu2019, "1\n" + kDefaults, false},
      {kPrograms[1], "list.txt\n", boxBatch, kDefaults, false},
      {kPrograms[0], "huge.rwl\n", menu2019, "1\n" + kDefaults, true},
      {kPrograms[1], "list.txt\n", boxBatch, kDefaults, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program.exe) + (c.log_on_full_disk ? ", run log on a full disk" : ""));
    e2e::TempDir dir;
    e2e::write_file(dir / "huge.rwl", record);
    e2e::write_file(dir / "list.txt", "huge.rwl\n");
    if (c.log_on_full_disk) std::filesystem::create_symlink("/dev/full", dir / c.program.huge_log);
    e2e::Session s(c.program.exe, dir.path());
    s.send(c.start);
    ASSERT_TRUE(s.wait_for(c.reached)) << s.output();
    // Everything before the question is done once the program waits for its answer.
    while (!s.waiting_for_input() && !s.ended()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(s.limit_address_space(kLeft));
    s.send(c.rest);
    const auto r = s.finish(120);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 1);
    const auto at = r.out.find(kOutOfMemory);
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_GT(at, r.out.find(c.reached));
    if (c.log_on_full_disk) {
      const std::string named = " Run log file could not be written: " + std::string(c.program.huge_log) + "\n\n";
      EXPECT_TRUE(e2e::has_lines(named + kOutOfMemory + c.program.abnormal, r.out)) << r.out;
    } else {
      EXPECT_TRUE(e2e::has_lines(kOutOfMemory + c.program.abnormal, r.out)) << r.out;
      const std::string log = e2e::read_file(dir / c.program.huge_log);
      EXPECT_NE(log.find(" THE OFFICIAL SIGNAL FREE PROGRAM OUTPUT FILE"), std::string::npos);
      // The abnormal termination line without the screen's wait.
      const std::string end = c.program.abnormal.substr(0, c.program.abnormal.find("\n\n Hit"));
      EXPECT_TRUE(log.ends_with("\n" + kOutOfMemory + end + "\n")) << log;
    }
  }
}

}  // namespace
