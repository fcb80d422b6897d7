// Morvakent_2019 end to end with the regional curve and residual indices on data-bank files
// whose rings are narrow: taking a chronology of about 1 out of such rings leaves negative
// signal-free measurements. The run must converge to a signal-free chronology of the same
// spread as the standard one, without years collapsed to 0, and every series' signal-free
// measurements must stay at or above 0 (less the constant added for convergence).
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "e2e_chron_check.hpp"
#include "e2e_harness.hpp"
#include "engine_fixture.hpp"

namespace {

using namespace chroncheck;

double spread(const std::vector<double>& v) {
  double m = 0.0;
  for (double x : v) m += x;
  m /= static_cast<double>(v.size());
  double s = 0.0;
  for (double x : v) s += (x - m) * (x - m);
  return std::sqrt(s / static_cast<double>(v.size()));
}

// The constant of the run's last call: the last such line of the run log.
double last_constant(const std::string& log) {
  static const std::regex line(" CONSTANT ADDED TO ALL MEASUREMENTS TO AID CONVERGENCE\\(\\?\\): +([0-9.]+)");
  double c = -1.0;
  for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it)
    c = std::stod((*it)[1].str());
  return c;
}

struct Case {
  const char* file;
  const char* power;  // "f" raw residuals, "t" power-transformed
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.file << " power " << c.power; }

class RcsResiduals : public ::testing::TestWithParam<Case> {};

TEST_P(RcsResiduals, ConvergesToASignalFreeChronologyOfTheStandardSpread) {
  const Case& k = GetParam();
  const std::string base = k.file;
  e2e::TempDir dir;
  e2e::copy_data(base + ".rwl", dir.path());
  // Residuals, the power transform or not, every series, RCS, then every default.
  ASSERT_NO_FATAL_FAILURE(
      run_to_end(dir.path(), base + ".rwl\n1\ns\n" + k.power + "\n\n-2\n" + kDefaults));

  const std::string log = e2e::read_file(dir / (base + "_out_vMorvakent_2019.txt"));
  EXPECT_NE(log.find(" FINAL ITERATION WITH CONVERGENCE"), std::string::npos);

  Columns col;
  ASSERT_TRUE(read_columns(e2e::read_file(dir / (base + "_crns_col.txt")), kHead10, col));
  const double sd_std = spread(col.fields[StdCrn]);
  const double sd_ssf = spread(col.fields[SsfCrn]);
  EXPECT_GT(sd_ssf, 0.5 * sd_std);
  EXPECT_LT(sd_ssf, 2.0 * sd_std);
  // No two neighbouring years at 0 where the standard chronology is not.
  int run = 0;
  for (std::size_t r = 0; r < col.year.size(); ++r) {
    run = col.fields[SsfCrn][r] == 0.0 && col.fields[StdCrn][r] != 0.0 ? run + 1 : 0;
    ASSERT_LT(run, 2) << "SsfCrn collapsed at " << col.year[r];
  }

  // The signal-free measurements of the last iteration, written less the constant.
  const double add = last_constant(log);
  ASSERT_GE(add, 0.0);
  const std::string kind = std::string(k.power) == "t" ? "PTR" : "RAW";
  const auto sf = enginetest::read_series_file((dir / (base + "_SSF_" + kind + "_Data.txt")).string());
  ASSERT_FALSE(sf.empty());
  for (const auto& s : sf)
    for (std::size_t j = 0; j < s.x.size(); ++j)
      ASSERT_GE(s.x[j], -add - 5e-4) << s.id << " ring " << j + 1;
}

INSTANTIATE_TEST_SUITE_P(NarrowRings, RcsResiduals,
                         ::testing::Values(Case{"nm055", "f"}, Case{"nm055", "t"}, Case{"cana550", "f"},
                                           Case{"cana550", "t"}, Case{"ak176", "f"}, Case{"ak176", "t"}),
                         [](const auto& info) { return std::string(info.param.file) + "_" + info.param.power; });

}  // namespace
