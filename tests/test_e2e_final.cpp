// Morvakent_2019 whole runs end to end, typed as a new user would, each to the normal
// termination: the exact set of files the run leaves, and the files of the final phases read
// column by column: the convergence tables of the run log, the running RBAR tables (their EPS
// and effective replication worked out again from RBAR and the sample depth), the regional-curve
// history against the first-pass and signal-free curve files and the input's mean by ring, and
// the spectrum file (frequencies and row count from the years with a sample depth of 5 or more).
// The chronology files are checked against the input by the shared check of e2e_chron_check.hpp.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "e2e_chron_check.hpp"
#include "e2e_harness.hpp"
#include "engine_fixture.hpp"
#include "signal_free_log.hpp"

namespace {

using namespace chroncheck;

// One whole run: what was typed and what it must leave.
struct Scenario {
  std::string data;                // file of tests/data, also the name typed
  Expect expect;                   // the first-pass and chronology files
  std::vector<std::string> files;  // suffixes of the engine's series, RBAR and regional-curve files
  int stat = 3;                    // convergence test statistic from iteration 2 on (1 UW MD, 3 WT MD)
};

const std::regex kNumber(" *-?[0-9]+\\.[0-9]+");

// The fields of a fixed-width record, each of the given width, as numbers.
::testing::AssertionResult read_fields(const std::string& l, const std::vector<int>& widths, int decimals,
                                      std::vector<double>& v) {
  v.clear();
  std::size_t at = 0;
  for (int w : widths) {
    const std::string f = l.substr(at, static_cast<std::size_t>(w));
    if (f.size() != static_cast<std::size_t>(w) || !std::regex_match(f, kNumber) ||
        f.size() - f.find('.') - 1 != static_cast<std::size_t>(decimals))
      return ::testing::AssertionFailure() << "field at column " << at + 1 << " of [" << l << "]";
    v.push_back(std::stod(f));
    at += static_cast<std::size_t>(w);
  }
  if (at != l.size()) return ::testing::AssertionFailure() << "record length " << l.size() << ": [" << l << "]";
  return ::testing::AssertionSuccess();
}

// The range of f over r - 0.0005 .. r + 0.0005 (r as written with 3 decimals; f monotonic),
// widened by the rounding of f's own field.
void expect_from_rounded(double got, double r, double (*f)(double, double), double n, const char* what, int year) {
  const double a = f(std::max(r - 5e-4, 1e-6), n), b = f(std::min(r + 5e-4, 1.0), n);
  EXPECT_GE(got, std::min(a, b) - 5.1e-4) << what << " " << year;
  EXPECT_LE(got, std::max(a, b) + 5.1e-4) << what << " " << year;
}

double eps(double r, double n) { return n * r / (1.0 - r + n * r); }
double neff(double r, double n) { return n / ((n - 1.0) * r + 1.0); }

// A running RBAR table: its header, then one 60-column record per year of the column file with
// the year, its sample depth and six values; EPS and the effective number of series follow
// from each RBAR and the depth, and the constant-sample RBAR is the mean of the running RBAR
// over each stretch of equal depth.
void expect_rbar_table(const e2e::fs::path& p, const Columns& col) {
  SCOPED_TRACE(p.filename().string());
  const auto lines = e2e::split_lines(e2e::read_file(p));
  ASSERT_EQ(lines.size(), col.year.size() + 1);
  EXPECT_EQ(lines[0], " YEAR     NC   RBAR1    EPS1   NEFF1   RBAR2    EPS2   NEFF2");
  std::vector<std::vector<double>> rows;
  std::vector<double> v;
  for (std::size_t r = 0; r < col.year.size(); ++r) {
    const std::string& l = lines[r + 1];
    ASSERT_EQ(l.size(), 60u) << l;
    ASSERT_EQ(std::stoi(l.substr(0, 5)), col.year[r]) << l;
    ASSERT_EQ(std::stoi(l.substr(5, 7)), col.depth[r]) << l;
    ASSERT_TRUE(read_fields(l.substr(12), std::vector<int>(6, 8), 3, v));
    const double n = col.depth[r];
    for (int k : {0, 3}) {
      ASSERT_GT(v[k], 0.0) << l;
      ASSERT_LE(v[k], 1.0) << l;
      expect_from_rounded(v[k + 1], v[k], eps, n, "EPS", col.year[r]);
      expect_from_rounded(v[k + 2], v[k], neff, n, "NEFF", col.year[r]);
    }
    rows.push_back(v);
  }
  for (std::size_t b = 0; b < rows.size();) {
    std::size_t e = b;
    double sum = 0.0;
    for (; e < rows.size() && col.depth[e] == col.depth[b]; ++e) sum += rows[e][0];
    for (std::size_t r = b; r < e; ++r) {
      ASSERT_EQ(rows[r][3], rows[b][3]) << col.year[r];
      // The mean of values each rounded by up to half a thousandth, itself rounded.
      ASSERT_NEAR(rows[r][3], sum / static_cast<double>(e - b), 1.01e-3) << col.year[r];
    }
    b = e;
  }
}

// The spectrum file: its header, then one row per frequency, (j - 1) / (2 nlag) for
// j = 1 .. nlag + 1 from 0 to 0.5, with nlag a third (a fifth beyond 1000) of the number of
// years with a sample depth of 5 or more; the estimates are powers, never negative.
void expect_spectra(const e2e::fs::path& p, const Columns& col, bool raw) {
  SCOPED_TRACE(p.filename().string());
  const auto lines = e2e::split_lines(e2e::read_file(p));
  int nspec = 0;
  for (int d : col.depth) nspec += d >= 5;
  ASSERT_GE(nspec, 9);
  const int nlag = nspec <= 1000 ? nspec / 3 : nspec / 5;
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(nlag + 2));
  EXPECT_EQ(lines[0], raw ? " FREQUENCY   POWER_RAW_CRN   POWER_ADJ_CRN" : " FREQUENCY   POWER_STD_CRN   POWER_SSF_CRN");
  std::vector<double> v;
  for (int j = 0; j <= nlag; ++j) {
    const std::string& l = lines[static_cast<std::size_t>(j + 1)];
    ASSERT_TRUE(read_fields(l, {9, 14, 16}, 5, v));
    ASSERT_NEAR(v[0], j / (2.0 * nlag), 5.1e-6) << l;
    ASSERT_GE(v[1], 0.0) << l;
    ASSERT_GE(v[2], 0.0) << l;
  }
  EXPECT_EQ(lines[1].substr(0, 9), "  0.00000");
  EXPECT_EQ(lines.back().substr(0, 9), "  0.50000");
}

