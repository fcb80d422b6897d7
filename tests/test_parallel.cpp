// Work shared out over threads: every item is done once, by one lane, whatever the number of
// lanes; an exception thrown by an item reaches the caller after every lane has stopped.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "parallel.hpp"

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
