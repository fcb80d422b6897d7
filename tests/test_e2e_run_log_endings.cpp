// The run log of an abnormal run says how it ended: the reason lines the screen shows (gaps, a
// data file that cannot be opened, a library's fatal message) and the abnormal termination
// line, so that a batch left unattended leaves the reason behind. A failing batch record with
// the base name of a finished data set replaces that set's run log with one that says why.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "e2e_harness.hpp"
#include "fmtio.hpp"

namespace {

const std::string kDefaults(400, '\n');

TEST(RunLogE2E, AbnormalEndingsSayWhyInTheRunLog) {
  const std::string gaps =
      "\n Missing (negative) values encountered:         1\n"
      " Run the data set through ZEDRAN to fill the gaps and save the data.\n";
  const std::string fatal =
      "fatal error in biwgt: n is zero or negative\n"
      " No series in year 1106; years without any series: 94\n";
  struct Case {
    const char* ending;
    bool batch;
    std::vector<std::pair<std::string, std::string>> data;  // a data file copied, or a text written
    std::string input;
    const char* log;
    std::string reason;
  };
  const Case cases[] = {
      {"gaps", false, {{"wa082.rwl", ""}}, "wa082.rwl\n1\n\n", "wa082_out_vMorvakent_2019.txt", gaps},
      {"a library's fatal message", false, {{"fixtures/sixgap.rwl", ""}}, "sixgap.rwl\n1\nr\n" + kDefaults,
       "sixgap_out_vMorvakent_2019.txt", fatal},
      {"batch: gaps", true, {{"wa082.rwl", ""}, {"list.txt", "wa082.rwl\n"}}, "list.txt\n" + kDefaults,
       "wa082_out_vbatch_ZOL.txt", gaps},
      {"batch: a library's fatal message", true, {{"fixtures/sixgap.rwl", ""}, {"list.txt", "sixgap.rwl\n"}},
       "list.txt\n" + kDefaults, "sixgap_out_vbatch_ZOL.txt", fatal},
      {"batch: a data file that cannot be opened", true, {{"list.txt", "nothere.rwl\n"}}, "list.txt\n\n",
       "nothere_out_vbatch_ZOL.txt", "\n WTF! Error opening data file: " + mvk::fmt::A("nothere.rwl", 50) + "\n"},
      // The second record has the first's base name: its run log replaces the finished one.
      {"batch: a failing record replaces a finished run log", true,
       {{"fixtures/short4.rwl", ""}, {"list.txt", "short4.rwl\nshort4.crn\n"}}, "list.txt\n" + kDefaults,
       "short4_out_vbatch_ZOL.txt", "\n WTF! Error opening data file: " + mvk::fmt::A("short4.crn", 50) + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ending);
    e2e::TempDir dir;
    for (const auto& [name, text] : c.data) {
      if (text.empty())
        e2e::copy_data(name, dir.path(), e2e::fs::path(name).filename());
      else
        e2e::write_file(dir / name, text);
    }
    const auto r = e2e::run(c.batch ? MVK_EXE_BATCH : MVK_EXE_2019, dir.path(), c.input);
    EXPECT_EQ(r.status, 1);
    const std::string line = c.batch ? "\n Abnormal termination of program Morvakent_ batch_ZOL\n"
                                     : "\n Abnormal termination of Morvakent_Version Morvakent_2019 \n";
    EXPECT_TRUE(e2e::has_lines(c.reason + line + "\n Hit RETURN to Quit", r.out)) << r.out;
    const std::string log = e2e::read_file(dir / c.log);
    EXPECT_TRUE(log.ends_with(c.reason + line)) << log;
    EXPECT_EQ(log.find(" THE OFFICIAL SIGNAL FREE PROGRAM OUTPUT FILE"),
              log.rfind(" THE OFFICIAL SIGNAL FREE PROGRAM OUTPUT FILE"));  // one data set's
  }
}

}  // namespace
