// Times every general curve-fit option on 2999 synthetic ring-width series of 100 to 2000
// rings, as the engine fits them: one call of `curvefits` per series, work storage sized
// once for the interactive capacity. Prints the time per option and per 1000 series.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <vector>

#include "console.hpp"
#include "curvefit.hpp"

using mvk::REAL;

namespace {

// A table entry: the label printed, the curve-fit code handed to curvefits, and the parameters
// that fit uses.
struct Option {
  const char* label;
  int code;
  mvk::CurveParams par;
};

}  // namespace

int main() {
  const int nseries = 2999;
  const int maxyrs = 9000;
  // A fixed seed, so every run times the same series.
  std::mt19937 rng(20261214);
  std::uniform_int_distribution<int> len(100, 2000);
  std::normal_distribution<double> noise(0.0, 0.15);
  std::uniform_real_distribution<double> u(0.0, 1.0);

  // Negative-exponential growth trends with noise and a slow oscillation.
  std::vector<std::vector<REAL>> data(nseries);
  long long rings = 0;
  for (auto& y : data) {
    const int n = len(rng);
    // Per series: a trend a·exp(-b·t) + d with a in [0.5, 2.5), b in [0.002, 0.032) and d in [0.2,
    // 0.7), plus a sine whose period lies between 20 and 100 rings.
    const double a = 0.5 + 2.0 * u(rng), b = 0.002 + 0.03 * u(rng), d = 0.2 + 0.5 * u(rng);
    const double per = 20.0 + 80.0 * u(rng);
    y.resize(n);
    for (int t = 1; t <= n; ++t) {
      const double v = a * std::exp(-b * t) + d + 0.1 * std::sin(6.283185307179586 * t / per) + noise(rng);
      // Values below 0.01 are raised to 0.01, so no width is zero or negative.
      y[t - 1] = static_cast<REAL>(v > 0.01 ? v : 0.01);
    }
    rings += n;
  }

  std::istringstream in;
  std::ostringstream screen;  // the fits' messages are not shown
  mvk::Console con(in, screen);
  // Work storage and the curve are sized once for 9000 years; every series, at most 2000 rings
  // long, fits in them.
  mvk::CurveFitWork wk(maxyrs);
  std::vector<REAL> curve(maxyrs);

  mvk::CurveParams none;
  mvk::CurveParams ss3;
  ss3.alpha = 3.0f;
  mvk::CurveParams age;
  age.stiff0 = 50;
  mvk::CurveParams agefix = age;
  agefix.nonincr = 1;
  const std::vector<Option> options = {
      {"  1 negative exponential or line", 1, none},
      {"  2 negative exponential, line or mean", 2, none},
      {"  3 straight line", 3, none},
      {"  4 straight line or mean", 4, none},
      {"  6 horizontal mean", 6, none},
      {" -5 super smoother, alpha 0", -5, none},
      {" -5 super smoother, alpha 3", -5, ss3},
      {"  8 age-dependent spline (50)", 8, age},
      {"  8 age-dependent spline, non-incr. end", 8, agefix},
      {" 50 spline of 50 years", 50, none},
      {"-67 spline of 67% of the length", -67, none},
  };

  std::printf("%d series, %lld rings (%d to %d per series)\n", nseries, rings, 100, 2000);
  std::printf("%-42s %10s %16s %10s\n", "option", "total s", "s per 1000 ser.", "fallbacks");
  double all = 0.0;
  volatile double sink = 0.0;
  for (const auto& o : options) {
    int fallbacks = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (const auto& y : data) {
      const int n = static_cast<int>(y.size());
      // A fresh copy of the code for each series: curvefits can change iopt, and a code other than
      // the one asked for counts as a fallback.
      int iopt = o.code;
      mvk::curvefits(con, wk, y.data(), curve.data(), n, n, iopt, o.par);
      if (iopt != o.code) ++fallbacks;
      // Reading one value of each curve into a volatile sink keeps the fits' results in use, so
      // the timed loop is not optimised away.
      sink = sink + curve[n / 2];
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    all += s;
    // The time per 1000 series scales the total by 1000/2999; for example, 3.0 s gives about 1.0
    // s.
    std::printf("%-42s %10.3f %16.3f %10d\n", o.label, s, s * 1000.0 / nseries, fallbacks);
  }
  std::printf("%-42s %10.3f\n", "all options", all);
  return 0;
}
