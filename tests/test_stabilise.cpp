// Variance stabilisation: the targets restored, the variance evened out, the percent
// stiffness, the end flattening, and a chronology too short for the spline.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "console_capture.hpp"
#include "orderstats.hpp"
#include "poison.hpp"
#include "spline_probe.hpp"
#include "refdata.hpp"
#include "spline.hpp"
#include "stabilise.hpp"

using mvk::REAL;

namespace {

using Con = CapturedConsole;

// A chronology about 1 whose spread falls from 0.4 to 0.1 across its length.
std::vector<REAL> fanning(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<float> g(0.0f, 1.0f);
  std::vector<REAL> c(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) c[i] = 1.0f + (0.4f - 0.3f * i / (n - 1)) * g(rng);
  return c;
}

REAL sd_of(const std::vector<REAL>& v, int from, int to) {
  REAL m, s;
  mvk::mnsd(v.data() + from, to - from, m, s);
  return s;
}

// Spread of the chronology's first part over that of its second part, before and after
// stabilisation: before about 2 (the spread falls from 0.4 to 0.1), after close to 1.
void expect_evened(const std::vector<REAL>& before, const std::vector<REAL>& after, int from, int mid,
                   REAL tol) {
  EXPECT_GT(sd_of(before, from, mid) / sd_of(before, mid, static_cast<int>(before.size())), 1.5f);
  EXPECT_LT(std::fabs(sd_of(after, from, mid) / sd_of(after, mid, static_cast<int>(after.size())) - 1.0f), tol);
}

void mean_sd(const std::vector<REAL>& v, const std::vector<int>& depth, int mindepth, REAL& m, REAL& s) {
  std::vector<REAL> sel;
  for (std::size_t i = 0; i < v.size(); ++i)
    if (depth[i] >= mindepth) sel.push_back(v[i]);
  mvk::mnsd(sel.data(), static_cast<int>(sel.size()), m, s);
}

TEST(FlattenRisingEnd, HoldsTheRiseAtItsStart) {
  struct Case {
    const char* what;
    std::vector<REAL> in, out;
  };
  const std::vector<Case> cases = {
      {"falling end untouched", {3, 4, 5, 4, 3}, {3, 4, 5, 4, 3}},
      {"level end untouched", {3, 2, 2}, {3, 2, 2}},
      {"rise over the last three", {5, 4, 2, 3, 4, 6}, {5, 4, 2, 2, 2, 2}},
      {"rise over the whole length", {1, 2, 3, 4}, {1, 1, 1, 1}},
      {"one value", {7}, {7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto v = c.in;
    mvk::flatten_rising_end(v.data(), static_cast<int>(v.size()));
    EXPECT_EQ(v, c.out);
  }
  // A smooth rising over its last 10 years: those 10 values take the value where it starts.
  std::vector<REAL> s(60);
  for (int i = 0; i < 60; ++i) s[i] = i < 50 ? 2.0f - 0.01f * i : 1.51f + 0.02f * (i - 49);
  mvk::flatten_rising_end(s.data(), 60);
  for (int i = 50; i < 60; ++i) EXPECT_EQ(s[i], s[49]);
  EXPECT_FLOAT_EQ(s[49], 1.51f);
}

TEST(Stabit1, RestoresMeanAndDeviationAndEvensTheVariance) {
  const int n = 300;
  auto chron = fanning(n, 4);
  std::vector<int> depth(n, 8);
  for (int i = 0; i < 5; ++i) depth[i] = 0;  // years without series are left out
  Con c;
  mvk::StabWork w(9000);
  auto work = chron;
  std::vector<REAL> curve(n), stab(n, -7.0f);
  int nspl = 30;
  ASSERT_TRUE(mvk::stabit1(c.con, w, work.data(), curve.data(), stab.data(), depth.data(), n, nspl));
  EXPECT_EQ(nspl, 30);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(stab[i], -7.0f);
  REAL m0, s0, m1, s1;
  mean_sd(chron, depth, 1, m0, s0);
  mean_sd(stab, depth, 1, m1, s1);
  EXPECT_NEAR(m1, m0, 1e-5);
  EXPECT_NEAR(s1, s0, 1e-5);
  expect_evened(chron, stab, 5, 150, 0.25f);
}

// Against the plain-Python reference (tests/reference/stabilise_pct_ref.py): the percentage
// of the length becomes years, truncated (67% of 300 is 201, 33% of 290 is 95.7), and the
// curve is the spline of that many years through the absolute deviations from the mean.
TEST(Stabit1, PercentStiffnessBecomesYears) {
  refdata::File ref("stabilise_pct_ref.txt");
  for (const std::string k : {"p67_n300", "p33_n290"}) {
    SCOPED_TRACE(k);
    auto x = ref.as<REAL>(k + "_x");
    const int n = static_cast<int>(x.size());
    const std::vector<int> depth(x.size(), 3);
    Con c;
    mvk::StabWork w(9000);
    std::vector<REAL> curve(x.size()), stab(x.size());
    int nspl = static_cast<int>(ref.one(k + "_code"));
    ASSERT_TRUE(mvk::stabit1(c.con, w, x.data(), curve.data(), stab.data(), depth.data(), n, nspl));
    EXPECT_EQ(nspl, static_cast<int>(ref.one(k + "_nspl")));
    refdata::expect_close(curve, ref[k + "_curve"], 2e-5, "curve");
    refdata::expect_close(stab, ref[k + "_stab"], 1e-4, "stabilised chronology");
  }
}

TEST(Stabit1, TooShortForTheSplineLeavesTheChronology) {
  std::vector<REAL> chron = {0.9f, 1.2f, 1.0f};
  std::vector<int> depth = {3, 3, 3};
  Con c;
  mvk::StabWork w(9000);
  auto work = chron;
  std::vector<REAL> curve(3), stab(3);
  int nspl = 20;
  EXPECT_FALSE(mvk::stabit1(c.con, w, work.data(), curve.data(), stab.data(), depth.data(), 3, nspl));
  EXPECT_EQ(curve[0], mvk::kFailFewValues);
  EXPECT_EQ(stab, chron);
}

// Work storage as a longer chronology (240 years) leaves it, then poisoned throughout, with
// the spline's storage reserved for 9000 years: a routine that uses only the years of the
// chronology it is given still gives the reference values.
void use_and_poison(mvk::StabWork& w) {
  CapturedConsole c;
  auto x = fanning(240, 3);
  std::vector<REAL> curve(240), stab(240);
  const std::vector<int> depth(240, 10);
  mvk::stabit(c.con, w, x.data(), curve.data(), stab.data(), depth.data(), 240);
  poison::all(w.x, w.w, w.sc, w.sel, w.orig, w.stiff, w.spl.rhs, w.spl.par);
  mvk::SplineFactorProbe::poison(w.spl.factor);
  std::fill(w.sign.begin(), w.sign.end(), '?');
}

// Against the R reference (tests/reference/stabilise_ref.R: stats::supsmu and the spline as
// dense normal equations): fewer than 40 years of depth >= 5, so the fixed span 0.3; the
// smooth rises over its last years and is held there before the second spline; targets from
// the whole chronology (30 of 150 years replicated) or from the replicated years (35 of 90).
TEST(Stabit, MatchesReferenceWithFixedSpanAndFlattenedEnd) {
  refdata::File ref("stabilise_ref.txt");
  for (bool reused : {false, true})
  for (const char* name : {"few", "rep"}) {
    SCOPED_TRACE(std::string(name) + (reused ? " in used storage" : ""));
    const std::string k = std::string("st_") + name;
    auto x = ref.as<REAL>(k + "_x");
    const auto depth = ref.as<int>(k + "_depth");
    const int n = static_cast<int>(x.size());
    Con c;
    mvk::StabWork w(9000);
    if (reused) use_and_poison(w);
    std::vector<REAL> curve(n), stab(n);
    ASSERT_TRUE(mvk::stabit(c.con, w, x.data(), curve.data(), stab.data(), depth.data(), n));
    refdata::expect_close(curve, ref[k + "_curve"], 2e-5, "smoothed absolute deviations");
    refdata::expect_close(stab, ref[k + "_stab"], 1e-4, "stabilised chronology");
    // The reference held the rising end of the first spline over this many years.
    EXPECT_GT(ref.one(k + "_flat"), 0.0);
  }
}

// Against the R reference: a 30-year spline and a 50% spline (60 years of 120); the years
// without series (depth 0) enter the spline with their own values but are not stabilised.
TEST(Stabit1, MatchesReference) {
  refdata::File ref("stabilise_ref.txt");
  const auto x = ref.as<REAL>("s1_x");
  const auto depth = ref.as<int>("s1_depth");
  const int n = static_cast<int>(x.size());
  for (bool reused : {false, true})
  for (auto [code, key] : {std::pair{30, "s1_y30"}, std::pair{-50, "s1_p50"}}) {
    SCOPED_TRACE(std::string(key) + (reused ? " in used storage" : ""));
    Con c;
    mvk::StabWork w(9000);
    if (reused) use_and_poison(w);
    auto work = x;
    std::vector<REAL> curve(n), stab(n, -7.0f);
    int nspl = code;
    ASSERT_TRUE(mvk::stabit1(c.con, w, work.data(), curve.data(), stab.data(), depth.data(), n, nspl));
    EXPECT_EQ(nspl, static_cast<int>(ref.one(std::string(key) + "_nspl")));
    refdata::expect_close(curve, ref[std::string(key) + "_curve"], 2e-5, "curve");
    std::vector<REAL> used;
    for (int i = 0; i < n; ++i) {
      if (depth[i] > 0) used.push_back(stab[i]);
      else EXPECT_EQ(stab[i], -7.0f) << i;
    }
    refdata::expect_close(used, ref[std::string(key) + "_stab"], 1e-4, "stabilised years");
  }
}

// The targets: the well-replicated years (depth >= 5) when they are more than a third of
// the chronology, otherwise the whole chronology.
TEST(Stabit, TargetsAndEvenedVariance) {
  const int n = 240;
  const auto chron = fanning(n, 12);
  struct Case {
    const char* what;
    int replicated;  // years with depth >= 5, from the end
  };
  for (const Case& cs : {Case{"most years replicated", 200}, Case{"few years replicated", 70}}) {
    SCOPED_TRACE(cs.what);
    std::vector<int> depth(n, 2);
    for (int i = n - cs.replicated; i < n; ++i) depth[i] = 9;
    Con c;
    mvk::StabWork w(9000);
    auto work = chron;
    std::vector<REAL> curve(n), stab(n);
    ASSERT_TRUE(mvk::stabit(c.con, w, work.data(), curve.data(), stab.data(), depth.data(), n));
    for (REAL v : stab) EXPECT_GE(v, 0.0f);
    REAL mw, sw, ms, ss;
    const int mind = cs.replicated > n / 3 ? 5 : 0;
    mean_sd(chron, depth, mind, mw, sw);
    mean_sd(stab, depth, mind, ms, ss);
    EXPECT_NEAR(ms, mw, 1e-5);
    EXPECT_NEAR(ss, sw, 1e-5);
    const REAL before = sd_of(chron, 0, 120) / sd_of(chron, 120, 240);
    const REAL after = sd_of(stab, 0, 120) / sd_of(stab, 120, 240);
    EXPECT_GT(before, 1.5f);
    EXPECT_LT(std::fabs(after - 1.0f), 0.3f);
    // The curve is the smooth of the absolute deviations: positive, and its end not rising.
    for (REAL v : curve) EXPECT_GT(v, 0.0f);
  }
}

}  // namespace
