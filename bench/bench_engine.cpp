// Engine and start-up benchmark. Prints:
//  - "/" at the first prompt of Morvakent_2019: wall time and peak resident size;
//  - a whole run of ca533 with every default: wall time and peak resident size;
//  - the first engine pass (through the run loop) of nd013, and of a generated data set at full
//    capacity (2999 series over 9000 years): time and peak resident size.
// Each figure comes from a process of its own, so the peaks do not mix. Plots go to PLplot's
// null device and every plot menu is left with an empty answer.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "censor.hpp"
#include "engine.hpp"
#include "loaddat.hpp"
#include "run_loop.hpp"

namespace fs = std::filesystem;
using mvk::REAL;

namespace {

using Clock = std::chrono::steady_clock;

struct Figure {
  double seconds = -1.0;
  double peak_mb = -1.0;
  int status = -1;
};

// Runs fn in a child process (its time is written back through a pipe) and reads the child's
// peak resident size from its resource usage.
template <class F>
Figure in_child(F&& fn) {
  int fd[2];
  if (pipe(fd) != 0) return {};
  std::fflush(stdout);  // nothing printed so far is printed again by the child
  const pid_t pid = fork();
  if (pid == 0) {
    close(fd[0]);
    const double s = fn();
    (void)!write(fd[1], &s, sizeof s);
    _exit(0);
  }
  close(fd[1]);
  Figure f;
  if (read(fd[0], &f.seconds, sizeof f.seconds) != sizeof f.seconds) f.seconds = -1.0;
  close(fd[0]);
  int status = 0;
  rusage ru{};
  wait4(pid, &status, 0, &ru);
  f.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  f.peak_mb = static_cast<double>(ru.ru_maxrss) / 1024.0;
  return f;
}

// Replaces the calling (child) process by the program in folder dir with the given standard
// input, its output discarded; returns only when that fails.
void exec_program(const fs::path& dir, const std::string& input) {
  const fs::path in = dir / "bench_input.txt";
  std::ofstream(in) << input;
  if (chdir(dir.c_str()) != 0) return;
  if (!freopen(in.c_str(), "r", stdin) || !freopen("/dev/null", "w", stdout)) return;
  unsetenv("DISPLAY");  // plots on PLplot's null device
  execl(MVK_EXE_2019, MVK_EXE_2019, static_cast<char*>(nullptr));
}

// The time of a program run in a child (exec'd), measured from the fork.
Figure program(const fs::path& dir, const std::string& input) {
  std::fflush(stdout);
  const auto t0 = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    exec_program(dir, input);
    _exit(127);
  }
  int status = 0;
  rusage ru{};
  wait4(pid, &status, 0, &ru);
  Figure f;
  f.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  f.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  f.peak_mb = static_cast<double>(ru.ru_maxrss) / 1024.0;
  return f;
}

// The options the dialogue leaves with every default.
mvk::RunOptions default_options() {
  mvk::RunOptions o;
  o.iopt = 8;
  o.spstiff = 50;
  o.imean = 2;
  o.nrbar = 51;
  o.istab = 1;
  o.convtol = 0.0001f;
  o.cvtweak = o.crnmean1 = o.cvmedian = true;
  return o;
}

// The first engine call of a data set through the run loop: its time. The loop is ended after
// that call whatever the engine asked for.
double first_pass(mvk::SeriesData& d, const mvk::Build& build) {
  mvk::copy_to_rwsave(d);
  mvk::RunOptions opt = default_options();
  mvk::Protocol proto;
  std::istringstream answers(std::string(100000, '\n'));
  std::ostringstream screen;
  mvk::Console con(answers, screen);
  mvk::OutFile log("bench_log.txt");
  mvk::PlotDevice dev;
  dev.pause = false;
  mvk::Plotter plot(dev);
  mvk::Engine engine(build);
  mvk::RunLoopIo io{build, con, log, plot, "bench.rwl"};
  double seconds = 0.0;
  mvk::run_loop(io, d, opt, proto,
                [&](mvk::EngineIo& e, mvk::SeriesData& s, mvk::RunOptions& o, mvk::Protocol& p) {
                  const auto t0 = Clock::now();
                  const mvk::Outcome r = engine.run(e, s, o, p);
                  seconds = std::chrono::duration<double>(Clock::now() - t0).count();
                  p.nrestart = 0;
                  p.iredo = 0;
                  return r;
                });
  return seconds;
}

