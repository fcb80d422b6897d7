// Signal-free engine benchmark (not a timed test). Two runs of the engine, called as the run
// loop calls it (restart calls included) until the data set is finished, plots on PLplot's
// null device and every menu answered with its default:
//   1. nd013 with every default (option 8 with a 50-year start, ratios, robust mean, window
//      51, criterion 0.0001, convergence tweaks);
//   2. full capacity: 2999 series over 9000 years, the same options but no running RBAR
//      window (the iterations are what is timed; the RBAR of 2999 series is a study of its own);
//   3. the same with the arithmetic mean, which shows the share of the robust mean.
// Prints wall time, iterations, time per iteration, peak memory and a checksum of the final
// chronology of each (the checksum must not depend on the number of threads).
// Usage: bench_signal_free [--threads N] [path of nd013.rwl]   (default: every thread)
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "engine.hpp"
#include "loaddat.hpp"

namespace {

using mvk::REAL;
namespace fs = std::filesystem;

long peak_mb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024;
}

mvk::RunOptions defaults(int imean, int nrbar) {
  mvk::RunOptions o;
  o.iopt = 8;
  o.spstiff = 50;
  o.iresid = 0;
  o.imean = imean;
  o.nrbar = nrbar;
  o.istab = 1;
  o.convtol = 0.0001f;
  o.cvtweak = o.crnmean1 = o.cvmedian = true;
  return o;
}

// The loader's state after a load: series in rwmat and (one column on) in rwsave.
void after_load(mvk::SeriesData& d) {
  d.derive_span();
  for (int k = 1; k <= d.ns; ++k)
    std::copy(d.rwmat.col(k), d.rwmat.col(k) + d.iyrs.length(k), d.rwsave.col(k + 1));
}

// The run loop's preparation of one call.
void prepare(mvk::SeriesData& d, mvk::Protocol& p, int nrestart) {
  p.nrestart = nrestart;
  p.addconst = 0.1f * static_cast<REAL>(nrestart);
  for (int k = 1; k <= d.ns; ++k) {
    for (int j = 1; j <= d.iyrs.length(k); ++j) d.rwmat(j, k) = d.rwsave(j, k + 1) + p.addconst;
    d.cfloor[static_cast<std::size_t>(k - 1)] = 0.02f;
    d.iyrs(k, 3) = d.iyrs(k, 2);
  }
  if (nrestart == 0) {
    d.indmat.fill(mvk::kEmpty, 1, d.nyr, 1, d.ns);
    d.note_used(d.nyr, d.ns);
  }
}

// Iterations per call, counted from the run log's convergence lines.
int iterations(const std::string& log) {
  std::ifstream in(log);
  int n = 0;
  for (std::string l; std::getline(in, l);)
    if (l.rfind(" Iter ", 0) == 0) ++n;
  return n;
}

void run(const char* what, const mvk::Build& b, mvk::SeriesData& d, int imean, int nrbar) {
  mvk::Engine engine(b);
  mvk::RunOptions opt = defaults(imean, nrbar);
  mvk::Protocol proto;
  std::istringstream answers(std::string(1 << 20, '\n'));
  std::ostringstream screen;
  mvk::Console con(answers, screen);
  mvk::PlotDevice dev;
  dev.screen = "null";
  dev.pause = false;
  mvk::Plotter plot(dev);
  int calls = 0, iters = 0;
  const auto t0 = std::chrono::steady_clock::now();
  mvk::Outcome end = mvk::Outcome::RestartRequested;
  for (int nrestart = 0; end == mvk::Outcome::RestartRequested; nrestart = proto.nrestart) {
    prepare(d, proto, nrestart);
    const std::string log_name = "bench_log_" + std::to_string(calls) + ".txt";
    {
      mvk::OutFile log(log_name);
      mvk::EngineIo io{con, log, plot, "bench.rwl"};
      end = engine.run(io, d, opt, proto);
    }
    iters += iterations(log_name);
    ++calls;
  }
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::uint64_t sum = 1469598103934665603ull;  // FNV-1a over the chronology's bits
  for (int y = 1; y <= d.nyr; ++y) {
    std::uint32_t bits;
    const REAL v = d.crnsf(y, 1);
    std::memcpy(&bits, &v, sizeof bits);
    sum = (sum ^ bits) * 1099511628211ull;
  }
  std::printf("%-34s %8.3f s  %3d calls  %4d iterations  %8.4f s/iteration  peak %6ld MB  crn %016llx\n", what,
              s, calls, iters, iters > 0 ? s / iters : 0.0, peak_mb(), static_cast<unsigned long long>(sum));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  mvk::Build b = mvk::Build::interactive();
  int arg = 1;
  if (argc > 2 && std::string(argv[1]) == "--threads") {
    b.threads = std::max(1, std::atoi(argv[2]));
    arg = 3;
  }
  const fs::path nd013 = fs::absolute(argc > arg ? fs::path(argv[arg])
                                                 : fs::path(__FILE__).parent_path() / ".." / "tests" / "data" / "nd013.rwl");
  std::printf("threads: %d\n", b.threads);
  const fs::path work = fs::temp_directory_path() / ("mvk_bench_sf_" + std::to_string(getpid()));
  fs::create_directories(work);
  const fs::path here = fs::current_path();
  fs::current_path(work);
  {
    mvk::SeriesData d(b.maxyrs, b.maxser);
    std::ifstream f(nd013);
    std::stringstream text;
    text << f.rdbuf();
    std::istringstream unit(text.str());
    std::istringstream menu("1\n");
    std::ostringstream out;
    mvk::Console con(menu, out);
    if (mvk::loaddat(con, b, d, unit, "nd013.rwl") != 0) {
      std::fprintf(stderr, "cannot read %s\n", nd013.c_str());
      return 1;
    }
    after_load(d);
    run("nd013, every default", b, d, 2, 51);
  }
  {
    // 2999 series over 9000 years: growth trends with a common signal and noise.
    mvk::SeriesData d(b.maxyrs, b.maxser);
    d.clear_for_load();
    d.ns = 2999;
    std::mt19937 rng(2999);
    std::normal_distribution<float> noise(0.0f, 0.1f);
    for (int k = 1; k <= d.ns; ++k) {
      const int first = 1000 + (k % 3), n = b.maxyrs - (k % 3);
      for (int t = 1; t <= n; ++t) {
        const REAL signal = 0.2f * std::sin(0.05f * static_cast<REAL>(first + t));
        d.rwmat(t, k) = 0.5f + 1.5f * std::exp(-0.002f * t) + signal + noise(rng);
      }
      d.serid[static_cast<std::size_t>(k - 1)] = "S" + std::to_string(k) + std::string(8, ' ');
      d.serid[static_cast<std::size_t>(k - 1)].resize(8);
      d.iyrs(k, 1) = first;
      d.iyrs(k, 2) = first + n - 1;
      d.iyrs(k, 3) = n;
    }
    d.iyrs(d.ns + 1, 1) = 1000;
    d.iyrs(d.ns + 1, 2) = 1000 + b.maxyrs - 1;
    d.iyrs(d.ns + 1, 3) = b.maxyrs;
    d.title[0] = std::string(100, ' ');
    d.title[1] = d.title[2] = std::string(100, ' ');
    d.pad_series();
    after_load(d);
    run("2999 series over 9000 years", b, d, 2, 0);
    run("the same, arithmetic mean", b, d, 1, 0);
  }
  fs::current_path(here);
  fs::remove_all(work);
  return 0;
}
