// Morvakent_2019 end to end on records with few well-replicated years: a spectrum plot with
// fewer than two frequencies (the >10-year plot of a record of 9 to 14 such years has only
// frequency 0) is left out and told once, instead of reaching the plotting library with a
// window of no width; the spectrum file is written in full either way.
#include <gtest/gtest.h>

#include <cstdint>

#include "e2e_chron_check.hpp"
#include "e2e_harness.hpp"
#include "fmtio.hpp"

namespace {

using namespace chroncheck;

// Five series of 40 rings (hundredths, decadal layout) of which all five cover `overlap`
// years (at most 34), 1840 - overlap to 1839: the only years of sample depth 5.
std::string five_series(int overlap) {
  const int starts[5] = {1800, 1802, 1804, 1806, 1840 - overlap};
  std::uint32_t seed = 12345;
  std::string text = "SPC    1 Five series, " + std::to_string(overlap) + " years of depth 5\n";
  for (int k = 0; k < 5; ++k) {
    const std::string id = "SPC0" + std::to_string(k + 1);
    std::string line;
    for (int j = 0; j <= 40; ++j) {
      const int y = starts[k] + j;
      if (line.empty() || y % 10 == 0) {
        if (!line.empty()) text += line + "\n";
        line = mvk::fmt::A(id, 8) + mvk::fmt::I(y, 4);
      }
      seed = seed * 1103515245u + 12345u;
      line += mvk::fmt::I(j == 40 ? 999 : 60 + static_cast<int>((seed >> 16) % 100), 6);
    }
    text += line + "\n";
  }
  return text;
}

struct Case {
  int overlap;    // years of depth 5
  bool left_out;  // the >10-year plot has one frequency
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.overlap << " years"; }

class SpectrumPlots : public ::testing::TestWithParam<Case> {};

TEST_P(SpectrumPlots, APlotOfOneFrequencyIsLeftOutAndTold) {
  const Case& c = GetParam();
  e2e::TempDir dir;
  e2e::write_file(dir / "spc.rwl", five_series(c.overlap));
  const auto r = e2e::run(MVK_EXE_2019, dir.path(), "spc.rwl\n1\nr\n" + kDefaults, 120);
  ASSERT_EQ(r.status, 0) << r.out;
  ASSERT_TRUE(ends_with(r.out, kNormalEnd)) << r.out;
  EXPECT_EQ(r.out.find("plwind"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("PLPLOT WARNING"), std::string::npos);
  const std::string note = "\n Spectrum plots of fewer than two frequencies are left out\n";
  int told = 0;
  for (auto p = r.out.find(note); p != std::string::npos; p = r.out.find(note, p + 1)) ++told;
  EXPECT_EQ(told, c.left_out ? 1 : 0);
  // Every frequency is in the file: a third of the years as lags, and frequency 0.
  const auto lines = e2e::split_lines(e2e::read_file(dir / "spc_spectra.txt"));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], " FREQUENCY   POWER_STD_CRN   POWER_SSF_CRN");
  EXPECT_EQ(static_cast<int>(lines.size()) - 1, c.overlap / 3 + 1);
}

// 9 years is the shortest record with spectra; from 15 years on, 0.1 cycles a year is the
// second frequency of the >10-year plot.
INSTANTIATE_TEST_SUITE_P(WellReplicatedYears, SpectrumPlots,
                         ::testing::Values(Case{9, true}, Case{14, true}, Case{15, false}, Case{30, false}),
                         [](const auto& info) { return std::to_string(info.param.overlap) + "Years"; });

}  // namespace
