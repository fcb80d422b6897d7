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

TEST(SignalFreeE2E, ARunThatRestartsEndsNormallyWithEveryFile) {
  e2e::TempDir dir;
  e2e::copy_data("fixtures/restart5.rwl", dir.path(), "restart5.rwl");
  const auto r = e2e::run(MVK_EXE_2019, dir.path(), "restart5.rwl\n1\nr\n" + kDefaults, 120);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("\n Normal termination of Morvakent_Version Morvakent_2019 \n"), std::string::npos);
  const std::string log = e2e::read_file(dir / "restart5_out_vMorvakent_2019.txt");

  // One table per call: every call but the last ends with a rise after the sixth iteration of
  // the default option's statistic (the weighted median), the last with convergence.
  const auto calls = sflog::expect_calls(log, r.out, 3);
  ASSERT_GE(calls.size(), 2u) << "the fixture restarts";
  for (std::size_t c = 0; c + 1 < calls.size(); ++c) EXPECT_GE(calls[c].back().k, 7);
  EXPECT_LE(calls.back().back().v[3], 0.0001);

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
