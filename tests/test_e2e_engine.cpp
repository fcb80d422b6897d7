// Morvakent_2019 end to end through the engine's first pass, typed as a new user would: the
// run log, the first-pass series files, the chronology column file record by record and the
// chronology decadal file read back through the program's own reader, checked against the
// input file counted independently and, on a small data set, against the standard chronology
// worked out by tests/reference/engine_std_ref.py.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>

#include "e2e_harness.hpp"
#include "e2e_chron_check.hpp"
#include "engine_fixture.hpp"

namespace {

using enginetest::ReadSeries;
using mvk::REAL;
using enginetest::read_series_file;
using namespace chroncheck;

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// A value as the series writer stores it: the nearest thousandth, where 0.999 would read as
// an end marker and becomes 1.000.
double on_file(double v) {
  const long t = std::lround(v * 1000.0);
  return static_cast<double>(t == 999 ? 1000 : t) / 1000.0;
}

// The measurements of the first-pass data file are those of the input.
void expect_input_measurements(const Outputs& o) {
  for (std::size_t k = 0; k < o.input.size(); ++k)
    for (std::size_t j = 0; j < o.input[k].x.size(); ++j)
      ASSERT_NEAR(o.data[k].x[j], on_file(o.input[k].x[j]), 1e-4) << o.input[k].id << " ring " << j + 1;
}

// Ratio indices: index * curve gives the measurement within the rounding of the three files
// (half a thousandth each, and one more where an index of 0.999 was stored as 1.000).
void expect_ratios(const Outputs& o) {
  for (std::size_t k = 0; k < o.input.size(); ++k)
    for (std::size_t j = 0; j < o.data[k].x.size(); ++j) {
      const double r = o.indices[k].x[j], g = o.curves[k].x[j];
      const double tol = 5.5e-4 * (1.0 + r + g) + (r == 1.0 ? 1e-3 * g : 0.0);
      ASSERT_NEAR(r * g, o.data[k].x[j], tol) << o.input[k].id << " ring " << j + 1;
    }
}
// ---------------------------------------------------------------------------------------

// ca533 as a new user takes it: ratios and every default (age-dependent spline, biweight
// mean, a 51-year RBAR window).
TEST(EngineE2E, Ca533RatiosWithEveryDefault) {
  e2e::TempDir dir;
  e2e::copy_data("ca533.rwl", dir.path());
  ASSERT_NO_FATAL_FAILURE(run_to_end(dir.path(), "ca533.rwl\n1\nr\n" + kDefaults));
  Outputs o;
  ASSERT_NO_FATAL_FAILURE(check_run(dir.path(), "ca533.rwl", {"ca533", "_STD_RAW_Ratios.txt"}, o));
  ASSERT_EQ(o.input.size(), 34u);
  expect_input_measurements(o);
  expect_ratios(o);
  EXPECT_TRUE(e2e::has_lines(" CURVE FIT OPTION:\n AGE-DEPENDENT SPLINE SMOOTHING AND START:  OPT    8   50",
                             e2e::read_file(dir / "ca533_out_vMorvakent_2019.txt")));
  // In a year with one series the biweight mean is that series' index.
  int single = 0;
  for (std::size_t r = 0; r < o.col.year.size(); ++r) {
    if (o.col.depth[r] != 1) continue;
    for (std::size_t k = 0; k < o.input.size(); ++k) {
      const int j = o.col.year[r] - o.input[k].first;
      if (j < 0 || j >= static_cast<int>(o.input[k].x.size())) continue;
      ++single;
      EXPECT_NEAR(o.col.fields[StdCrn][r], o.indices[k].x[static_cast<std::size_t>(j)], 0.0011)
          << o.col.year[r];
    }
  }
  EXPECT_GT(single, 0);
}

// co021 with residual indices of power-transformed measurements.
TEST(EngineE2E, Co021ResidualsWithThePowerTransform) {
  e2e::TempDir dir;
  e2e::copy_data("co021.rwl", dir.path());
  ASSERT_NO_FATAL_FAILURE(run_to_end(dir.path(), "co021.rwl\n1\ns\nT\n" + kDefaults));
  Outputs o;
  ASSERT_NO_FATAL_FAILURE(check_run(dir.path(), "co021.rwl", {"co021", "_STD_PTR_Resids.txt", true}, o));
  ASSERT_EQ(o.input.size(), 35u);
  EXPECT_FALSE(e2e::fs::exists(dir / "co021_STD_RAW_Resids.txt"));
  int changed = 0;
  for (std::size_t k = 0; k < o.input.size(); ++k) {
    SCOPED_TRACE(o.input[k].id);
    const std::vector<double>& x = o.input[k].x;
    const std::vector<REAL>& t = o.data[k].x;
    const std::size_t n = x.size();
    // The transform maps each series onto its own range, keeping the order of its values.
    std::vector<std::size_t> order(n);
    for (std::size_t j = 0; j < n; ++j) order[j] = j;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return x[a] < x[b]; });
    EXPECT_NEAR(t[order.front()], x[order.front()], 6e-4);
    EXPECT_NEAR(t[order.back()], x[order.back()], 6e-4);
    for (std::size_t j = 1; j < n; ++j)
      ASSERT_GE(t[order[j]], t[order[j - 1]] - 1.1e-3) << "ring " << order[j] + 1;
    bool differs = false;
    for (std::size_t j = 0; j < n; ++j) differs = differs || std::fabs(t[j] - x[j]) > 0.01;
    changed += differs;
    // Residuals rescaled to the mean and standard deviation of the ratios, negatives set
    // to 0, worked out again from the measurements and curves on file.
    const std::vector<REAL>& g = o.curves[k].x;
    std::vector<double> e(n), q(n);
    for (std::size_t j = 0; j < n; ++j) {
      e[j] = t[j] - g[j];
      q[j] = t[j] / g[j];
    }
    auto mean_sd = [n](const std::vector<double>& v) {
      double m = 0.0, s = 0.0;
      for (double a : v) m += a;
      m /= static_cast<double>(n);
      for (double a : v) s += (a - m) * (a - m);
      return std::pair<double, double>(m, std::sqrt(s / static_cast<double>(n - 1)));
    };
    const auto [me, se] = mean_sd(e);
    const auto [mq, sq] = mean_sd(q);
    for (std::size_t j = 0; j < n; ++j) {
      const double want = std::max((e[j] - me) / se * sq + mq, 0.0);
      ASSERT_NEAR(o.indices[k].x[j], want, 2e-3 * (1.0 + sq / se)) << "ring " << j + 1;
    }
  }
  EXPECT_GT(changed, 0);
}

