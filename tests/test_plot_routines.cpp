// Every plot routine drawn once on the real screen device (under Xvfb) and once saved as a
// colour PostScript file, through the installed PLplot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "e2e_harness.hpp"
#include "plot_samples.hpp"

using namespace plotsamples;

namespace {

class PlotRoutines : public testing::TestWithParam<RoutineCase> {};

TEST_P(PlotRoutines, DrawsOnTheScreenDeviceAndAnswersTheMenuOnce) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0')
    GTEST_SKIP() << "no X display (scripts/test.sh runs the tests under Xvfb)";
  mvk::PlotDevice dev = mvk::PlotDevice::detect();
  ASSERT_NE(dev.screen, "null") << "display " << display << " did not open";
  dev.pause = false;
  mvk::Plotter pl(dev);
  Samples s;
  ScriptedConsole sc("c\n");
  GetParam().call(sc.con, pl, s);
  EXPECT_TRUE(pl.dev.last_device == "xwin" || pl.dev.last_device == "xcairo") << pl.dev.last_device;
  EXPECT_EQ(pl.dev.pages, 1);
  EXPECT_EQ(menus_shown(sc.text()), 1);
}

TEST_P(PlotRoutines, SavesPostScriptWithTitleAndAxisLabels) {
  e2e::TempDir dir;
  const std::string file = (dir / "plot.ps").string();
  mvk::Plotter pl = null_plotter();
  Samples s;
  ScriptedConsole sc("s\n" + file + "\nc\n");
  GetParam().call(sc.con, pl, s);
  EXPECT_EQ(pl.dev.pages, 2);
  EXPECT_EQ(pl.dev.last_device, "psc");
  EXPECT_EQ(menus_shown(sc.text()), 2);
  ASSERT_TRUE(std::filesystem::exists(file));
  const std::string ps = read_all(file);
  EXPECT_EQ(ps.rfind("%!PS-Adobe", 0), 0u);
  for (const std::string& t : GetParam().texts)
    EXPECT_NE(ps.find(ps_string(t)), std::string::npos) << "missing text: " << t;
}

// With standard input not a terminal, a screen page must not wait for a click: a child
// process with /dev/null as standard input draws two pages on the screen device and must
// finish on its own.
TEST(PlotScreen, NoPauseWhenInputIsNotATerminal) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0')
    GTEST_SKIP() << "no X display (scripts/test.sh runs the tests under Xvfb)";
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const int fd = open("/dev/null", O_RDONLY);
    if (fd < 0 || dup2(fd, STDIN_FILENO) < 0) _exit(2);
    mvk::Plotter pl;  // the device as the programs detect it
    if (pl.dev.screen == "null" || pl.dev.pause) _exit(3);
    Samples s;
    ScriptedConsole sc("0\nc\n");
    mvk::plot1(sc.con, pl, s.plot1());
    _exit(pl.dev.pages == 2 ? 0 : 4);
  }
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      FAIL() << "the screen page waited for a click";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

INSTANTIATE_TEST_SUITE_P(All, PlotRoutines, testing::ValuesIn(routine_cases()),
                         [](const testing::TestParamInfo<RoutineCase>& i) { return i.param.name; });

}  // namespace
