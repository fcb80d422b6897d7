#pragma once
// The signal-free convergence table of a run log, read column by column, and the rule of its
// markers; shared by the in-process and the end-to-end tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e_harness.hpp"

namespace sflog {

// One convergence line of the run log, read column by column.
struct IterLine {
  int k = 0;
  double v[4] = {};
  char mark[4] = {};
};
inline const char* const kHead1 = "| -------- SIGNAL FREE CONVERGENCE STATISTICS ------- |";
inline const char* const kHead2 = "UW MN ABSD     UW MD ABSD     WT MN ABSD     WT MD ABSD";

// The table that follows the first head found at or after line `from` (the run log of a run
// with restarts holds one table per call); from is moved past it.
inline std::vector<IterLine> iteration_lines(const std::string& log, std::size_t* from = nullptr) {
  const std::vector<std::string> lines = e2e::split_lines(log);
  std::vector<IterLine> out;
  std::size_t i = from ? *from : 0;
  while (i < lines.size() && lines[i] != std::string(36, ' ') + kHead1) ++i;
  EXPECT_LT(i + 1, lines.size()) << "no table head";
  if (i + 1 >= lines.size()) return out;
  EXPECT_TRUE(i > 0 && lines[i - 1].empty());
  EXPECT_EQ(lines[i + 1], std::string(36, ' ') + kHead2);
  // Number fields: UW MN in columns 34-46, the others in 14 columns each; a marker follows.
  const int start[4] = {34, 48, 63, 78};
  const int width[4] = {13, 14, 14, 14};
  for (i += 2; i < lines.size() && lines[i].rfind(" Iter ", 0) == 0; ++i) {
    const std::string& l = lines[i];
    EXPECT_EQ(l.size(), 92u) << l;
    EXPECT_EQ(l.substr(9, 24), "  Convergence Criteria: ") << l;
    IterLine r;
    r.k = std::stoi(l.substr(6, 3));
    for (int m = 0; m < 4; ++m) {
      const std::string f = l.substr(static_cast<std::size_t>(start[m] - 1), static_cast<std::size_t>(width[m]));
      EXPECT_EQ(f[f.size() - 9], '.') << "8 decimals: " << l;
      r.v[m] = std::stod(f);
      r.mark[m] = l[static_cast<std::size_t>(start[m] - 1 + width[m])];
    }
    out.push_back(r);
  }
  if (from) *from = i;
  return out;
}

// The markers: "*" exactly where a statistic falls below every earlier one of the call.
inline void expect_markers(const std::vector<IterLine>& it) {
  for (int m = 0; m < 4; ++m) {
    double low = 9999.0;
    for (const IterLine& r : it) {
      EXPECT_EQ(r.mark[m], r.v[m] < low ? '*' : ' ') << "iteration " << r.k << " statistic " << m;
      low = std::min(low, r.v[m]);
    }
  }
}

}  // namespace sflog
