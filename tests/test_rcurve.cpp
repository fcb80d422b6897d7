// The regional curve: the mean by biological age, the cut-off age, every RCS option code
// with its fallbacks and the code written back, and the fit-parameter record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "console_capture.hpp"
#include "poison.hpp"
#include "spline_probe.hpp"
#include "rcurve.hpp"
#include "rwl_reader.hpp"
#include "supsmu.hpp"

using mvk::REAL;

namespace {

constexpr int kCap = 400;

struct Rig : CapturedConsole {
  mvk::RcsWork work{kCap};
  mvk::Matrix<REAL> x{kCap, 6, mvk::kEmpty};
  mvk::YearTable iyrs{6, 3, 0};
  std::vector<int> pithoff = std::vector<int>(6, 0);
  // The caller's curves start as missing values: rcurve writes the entries of the curve
  // and leaves the rest as the caller has them.
  std::vector<REAL> rcraw = std::vector<REAL>(kCap, mvk::kEmpty), rcfit = std::vector<REAL>(kCap, mvk::kEmpty);
  int rclen = 0, agestart = -1;
  mvk::Rcpar rcpar{};

  // Series i with the given values, first year 1001.
  void series(int i, const std::vector<REAL>& v) {
    for (std::size_t t = 0; t < v.size(); ++t) x(static_cast<int>(t) + 1, i) = v[t];
    iyrs(i, 1) = 1001;
    iyrs(i, 2) = 1001 + static_cast<int>(v.size()) - 1;
  }
  void run(int ns, mvk::RcsFitOptions& opt, int cutage = 0) {
    mvk::RcurveOut out{rcraw, rcfit, rclen, rcpar, agestart};
    mvk::rcurve(con, work, {x, iyrs, pithoff, ns, 0, cutage, -999.0f}, opt, out);
  }
  // One series holding the whole mean curve.
  void curve_run(const std::vector<REAL>& v, mvk::RcsFitOptions& opt, int cutage = 0) {
    series(1, v);
    run(1, opt, cutage);
  }
};

std::vector<REAL> ages(int n, REAL (*f)(int)) {
  std::vector<REAL> v(n);
  for (int k = 1; k <= n; ++k) v[k - 1] = f(k);
  return v;
}

REAL negexp(int k) { return 2.0f * std::exp(-0.03f * k) + 0.5f + 0.02f * std::sin(0.9f * k); }
REAL rising(int k) { return 0.5f + 0.01f * k + 0.03f * std::sin(1.3f * k); }
REAL hugershoff(int k) { return 1.5f * std::pow(static_cast<REAL>(k), 0.6f) * std::exp(-0.04f * k) + 0.05f + 0.01f * std::sin(0.7f * k); }

TEST(Rcurve, MeanByAgeOfSeriesOfDifferentLengths) {
  Rig r;
  r.series(1, {1, 2, 3, 4, 5});
  r.series(2, {3, 4, 5});
  r.series(3, {2, 3, 4, 9});
  mvk::RcsFitOptions opt{6};
  r.run(3, opt);
  EXPECT_EQ(r.rclen, 5);
  EXPECT_EQ(r.agestart, 0);
  const std::vector<REAL> mvf{2, 3, 4, 6.5f, 5};  // ages 4 and 5 average two and one values
  for (int k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(r.rcraw[k], mvf[k]) << k + 1;
  for (int k = 5; k < kCap; ++k) ASSERT_EQ(r.rcraw[k], -999.0f);
  for (int k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(r.rcfit[k], 4.1f);
  EXPECT_EQ(r.rcfit[5], -999.0f);
  EXPECT_EQ(r.rcpar, (mvk::Rcpar{0, 0, 0, 0, 4.1f, 0, 0}));
  EXPECT_EQ(opt.iopt, 6);

  // No series: no ages.
  mvk::RcsFitOptions none{6};
  r.run(0, none);
  EXPECT_EQ(r.rclen, -9999);
  EXPECT_EQ(r.rcraw[0], -999.0f);
}

TEST(Rcurve, CutOffAgeFitsTheYoungAgesAndHoldsTheCurveBeyond) {
  Rig r;
  const int n = 300;
  std::vector<REAL> v(n);
  for (int k = 1; k <= n; ++k) v[k - 1] = k <= 100 ? 3.0f - 0.01f * k : 5.0f + 0.1f * (k % 7);
  mvk::RcsFitOptions opt{4};
  r.curve_run(v, opt, 100);
  EXPECT_EQ(r.rclen, 300);
  for (int k = 0; k < n; ++k) ASSERT_FLOAT_EQ(r.rcraw[k], v[k]) << k + 1;
  // The line through ages 1..100 is the data themselves; beyond, held at age 100.
  for (int k = 0; k < 100; ++k) EXPECT_NEAR(r.rcfit[k], v[k], 2e-5) << k + 1;
  for (int k = 100; k < n; ++k) ASSERT_EQ(r.rcfit[k], r.rcfit[99]) << k + 1;
  EXPECT_NEAR(r.rcpar[2], -0.01f, 1e-6);
  EXPECT_NEAR(r.rcpar[4], 3.0f, 1e-5);
}

// The regional curve of three series inside storage reserved for 9000 ages and poisoned
// throughout: the work storage, the cells of the data matrix past each series and the
// caller's curves. Every option gives the curve of storage of exactly the ages callers read
// (where a read or write past them is out of bounds), the means are those worked out by
// hand, and the entries past rclen + agestart are not written. With pith offsets the curve
// starts at the smallest offset and its entries before and after it are missing.
TEST(Rcurve, UsesOnlyTheAgesOfItsDataSet) {
  constexpr int kBig = 9000;
  const int lens[3] = {60, 45, 52};
  struct Option {
    int code, iwin, cutage;
  };
  const Option options[] = {{-5, 0, 0}, {-4, 30, 0}, {-3, 9, 0}, {-2, 0, 0}, {-1, 0, 0}, {1, 0, 0},
                            {2, 0, 0},  {3, 0, 0},   {4, 0, 30}, {5, 0, 0},  {6, 0, 0},  {7, 0, 0},
                            {8, 0, 0},  {30, 0, 0},  {-67, 0, 0}, {20, 0, 25}};
  for (const std::vector<int>& pith : {std::vector<int>{0, 0, 0}, std::vector<int>{3, 5, 4}}) {
    const int ipith = pith[0] != 0 ? 1 : 0;
    const int agestart = ipith != 0 ? 3 : 0;
    int rclen = 0;
    for (int i = 0; i < 3; ++i) rclen = std::max(rclen, pith[i] + lens[i]);
    const int nout = rclen + agestart;
    // The series and the means by age, summed in series order in single precision.
    mvk::YearTable iyrs(4, 3, 0);
    std::vector<std::vector<REAL>> v(3);
    std::vector<REAL> sum(rclen + 1, 0.0f), cnt(rclen + 1, 0.0f);
    for (int i = 0; i < 3; ++i) {
      iyrs(i + 1, 1) = 1001;
      iyrs(i + 1, 2) = 1000 + lens[i];
      for (int t = 1; t <= lens[i]; ++t) {
        v[i].push_back(negexp(t + pith[i]) + 0.1f * static_cast<REAL>(i));
        sum[pith[i] + t] += v[i].back();
        cnt[pith[i] + t] += 1.0f;
      }
    }
    std::vector<REAL> mvf(nout, mvk::kEmpty);
    for (int age = agestart + 1; age <= rclen; ++age) mvf[age - 1] = sum[age] / cnt[age];

    CapturedConsole screen;
    auto run = [&](mvk::RcsWork& work, mvk::Matrix<REAL>& x, std::vector<REAL>& raw,
                   std::vector<REAL>& fit, const Option& o, int& len) {
      for (int i = 0; i < 3; ++i)
        for (int t = 1; t <= lens[i]; ++t) x(t, i + 1) = v[i][t - 1];
      mvk::RcsFitOptions opt{o.code, 0.0f, o.iwin, 50};
      mvk::Rcpar rcpar{};
      int start = -1;
      mvk::RcurveOut out{raw, fit, len, rcpar, start};
      mvk::rcurve(screen.con, work, {x, iyrs, pith, 3, ipith, o.cutage, mvk::kEmpty}, opt, out);
      EXPECT_EQ(start, agestart);
    };
    mvk::RcsWork big(kBig), exact(nout);
    for (const Option& o : options) {
      SCOPED_TRACE("offsets " + std::to_string(pith[0]) + " code " + std::to_string(o.code));
      poison::all(big.sum, big.count, big.mean, big.fit, big.copy, big.tk, big.w, big.sc,
                  big.stiffv, big.ework, big.spline.rhs, big.spline.par);
      mvk::SplineFactorProbe::poison(big.spline.factor);
      mvk::Matrix<REAL> xbig(kBig, 3), xexact(60, 3);
      std::fill(xbig.data(), xbig.data() + kBig * 3, poison::bad<REAL>());
      std::vector<REAL> raw(kBig, poison::bad<REAL>()), fit(raw);
      std::vector<REAL> raw1(nout), fit1(nout);
      int len = 0, len1 = 0;
      run(big, xbig, raw, fit, o, len);
      run(exact, xexact, raw1, fit1, o, len1);
      EXPECT_EQ(len, rclen);
      EXPECT_EQ(std::vector<REAL>(raw.begin(), raw.begin() + nout), raw1);
      EXPECT_EQ(std::vector<REAL>(fit.begin(), fit.begin() + nout), fit1);
      if (o.code != -1) {
        EXPECT_EQ(raw1, mvf);  // -1 returns the rescaled differences
      }
      for (int k = agestart; k < rclen - (o.code == -1 ? 1 : 0); ++k)
        ASSERT_TRUE(std::isfinite(fit1[k])) << "age " << k + 1;
      for (int k = 0; k < agestart; ++k) EXPECT_EQ(fit1[k], mvk::kEmpty);
      for (int k = rclen; k < nout; ++k) EXPECT_EQ(fit1[k], mvk::kEmpty);
      for (int k = nout; k < kBig; ++k) {
        ASSERT_TRUE(poison::untouched(raw[k])) << "entry " << k + 1;
        ASSERT_TRUE(poison::untouched(fit[k])) << "entry " << k + 1;
      }
    }
    EXPECT_EQ(screen.text().find("itmax"), std::string::npos);
  }
}

TEST(Detrend2, FallbacksReportTheCodeActuallyUsed) {
  struct Case {
    const char* what;
    REAL (*f)(int);
    int code, reported;
  };
  const Case cases[] = {
      {"exponential unusable, line kept", rising, 1, 4},
      {"exponential unusable, rising line -> mean, still 5", rising, 2, 5},
      {"rising line -> mean", rising, 5, 6},
      {"general negative exponential rising -> line", rising, 3, 4},
      {"line kept whatever its slope", rising, 4, 4},
      {"usable exponential", negexp, 1, 1},
      {"usable exponential", negexp, 2, 2},
      {"falling line", negexp, 5, 5},
      {"general negative exponential", negexp, 3, 3},
      {"Hugershoff", hugershoff, 7, 7},
      {"general exponential", hugershoff, 8, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " code " + std::to_string(c.code));
    Rig r;
    const int n = 120;
    const std::vector<REAL> v = ages(n, c.f);
    mvk::RcsFitOptions opt{c.code};
    r.curve_run(v, opt);
    EXPECT_EQ(opt.iopt, c.reported);
    double sy = 0, st = 0, sty = 0, stt = 0;
    for (int k = 1; k <= n; ++k) sy += v[k - 1], st += k, sty += k * v[k - 1], stt += double(k) * k;
    const double slope = (sty - sy * st / n) / (stt - st * st / n);
    const double icpt = sy / n - slope * st / n;
    switch (c.reported) {
      case 4:
      case 5:
        if (c.code == 2) {  // the mean
          EXPECT_NEAR(r.rcpar[4], sy / n, 1e-5);
          EXPECT_EQ(r.rcpar[2], 0.0f);
          EXPECT_FLOAT_EQ(r.rcfit[n - 1], r.rcpar[4]);
        } else {  // the least-squares line
          EXPECT_NEAR(r.rcpar[2], slope, 1e-6);
          EXPECT_NEAR(r.rcpar[4], icpt, 1e-5);
          EXPECT_NEAR(r.rcfit[n - 1], slope * n + icpt, 1e-5);
          EXPECT_EQ(r.rcpar[0], 0.0f);
          EXPECT_EQ(r.rcpar[1], 0.0f);
        }
        break;
      case 6:
        EXPECT_NEAR(r.rcpar[4], sy / n, 1e-5);
        EXPECT_EQ(r.rcpar[2], 0.0f);
        EXPECT_FLOAT_EQ(r.rcfit[0], r.rcpar[4]);
        break;
      case 1:
      case 2:
        EXPECT_NEAR(r.rcpar[0], 2.0f, 0.05);
        EXPECT_NEAR(r.rcpar[1], 0.03f, 0.002);
        EXPECT_NEAR(r.rcpar[4], 0.5f, 0.05);
        EXPECT_NEAR(r.rcpar[6], sy, 1e-3);
        EXPECT_GT(r.rcpar[5], 0.0f);
        break;
      case 3:  // a, |rate|, d of a e^(b t) + d
        EXPECT_NEAR(r.rcpar[0], 2.0f, 0.05);
        EXPECT_NEAR(r.rcpar[1], 0.03f, 0.002);
        EXPECT_NEAR(r.rcpar[4], 0.5f, 0.05);
        EXPECT_NEAR(r.rcfit[9], 2.0f * std::exp(-0.3f) + 0.5f, 0.03);
        break;
      case 7:
        EXPECT_EQ(r.rcpar[6], 7.0f);
        EXPECT_NEAR(r.rcpar[1], 0.6f, 0.05);   // power of t
        EXPECT_NEAR(r.rcpar[2], 0.04f, 0.005); // |rate|
        break;
      case 8:
        EXPECT_EQ(r.rcpar[6], 8.0f);
        EXPECT_EQ(r.rcpar[1], 1.0f);
        EXPECT_GT(r.rcpar[2], 0.0f);
        EXPECT_GE(r.rcpar[5], -1.0f);  // shift
        break;
    }
    EXPECT_EQ(r.rcpar[3], 0.0f);
    if (c.reported == 7 || c.reported == 8) {
      double ss = 0, ss0 = 0;
      for (int k = 0; k < n; ++k) ss += (r.rcfit[k] - v[k]) * (r.rcfit[k] - v[k]), ss0 += (v[k] - sy / n) * (v[k] - sy / n);
      EXPECT_LT(ss, 0.05 * ss0);  // the growth curve explains the data
    }
  }
}

TEST(Detrend2, SmoothersAndSplinesByCode) {
  const int n = 150;
  const std::vector<REAL> v = ages(n, negexp);
  CapturedConsole screen;
  mvk::Console& con = screen.con;
  mvk::SplineWork sw(kCap);
  std::vector<REAL> expect(n);
  REAL p;

  {  // -4: lowess with f = window / 100, written back into alpha
    Rig r;
    mvk::RcsFitOptions opt{-4, 3.0f, 50};
    r.curve_run(v, opt);
    EXPECT_EQ(opt.alpha, 0.5f);
    EXPECT_EQ(opt.iopt, -4);
    mvk::LowessWork lw;
    mvk::lowess(lw, v.data(), expect.data(), n, 0.5f);
    for (int k = 0; k < n; ++k) ASSERT_EQ(r.rcfit[k], expect[k]) << k;
  }
  {  // -3: an even window of 10 smooths with 9 and is written back
    Rig r;
    mvk::RcsFitOptions opt{-3, 0, 10};
    r.curve_run(v, opt);
    EXPECT_EQ(opt.iwin, 9);
    std::vector<REAL> xc = v, work(9);
    int win = 9, iter, ierr;
    mvk::msmoor(con, xc.data(), expect.data(), work.data(), n, win, iter, ierr, kCap);
    for (int k = 0; k < n; ++k) ASSERT_EQ(r.rcfit[k], expect[k]) << k;
    for (int k = 0; k < n; ++k) ASSERT_EQ(r.rcraw[k], v[k]);  // the means are not smoothed in place
  }
  {  // -10 on 150 ages: a 15-year spline; 25: a 25-year spline
    for (auto [code, S] : {std::pair{-10, 15}, std::pair{25, 25}}) {
      Rig r;
      mvk::RcsFitOptions opt{code};
      r.curve_run(v, opt);
      mvk::spline(con, sw, n, v.data(), expect.data(), p, S);
      for (int k = 0; k < n; ++k) ASSERT_EQ(r.rcfit[k], expect[k]) << code << " " << k;
      EXPECT_EQ(opt.iopt, code);
      EXPECT_EQ(r.rcpar, mvk::Rcpar{});
    }
  }
  {  // -5: super smoother, cross-validated spans for 40 or more ages, bass control alpha
    Rig r;
    mvk::RcsFitOptions opt{-5, 4.0f};
    r.curve_run(v, opt);
    std::vector<REAL> xa(n), w(n, 1.0f), sc(7 * n);
    for (int k = 0; k < n; ++k) xa[k] = static_cast<REAL>(k + 1);
    mvk::supsmu(n, xa.data(), v.data(), w.data(), 1, 0.0f, 4.0f, expect.data(), sc.data());
    for (int k = 0; k < n; ++k) ASSERT_EQ(r.rcfit[k], expect[k]) << k;
  }
}

TEST(Detrend2, AgeDependentSplineFlattensARisingEnd) {
  Rig r;
  const int n = 100;
  std::vector<REAL> v(n);
  for (int k = 1; k <= n; ++k) v[k - 1] = k <= 80 ? 3.0f * std::exp(-0.04f * k) + 0.6f : 0.72f + 0.03f * (k - 80);
  mvk::RcsFitOptions opt{-2, 0, 0, 20};
  r.curve_run(v, opt);
  EXPECT_EQ(opt.iopt, -2);
  // The same by hand: first spline, its rising end set to the last value that does not rise,
  // then the spline of that flattened curve.
  std::vector<int> s(n);
  for (int i = 0; i < n; ++i) s[i] = 20 + i;
  std::vector<REAL> first(n), second(n);
  mvk::spline2(r.con, r.work.spline, n, v.data(), first.data(), s.data());
  int k = n;
  while (first[k - 1] > first[k - 2]) --k;
  ASSERT_LT(k, n);
  ASSERT_GT(k, 60);
  std::vector<REAL> flat = first;
  for (int j = k; j < n; ++j) flat[j] = first[k - 1];
  mvk::spline2(r.con, r.work.spline, n, flat.data(), second.data(), s.data());
  for (int j = 0; j < n; ++j) ASSERT_EQ(r.rcfit[j], second[j]) << j;
  EXPECT_LT(r.rcfit[n - 1], r.rcfit[k - 10] + 1e-3);
}

TEST(Detrend2, FirstDifferencesAreRescaledToTheRatiosOfTheCurve) {
  Rig r;
  const int n = 60;
  const std::vector<REAL> v = ages(n, negexp);
  mvk::RcsFitOptions opt{-1};
  r.curve_run(v, opt);
  EXPECT_EQ(opt.iopt, -1);
  EXPECT_EQ(r.rclen, n);
  EXPECT_EQ(r.rcraw[0], -999.0f);
  // The curve is the 19-year spline (59 / 3) of the means from age 2.
  std::vector<REAL> c(v.begin() + 1, v.end()), sp(n - 1);
  REAL p;
  mvk::spline(r.con, r.work.spline, n - 1, c.data(), sp.data(), p, 19);
  for (int k = 0; k < n - 1; ++k) ASSERT_EQ(r.rcfit[k], sp[k]) << k;
  EXPECT_EQ(r.rcfit[n - 1], r.rcfit[n - 2]);  // the unwritten last entry is held
  // The differences take the mean and (n - 1 divisor) deviation of the ratios c / spline.
  auto mean_sd = [](const std::vector<double>& a, double& m, double& sd) {
    m = 0;
    for (double e : a) m += e;
    m /= a.size();
    sd = 0;
    for (double e : a) sd += (e - m) * (e - m);
    sd = std::sqrt(sd / (a.size() - 1));
  };
  std::vector<double> ratio(n - 1), diff(n - 1), got(n - 1);
  for (int k = 0; k < n - 1; ++k) {
    ratio[k] = c[k] / sp[k];
    diff[k] = v[k + 1] - v[k];
    got[k] = r.rcraw[k + 1];
  }
  double mr, sr, md, sd, mg, sg;
  mean_sd(ratio, mr, sr);
  mean_sd(diff, md, sd);
  mean_sd(got, mg, sg);
  EXPECT_NEAR(mg, mr, 1e-5);
  EXPECT_NEAR(sg, sr, 1e-5);
  EXPECT_NEAR(got[10], (diff[10] - md) / sd * sr + mr, 1e-4);
}

TEST(Detrend2, UnsettledCodesAndRefusedWindowsGiveADefinedCurve) {
  const int n = 50;
  const std::vector<REAL> v = ages(n, negexp);
  for (int code : {0, 9, -6, -9}) {
    Rig r;
    mvk::RcsFitOptions opt{code};
    r.curve_run(v, opt);
    EXPECT_EQ(opt.iopt, code);
    // a spline of stiffness 0 has no smoothing parameter and is refused with its mark
    EXPECT_EQ(r.rcfit[0], mvk::kFailNotPosDef) << code;
  }
  // A negative running-median window is refused with its message; the curve is the means.
  Rig r;
  mvk::RcsFitOptions opt{-3, 0, -20};
  r.curve_run(v, opt);
  EXPECT_NE(r.text().find("input error 3 in msmoor."), std::string::npos);
  for (int k = 0; k < n; ++k) ASSERT_EQ(r.rcfit[k], v[k]);
}

TEST(Rcurve, CutOffBeyondTheLastAgeFitsEveryAge) {
  Rig r;
  const std::vector<REAL> v = ages(40, negexp);
  mvk::RcsFitOptions opt{4};
  r.curve_run(v, opt, 100);
  EXPECT_EQ(r.rclen, 40);
  const std::vector<REAL> with_cut(r.rcfit.begin(), r.rcfit.begin() + 40);
  mvk::RcsFitOptions all{4};
  r.curve_run(v, all, 0);
  EXPECT_EQ(with_cut, std::vector<REAL>(r.rcfit.begin(), r.rcfit.begin() + 40));
  EXPECT_EQ(r.rcfit[40], -999.0f);
}

TEST(Detrend2, GrowthFitsOnACurveOfZeros) {
  const std::vector<REAL> zeros(30, 0.0f);
  {  // Hugershoff: no point for the start regression, whose values are then not numbers;
     // the fit fails at once with the mark instead of running to the evaluation limit.
    Rig r;
    mvk::RcsFitOptions opt{7};
    r.curve_run(zeros, opt);
    EXPECT_EQ(opt.iopt, 7);
    EXPECT_EQ(r.rcfit[0], mvk::kFailNegExp);
    EXPECT_EQ(r.text(), "");
  }
  {  // general exponential: nothing to fit stops the program with its message
    Rig r;
    mvk::RcsFitOptions opt{8};
    EXPECT_EQ(stop_text([&] { r.curve_run(zeros, opt); }), "status 1\n\n*** n1 .le. 0 in sbr gexp ***\n\n");
    EXPECT_EQ(r.text(), "");
  }
}

TEST(Xmean2, NoValuesStopsWithItsMessage) {
  CapturedConsole screen;
  mvk::Console& con = screen.con;
  const REAL y[3] = {1, 2, 4};
  EXPECT_FLOAT_EQ(mvk::xmean2(con, y, 3), 7.0f / 3.0f);
  EXPECT_EQ(stop_text([&] { mvk::xmean2(con, y, 0); }), "status 1\n\nerror in xmean2: n=0\n");
  EXPECT_EQ(screen.text(), "");
}

}  // namespace

namespace {

// The regional curve of three real data sets by every RCS option: the codes reported are
// those of the table, the program is never stopped, and every curve value is a number.
TEST(Rcurve, EveryOptionOnRealDataSets) {
  struct Option {
    int code, iwin;
    std::vector<int> reported;
  };
  const std::vector<Option> options = {
      {-5, 0, {-5}}, {-4, 30, {-4}}, {-3, 9, {-3}}, {-2, 0, {-2}}, {-1, 0, {-1}}, {1, 0, {1, 4}},
      {2, 0, {2, 5}}, {3, 0, {3, 4}}, {4, 0, {4}},  {5, 0, {5, 6}}, {6, 0, {6}},  {7, 0, {7}},
      {8, 0, {8}},   {30, 0, {30}},  {-67, 0, {-67}},
  };
  struct DataSet {
    const char* file;
    std::size_t nseries;
  };
  for (const DataSet& d : {DataSet{"ca533.rwl", 34}, DataSet{"co021.rwl", 35}, DataSet{"nd013.rwl", 649}}) {
    const auto all = rwl::read(d.file);
    ASSERT_EQ(all.size(), d.nseries) << d.file;
    CapturedConsole screen;
    mvk::Console& con = screen.con;
    mvk::RcsWork work(9000);
    const int ns = static_cast<int>(all.size());
    mvk::Matrix<REAL> x(9000, ns, mvk::kEmpty);
    mvk::YearTable iyrs(ns + 1, 3, 0);
    std::vector<int> pithoff(ns, 0);
    std::size_t longest = 0;
    for (int i = 1; i <= ns; ++i) {
      const auto& s = all[i - 1];
      for (std::size_t t = 0; t < s.size(); ++t) x(static_cast<int>(t) + 1, i) = s[t];
      iyrs(i, 1) = 1;
      iyrs(i, 2) = static_cast<int>(s.size());
      longest = std::max(longest, s.size());
    }
    std::vector<REAL> rcraw(9000), rcfit(9000);
    int rclen = 0, agestart = 0;
    mvk::Rcpar rcpar{};
    for (const Option& o : options) {
      SCOPED_TRACE(std::string(d.file) + " code " + std::to_string(o.code));
      mvk::RcsFitOptions opt{o.code, 0.0f, o.iwin, 50};
      mvk::RcurveOut out{rcraw, rcfit, rclen, rcpar, agestart};
      ASSERT_NO_THROW(mvk::rcurve(con, work, {x, iyrs, pithoff, ns, 0, 0, -999.0f}, opt, out));
      EXPECT_EQ(rclen, static_cast<int>(longest));
      EXPECT_NE(std::find(o.reported.begin(), o.reported.end(), opt.iopt), o.reported.end())
          << "reported " << opt.iopt;
      for (int k = 0; k < rclen; ++k) ASSERT_TRUE(std::isfinite(rcfit[k])) << "age " << k + 1;
      for (int k = 0; k < rclen; ++k) ASSERT_NE(rcfit[k], -999.0f) << "age " << k + 1;
    }
    EXPECT_EQ(screen.text().find("itmax"), std::string::npos) << d.file;
  }
}

}  // namespace
