#pragma once
// The signal-free convergence table of a run log, read column by column, and the rule of its
// markers; shared by the in-process and the end-to-end tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e_harness.hpp"
#include "fmtio.hpp"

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

inline std::string rise_warning(int k) {
  return " WARNING: CONVERGENCE TESTS ARE NOT MONOTONIC DECREASING, ITER:   " + mvk::fmt::I(k, 3);
}

inline std::string constant_line(int restarts) {
  return " CONSTANT ADDED TO ALL MEASUREMENTS TO AID CONVERGENCE(?): " + mvk::fmt::F(0.1 * restarts, 11, 3);
}

// The tables of a finished run's log, one per engine call, each after the call's constant line
// and ended by its stop rule: a rise after the sixth iteration (warned on the screen and in the
// log) in every call but the last, the closing line in the last. No iteration before the last
// of a call meets a stop rule. stat is the test statistic from iteration 2 on (0 UW MN, 1 UW MD,
// 2 WT MN, 3 WT MD; iteration 1 tests UW MN); tol the convergence criterion. Values on file
// carry 8 decimals, so comparisons allow half a unit of the last.
inline std::vector<std::vector<IterLine>> expect_calls(const std::string& log, const std::string& screen,
                                                       int stat, double tol = 0.0001) {
  std::vector<std::vector<IterLine>> calls;
  const std::vector<std::string> lines = e2e::split_lines(log);
  const std::string head = std::string(36, ' ') + kHead1;
  const auto n_calls = static_cast<int>(std::count(lines.begin(), lines.end(), head));
  const double half = 5e-9;
  std::size_t from = 0;
  for (int c = 0; c < n_calls; ++c) {
    SCOPED_TRACE("call " + std::to_string(c + 1));
    EXPECT_TRUE(e2e::has_lines(constant_line(c), log));
    const std::vector<IterLine> it = iteration_lines(log, &from);
    calls.push_back(it);
    if (it.empty() || from + 1 >= lines.size()) {
      ADD_FAILURE() << "no iterations or no stop line";
      break;
    }
    expect_markers(it);
    auto test = [&](std::size_t j) { return it[j].v[j == 0 ? 0 : stat]; };
    for (std::size_t j = 0; j < it.size(); ++j) {
      EXPECT_EQ(it[j].k, static_cast<int>(j) + 1);
      if (j + 1 == it.size()) break;
      EXPECT_GT(test(j), tol - half) << "converged at iteration " << j + 1;
      if (j >= 6) {
        EXPECT_LE(test(j), test(j - 1) + half) << "rose at iteration " << j + 1;
      }
    }
    const std::size_t last = it.size() - 1;
    const int k = it.back().k;
    EXPECT_EQ(lines[from], "");
    const std::string tail = " (<" + mvk::fmt::F(tol, 6, 4) + " change): ";
    if (c + 1 < n_calls) {
      EXPECT_GE(k, 7);
      if (last > 0) {
        EXPECT_GT(test(last), test(last - 1) - half);
      }
      EXPECT_EQ(lines[from + 1], rise_warning(k));
      EXPECT_NE(screen.find(rise_warning(k)), std::string::npos);
    } else if (k == 100) {
      EXPECT_EQ(lines[from + 1], mvk::fmt::upper(" Maximum iterations used without converging" + tail) + "100");
    } else if (test(last) <= tol + half) {
      EXPECT_EQ(lines[from + 1], mvk::fmt::upper(" Final iteration with convergence" + tail) + mvk::fmt::I(k, 2));
      EXPECT_NE(screen.find(" Final iteration with convergence" + tail + mvk::fmt::I(k, 2)), std::string::npos);
    } else {
      // The eleventh rise of the data set: warned, then the closing line of a run that stopped.
      EXPECT_EQ(n_calls, 11);
      EXPECT_EQ(lines[from + 1], rise_warning(k));
      EXPECT_TRUE(e2e::has_lines(
          "\n" + mvk::fmt::upper(" Iterations stopped without converging" + tail) + mvk::fmt::I(k - 1, 2), log));
    }
  }
  return calls;
}

}  // namespace sflog
