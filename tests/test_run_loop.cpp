// The run loop driven in process with a small callable in place of the engine: the pass
// messages on the screen and in the run log, the measurements each pass hands over, the
// restart and redo protocol, and what is put back after the last call.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "censor.hpp"
#include "dialogue_helpers.hpp"
#include "fmtio.hpp"
#include "plot_samples.hpp"
#include "run_loop.hpp"

namespace {

using mvk::Outcome;
using mvk::Protocol;
using mvk::REAL;
using mvk::RunOptions;
using mvk::SeriesData;

// What the engine saw at one call.
struct Seen {
  REAL addconst;
  int nrestart, iopt, ioptsave;
  REAL first_cell;  // rwmat(1, 1)
};

// One call of the stand-in engine: changes what an engine call would change.
using Step = std::function<Outcome(SeriesData&, RunOptions&, Protocol&)>;

Outcome finish(SeriesData&, RunOptions&, Protocol& p) {
  p.nrestart = 0;
  return Outcome::Finished;
}
Outcome restart(SeriesData&, RunOptions&, Protocol& p) {
  ++p.nrestart;
  return Outcome::RestartRequested;
}
Outcome redo(SeriesData&, RunOptions&, Protocol& p) {
  p.iredo = 1;
  return Outcome::RedoRequested;
}

struct LoopRun {
  std::string screen, log;
  std::vector<Seen> seen;
  bool stopped = false;
  SeriesData d;
  RunOptions opt;
  Protocol proto;
};

// Three series over 1800-1829 as the dialogue leaves them, rwsave filled by the censoring
// step; the run loop with the given steps and console answers.
std::unique_ptr<LoopRun> run(std::vector<Step> steps, const RunOptions& opt,
                             const std::string& answers = "", bool batch = false) {
  auto r = std::make_unique<LoopRun>();
  r->d = dlg::make_set({{"A", 1800, 1829}, {"B", 1805, 1820}, {"C", 1810, 1829}}, 60, 6);
  mvk::copy_to_rwsave(r->d);
  for (int y = 1; y <= r->d.nyr; ++y) {
    r->d.crncopy(y, 1) = 1.0f + 0.01f * y;
    r->d.crncopy(y, 2) = 0.1f * y;
  }
  r->opt = opt;
  dlg::Log log;
  mvk::Build build{60, 6, batch ? "batch_ZOL" : "Morvakent_2019 ", batch};
  mvk::Plotter plot = plotsamples::null_plotter();
  std::size_t call = 0;
  auto engine = [&](mvk::EngineIo&, SeriesData& d, RunOptions& o, Protocol& p) -> Outcome {
    r->seen.push_back({p.addconst, p.nrestart, o.iopt, o.ioptsave, d.rwmat(1, 1)});
    // Every pass hands over the censored measurements plus only this pass's constant, the
    // curve floor, the last years, and an index matrix empty over the data set.
    for (int k = 1; k <= d.ns; ++k) {
      for (int j = 1; j <= d.iyrs.length(k); ++j) {
        if (o.ipower == 0) {
          EXPECT_FLOAT_EQ(d.rwmat(j, k), d.rwsave(j, k + 1) + p.addconst);
        }
      }
      EXPECT_EQ(d.cfloor[k - 1], 0.02f);
      EXPECT_EQ(d.iyrs(k, 3), d.iyrs(k, 2));
    }
    if (call == 0) {
      int filled = 0;
      for (int k = 1; k <= d.ns; ++k)
        for (int y = 1; y <= d.nyr; ++y) filled += d.indmat(y, k) == mvk::kEmpty;
      EXPECT_EQ(filled, d.ns * d.nyr);
      EXPECT_EQ(d.indmat(d.nyr + 1, 1), 0.0f);  // only the data set's rows and columns
      EXPECT_EQ(d.indmat(1, d.ns + 1), 0.0f);
    }
    // What the engine leaves in rwmat (series moved to calendar rows) is not carried over.
    for (int k = 1; k <= d.ns; ++k) d.rwmat(1, k) = 5.0e4f;
    if (o.iopt == 0) o.iopt = 6;  // the engine works with 6 for code 0
    const Step& s = steps[std::min(call, steps.size() - 1)];
    ++call;
    p.iredo = 0;  // the engine clears a redo request when it runs
    return s(d, o, p);
  };
  auto res = drive(answers, [&](mvk::Console& con) {
    mvk::RunLoopIo io{build, con, log.file(), plot, "set.rwl"};
    mvk::run_loop(io, r->d, r->opt, r->proto, engine);
  });
  r->screen = res.out;
  r->stopped = res.stopped;
  r->log = log.text();
  return r;
}

// A message with its value right-aligned in the 8-column field at columns 63-70.
std::string at63(const std::string& text, const char* v) {
  std::string line = text;
  line.resize(62, ' ');
  return line + "   " + v;
}
std::string constant(const char* v) {
  return at63(" CONSTANT ADDED TO ALL MEASUREMENTS TO AID CONVERGENCE(?): ", v);
}
const std::string kPowerApplied = "\n THE SERIES HAVE HAD ADAPTIVE POWER TRANSFORMATIONS APPLIED\n";
std::string power_line(const char* v) {
  return at63(" THE MEAN ADAPTIVE POWER TRANSFORM POWER APPLIED IS: ", v);
}

RunOptions options(int iopt, int ipower = 0) {
  RunOptions o;
  o.iopt = iopt;
  o.ipower = ipower;
  o.iresid = ipower;
  return o;
}

TEST(RunLoop, OneCallThatFinishes) {
  auto r = run({finish}, options(0));
  ASSERT_FALSE(r->stopped) << r->screen;
  EXPECT_EQ(r->seen.size(), 1u);
  // The constant's field: columns 63-70, its digits from column 66.
  EXPECT_EQ(r->screen.find("0.000"), 1u + 65u);
  EXPECT_EQ(r->screen, "\n" + constant("0.000") + "\n\n OKAY, LET US BEGIN:\n");
  EXPECT_EQ(r->log, "\n" + constant("0.000") + "\n");
  // The user's code 0 again, and the first-pass chronology from the copy, over the data set.
  EXPECT_EQ(r->opt.iopt, 0);
  EXPECT_EQ(r->opt.ioptsave, 0);
  for (int y = 1; y <= r->d.nyr; ++y) {
    EXPECT_EQ(r->d.crnorig(y, 1), 1.0f + 0.01f * y);
    EXPECT_EQ(r->d.crnorig(y, 2), 0.1f * y);
  }
  EXPECT_EQ(r->d.crnorig(r->d.nyr + 1, 1), 0.0f);
}

TEST(RunLoop, RestartsAddTheirConstantToTheCensoredMeasurements) {
  auto r = run({restart, restart, finish}, options(0));
  ASSERT_EQ(r->seen.size(), 3u);
  const REAL consts[3] = {0.0f, 0.1f, 0.2f};
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(r->seen[i].addconst, consts[i]);
    EXPECT_EQ(r->seen[i].nrestart, i);
    EXPECT_EQ(r->seen[i].ioptsave, 0);  // restarts keep the dialogue's code
  }
  EXPECT_FLOAT_EQ(r->seen[2].first_cell, r->d.rwsave(1, 2) + 0.2f);
  EXPECT_EQ(r->screen, "\n" + constant("0.000") + "\n\n OKAY, LET US BEGIN:\n" +
                           constant("0.100") + "\n" + constant("0.200") + "\n");
  EXPECT_EQ(r->log, "\n" + constant("0.000") + "\n" + constant("0.100") + "\n" +
                        constant("0.200") + "\n");
  EXPECT_EQ(r->opt.iopt, 0);
}

