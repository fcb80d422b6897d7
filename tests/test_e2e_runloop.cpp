// Morvakent_2019 run end to end through the run loop: the first pass's messages on the screen
// and in the run log, the power transform with its scatter plot, and the chronology files
// that follow the last engine call.
#include <gtest/gtest.h>

#include <sstream>

#include "e2e_harness.hpp"

namespace {

// Every answer after the named ones takes its default (plot menus continue).
const std::string kDefaults(5000, '\n');

const std::string kConstant =
    " CONSTANT ADDED TO ALL MEASUREMENTS TO AID CONVERGENCE(?):       0.000";

// The years of the column file's rows and their count.
void expect_year_rows(const std::string& col, int first, int last, std::size_t fields) {
  const auto lines = e2e::split_lines(col);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(last - first + 2));
  for (int y = first; y <= last; ++y) {
    const std::string& l = lines[static_cast<std::size_t>(y - first + 1)];
    ASSERT_EQ(l.size(), 13 + 8 * fields) << l;
    EXPECT_EQ(std::stoi(l.substr(0, 6)), y);
  }
}

TEST(RunLoopE2E, RatiosWithEveryDefault) {
  e2e::TempDir dir;
  e2e::copy_data("ca533.rwl", dir.path());
  auto res = e2e::run(MVK_EXE_2019, dir.path(), "ca533.rwl\n1\nr\n" + kDefaults, 120);
  ASSERT_EQ(res.status, 0) << res.out;
  EXPECT_TRUE(e2e::has_lines(kConstant + "\n\n OKAY, LET US BEGIN:\n", res.out));
  EXPECT_NE(res.out.find(" Normal termination of Morvakent_Version Morvakent_2019 \n"),
            std::string::npos);
  const std::string log = e2e::read_file(dir / "ca533_out_vMorvakent_2019.txt");
  EXPECT_TRUE(e2e::has_lines("\n" + kConstant + "\n", log));
  EXPECT_EQ(log.find("ADAPTIVE POWER"), std::string::npos);
  const std::string col = e2e::read_file(dir / "ca533_crns_col.txt");
  EXPECT_EQ(col.substr(0, col.find('\n')),
            "  Year  SSize  StdCrn  SsfCrn  StdSig  SsfSig  StdSee  SsfSee  StdStb  SsfStb");
  expect_year_rows(col, 626, 1983, 8);
  const std::string tuc = e2e::read_file(dir / "ca533_crns_tuc.txt");
  // Four blocks, each from the first year, under the chronology id "ca533." and its tag.
  for (const char* tag : {"stdcrn", "ssfcrn", "stdstb", "ssfstb"})
    EXPECT_NE(tuc.find(std::string("  ") + tag + "\n"), std::string::npos) << tag;
  std::size_t blocks = 0;
  for (auto p = tuc.find("\nca533. 626"); p != std::string::npos; p = tuc.find("\nca533. 626", p + 1))
    ++blocks;
  EXPECT_EQ(blocks, 4u);
}

// Residuals with the power transform: the transform's log lines around the first constant
// line, and its spread-versus-level plot (one options menu) before the engine starts.
TEST(RunLoopE2E, ResidualsWithThePowerTransform) {
  e2e::TempDir dir;
  e2e::copy_data("co021.rwl", dir.path());
  auto res = e2e::run(MVK_EXE_2019, dir.path(), "co021.rwl\n1\ns\nT\n" + kDefaults, 120);
  ASSERT_EQ(res.status, 0) << res.out;
  const auto tweaks = res.out.find("Enter <y>/n (default is y for YES, / to exit)");
  const auto begin = res.out.find(kConstant + "\n\n OKAY, LET US BEGIN:\n");
  ASSERT_NE(tweaks, std::string::npos);
  ASSERT_NE(begin, std::string::npos) << res.out;
  const std::string between = res.out.substr(tweaks, begin - tweaks);
  EXPECT_NE(between.find("enter option number > "), std::string::npos);
  EXPECT_EQ(between.find("enter option number > "), between.rfind("enter option number > "));

  const std::string log = e2e::read_file(dir / "co021_out_vMorvakent_2019.txt");
  const std::string head = "\n THE SERIES HAVE HAD ADAPTIVE POWER TRANSFORMATIONS APPLIED\n\n" +
                           kConstant + "\n THE MEAN ADAPTIVE POWER TRANSFORM POWER APPLIED IS: ";
  const auto at = log.find(head);
  ASSERT_NE(at, std::string::npos) << log;
  // The mean power: a number in columns 63-70 between 0 and 1.
  const std::string line = log.substr(log.find(" THE MEAN ADAPTIVE", at));
  const std::string field = line.substr(62, 8);
  EXPECT_EQ(line[70], '\n');
  EXPECT_EQ(field.substr(0, 3), "   ") << field;
  const double p = std::stod(field);
  EXPECT_GE(p, 0.0);
  EXPECT_LE(p, 1.0);
  EXPECT_TRUE(e2e::fs::exists(dir / "co021_crns_col.txt"));
  EXPECT_TRUE(e2e::fs::exists(dir / "co021_crns_tuc.txt"));
}

}  // namespace
