#pragma once
// Work shared out over a few threads. Each item is done by exactly one lane, and what an item
// computes must depend on the item alone, so results are the same for every number of lanes.
#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace mvk {

// Below this many values (series x years) a data set's work is not worth sharing out.
inline constexpr long kParallelFrom = 1L << 18;

// Lanes for work over `values` values (series x years): `threads`, or 1 below `from`.
inline int lanes_for(int threads, long values, long from = kParallelFrom) {
  return values >= from ? std::max(threads, 1) : 1;
}

// Threads the machine offers (at least 1).
inline int machine_threads() {
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// Calls f(item, lane) for item = 0..count-1 on up to `lanes` threads (lane 0 is the caller's
// own thread); items are handed out in order as lanes come free. A thread that cannot be
// started (no memory for its stack, or a limit on threads) leaves the work to the lanes that
// did start, the caller's at least. The first exception thrown by any item is rethrown here
// after every lane has stopped; no thread is left running or unjoined on any way out.
template <class F>
void parallel_for(int lanes, int count, F&& f) {
  lanes = std::clamp(lanes, 1, std::max(count, 1));
  if (lanes == 1) {
    for (int i = 0; i < count; ++i) f(i, 0);
    return;
  }
  std::atomic<int> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr error;
  std::mutex error_lock;
  auto lane = [&](int id) {
    try {
      for (int i; !failed.load(std::memory_order_relaxed) && (i = next.fetch_add(1)) < count;) f(i, id);
    } catch (...) {
      std::lock_guard<std::mutex> hold(error_lock);
      if (!error) error = std::current_exception();
      failed = true;
    }
  };
  // Declared after the state the lanes share, so that its threads are joined before that
  // state goes, whichever way this function is left.
  std::vector<std::jthread> pool;
  try {
    pool.reserve(static_cast<std::size_t>(lanes - 1));
    // With the room reserved, a thread that fails to start is not added to the pool.
    for (int id = 1; id < lanes; ++id) pool.emplace_back(lane, id);
  } catch (const std::exception&) {
    // std::system_error from the system, or std::bad_alloc for the thread's own state: fewer
    // lanes than asked, and the work goes on with those started.
  }
  lane(0);
  for (auto& t : pool) t.join();
  if (error) std::rethrow_exception(error);
}

}  // namespace mvk
