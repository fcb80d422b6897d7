// Optimum common interval report: the screen text for the cases worked by hand, the
// overflow of a sort record, and the series limit.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "comint.hpp"
#include "console_capture.hpp"

namespace {

using Con = CapturedConsole;

// The capacities of the interactive build: the year capacity enters the sort keys.
constexpr int kMaxyrs = 9000, kLimit = 3000;

std::string report(int smin, int smax, int ns, int a, int b, int years, int count, long rings, int longest,
                   int shortest) {
  auto I = [](long v, int w) {
    std::string s = std::to_string(v);
    return std::string(w - s.size(), ' ') + s;
  };
  const std::string c20(19, ' ');
  const std::string stars = std::string(20, ' ') + std::string(42, '*') + "\n";
  return "\n" + stars + c20 + " **  Time span of chronology: " + I(smin, 5) + " to" + I(smax, 5) + "\n" + c20 +
         " **  length =               : " + I(smax - smin + 1, 13) + "\n" + c20 +
         " **  Number of series in chronology: " + I(ns, 6) + "\n" + c20 + " **  Optimum common interval: " +
         I(a, 5) + " to" + I(b, 5) + "\n" + c20 + " **  Number of years included: " + I(years, 12) + "\n" + c20 +
         " **  Number of Series included:     " + I(count, 7) + "\n" + c20 +
         " **  Number of rings:               " + I(rings, 7) + "\n" + c20 +
         " **  Length of longest Series: " + I(longest, 12) + "\n" + c20 +
         " **  Length of shortest Series: " + I(shortest, 11) + "\n" + stars;
}

TEST(Comint, CasesWorkedByHand) {
  struct Case {
    const char* what;
    std::vector<int> first, len;
    std::string want;
  };
  const std::vector<Case> cases = {
      // 100 rings three ways; the end 2049 with the start 1950 is met first.
      {"two overlapping series", {1900, 1950}, {100, 100}, report(1900, 2049, 2, 1950, 2049, 100, 1, 100, 100, 100)},
      {"three identical series", {1800, 1800, 1800}, {100, 100, 100}, report(1800, 1899, 3, 1800, 1899, 100, 3, 300, 100, 100)},
      // 1700-1799 and 1900-1949 never overlap: length still counts the whole span.
      {"apart", {1900, 1700}, {50, 100}, report(1700, 1949, 2, 1700, 1799, 100, 1, 100, 100, 50)},
      // 3 series share 1520-1560 (3 x 41 = 123) but 1500-1580 with two gives 2 x 81 = 162.
      {"wider beats deeper", {1500, 1490, 1520}, {90, 91, 41}, report(1490, 1589, 3, 1500, 1580, 81, 2, 162, 91, 41)},
      {"negative years", {-250, -200}, {200, 200}, report(-250, -1, 2, -200, -51, 150, 2, 300, 200, 200)},
  };
  // Each series gets an id SER0, SER1, ...; the capacities are those of the interactive build,
  // since the year capacity enters the sort keys.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < c.first.size(); ++i) ids.push_back("SER" + std::to_string(i));
    Con con;
    mvk::comint(con.con, c.first, ids, c.len, static_cast<int>(c.first.size()), kMaxyrs, kLimit);
    EXPECT_EQ(con.out.str(), c.want);
  }
}

// A first year of -10000 cannot be written into its field of the sort record, so comint prints the
// read error and no report.
TEST(Comint, YearThatDoesNotFitItsFieldAndTooManySeries) {
  Con con;
  mvk::comint(con.con, {-10000, 1900}, {"OLD", "NEW"}, {50, 50}, 2, kMaxyrs, kLimit);
  const std::string out = con.out.str();
  EXPECT_NE(out.find("error reading sqc)\n"), std::string::npos);
  EXPECT_EQ(out.find("Optimum"), std::string::npos);

  // Four series with a limit of 3 stop the run with status 1, and the message names a limit of 2
  // series.
  Con big;
  std::vector<int> f(4, 1900), n(4, 10);
  std::vector<std::string> id(4, "X");
  EXPECT_EQ(stop_text([&] { mvk::comint(big.con, f, id, n, 4, kMaxyrs, 3); }),
            "status 1\n\n" + std::string(19, ' ') +
                               " >> file contains more than program limit of   2 series\n"
                               " too many series for subroutine Commint\n");
}

// Both functions scan only the first n entries, so with n = 1 the maximum is the first value, 7.
TEST(Comint, MinimumAndMaximum) {
  const std::vector<int> v = {7, -3, 12, 5};
  EXPECT_EQ(mvk::minimum(v.data(), 4), -3);
  EXPECT_EQ(mvk::maximum(v.data(), 4), 12);
  EXPECT_EQ(mvk::maximum(v.data(), 1), 7);
}

}  // namespace
