// Whole runs of both programs with their memory allocations failing on purpose: a library
// preloaded into the program (tests/inject/failing_malloc.c) makes either every allocation
// from the k-th on, or the k-th alone, return NULL. Every run must end either through the
// out-of-memory ending (its message, the abnormal termination, status 1) or, where the failed
// allocation was not needed, as the run without a failure does (same output, same files,
// status 0); never on a signal, by the runtime's terminate, or through another ending.
// The programs run without a display, so plots go to PLplot's null device.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e_endings.hpp"
#include "e2e_harness.hpp"
#include "sanitizer_build.hpp"

namespace {

using e2e::kAbnormal2019;
using e2e::kAbnormalBatch;
using e2e::kOutOfMemory;

const std::string kReturns(400, '\n');  // RETURN at every later question and plot menu

struct Scenario {
  const char* exe;
  std::vector<const char*> data;  // data files copied into the run's folder
  const char* list;               // the batch's list file, or null
  std::string input;
  const std::string& abnormal;
};

const Scenario k2019{MVK_EXE_2019, {"ca533.rwl"}, nullptr, "ca533.rwl\n1\nr\n" + kReturns, kAbnormal2019};
const Scenario kBatch{MVK_EXE_BATCH, {"ca533.rwl", "co021.rwl"}, "ca533.rwl\nco021.rwl\n", "list.txt\n" + kReturns,
                      kAbnormalBatch};

struct Run {
  e2e::RunResult result;
  std::map<std::string, std::string> files;  // what the run's folder holds at its end, by name
};

// A run of the scenario in a fresh folder under the preloaded library, with `env` added.
Run run(const Scenario& s, const std::vector<std::string>& env, const std::string& input) {
  e2e::TempDir dir;
  for (const char* name : s.data) e2e::copy_data(name, dir.path(), e2e::fs::path(name).filename());
  if (s.list != nullptr) e2e::write_file(dir / "list.txt", s.list);
  std::vector<std::string> all{"LD_PRELOAD=" MVK_FAILING_MALLOC, "DISPLAY"};
  all.insert(all.end(), env.begin(), env.end());
  Run r;
  r.result = e2e::run(s.exe, dir.path(), input, 60, 0, all);
  for (const std::string& name : e2e::list_files(dir.path())) r.files[name] = e2e::read_file(dir / name);
  return r;
}

// What a run without failures does: its output and files, its number of allocations, and the
// number made before each file it opens.
struct Counted {
  Run clean;
  unsigned long total = 0;
  std::vector<std::pair<unsigned long, std::string>> opens;
};

Counted counted_run(const Scenario& s, const std::string& input) {
  e2e::TempDir counts;
  Counted c;
  c.clean = run(s, {"MVK_ALLOC_COUNT_FILE=" + (counts / "count").string(),
                    "MVK_ALLOC_OPENS_FILE=" + (counts / "opens").string()},
                input);
  c.total = std::stoul(e2e::read_file(counts / "count"));
  std::istringstream opens(e2e::read_file(counts / "opens"));
  unsigned long before = 0;
  std::string name;
  while (opens >> before && std::getline(opens >> std::ws, name)) c.opens.emplace_back(before, name);
  return c;
}

struct Point {
  bool from;          // every allocation from k on fails, else the k-th alone
  unsigned long k;
  std::string where;  // for the message, when the point was chosen for a place in the run
};

enum class Outcome { OutOfMemoryEnding, Normal, Failed };

bool ends_with(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Why the run failed, or empty when it ended as it may.
std::string judge(const Scenario& s, const Run& clean, const Run& r, Outcome& outcome) {
  const e2e::RunResult& res = r.result;
  outcome = Outcome::Failed;
  if (res.signal != 0) return std::string("ended on signal ") + strsignal(res.signal);
  if (res.status == -1) return "killed after the time limit";
  if (res.out.find("terminate called") != std::string::npos) return "terminate called";
  if (res.status == 1 && ends_with(res.out, "\n" + kOutOfMemory + s.abnormal)) {
    outcome = Outcome::OutOfMemoryEnding;
    return "";
  }
  if (res.status == 0 && res.out == clean.result.out && r.files == clean.files) {
    outcome = Outcome::Normal;
    return "";
  }
  if (res.status == 0) return "status 0, but its output or files differ from the run without failures";
  return "status " + std::to_string(res.status) + " without the out-of-memory ending";
}

// The end of the output, and PLplot's first message with how many it wrote: PLplot writes
// unbuffered on standard error, so its messages land before the program's last output.
std::string diagnosis(const std::string& out) {
  std::string d = out.substr(out.size() > 600 ? out.size() - 600 : 0);
  const std::size_t first = out.find("*** PLPLOT");
  if (first == std::string::npos) return d;
  std::size_t end = first;
  for (int line = 0; line < 2 && end != std::string::npos; ++line) end = out.find('\n', end + 1);
  int messages = 0;
  for (std::size_t at = first; at != std::string::npos; at = out.find("*** PLPLOT", at + 1)) ++messages;
  return d + "\n[PLplot, the first of " + std::to_string(messages) + " messages]\n" +
         out.substr(first, end == std::string::npos ? std::string::npos : end - first);
}

// Runs every point (shared out over a few lanes) and checks how each run ended.
void check_points(const Scenario& s, const Counted& c, const std::vector<Point>& points) {
  std::vector<Run> runs(points.size());
  std::atomic<std::size_t> next{0};
  auto lane = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < points.size();) {
      const Point& p = points[i];
      runs[i] = run(s, {(p.from ? "MVK_FAIL_FROM=" : "MVK_FAIL_AT=") + std::to_string(p.k)}, s.input);
    }
  };
  const unsigned lanes = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u);
  std::vector<std::thread> pool;
  for (unsigned i = 0; i < lanes; ++i) pool.emplace_back(lane);
  for (auto& t : pool) t.join();

  std::map<bool, std::map<Outcome, int>> tally;
  std::ostringstream failures;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Point& p = points[i];
    Outcome outcome;
    const std::string why = judge(s, c.clean, runs[i], outcome);
    ++tally[p.from][outcome];
    if (outcome != Outcome::Failed) continue;
    failures << "\n--- " << (p.from ? "every allocation from " : "only allocation ") << p.k << p.where
             << " failing: " << why << "; the output's end:\n"
             << diagnosis(runs[i].result.out) << "\n";
  }
  std::ostringstream summary;
  for (bool from : {true, false}) {
    if (tally[from].empty()) continue;
    summary << (from ? "every allocation from k on" : "allocation k alone") << ": "
            << tally[from][Outcome::OutOfMemoryEnding] << " out-of-memory endings, " << tally[from][Outcome::Normal]
            << " normal, " << tally[from][Outcome::Failed] << " failed; ";
  }
  EXPECT_TRUE(failures.str().empty()) << s.exe << ", " << c.total << " allocations in the run without failures: "
                                      << summary.str() << failures.str();
}