// The regional-curve history: " Bio Year " and one 16-column head per fit, then one record per
// biological age with the age and each fit's raw mean value function and fitted curve (2
// decimals). Fit 1 is the first pass: its curve is the one of the first-pass curve file at each
// ring, its mean value function the input's mean measurement at that ring; the last fit is the
// curve of the last iteration, as in the signal-free curve file. Fits: one per iteration and the
// first pass.
void expect_rcs_curves(const e2e::fs::path& dir, const std::string& base, const Outputs& o, int niter) {
  SCOPED_TRACE("_RCScurves.txt");
  const auto lines = e2e::split_lines(e2e::read_file(dir / (base + "_RCScurves.txt")));
  ASSERT_GT(lines.size(), 1u);
  const std::string& head = lines[0];
  ASSERT_EQ((head.size() - 10) % 16, 0u) << head;
  const std::size_t fits = (head.size() - 10) / 16;
  EXPECT_EQ(fits, static_cast<std::size_t>(niter + 1));
  std::string want = " Bio Year ";
  for (std::size_t m = 0; m < fits; ++m) want += "   RC     fRC   ";
  EXPECT_EQ(head, want);

  // The curves and measurements by ring number, from the input and the series files.
  const auto ssf = enginetest::read_series_file((dir / (base + "_SSF_RAW_Curves.txt")).string());
  std::vector<double> sum, first_fit, last_fit;
  std::vector<int> n;
  for (std::size_t k = 0; k < o.input.size(); ++k)
    for (std::size_t j = 0; j < o.input[k].x.size(); ++j) {
      if (j == sum.size()) {
        sum.push_back(0.0);
        n.push_back(0);
        first_fit.push_back(o.curves[k].x[j]);
        last_fit.push_back(ssf[k].x[j]);
      }
      sum[j] += o.input[k].x[j];
      ++n[j];
    }
  ASSERT_EQ(lines.size(), sum.size() + 1);
  std::vector<double> v;
  for (std::size_t a = 1; a < lines.size(); ++a) {
    ASSERT_TRUE(read_fields(lines[a], std::vector<int>(1 + 2 * fits, 8), 2, v));
    ASSERT_EQ(v[0], static_cast<double>(a));
    const std::size_t j = a - 1;
    ASSERT_NEAR(v[1], sum[j] / n[j], 5.1e-3) << "age " << a;
    ASSERT_NEAR(v[2], first_fit[j], 5.6e-3) << "age " << a;
    ASSERT_NEAR(v[2 * fits], last_fit[j], 5.6e-3) << "age " << a;
  }
}

