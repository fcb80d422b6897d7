// Work shared out over threads: every item is done once, by one lane, whatever the number of
// lanes and however many of their threads can be started; an exception thrown by an item
// reaches the caller after every lane has stopped.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "e2e_harness.hpp"
#include "parallel.hpp"
#include "sanitizer_build.hpp"

TEST(ParallelFor, EveryItemOnceOnEveryNumberOfLanes) {
  for (int lanes : {1, 2, 4, 16}) {
    for (int count : {0, 1, 3, 1000}) {
      SCOPED_TRACE(testing::Message() << lanes << " lanes, " << count << " items");
      std::vector<std::atomic<int>> done(static_cast<std::size_t>(count));
      std::atomic<int> bad_lane{0};
      mvk::parallel_for(lanes, count, [&](int i, int lane) {
        if (lane < 0 || lane >= lanes) ++bad_lane;
        ++done[static_cast<std::size_t>(i)];
      });
      EXPECT_EQ(bad_lane.load(), 0);
      for (int i = 0; i < count; ++i) ASSERT_EQ(done[static_cast<std::size_t>(i)].load(), 1) << "item " << i;
    }
  }
}

TEST(ParallelFor, AnItemsExceptionReachesTheCaller) {
  for (int lanes : {1, 4}) {
    std::atomic<int> running{0};
    EXPECT_THROW(mvk::parallel_for(lanes, 500,
                                   [&](int i, int) {
                                     ++running;
                                     if (i == 37) throw std::runtime_error("item 37");
                                     --running;
                                   }),
                 std::runtime_error);
    EXPECT_EQ(running.load(), 1) << "every other item had ended when the exception arrived";
  }
}

namespace {

constexpr std::size_t kStack = std::size_t{64} << 20;  // each thread's stack in the child
constexpr int kAskedLanes = 8;
constexpr int kNotOnce = 100;  // the child's status when an item was not done exactly once
constexpr int kThrew = 101;    // the child's status when parallel_for threw

// The body of a child process: the address space is limited to what is mapped now plus room
// for `stacks` thread stacks and half of one more, then 200 items are shared out over 8 lanes.
// Each item takes a millisecond, so every lane whose thread started takes items. Returns
// kNotOnce when an item was not done exactly once, else the number of lanes that took items
// (0: the limits could not be set).
int lanes_under_limit(int stacks) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0 || pthread_attr_setstacksize(&attr, kStack) != 0 ||
      pthread_setattr_default_np(&attr) != 0)
    return 0;
  std::vector<std::atomic<int>> done(200);
  std::array<std::atomic<bool>, kAskedLanes> used{};
  const std::uint64_t room = e2e::mapped_bytes("self") + static_cast<std::uint64_t>(stacks) * kStack + kStack / 2;
  const rlimit lim{room, room};
  if (setrlimit(RLIMIT_AS, &lim) != 0) return 0;
  mvk::parallel_for(kAskedLanes, static_cast<int>(done.size()), [&](int i, int lane) {
    ++done[static_cast<std::size_t>(i)];
    used[static_cast<std::size_t>(lane)] = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  for (const auto& d : done)
    if (d != 1) return kNotOnce;
  int lanes = 0;
  for (const auto& u : used) lanes += u ? 1 : 0;
  return lanes;
}

}  // namespace

// Threads that cannot be started (no room for their stacks): the work goes on with the lanes
// that did start, none besides the caller's or some, and parallel_for returns normally.
TEST(ParallelForThreadStart, ThreadsThatCannotStartLeaveTheWorkToTheOthers) {
  if (kUnderSanitizer) GTEST_SKIP() << kAddressSpaceSkip;
  struct Case {
    int stacks;  // thread stacks the address space has room for
    int lanes;   // lanes that take items: the caller's and one per thread started
  };
  for (const Case c : {Case{0, 1}, Case{2, 3}}) {
    SCOPED_TRACE(testing::Message() << "room for " << c.stacks << " stacks");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The child never returns into the test program.
      int status = kThrew;
      try {
        status = lanes_under_limit(c.stacks);
      } catch (...) {
      }
      _exit(status);
    }
    int st = 0;
    ASSERT_EQ(waitpid(pid, &st, 0), pid);
    ASSERT_TRUE(WIFEXITED(st)) << "ended by signal " << WTERMSIG(st);
    EXPECT_NE(WEXITSTATUS(st), kNotOnce) << "an item was not done exactly once";
    EXPECT_NE(WEXITSTATUS(st), kThrew) << "parallel_for threw";
    EXPECT_EQ(WEXITSTATUS(st), c.lanes);
  }
}