// Points drawn with a fixed seed over the allocations made after start-up (those of a run
// ended at its first question), one in each of n equal parts, per mode.
void check_drawn_points(const Scenario& s, int n) {
  if (kUnderSanitizer) GTEST_SKIP() << "the sanitizers replace the allocator the test fails";
  const unsigned long startup = counted_run(s, "/\n").total;
  const Counted c = counted_run(s, s.input);
  ASSERT_EQ(c.clean.result.status, 0) << c.clean.result.out;
  ASSERT_GT(c.total, startup + static_cast<unsigned long>(n));
  std::mt19937_64 gen(20190802);
  std::vector<Point> points;
  for (bool from : {true, false}) {
    for (int i = 0; i < n; ++i) {
      const unsigned long lo = startup + 1 + (c.total - startup) * i / n;
      const unsigned long hi = startup + (c.total - startup) * (i + 1) / n;
      points.push_back({from, std::uniform_int_distribution<unsigned long>(lo, hi)(gen), ""});
    }
  }
  check_points(s, c, points);
}

// Where a drawn point seldom falls: the allocations that open each file of the run's own (its
// data, list and result files, named without a folder; PLplot's files are not the program's)
// and write its first records: the FILE, the stream's buffer, a record's text. Each name at
// its first two openings (a data file is looked at before it is read).
void check_file_openings(const Scenario& s) {
  if (kUnderSanitizer) GTEST_SKIP() << "the sanitizers replace the allocator the test fails";
  constexpr unsigned long kAfterOpening = 8;
  const Counted c = counted_run(s, s.input);
  ASSERT_EQ(c.clean.result.status, 0) << c.clean.result.out;
  std::map<std::string, int> seen;
  std::map<unsigned long, std::string> where;  // each point named after the latest opening before it
  for (const auto& [before, name] : c.opens) {
    if (name.find('/') != std::string::npos || ++seen[name] > 2) continue;
    for (unsigned long k = before + 1; k <= before + kAfterOpening; ++k)
      where[k] = " (opening " + name + " +" + std::to_string(k - before - 1) + ")";
  }
  ASSERT_FALSE(where.empty());
  std::vector<Point> points;
  for (const auto& [k, w] : where) points.push_back({false, k, w});
  check_points(s, c, points);
}

// An answer longer than a short string holds needs memory of its own: a data-file name of 41
// characters read when none is left for it ends as out of memory, not as the end of the input.
// Each allocation from just before the first question to the input-format menu, failed alone;
// Q there ends the run without a failure.
TEST(AllocationFailureE2E, Morvakent2019AsItReadsALongAnswer) {
  if (kUnderSanitizer) GTEST_SKIP() << "the sanitizers replace the allocator the test fails";
  const Scenario s{MVK_EXE_2019, {"fixtures/a_short_data_set_with_a_long_name.rwl"}, nullptr,
                   "a_short_data_set_with_a_long_name.rwl\nq\n", kAbnormal2019};
  const unsigned long startup = counted_run(s, "/\n").total;
  const Counted c = counted_run(s, s.input);
  ASSERT_EQ(c.clean.result.status, 0) << c.clean.result.out;
  std::vector<Point> points;
  for (unsigned long k = startup - 5; k <= startup + 30; ++k) points.push_back({false, k, " (the answer's reading)"});
  check_points(s, c, points);
}

TEST(AllocationFailureE2E, Morvakent2019AtPointsOverAWholeRun) { check_drawn_points(k2019, 40); }
TEST(AllocationFailureE2E, Morvakent2019AsItOpensEachFile) { check_file_openings(k2019); }
TEST(AllocationFailureE2E, BatchAtPointsOverAWholeRun) { check_drawn_points(kBatch, 30); }
TEST(AllocationFailureE2E, BatchAsItOpensEachFile) { check_file_openings(kBatch); }

}  // namespace