// A whole run checked: the normal termination, the files left, the chronology files against
// the input, the convergence tables and the files of the final phases.
void check_whole_run(const e2e::fs::path& dir, const e2e::RunResult& r, const Scenario& s, Outputs& o) {
  ASSERT_EQ(r.status, 0) << r.out;
  ASSERT_TRUE(ends_with(r.out, kNormalEnd)) << r.out.substr(r.out.size() - std::min<std::size_t>(r.out.size(), 2000));
  const std::string& base = s.expect.base;
  std::set<std::string> want = {s.data, base + "_out_vMorvakent_2019.txt", base + "_crns_col.txt",
                                base + "_crns_tuc.txt", base + "_spectra.txt"};
  for (const std::string& f : s.files) want.insert(base + f);
  const std::vector<std::string> got = e2e::list_files(dir);
  EXPECT_EQ(std::set<std::string>(got.begin(), got.end()), want);

  ASSERT_NO_FATAL_FAILURE(check_run(dir, s.data, s.expect, o));
  const std::string log = e2e::read_file(dir / (base + "_out_vMorvakent_2019.txt"));
  const auto calls = sflog::expect_calls(log, r.out, s.stat);
  ASSERT_FALSE(calls.empty());
  ASSERT_FALSE(calls.back().empty());
  for (const std::string& f : s.files)
    if (f.find("_RBAR.txt") != std::string::npos) expect_rbar_table(dir / (base + f), o.col);
  if (want.count(base + "_RCScurves.txt")) {
    ASSERT_NO_FATAL_FAILURE(expect_rcs_curves(dir, base, o, calls.back().back().k));
  }
  expect_spectra(dir / (base + "_spectra.txt"), o.col, s.expect.raw);
}

const std::vector<std::string> kRatioFiles = {"_STD_RAW_Data.txt", "_STD_RAW_Curves.txt", "_STD_RAW_Ratios.txt",
                                              "_SSF_RAW_Data.txt", "_SSF_RAW_Curves.txt", "_SSF_RAW_Ratios.txt"};

std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A whole run in dir, typed ahead (answers, then every default) or answered question by
// question (steps, then every default), checked.
void typed_run(const e2e::fs::path& dir, const Scenario& s, const std::string& answers, Outputs& o) {
  e2e::copy_data(s.data, dir);
  check_whole_run(dir, e2e::run(MVK_EXE_2019, dir, answers + kDefaults, 60), s, o);
}

e2e::RunResult answered_run(const e2e::fs::path& dir, const Scenario& s, const std::vector<e2e::Step>& steps,
                            Outputs& o) {
  e2e::copy_data(s.data, dir);
  const e2e::RunResult r = e2e::converse(MVK_EXE_2019, dir, steps, kDefaults, 60);
  check_whole_run(dir, r, s, o);
  return r;
}

TEST(WholeRunE2E, Ca533WithEveryDefault) {
  const Scenario s{"ca533.rwl", {"ca533", "_STD_RAW_Ratios.txt"}, plus(kRatioFiles, {"_Std_RBAR.txt", "_Ssf_RBAR.txt"})};
  e2e::TempDir dir;
  Outputs o;
  typed_run(dir.path(), s, "ca533.rwl\n1\nr\n", o);
}

TEST(WholeRunE2E, Co021ResidualsWithThePowerTransform) {
  const Scenario s{"co021.rwl",
                   {"co021", "_STD_PTR_Resids.txt", true},
                   {"_STD_PTR_Data.txt", "_STD_PTR_Curves.txt", "_STD_PTR_Resids.txt", "_SSF_PTR_Data.txt",
                    "_SSF_PTR_Curves.txt", "_SSF_PTR_Resids.txt", "_Std_RBAR.txt", "_Ssf_RBAR.txt"}};
  e2e::TempDir dir;
  Outputs o;
  typed_run(dir.path(), s, "co021.rwl\n1\ns\nT\n", o);
}

