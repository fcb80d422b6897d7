// Restart calls in process: every call of a data set that restarts names its running RBAR
// tables and the titles and legends of its plots by the option the first call came with. The
// signal-free phase turns option 0 (raw data) into the horizontal mean (6), which every
// restart call then comes with; a data set detrended with 6 from the start runs the same
// iterations, so the two runs differ only in what their calls name. Every plot is saved as
// PostScript through its options menu and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <istream>
#include <set>
#include <streambuf>

#include "engine_fixture.hpp"
#include "plot_samples.hpp"

using namespace enginetest;
using mvk::Outcome;

namespace {

namespace fs = std::filesystem;

bool ends_with(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// Input that answers each read as a user who saves every plot: at a plot's options menu "s",
// then a file name of its own (prefix and the plot's number), then "c" at the menu shown
// again; RETURN (the default) to every other question. Reads beyond a bound find the end of
// input, so a question asked over and over ends the call instead of the test.
class SaveEveryPlot : public std::streambuf {
 public:
  SaveEveryPlot(const std::ostringstream& screen, std::string prefix)
      : screen_(screen), prefix_(std::move(prefix)) {}
  std::vector<std::string> files;  // the plot files named, in order

 protected:
  int_type underflow() override {
    if (++reads_ > kMaxReads) return traits_type::eof();
    const std::string_view shown = screen_.view();
    if (ends_with(shown, "Enter plot file name > ")) {
      files.push_back(prefix_ + std::to_string(files.size() + 1) + ".ps");
      line_ = files.back() + "\n";
      saved_ = true;
    } else if (ends_with(shown, " enter option number > ")) {
      line_ = saved_ ? "c\n" : "s\n";
      saved_ = false;
    } else {
      line_ = "\n";
    }
    setg(line_.data(), line_.data(), line_.data() + line_.size());
    return traits_type::to_int_type(line_[0]);
  }

 private:
  static constexpr int kMaxReads = 5000;
  const std::ostringstream& screen_;
  std::string prefix_;
  std::string line_;
  bool saved_ = false;
  int reads_ = 0;
};

const char* const kTables[] = {"_Std_RBAR.txt", "_Raw_RBAR.txt", "_Ssf_RBAR.txt"};

// What one call named: the RBAR tables it wrote and the PostScript of each plot it drew.
struct CallNames {
  Outcome end;
  std::set<std::string> tables;
  std::vector<std::string> plots;
};

// The first call and the restart calls of the data set until it is finished. The tables are
// removed before each call, so each call's are those it wrote itself.
std::vector<CallNames> calls_to_end(Harness& h) {
  std::vector<CallNames> calls;
  do {
    if (calls.size() == 12) {
      ADD_FAILURE() << "the data set is not finished after 12 calls";
      break;
    }
    for (const char* t : kTables) fs::remove(h.file(t));
    h.prepare(calls.empty() ? 0 : h.proto.nrestart);
    std::ostringstream out;
    SaveEveryPlot answers(out, "call" + std::to_string(calls.size() + 1) + "_plot");
    std::istream in(&answers);
    mvk::Console con(in, out);
    CallNames c{h.call_on(con, out), {}, {}};
    for (const char* t : kTables)
      if (fs::exists(h.file(t))) c.tables.insert(t);
    for (const std::string& f : answers.files) c.plots.push_back(e2e::read_file(h.dir / f));
    calls.push_back(std::move(c));
  } while (calls.back().end == Outcome::RestartRequested);
  return calls;
}

// A plot by the start of its title (the iteration count may follow) and its legends.
struct PlotNames {
  std::string title;
  std::vector<std::string> legends;
};

// What the first call, and the finishing restart call, name; the restart calls between them
// draw nothing and write the standard chronology's table only.
struct Case {
  int iopt;
  const char* table;  // the standard chronology's RBAR table
  std::vector<PlotNames> first, finishing;
};
void PrintTo(const Case& c, std::ostream* os) { *os << "option " << c.iopt; }

const Case kRaw{0,
                "_Raw_RBAR.txt",
                {{"Original Non-Variance Stabilized Raw Data Indices", {}},
                 {"Raw Data Indices Running Average Correlations", {" Constant Sample RBAR"}},
                 {"Original Vs. Running RBAR Stabilized Raw Data Indices",
                  {"Original RAW Chronology", "Stable RAW Chronology"}},
                 {"RBAR Only Vs. Detrended RBAR Stabilized Raw Data Indices",
                  {"RBAR Stablized RAW Crn", "DETR Stablized RAW Crn"}}},
                {{"Original & Signal Free Chronology, Iter =", {"Original RAW Chronology", "Mean Adjust RAW Chron"}},
                 {"Original vs. Running RBAR Stabilized Signal Free Indices",
                  {"Orig Mean-Adjust RAW", "Stab Mean-Adjust RAW"}},
                 {"RBAR Only Vs. Detrended RBAR Stabilized Sig Free Indices",
                  {"RBAR Stablized RAW Crn", "DETR Stablized RAW Crn"}}}};
const Case kStd{6,
                "_Std_RBAR.txt",
                {{"Original Non-Variance Stabilized Standard Indices", {}},
                 {"Standard Indices Running Average Correlations", {" Constant Sample RBAR"}},
                 {"Original Vs. Running RBAR Stabilized Standard Indices",
                  {"Original STD Chronology", "Stable STD Chronology"}},
                 {"RBAR Only Vs. Detrended RBAR Stabilized Standard Indices",
                  {"RBAR Stablized STD Crn", "DETR Stablized STD Crn"}}},
                {{"Original & Signal Free Chronology, Iter =", {"Original STD Chronology", "Signal Free STD Chron"}},
                 {"Original vs. Running RBAR Stabilized Signal Free Indices",
                  {"Orig Signal Free STD", "Stab Signal Free STD"}},
                 {"RBAR Only Vs. Detrended RBAR Stabilized Sig Free Indices",
                  {"RBAR Stablized SSF Crn", "DETR Stablized SSF Crn"}}}};

// Every title and legend a case names.
std::set<std::string> texts_of(const Case& c) {
  std::set<std::string> s;
  for (const auto* list : {&c.first, &c.finishing})
    for (const PlotNames& p : *list) {
      s.insert(p.title);
      s.insert(p.legends.begin(), p.legends.end());
    }
  return s;
}

bool shows(const std::string& ps, const std::string& text) {
  return ps.find(plotsamples::ps_string(text)) != std::string::npos;
}

// Each named plot is among the call's plots: one whose title starts so carries its legends.
void expect_plots(const std::vector<std::string>& plots, const std::vector<PlotNames>& want) {
  for (const PlotNames& p : want) {
    const std::string title = plotsamples::ps_string(p.title);
    const std::string start = title.substr(0, title.size() - 1);  // without the closing parenthesis
    auto it = std::find_if(plots.begin(), plots.end(),
                           [&](const std::string& ps) { return ps.find(start) != std::string::npos; });
    ASSERT_NE(it, plots.end()) << "no plot titled " << p.title;
    for (const std::string& l : p.legends) EXPECT_TRUE(shows(*it, l)) << p.title << ": legend " << l;
  }
}

class RestartCalls : public testing::TestWithParam<Case> {};

TEST_P(RestartCalls, EveryCallNamesItsTablesAndPlotsAsTheFirstCallDid) {
  const Case& c = GetParam();
  const Case& other = c.iopt == 0 ? kStd : kRaw;
  std::set<std::string> foreign;  // what only the other option names
  for (const std::string& t : texts_of(other))
    if (!texts_of(c).count(t)) foreign.insert(t);
  // wa082 with a criterion of 0: the iterations rise after the sixth three times before the
  // fourth restart call converges.
  Harness h(mvk::Build::interactive());
  h.load_file("wa082.rwl");
  h.opt.iopt = c.iopt;
  h.opt.iresid = 0;
  h.opt.convtol = 0.0f;
  h.opt.nrbar = 50;
  h.opt.istab = 1;
  const std::vector<CallNames> calls = calls_to_end(h);
  ASSERT_EQ(calls.size(), 5u);
  ASSERT_EQ(calls.back().end, Outcome::Finished);
  for (std::size_t k = 0; k < calls.size(); ++k) {
    SCOPED_TRACE("call " + std::to_string(k + 1));
    const CallNames& call = calls[k];
    const bool finishing = k + 1 == calls.size();
    std::set<std::string> tables{c.table};
    if (finishing) tables.insert("_Ssf_RBAR.txt");
    EXPECT_EQ(call.tables, tables);
    if (k == 0) {
      expect_plots(call.plots, c.first);
    } else if (finishing) {
      expect_plots(call.plots, c.finishing);
    } else {
      EXPECT_TRUE(call.plots.empty());
    }
    for (std::size_t p = 0; p < call.plots.size(); ++p)
      for (const std::string& t : foreign) EXPECT_FALSE(shows(call.plots[p], t)) << "plot " << p + 1 << ": " << t;
  }
}

INSTANTIATE_TEST_SUITE_P(Options, RestartCalls, testing::Values(kRaw, kStd),
                         [](const auto& info) { return "Option" + std::to_string(info.param.iopt); });

}  // namespace
