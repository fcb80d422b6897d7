// Morvakent_2019 end to end: values that do not fit the fields of a result file are told. A
// series file (the engine's and the censored data set) that holds values written as
// asterisks is named with their count, and a chronology whose values or depths were clamped
// into the decadal file's fields is named with theirs; each warning shows on a line of its own
// after an empty one, on the screen and in the run log. The counts are checked against the
// files as written; runs whose values all fit warn of nothing.
#include <gtest/gtest.h>

#include <regex>

#include "e2e_chron_check.hpp"
#include "e2e_harness.hpp"

namespace {

using namespace chroncheck;

// The series files of a run: the engine's and the censored data set.
bool series_file(const std::string& name) {
  static const std::regex kind(".*(_(STD|SSF)_(RAW|PTR)_[A-Za-z]+|_(mnsl|mxsy|mnsy|trunb|truna|comm)=.*)\\.txt");
  return std::regex_match(name, kind);
}

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + what.size())) ++n;
  return n;
}

// Fields of the decadal chronology file at the limits that clamping leaves: values 9.989 and
// -0.999 (4 columns), depths 999 and -99 (3 columns).
int clamped_fields(const std::string& tuc) {
  int n = 0;
  for (const std::string& l : e2e::split_lines(tuc)) {
    if (l.size() != 88) continue;  // title lines have 100 columns
    for (std::size_t k = 0; k < 10; ++k) {
      const std::string v = l.substr(10 + 7 * k, 4), d = l.substr(14 + 7 * k, 3);
      if (v == "9990") continue;  // filler
      n += (v == "9989" || v == "-999") + (d == "999" || d == "-99");
    }
  }
  return n;
}

struct Case {
  const char* name;
  const char* data;     // a file of tests/data
  const char* answers;  // typed before every default
  bool asterisks;       // some series file holds asterisks
  bool clamped;         // the decadal chronology file holds clamped values
  const char* censored = nullptr;  // the censored data set, which holds asterisks
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    // A ring of 1123 mm in a year of one series: its first-pass and signal-free measurements
    // are too wide for the series files, its indices for the chronology file.
    {"OneRingOverAMetre", "fixtures/widerings.rwl", "widerings.rwl\n1\nr\n", true, true},
    // The same, censored: the censored data set holds the ring too.
    {"CensoredToAMinimumLength", "fixtures/widerings.rwl", "widerings.rwl\n1\nr\n2\n10\n", true, true,
     "widerings_mnsl=10.txt"},
    // Real rings: everything fits.
    {"RealRings", "fixtures/restart5.rwl", "restart5.rwl\n1\nr\n", false, false},
};

class FileWarnings : public ::testing::TestWithParam<Case> {};

TEST_P(FileWarnings, EveryValueThatDidNotFitIsToldWithItsFile) {
  const Case& c = GetParam();
  e2e::TempDir dir;
  const std::string data = c.data;
  const std::string file = data.substr(data.rfind('/') + 1);
  e2e::copy_data(data, dir.path(), file);
  const auto r = e2e::run(MVK_EXE_2019, dir.path(), std::string(c.answers) + kDefaults, 120);
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string base = file.substr(0, file.find('.'));
  const std::string log = e2e::read_file(dir / (base + "_out_vMorvakent_2019.txt"));

  int starred_files = 0;
  for (const std::string& name : e2e::list_files(dir.path())) {
    if (!series_file(name)) continue;
    const int stars = count_of(e2e::read_file(dir / name), "******");
    const std::string head = " WARNING: file " + name + ":";
    if (stars == 0) {
      EXPECT_EQ(r.out.find(head), std::string::npos) << name;
      EXPECT_EQ(log.find(head), std::string::npos) << name;
      continue;
    }
    ++starred_files;
    const std::string warning =
        head + mvk::fmt::I(stars, 6) + " values did not fit their fields and were written as asterisks\n";
    EXPECT_TRUE(e2e::has_lines(warning, r.out)) << name;
    EXPECT_TRUE(e2e::has_lines("\n" + warning, log)) << name;
  }
  EXPECT_EQ(starred_files > 0, c.asterisks);
  if (c.censored) {
    EXPECT_GT(count_of(e2e::read_file(dir / c.censored), "******"), 0);
  }

  // The clamping warnings: each a line of its own (after an empty one in the run log; on the
  // screen a prompt answered from a script leaves no empty line), the same on the screen and
  // in the run log, their counts those of the file.
  static const std::regex clamp(
      "\n WARNING: series .{8}: *([0-9]+) index values or sample depths did not fit the file's "
      "fields and were clamped(?=\n)");
  auto told = [&](const std::string& text) {
    int sum = 0;
    for (std::sregex_iterator it(text.begin(), text.end(), clamp), end; it != end; ++it)
      sum += std::stoi((*it)[1].str());
    return sum;
  };
  const int in_file = clamped_fields(e2e::read_file(dir / (base + "_crns_tuc.txt")));
  EXPECT_EQ(in_file > 0, c.clamped);
  EXPECT_EQ(told(r.out), in_file);
  EXPECT_EQ(told(log), in_file);
  EXPECT_EQ(count_of(r.out, "were clamped"), count_of(log, "were clamped"));
  EXPECT_EQ(count_of(log, "\n\n WARNING: series "), count_of(log, "were clamped"));
}

INSTANTIATE_TEST_SUITE_P(Runs, FileWarnings, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
