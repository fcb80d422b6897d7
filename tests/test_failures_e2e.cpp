// Both programs end to end where a run fails: a result file that cannot be written (its name a
// link to /dev/full, a disk that is full) and values beyond the single-precision range in the
// column layouts. A failure names what failed and ends with status 1, never as a normal
// termination with status 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e_harness.hpp"

namespace {

const std::string kDefaults(800, '\n');  // RETURN at every later question and plot menu
const std::string kAbnormal2019 = "\n Abnormal termination of Morvakent_Version Morvakent_2019 \n\n Hit RETURN to Quit";
const std::string kAbnormalBatch = "\n Abnormal termination of program Morvakent_ batch_ZOL\n\n Hit RETURN to Quit";

// A whole run of ca533 with every default, one of its result files a link to /dev/full: the
// first failed write ends the run with the file's name, on the screen and (unless it is the
// run log that failed) at the end of the run log.
TEST(WriteFailureE2E, EachResultFileOnAFullDiskEndsTheRunNamingIt) {
  const std::string log = "ca533_out_vMorvakent_2019.txt";
  struct Case {
    const char* file;
    const char* what;  // as the file's creation names it
  } cases[] = {
      {"ca533_STD_RAW_Data.txt", "Series file"},  // written series by series in the first pass
      {"ca533_Std_RBAR.txt", "RBAR table"},
      {"ca533_SSF_RAW_Ratios.txt", "Series file"},
      {"ca533_crns_col.txt", "Output file"},
      {"ca533_crns_tuc.txt", "Output file"},
      {"ca533_spectra.txt", "Output file"},
      {"ca533_out_vMorvakent_2019.txt", "Run log file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    e2e::TempDir dir;
    e2e::copy_data("ca533.rwl", dir.path());
    std::filesystem::create_symlink("/dev/full", dir / c.file);
    const auto r = e2e::run(MVK_EXE_2019, dir.path(), "ca533.rwl\n1\nr\n" + kDefaults);
    EXPECT_EQ(r.status, 1);
    const std::string line = std::string(" ") + c.what + " could not be written: " + c.file;
    // On its own line (after a blank one, or after a plot menu's prompt that it ends).
    EXPECT_TRUE(e2e::has_lines(line + "\n" + kAbnormal2019, r.out)) << r.out.substr(r.out.size() - 400);
    EXPECT_EQ(r.out.find("Normal termination"), std::string::npos);
    if (c.file != log) {
      const auto lines = e2e::split_lines(e2e::read_file(dir / log));
      ASSERT_GE(lines.size(), 2u);
      EXPECT_EQ(lines.back(), line);
      EXPECT_EQ(lines[lines.size() - 2], "");
    }
  }
}

// The batch: a summary file on a full disk ends the batch with its name on the screen and in
// the data set's run log, status 1.
TEST(WriteFailureE2E, BatchSummaryFileOnAFullDiskEndsTheBatch) {
  e2e::TempDir dir;
  e2e::copy_data("co021.rwl", dir.path());
  e2e::write_file(dir / "list.txt", "co021.rwl\n");
  std::filesystem::create_symlink("/dev/full", dir / "SSF_Crns.txt");
  const auto r = e2e::run(MVK_EXE_BATCH, dir.path(), "list.txt\n" + kDefaults);
  EXPECT_EQ(r.status, 1);
  const std::string line = " Summary chronology file could not be written: SSF_Crns.txt";
  EXPECT_TRUE(e2e::has_lines("\n" + line + "\n" + kAbnormalBatch, r.out)) << r.out.substr(r.out.size() - 400);
  EXPECT_EQ(r.out.find("Normal termination"), std::string::npos);
  EXPECT_TRUE(e2e::has_lines("\n" + line, e2e::read_file(dir / "co021_out_vbatch_ZOL.txt")));
}

// A value beyond the single-precision range in the single-column or the multiple-column layout
// is a reader error that names the series; the user's [Q] then ends the program with status 0.
TEST(SinglePrecisionRangeE2E, ColumnLayoutsRefuseTheValueNamingTheSeries) {
  struct Case {
    const char* what;
    const char* content;
    const char* answers;  // menu choice and the layout's questions
    const char* message;
  } cases[] = {
      {"single column", "Single column\nA1\n1850\n1.25\n1e39\n0.75\n", "3\n1\n",
       " Rd1col: Value beyond the single-precision range: 1e39\n"
       "        Series: A1       Number:     1"},
      {"multiple columns, D exponent", "Year S01 S02\n1941 1.0 1.2\n1942 2.0 1.0D40\n", "4\n0\n3\n-9.9\n",
       "\n ERROR: series S02 (number 2) has a value beyond the single-precision range: 1.0D40"},
      {"multiple columns, above the largest float", "Year S01 S02\n1941 3.5e38 1.2\n", "4\n0\n3\n-9.9\n",
       "\n ERROR: series S01 (number 1) has a value beyond the single-precision range: 3.5e38"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::TempDir dir;
    e2e::write_file(dir / "data.txt", c.content);
    const auto r = e2e::run(MVK_EXE_2019, dir.path(), std::string("data.txt\n") + c.answers + "\n\n\nq\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" Input data not read in successfully"), std::string::npos);
    EXPECT_NE(r.out.find("\n Program Terminating"), std::string::npos);
  }
}

}  // namespace
