// Batch benchmark: Morvakent_batch on a list of the bundled data sets, every question answered
// with its default (residuals with the power transform, the age-dependent spline, the biweight
// mean, a 51-year RBAR window; later data sets detrended the same way). Prints the wall time
// and the peak resident size of the whole batch, first for the list's first data set alone and
// then for the whole list, each from a process of its own. Plots go to PLplot's null device.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kDataSets = {"ca533.rwl", "co021.rwl", "nd013.rwl", "ca667.rwl",
                                            "wa082.rwl"};

struct Figure {
  double seconds = -1.0;
  double peak_mb = -1.0;
  int status = -1;
};

// One batch over the first n data sets, in a fresh folder.
Figure run_batch(const fs::path& top, std::size_t n) {
  const fs::path dir = top / ("list" + std::to_string(n));
  fs::create_directories(dir);
  std::ofstream list(dir / "list.txt");
  for (std::size_t i = 0; i < n; ++i) {
    fs::copy_file(fs::path(MVK_TEST_DATA) / kDataSets[i], dir / kDataSets[i],
                  fs::copy_options::overwrite_existing);
    list << kDataSets[i] << '\n';
  }
  list.close();
  std::ofstream(dir / "answers.txt") << "list.txt\n" << std::string(200000, '\n');

  std::fflush(stdout);  // nothing printed so far is printed again by the child
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    if (!freopen("answers.txt", "r", stdin) || !freopen("/dev/null", "w", stdout)) _exit(126);
    unsetenv("DISPLAY");
    execl(MVK_EXE_BATCH, MVK_EXE_BATCH, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage ru{};
  wait4(pid, &status, 0, &ru);
  Figure f;
  f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  f.peak_mb = static_cast<double>(ru.ru_maxrss) / 1024.0;
  f.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return f;
}

}  // namespace

int main() {
  const fs::path top = fs::temp_directory_path() / ("mvk_bench_batch_" + std::to_string(getpid()));
  std::printf("Morvakent_batch, every answer its default (%s)\n", MVK_EXE_BATCH);
  std::printf("%-34s %10s %12s %7s\n", "list", "wall s", "peak MB", "status");
  for (std::size_t n : {std::size_t{1}, kDataSets.size()}) {
    std::string names;
    for (std::size_t i = 0; i < n; ++i) names += (i ? " " : "") + kDataSets[i].substr(0, 5);
    const Figure f = run_batch(top, n);
    std::printf("%-34s %10.2f %12.1f %7d\n", names.c_str(), f.seconds, f.peak_mb, f.status);
  }
  std::error_code ec;
  fs::remove_all(top, ec);
}
