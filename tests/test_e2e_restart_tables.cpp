// Morvakent_2019 end to end: the running RBAR table of the standard chronology is named by the
// curve-fit option the user chose, in the first call and in every restart call after it. The
// signal-free phase turns option 0 (raw data) into the horizontal mean, which a restart call
// then comes with; its table must still be the raw-data table, and no other appears.
#include <gtest/gtest.h>

#include <algorithm>

#include "e2e_chron_check.hpp"
#include "e2e_harness.hpp"

namespace {

using namespace chroncheck;

struct Case {
  const char* option;  // typed at the curve-fit menu
  const char* table;   // the standard chronology's RBAR table the run leaves
  const char* absent;  // the one it must not leave
};
void PrintTo(const Case& c, std::ostream* os) { *os << "option " << c.option; }

class RestartTables : public ::testing::TestWithParam<Case> {};

TEST_P(RestartTables, EveryCallNamesItsTableAsTheFirstCallDid) {
  const Case& c = GetParam();
  e2e::TempDir dir;
  e2e::copy_data("nm055.rwl", dir.path());
  // Ratios, every series, the option, then a convergence criterion of 0: only a change of
  // exactly 0 converges, and nm055's iterations rise after the sixth, which restarts the run.
  ASSERT_NO_FATAL_FAILURE(run_to_end(
      dir.path(), "nm055.rwl\n1\nr\n\n" + std::string(c.option) + "\n\n\n\n3\n0\n" + kDefaults));
  const std::string log = e2e::read_file(dir / "nm055_out_vMorvakent_2019.txt");
  ASSERT_NE(log.find(" WARNING: CONVERGENCE TESTS ARE NOT MONOTONIC DECREASING"), std::string::npos)
      << "the run must restart";
  const auto files = e2e::list_files(dir.path());
  auto has = [&](const std::string& name) { return std::find(files.begin(), files.end(), name) != files.end(); };
  EXPECT_TRUE(has(std::string("nm055") + c.table));
  EXPECT_FALSE(has(std::string("nm055") + c.absent));
  EXPECT_TRUE(has("nm055_Ssf_RBAR.txt"));
}

INSTANTIATE_TEST_SUITE_P(Options, RestartTables,
                         ::testing::Values(Case{"0", "_Raw_RBAR.txt", "_Std_RBAR.txt"},
                                           Case{"6", "_Std_RBAR.txt", "_Raw_RBAR.txt"}),
                         [](const auto& info) { return std::string("Option") + info.param.option; });

}  // namespace