// At most ten restarts: the eleventh request ends the loop, as does convergence at the tenth.
TEST(RunLoop, TenRestartsAtMost) {
  struct Case {
    std::vector<Step> steps;
    std::size_t calls;
  };
  std::vector<Step> converge_last(10, restart);
  converge_last.push_back(finish);
  for (const Case& c : {Case{{restart}, 11u}, Case{converge_last, 11u}}) {
    auto r = run(c.steps, options(4));
    ASSERT_EQ(r->seen.size(), c.calls);
    EXPECT_FLOAT_EQ(r->seen.back().addconst, 1.0f);
    EXPECT_NE(r->screen.find(constant("1.000") + "\n"), std::string::npos);
    EXPECT_EQ(r->screen.find(constant("1.100")), std::string::npos);
    EXPECT_EQ(r->opt.iopt, 4);
  }
}

// With the power transform: the log line once per sequence, the mean power every pass, and the
// scatter plot (one options menu) on first passes only.
TEST(RunLoop, PowerTransformOnFirstAndRestartPasses) {
  auto r = run({restart, finish}, options(4, 1), "c\n");
  ASSERT_FALSE(r->stopped) << r->screen;
  ASSERT_EQ(r->seen.size(), 2u);
  EXPECT_EQ(plotsamples::menus_shown(r->screen), 1);
  EXPECT_EQ(r->log, kPowerApplied + "\n" + constant("0.000") + "\n" + power_line("1.000") + "\n" +
                        constant("0.100") + "\n" + power_line("1.000") + "\n");
  EXPECT_NE(r->screen.find("\n OKAY, LET US BEGIN:\n" + constant("0.100") + "\n"),
            std::string::npos);
}

