// Morvakent_2019 end to end through the signal-free iterations and the final phases, typed as
// a new user would, on the fixture whose iterations rise after the sixth: one convergence table
// per engine call in the run log, read column by column, each ended by its stop rule (the rise
// warning before a restart, the closing line at the end), the run loop's constants, and the
// signal-free, RBAR, spectrum and chronology files of the finished run.
#include <gtest/gtest.h>

#include "e2e_harness.hpp"
#include "engine_fixture.hpp"
#include "fmtio.hpp"
#include "signal_free_log.hpp"

namespace {

const std::string kDefaults(5000, '\n');

std::string warning(int k) {
  return " WARNING: CONVERGENCE TESTS ARE NOT MONOTONIC DECREASING, ITER:   " + mvk::fmt::I(k, 3);
}

std::string constant(int restarts) {
  return " CONSTANT ADDED TO ALL MEASUREMENTS TO AID CONVERGENCE(?): " + mvk::fmt::F(0.1 * restarts, 11, 3);
}

TEST(SignalFreeE2E, ARunThatRestartsEndsNormallyWithEveryFile) {
  e2e::TempDir dir;
  e2e::copy_data("fixtures/restart5.rwl", dir.path(), "restart5.rwl");
  const auto r = e2e::run(MVK_EXE_2019, dir.path(), "restart5.rwl\n1\nr\n" + kDefaults, 120);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("\n Normal termination of Morvakent_Version Morvakent_2019 \n"), std::string::npos);
  const std::string log = e2e::read_file(dir / "restart5_out_vMorvakent_2019.txt");

  // One table per call: every call but the last ends with a rise after the sixth iteration.
  const int calls = enginetest::count(log, sflog::kHead1);
  ASSERT_GE(calls, 2) << "the fixture restarts";
  std::size_t from = 0;
  for (int c = 0; c < calls; ++c) {
    SCOPED_TRACE("call " + std::to_string(c + 1));
    EXPECT_TRUE(e2e::has_lines(constant(c), log));
    const std::vector<sflog::IterLine> it = sflog::iteration_lines(log, &from);
    ASSERT_FALSE(it.empty());
    sflog::expect_markers(it);
    for (std::size_t j = 0; j < it.size(); ++j) EXPECT_EQ(it[j].k, static_cast<int>(j) + 1);
    const int k = it.back().k;
    const std::vector<std::string> lines = e2e::split_lines(log);
    ASSERT_LT(from + 1, lines.size());
    EXPECT_EQ(lines[from], "");
    if (c + 1 < calls) {
      EXPECT_GE(k, 7);
      // The default option (8) with the convergence tweaks: the weighted median rose.
      EXPECT_GT(it[it.size() - 1].v[3], it[it.size() - 2].v[3]);
      EXPECT_EQ(lines[from + 1], warning(k));
      EXPECT_NE(r.out.find(warning(k)), std::string::npos);
    } else {
      EXPECT_LE(it.back().v[3], 0.0001);
      EXPECT_EQ(lines[from + 1], " FINAL ITERATION WITH CONVERGENCE (<0.0001 CHANGE): " + mvk::fmt::I(k, 2));
      EXPECT_NE(r.out.find(" Final iteration with convergence (<0.0001 change): " + mvk::fmt::I(k, 2)),
                std::string::npos);
    }
  }

  // The files of the finished run: the signal-free series of the last iteration, both RBAR
  // tables (a 51-year window by default), the spectra and the chronologies.
  for (const char* f : {"_SSF_RAW_Data.txt", "_SSF_RAW_Curves.txt", "_SSF_RAW_Ratios.txt"}) {
    const auto s = enginetest::read_series_file((dir / ("restart5" + std::string(f))).string());
    EXPECT_EQ(s.size(), 5u) << f;
  }
  for (const char* f : {"_Std_RBAR.txt", "_Ssf_RBAR.txt", "_spectra.txt", "_crns_col.txt", "_crns_tuc.txt"})
    EXPECT_TRUE(e2e::fs::exists(dir / ("restart5" + std::string(f)))) << f;
  EXPECT_FALSE(e2e::fs::exists(dir / "restart5_RCScurves.txt"));
}

}  // namespace
