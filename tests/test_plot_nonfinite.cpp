// Plot data holding infinite or not-a-number values: every plot routine draws and saves its
// page in a child process that must finish within a deadline (an axis scaled to such a value
// would never find its ticks), with the axis limits the same as without those values.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "console_capture.hpp"
#include "axisscale.hpp"
#include "e2e_harness.hpp"
#include "plot_samples.hpp"

using namespace plotsamples;
using mvk::REAL;

namespace {

constexpr REAL kInf = std::numeric_limits<REAL>::infinity();
constexpr REAL kNaN = std::numeric_limits<REAL>::quiet_NaN();

// Infinite and not-a-number values in every array of the samples, at points inside the
// arrays' ranges (none of them holds an extreme of its array).
void poison(Samples& s) {
  s.y1[3] = kInf;
  s.y1[7] = kNaN;
  s.y2[5] = -kInf;
  s.spag(4, 1) = -kInf;
  s.spag(6, 3) = kNaN;
  s.a(5, 1) = kInf;
  s.b(6, 2) = kNaN;
  s.b(9, 3) = -kInf;
  s.crn[7] = kInf;
  s.raw[9] = kInf;
  s.fit[10] = kNaN;
  s.hist[12] = kInf;
  s.hist[50] = kNaN;
  s.power(5, 1) = kNaN;
  s.power(6, 2) = kInf;
  s.power(7, 3) = kNaN;
  s.sx(4, 1) = kInf;
  s.sy(5, 2) = kNaN;
}

// The axis limits of every style record and of plt3's lower axis.
std::vector<REAL> limits(const mvk::Plotter& p) {
  std::vector<REAL> v;
  for (const mvk::PlotStyle* st : {&p.plot1, &p.spaghetti, &p.linguine2, &p.plt1, &p.plt2,
                                   &p.plt3, &p.plt4, &p.plt5, &p.plt6, &p.scatplt})
    for (REAL x : {st->xmin, st->xmax, st->ymin, st->ymax, st->zmin, st->zmax, st->xtick,
                   st->ytick, st->ztick})
      v.push_back(x);
  for (REAL x : {p.plt3_lower.xmin, p.plt3_lower.xmax, p.plt3_lower.xtick}) v.push_back(x);
  return v;
}

// The routine drawn and saved with clean and with poisoned data: 0 when both finished with
// the same finite limits.
int child(const RoutineCase& c, const std::string& dir) {
  std::vector<REAL> clean_limits, poisoned_limits;
  for (bool poisoned : {false, true}) {
    Samples s;
    if (poisoned) poison(s);
    mvk::Plotter pl = null_plotter();
    CapturedConsole sc("s\n" + dir + "/" + c.name + ".ps\nc\n");
    c.call(sc.con, pl, s);
    (poisoned ? poisoned_limits : clean_limits) = limits(pl);
  }
  for (REAL x : poisoned_limits)
    if (!std::isfinite(x)) return 3;
  return poisoned_limits == clean_limits ? 0 : 4;
}

// Runs fn in a child process; its exit status, or -1 when it did not finish within the
// deadline (and was killed).
template <class F>
int in_child(F&& fn, int seconds = 30) {
  const pid_t pid = fork();
  if (pid < 0) return -2;
  if (pid == 0) _exit(fn());
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
}

class NonFinitePlotData : public testing::TestWithParam<RoutineCase> {};

TEST_P(NonFinitePlotData, LeftOutOfTheAxesAndNotDrawn) {
  e2e::TempDir dir;
  const int status = in_child([&] { return child(GetParam(), dir.path().string()); });
  ASSERT_NE(status, -1) << "the plot did not finish: its axis scaling or tick drawing loops";
  EXPECT_EQ(status, 0) << "3: a limit not finite, 4: limits differ from clean data";
  EXPECT_TRUE(e2e::fs::exists(dir / (GetParam().name + ".ps")));
}

INSTANTIATE_TEST_SUITE_P(All, NonFinitePlotData, testing::ValuesIn(routine_cases()),
                         [](const testing::TestParamInfo<RoutineCase>& i) { return i.param.name; });

TEST(Scale, NonFiniteRangeIsRefused) {
  const int status = in_child([] {
    int bad = 0;
    for (auto [lo, hi] : std::array<std::pair<REAL, REAL>, 4>{
             {{0.0f, kInf}, {-kInf, 1.0f}, {kNaN, 1.0f}, {0.0f, kNaN}}}) {
      REAL vmin = 7.0f, step = 8.0f, vmax = 9.0f;
      if (mvk::scale(lo, hi, 10, vmin, step, vmax) != 1 || vmin != 7.0f || step != 8.0f ||
          vmax != 9.0f)
        ++bad;
    }
    return bad;
  }, 10);
  ASSERT_NE(status, -1) << "the scaling loops";
  EXPECT_EQ(status, 0) << status << " ranges not refused";
}

}  // namespace