double nd013_first_pass(const fs::path& dir) {
  if (chdir(dir.c_str()) != 0) return -1.0;
  const mvk::Build build = mvk::Build::interactive();
  mvk::SeriesData d(build.maxyrs, build.maxser);
  std::ifstream unit(std::string(MVK_TEST_DATA) + "/nd013.rwl");
  std::istringstream answers("1\n");
  std::ostringstream screen;
  mvk::Console con(answers, screen);
  d.clear_for_load();
  if (mvk::loaddat(con, build, d, unit, "nd013.rwl") != 0 || d.ns < 1) return -1.0;
  d.derive_span();
  return first_pass(d, build);
}

// 2999 series starting 3 years apart, 300 to 900 years long, the last one ending at year
// 9000 of the span: every year of the 9000 has series.
double full_capacity_first_pass(const fs::path& dir) {
  if (chdir(dir.c_str()) != 0) return -1.0;
  const mvk::Build build = mvk::Build::interactive();
  mvk::SeriesData d(build.maxyrs, build.maxser);
  constexpr int ns = 2999, span = 9000, y0 = 1001;
  std::mt19937 rng(2999);
  std::uniform_int_distribution<int> len(300, 900);
  std::normal_distribution<float> noise(0.0f, 0.15f);
  d.ns = ns;
  for (int k = 1; k <= ns; ++k) {
    const int start = (k - 1) * 3;
    const int n = k == ns ? span - start : std::min(len(rng), span - start);
    const REAL level = 0.6f + 0.4f * static_cast<REAL>(rng() % 100) / 100.0f;
    for (int t = 1; t <= n; ++t)
      d.rwmat(t, k) = std::max(0.05f, level * (2.0f * std::exp(-0.004f * t) + 0.4f) + noise(rng));
    d.iyrs(k, 1) = y0 + start;
    d.iyrs(k, 2) = y0 + start + n - 1;
    d.iyrs(k, 3) = n;
    char id[9];
    std::snprintf(id, sizeof id, "G%07d", k);
    d.serid[k - 1] = id;
  }
  d.iyrs(ns + 1, 1) = y0;
  d.iyrs(ns + 1, 2) = y0 + span - 1;
  d.iyrs(ns + 1, 3) = span;
  d.pad_series();
  d.derive_span();
  return first_pass(d, build);
}

void print(const char* what, const Figure& f) {
  std::printf("%-52s %9.3f s %9.1f MB  (status %d)\n", what, f.seconds, f.peak_mb, f.status);
}

}  // namespace

int main() {
  const fs::path dir = fs::temp_directory_path() / ("mvk_bench_" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::copy_file(std::string(MVK_TEST_DATA) + "/ca533.rwl", dir / "ca533.rwl",
                fs::copy_options::overwrite_existing);

  std::printf("%-52s %11s %12s\n", "", "time", "peak RSS");
  print("\"/\" at the first prompt (target < 0.05 s, < 30 MB)", program(dir, "/\n"));
  print("ca533, every default, whole run (target < 100 MB)",
        program(dir, "ca533.rwl\n1\nr\n" + std::string(100000, '\n')));
  print("nd013, first engine pass", in_child([&] { return nd013_first_pass(dir); }));
  print("2999 series x 9000 years, first pass (< 1.1 GB)",
        in_child([&] { return full_capacity_first_pass(dir); }));
  fs::remove_all(dir);
}
