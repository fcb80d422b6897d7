// Regional curve benchmark: the mean by biological age of 2999 series and its fit by every
// RCS curve-fit option, with the interactive capacity (9000 ages). Prints, per option, the
// time of one whole regional curve (mean by age included) and of the fit alone on the mean
// by age (medians of 11 runs), and the code the option reported.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <random>
#include <sstream>
#include <vector>

#include "rcurve.hpp"

using mvk::REAL;

int main() {
  constexpr int maxyrs = 9000, maxser = 3000, ns = 2999;
  std::istringstream in;
  std::ostringstream screen;  // library messages are collected, not shown
  mvk::Console con(in, screen);
  mvk::RcsWork work(maxyrs);

  // Ring widths of a declining growth trend with noise; lengths 40 to 900 rings.
  mvk::Matrix<REAL> x(maxyrs, maxser, mvk::kEmpty);
  mvk::YearTable iyrs(maxser, 3, 0);
  std::vector<int> pithoff(maxser, 0);
  std::mt19937 rng(2999);
  std::uniform_int_distribution<int> len(40, 900);
  std::normal_distribution<float> noise(0.0f, 0.15f);
  for (int i = 1; i <= ns; ++i) {
    const int n = len(rng);
    const REAL level = 0.6f + 0.4f * static_cast<REAL>(rng() % 100) / 100.0f;
    for (int t = 1; t <= n; ++t)
      x(t, i) = std::max(0.0f, level * (1.8f * std::pow(static_cast<REAL>(t), 0.3f) *
                                            std::exp(-0.01f * t) + 0.3f) + noise(rng));
    iyrs(i, 1) = 1000;
    iyrs(i, 2) = 1000 + n - 1;
  }

  std::vector<REAL> rcraw(maxyrs), rcfit(maxyrs);
  int rclen = 0, agestart = 0;
  mvk::Rcpar rcpar{};
  const mvk::RcurveIn curve_in{x, iyrs, pithoff, ns, 0, 0, -999.0f};
  mvk::RcurveOut curve_out{rcraw, rcfit, rclen, rcpar, agestart};

  struct Option {
    const char* name;
    int iopt, iwin;
  };
  const Option options[] = {
      {"-5 super smoother", -5, 0},    {"-4 lowess 30%", -4, 30},
      {"-3 running medians 9", -3, 9}, {"-2 age-dependent spline", -2, 0},
      {"-1 first differences", -1, 0}, {" 1 negative exponential", 1, 0},
      {" 2 neg. exp. / mean", 2, 0},   {" 3 general neg. exp.", 3, 0},
      {" 4 straight line", 4, 0},      {" 5 line / mean", 5, 0},
      {" 6 horizontal mean", 6, 0},    {" 7 Hugershoff", 7, 0},
      {" 8 general exponential", 8, 0}, {" 100-year spline", 100, 0},
      {"-67 percent spline", -67, 0},
  };
  std::printf("Regional curve over %d series (capacity %d ages)\n", ns, maxyrs);
  std::printf("%-26s %10s %10s %8s\n", "option", "ms/curve", "ms/fit", "reported");

  auto time_runs = [&](mvk::RcsFitOptions base, int reps, int& reported) {
    std::vector<double> ms;
    for (int r = 0; r < reps; ++r) {
      mvk::RcsFitOptions opt = base;
      const auto t0 = std::chrono::steady_clock::now();
      mvk::rcurve(con, work, curve_in, opt, curve_out);
      const auto t1 = std::chrono::steady_clock::now();
      ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      reported = opt.iopt;
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
  };
  // The fit alone, on the mean by age (a fresh copy for every run: code -1 rewrites it).
  auto time_fit = [&](mvk::RcsFitOptions base, const std::vector<REAL>& mvf, int reps) {
    std::vector<REAL> y(mvf.size()), yhat(mvf.size());
    std::vector<double> ms;
    for (int r = 0; r < reps; ++r) {
      mvk::RcsFitOptions opt = base;
      y = mvf;
      int n = static_cast<int>(mvf.size()), nfit = n;
      const auto t0 = std::chrono::steady_clock::now();
      mvk::detrend2(con, work, y.data(), yhat.data(), n, nfit, rcpar, opt);
      const auto t1 = std::chrono::steady_clock::now();
      ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
  };
  // Warm-up: the first pass touches the work storage and the data.
  int warm = 0;
  time_runs(mvk::RcsFitOptions{6}, 3, warm);
  const std::vector<REAL> mvf(rcraw.begin(), rcraw.begin() + rclen);
  for (const Option& o : options) {
    int reported = 0;
    const mvk::RcsFitOptions opt{o.iopt, 0.0f, o.iwin, 50};
    const double ms = time_runs(opt, 11, reported);
    const double fit_ms = time_fit(opt, mvf, 11);
    std::printf("%-26s %10.3f %10.3f %8d\n", o.name, ms, fit_ms, reported);
  }
  std::printf("curve length %d ages\n", rclen);
  return 0;
}