// nd013 by RCS, one curve of each kind: the age-dependent spline of the General menu, then
// after a redo a smoother, and after a second redo a growth model.
TEST(EngineE2E, Nd013RcsWithRedos) {
  const std::vector<e2e::Step> head = {
      {"process (/ to exit)", "nd013.rwl\n"}, {"[Q]uit", "1\n"},
      {"residual[S]", "r\n"},                 {"COMMON PERIOD only", "\n"},
      {"Opt <8> is default", "-2\n"},         {"hit <RET> for 10", "\n"},
      {"pith offset", "\n"},                  {"Robust is default", "\n"},
      {"0 to skip", "\n"},                    {">+9", "\n"},
      {"X.XXXX", "\n"},                       {"to exit)   ==>", "\n"}};
  const e2e::Step redo{"Different RCS detrending?", "t\n"};
  const std::string submenu = "(x to start over)  ==> ";
  struct Case {
    const char* what;
    std::vector<e2e::Step> steps;  // after the dialogue
    int redos;
  } cases[] = {
      {"age-dependent spline", {}, 0},
      {"friedman super smoother", {redo, {submenu, "-5\n"}, {"hit <RET> for 7", "\n"}}, 1},
      {"hugershoff growth function",
       {redo, {submenu, "-5\n"}, {"hit <RET> for 7", "\n"}, redo, {submenu, "7\n"}},
       2},
  };
  std::vector<std::vector<REAL>> regional;  // each case's curve by ring number
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::TempDir dir;
    e2e::copy_data("nd013.rwl", dir.path());
    std::vector<e2e::Step> steps = head;
    steps.insert(steps.end(), c.steps.begin(), c.steps.end());
    const auto r = e2e::converse(MVK_EXE_2019, dir.path(), steps, kDefaults, 120);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(ends_with(r.out, kNormalEnd));
    // Each redo shows the submenu and starts a first pass again.
    EXPECT_EQ(count(r.out, " Select RCS curve fit options:"), c.redos);
    EXPECT_EQ(count(r.out, " OKAY, LET US BEGIN:"), c.redos + 1);
    // The redo question of every pass before the last first pass (restart passes, which ask
    // it again, come after it).
    EXPECT_EQ(count(r.out.substr(0, r.out.rfind(" OKAY, LET US BEGIN:")), "Different RCS detrending?"),
              c.redos);
    const std::string log = e2e::read_file(dir / "nd013_out_vMorvakent_2019.txt");
    EXPECT_TRUE(e2e::has_lines(" CURVE FIT OPTION:\n REGIONAL CURVE STANDARDIZATION (RCS):  OPT   -2", log));
    EXPECT_EQ(count(log, kConstant), c.redos + 1);

    // The first-pass files hold the last pass only: one block per series.
    Outputs o;
    ASSERT_NO_FATAL_FAILURE(check_run(dir.path(), "nd013.rwl", {"nd013", "_STD_RAW_Ratios.txt"}, o));
    ASSERT_EQ(o.input.size(), 649u);
    expect_input_measurements(o);
    expect_ratios(o);
    // Every series is detrended by the one regional curve, by ring number (no pith offsets).
    std::vector<REAL> curve;
    for (const ReadSeries& s : o.curves)
      for (std::size_t j = 0; j < s.x.size(); ++j) {
        if (j == curve.size()) curve.push_back(s.x[j]);
        ASSERT_EQ(s.x[j], curve[j]) << s.id << " ring " << j + 1;
      }
    for (REAL v : curve) ASSERT_GT(v, 0.0f);
    // It follows the mean of the input's measurements by ring number (the mean value
    // function) over the ring numbers that at least 20 series reach.
    std::vector<double> sum, mvf, fit;
    std::vector<int> n;
    for (const InSeries& s : o.input)
      for (std::size_t j = 0; j < s.x.size(); ++j) {
        if (j == sum.size()) {
          sum.push_back(0.0);
          n.push_back(0);
        }
        sum[j] += s.x[j];
        ++n[j];
      }
    for (std::size_t j = 0; j < sum.size(); ++j)
      if (n[j] >= 20) {
        mvf.push_back(sum[j] / n[j]);
        fit.push_back(curve[j]);
      }
    ASSERT_GT(mvf.size(), 100u);
    double mm = 0.0, mf = 0.0, dev = 0.0;
    for (std::size_t j = 0; j < mvf.size(); ++j) {
      mm += mvf[j] / static_cast<double>(mvf.size());
      mf += fit[j] / static_cast<double>(mvf.size());
      dev += std::fabs(fit[j] - mvf[j]) / mvf[j] / static_cast<double>(mvf.size());
    }
    double sxy = 0.0, sxx = 0.0, syy = 0.0;
    for (std::size_t j = 0; j < mvf.size(); ++j) {
      sxy += (mvf[j] - mm) * (fit[j] - mf);
      sxx += (mvf[j] - mm) * (mvf[j] - mm);
      syy += (fit[j] - mf) * (fit[j] - mf);
    }
    EXPECT_GT(sxy / std::sqrt(sxx * syy), 0.9);
    EXPECT_LT(dev, 0.1);
    regional.push_back(curve);
  }
  ASSERT_EQ(regional.size(), 3u);
  EXPECT_NE(regional[0], regional[1]);
  EXPECT_NE(regional[1], regional[2]);
  EXPECT_NE(regional[0], regional[2]);
}

