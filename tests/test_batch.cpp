// The batch driver in-process with an engine of the test's own, for what the built program
// cannot show on the bundled data: a run that ended after the engine gave up restarting
// (restart count 11) is followed by a repeat with another curve fit that starts afresh.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "batch.hpp"
#include "console_capture.hpp"
#include "e2e_harness.hpp"

namespace {

// The working folder of a test for as long as it lives.
struct Cwd {
  explicit Cwd(const std::filesystem::path& p) : old(std::filesystem::current_path()) {
    std::filesystem::current_path(p);
  }
  ~Cwd() { std::filesystem::current_path(old); }
  std::filesystem::path old;
};

// What each engine call was given.
struct Call {
  int nrestart;
  mvk::REAL addconst;
};

TEST(BatchDriver, RepeatAfterTheEngineGaveUpRestartingStartsAfresh) {
  e2e::TempDir dir;
  e2e::copy_data("co021.rwl", dir.path());
  e2e::write_file(dir / "list.txt", "co021.rwl\n");
  std::vector<Call> calls;
  // Fills the chronologies flat over one series per year (too few for spectra) and ends the
  // first run as after an eleventh rise.
  const mvk::EnginePass engine = [&calls](mvk::EngineIo&, mvk::SeriesData& d, mvk::RunOptions&,
                                          mvk::Protocol& p) {
    calls.push_back({p.nrestart, p.addconst});
    for (int y = 1; y <= d.nyr; ++y) {
      d.crnorig(y, 1) = d.crnsf(y, 1) = 1.0f;
      d.crnorig(y, 2) = d.crnsf(y, 2) = 0.0f;
      d.depth[static_cast<std::size_t>(y - 1)] = 1;
    }
    p.nrestart = calls.size() == 1 ? 11 : 0;
    return mvk::Outcome::Finished;
  };
  // List file, data-set box, input format, ratios, no censoring, horizontal line, mean,
  // no window, criterion; another curve fit: horizontal line, mean, no window, criterion;
  // no further fit, same way, quit.
  const std::string input = "list.txt\n\n\nr\n\n6\n\n0\n\nY\n6\n\n0\n\n\n\n\n";
  Drive r;
  {
    Cwd here(dir.path());
    r = drive(input, [&](mvk::Console& con) { mvk::run_batch(con, mvk::Build::batch_build(), engine); });
  }
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find(" Normal termination of program Morvakent_batch_ZOL"), std::string::npos)
      << r.out;
  ASSERT_EQ(calls.size(), 2u) << r.out;
  EXPECT_EQ(calls[1].nrestart, 0);
  EXPECT_EQ(calls[1].addconst, 0.0f);
  // Both runs open with the first pass's messages.
  std::size_t begins = 0;
  for (auto at = r.out.find(" Okay, let us begin:\n"); at != std::string::npos;
       at = r.out.find(" Okay, let us begin:\n", at + 1))
    ++begins;
  EXPECT_EQ(begins, 2u);
}

}  // namespace