// A redo goes through the RCS submenu and starts a new sequence: first-pass messages, the
// scatter plot again, the new code saved; restarts before it do not carry over.
TEST(RunLoop, RedoReturnsThroughTheRcsSubmenu) {
  RunOptions o = options(-2, 1);
  auto r = run({restart, redo, finish}, o, "c\n-1\nc\n");
  ASSERT_FALSE(r->stopped) << r->screen;
  ASSERT_EQ(r->seen.size(), 3u);
  EXPECT_EQ(r->seen[2].nrestart, 0);
  EXPECT_FLOAT_EQ(r->seen[2].addconst, 0.0f);
  EXPECT_EQ(r->seen[2].iopt, -1);
  EXPECT_EQ(r->seen[2].ioptsave, -1);
  EXPECT_EQ(r->opt.iopt, -1);
  EXPECT_NE(r->screen.find("Select RCS curve fit options:"), std::string::npos);
  EXPECT_EQ(plotsamples::menus_shown(r->screen), 2);
  std::size_t begins = 0;
  for (auto p = r->screen.find("OKAY, LET US BEGIN:"); p != std::string::npos;
       p = r->screen.find("OKAY, LET US BEGIN:", p + 1))
    ++begins;
  EXPECT_EQ(begins, 2u);
  EXPECT_EQ(r->log, kPowerApplied + "\n" + constant("0.000") + "\n" + power_line("1.000") + "\n" +
                        constant("0.100") + "\n" + power_line("1.000") + "\n" + kPowerApplied +
                        "\n" + constant("0.000") + "\n" + power_line("1.000") + "\n");
}

// The batch build: its own texts, no scatter plot, and nothing put back (its driver does that).
TEST(RunLoop, BatchTextsNoPlotNothingRestored) {
  auto r = run({restart, finish}, options(0, 1), "", true);
  ASSERT_FALSE(r->stopped) << r->screen;
  EXPECT_EQ(plotsamples::menus_shown(r->screen), 0);
  const std::string c0 = at63(" Constant added to all measurements to aid convergence: ", "0.000");
  const std::string c1 = at63(" Constant added to all measurements to aid convergence: ", "0.100");
  EXPECT_EQ(r->screen, "\n" + c0 + "\n\n Okay, let us begin:\n" + c1 + "\n");
  EXPECT_NE(r->log.find(at63(" CONSTANT ADDED TO ALL MEASUREMENTS TO AID CONVERGENCE: ", "0.100")),
            std::string::npos);
  EXPECT_EQ(r->opt.iopt, 6);
  EXPECT_EQ(r->d.crnorig(1, 1), 0.0f);
}

}  // namespace