// The small data set of tests/reference/engine_std_ref.py written as a ring-width file and
// run with a fixed 20-year spline and with the mean, ratios and residuals, the arithmetic
// mean and no RBAR window: the column file's StdCrn is the first-pass chronology before the
// engine's mean adjustments (the reference's "crn"), StdSig its spread.
TEST(EngineE2E, SmallSetStandardChronologyAsWorkedOutIndependently) {
  const enginetest::Reference ref = enginetest::read_reference();
  ASSERT_EQ(ref.cases.size(), 4u);
  std::string rwl = "ENGREF Standard chronology reference data set\n"
                    "ENGREF Five series, the first alone for twelve years\n"
                    "ENGREF Ring widths in hundredths of a millimetre\n";
  for (const auto& s : ref.series) {
    std::vector<long> v;
    for (REAL x : s.x) v.push_back(std::lround(x * 100.0));
    v.push_back(999);
    for (std::size_t t = 0; t < v.size(); ++t) {
      const int y = s.first + static_cast<int>(t);
      if (t == 0 || y % 10 == 0) rwl += (t == 0 ? "" : "\n") + mvk::fmt::A(s.id, 8) + mvk::fmt::I(y, 4);
      rwl += mvk::fmt::I(static_cast<int>(v[t]), 6);
    }
    rwl += "\n";
  }
  for (const auto& rc : ref.cases) {
    SCOPED_TRACE(rc.name);
    e2e::TempDir dir;
    e2e::write_file(dir / "engref.rwl", rwl);
    const std::string kind = rc.iresid ? "s\nF\n" : "r\n";
    // Censoring by default, the curve, the arithmetic mean, no RBAR window, default convergence.
    ASSERT_NO_FATAL_FAILURE(run_to_end(
        dir.path(), "engref.rwl\n1\n" + kind + "\n" + std::to_string(rc.iopt) + "\n1\n0\n\n\n" + kDefaults));
    Outputs o;
    ASSERT_NO_FATAL_FAILURE(check_run(dir.path(), "engref.rwl",
              {"engref", rc.iresid ? "_STD_RAW_Resids.txt" : "_STD_RAW_Ratios.txt", false, false}, o));
    ASSERT_EQ(o.input.size(), ref.series.size());
    expect_input_measurements(o);
    if (!rc.iresid) expect_ratios(o);
    EXPECT_TRUE(e2e::has_lines(
        rc.iopt == 6 ? " HORIZONTAL LINE THROUGH MEAN:  OPT    6" : " SPLINE FILTER IN YEARS (FIXED) .GE. 10:  OPT   20",
        e2e::read_file(dir / "engref_out_vMorvakent_2019.txt")));
    const Columns& c = o.col;
    ASSERT_EQ(c.year.size(), static_cast<std::size_t>(rc.nyr));
    for (std::size_t y = 0; y < c.year.size(); ++y) {
      EXPECT_EQ(c.depth[y], static_cast<int>(rc.depth[y])) << c.year[y];
      EXPECT_NEAR(c.fields[StdCrn][y], rc.crn[y], 5.5e-4) << c.year[y];
      EXPECT_NEAR(c.fields[StdSig][y], rc.spread[y], 5.5e-4) << c.year[y];
    }
  }
}

}  // namespace
