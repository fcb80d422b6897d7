// Every plot routine drawn once on the real screen device (under Xvfb) and once saved as a
// colour PostScript file, through the installed PLplot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "e2e_harness.hpp"
#include "plot_samples.hpp"

using namespace plotsamples;
using mvk::REAL;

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
  CapturedConsole sc("c\n");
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
  CapturedConsole sc("s\n" + file + "\nc\n");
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
    CapturedConsole sc("0\nc\n");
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

// Where plt4 put the x-axis label of each of its panels in the saved file: the PostScript
// "x y M" moveto before each "(Biological Year) SW".
std::vector<std::pair<int, int>> panel_label_positions(const std::string& ps) {
  std::vector<std::pair<int, int>> at;
  const std::string label = "(Biological Year) SW";
  for (std::size_t p = ps.find(label); p != std::string::npos; p = ps.find(label, p + 1)) {
    const std::size_t m = ps.rfind(" M\n", p);
    const std::size_t line = ps.rfind('\n', m - 1);
    std::istringstream is(ps.substr(line + 1, m - line - 1));
    int x = 0, y = 0;
    is >> x >> y;
    at.emplace_back(x, y);
  }
  return at;
}

// The panel grid of plt4 by the number of fits, seen in the saved page: one panel per fit,
// as many distinct columns and rows as the fits fill, and subpage steps that make up the
// same page for every grid. The landscape page holds the rows along its first coordinate.
TEST(Plt4Grid, PanelsByNumberOfFits) {
  struct GridCase {
    int nrc, cols, rows;
  };
  const std::vector<GridCase> cases = {{4, 2, 2},  {5, 2, 4},  {10, 2, 5}, {11, 3, 5},
                                       {15, 3, 5}, {16, 4, 5}, {20, 4, 5}};
  double page_rows = 0, page_cols = 0;  // a subpage step times the grid size, from 2 by 2
  for (const GridCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.nrc << " fits");
    std::vector<REAL> hist;
    for (int k = 1; k <= c.nrc; ++k)
      for (int curve = 1; curve <= 2; ++curve)
        for (int age = 1; age <= 20; ++age) hist.push_back(2.0f - 0.05f * age + 0.01f * k);
    e2e::TempDir dir;
    const std::string file = (dir / "grid.ps").string();
    mvk::Plotter pl = null_plotter();
    CapturedConsole sc("s\n" + file + "\nc\n");
    mvk::plt4(sc.con, pl, mvk::RcHistoryData{hist.data(), 20, 20, c.nrc, 0, mvk::kEmpty});
    const std::string ps = read_all(file);
    const auto at = panel_label_positions(ps);
    ASSERT_EQ(static_cast<int>(at.size()), c.nrc);
    std::set<int> xs, ys;
    for (auto [x, y] : at) {
      xs.insert(x);
      ys.insert(y);
    }
    const int rows_used = (c.nrc + c.cols - 1) / c.cols;
    ASSERT_EQ(static_cast<int>(xs.size()), rows_used);
    ASSERT_EQ(static_cast<int>(ys.size()), c.cols);
    const double row_step = *std::next(xs.begin()) - *xs.begin();
    const double col_step = *std::next(ys.begin()) - *ys.begin();
    if (page_rows == 0) {
      page_rows = row_step * c.rows;
      page_cols = col_step * c.cols;
    }
    EXPECT_NEAR(row_step * c.rows, page_rows, 2.0 * c.rows);
    EXPECT_NEAR(col_step * c.cols, page_cols, 2.0 * c.cols);
    // Panel titles: fit 1, then "Iteration #" and the fit number less one in columns 14-16
    // (PLplot takes "# " as an escape and shows what follows it).
    EXPECT_NE(ps.find("(Initial RC and Fit)"), std::string::npos);
    for (int k = 2; k <= c.nrc; ++k) {
      const std::string n = std::to_string(k - 1);
      EXPECT_NE(ps.find("(Iteration " + std::string(4 - n.size(), ' ') + n + ")"), std::string::npos) << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(All, PlotRoutines, testing::ValuesIn(routine_cases()),
                         [](const testing::TestParamInfo<RoutineCase>& i) { return i.param.name; });

}  // namespace