// nd013 by RCS with the final RCS detrending of the stabilised signal-free chronology: a spline
// length from -9 to 9 asks again, "n" at the Happy question asks for another length, and the
// accepted 20-year spline leaves the stabilised signal-free chronology without its slow
// variation.
TEST(WholeRunE2E, Nd013RcsWithTheFinalRcsDetrending) {
  const Scenario s{"nd013.rwl",
                   {"nd013", "_STD_RAW_Ratios.txt"},
                   plus(kRatioFiles, {"_Std_RBAR.txt", "_Ssf_RBAR.txt", "_RCScurves.txt"}),
                   1};
  const std::string length = "Smoothing spline (fixed Yrs cutoff)";
  const std::string happy = "Happy with the final RCS detrending? <Y>/N";
  const std::vector<e2e::Step> steps = {
      {"process (/ to exit)", "nd013.rwl\n"},
      {"[Q]uit", "1\n"},
      {"residual[S]", "r\n"},
      {"COMMON PERIOD only", "\n"},
      {"Opt <8> is default", "-2\n"},
      {"hit <RET> for 10", "\n"},
      {"pith offset", "\n"},
      {"Robust is default", "\n"},
      {"0 to skip", "\n"},
      {">+9", "\n"},
      {"X.XXXX", "\n"},
      {"to exit)   ==>", "\n"},
      {"Different RCS detrending?", "\n"},
      {"Truncate Regional Curve?", "\n"},
      {"Plot lots of tree rings?", "\n"},
      {"Happy with this spline stabilization? <Y>/N", "\n"},
      {"Happy with this spline stabilization? <Y>/N", "\n"},
      {"Final RCS chronology detrending? Y/<N>", "y\n"},
      {length, "5\n"},
      {length, "-50\n"},
      {happy, "n\n"},
      {length, "20\n"},
      {happy, "\n"}};
  e2e::TempDir dir;
  Outputs o;
  e2e::RunResult r;
  ASSERT_NO_FATAL_FAILURE(r = answered_run(dir.path(), s, steps, o));
  EXPECT_EQ(enginetest::count(r.out, " Final RCS chronology detrending? Y/<N>"), 1);
  EXPECT_EQ(enginetest::count(r.out, " Okay, enter spline detrending in years"), 3);
  EXPECT_EQ(enginetest::count(r.out, " Happy with the final RCS detrending? <Y>/N"), 2);

  // The share of the variance left in 51-year running means: small after the 20-year
  // detrending, much larger in the signal-free chronology itself.
  auto slow_share = [&](const std::vector<double>& x) {
    const std::size_t h = 25;
    std::vector<double> m;
    for (std::size_t i = h; i + h < x.size(); ++i) {
      double s = 0.0;
      for (std::size_t j = i - h; j <= i + h; ++j) s += x[j];
      m.push_back(s / (2 * h + 1));
    }
    auto var = [](const std::vector<double>& v) {
      double a = 0.0, b = 0.0;
      for (double e : v) a += e / static_cast<double>(v.size());
      for (double e : v) b += (e - a) * (e - a) / static_cast<double>(v.size());
      return b;
    };
    return var(m) / var(x);
  };
  const double detrended = slow_share(o.col.fields[SsfStb]), plain = slow_share(o.col.fields[SsfCrn]);
  EXPECT_LT(detrended, 0.02);
  EXPECT_GT(plain, 3.0 * detrended);
}

// Without a running RBAR window: no RBAR table, eight columns, two decadal blocks.
TEST(WholeRunE2E, WithoutARunningRbarWindow) {
  const Scenario s{"co021.rwl", {"co021", "_STD_RAW_Ratios.txt", false, false}, kRatioFiles};
  const std::vector<e2e::Step> steps = {
      {"process (/ to exit)", "co021.rwl\n"}, {"[Q]uit", "1\n"},          {"residual[S]", "r\n"},
      {"COMMON PERIOD only", "\n"},           {"Opt <8> is default", "\n"}, {"hit <RET> for 50", "\n"},
      {"non-increasing", "\n"},               {"Robust is default", "\n"},  {"0 to skip", "0\n"}};
  e2e::TempDir dir;
  Outputs o;
  const e2e::RunResult r = answered_run(dir.path(), s, steps, o);
  EXPECT_EQ(r.out.find("Happy with this spline stabilization"), std::string::npos);
}

// Curve-fit option 0 (the mean of the raw measurements): Raw and Adj names in every file, no
// first-pass index file, the first RBAR table named for the raw chronology.
TEST(WholeRunE2E, CurveFitOptionZero) {
  const Scenario s{"ca533.rwl",
                   {"ca533", "", false, true, true},
                   {"_STD_RAW_Data.txt", "_STD_RAW_Curves.txt", "_SSF_RAW_Data.txt", "_SSF_RAW_Curves.txt",
                    "_SSF_RAW_Ratios.txt", "_Raw_RBAR.txt", "_Ssf_RBAR.txt"},
                   1};
  e2e::TempDir dir;
  Outputs o;
  // Every default but the curve fit, typed after the common-period question.
  typed_run(dir.path(), s, "ca533.rwl\n1\nr\n\n0\n", o);
  EXPECT_TRUE(e2e::has_lines(" CURVE FIT OPTION:\n NO DETRENDING (MEAN OF RAW DATA):  OPT    0",
                             e2e::read_file(dir / "ca533_out_vMorvakent_2019.txt")));
}

}  // namespace
