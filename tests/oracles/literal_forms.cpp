#include "literal_forms.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "fmtio.hpp"
#include "orderstats.hpp"

namespace oracle {

using mvk::kEmpty;
using mvk::REAL;

namespace {

// The median of values in ascending order: the middle one, or the mean of the middle two.
REAL median_sorted(const std::vector<REAL>& v) {
  const std::size_t n = v.size();
  return (v[(n - 1) / 2] + v[n / 2]) / 2.0f;
}

// Tukey's five numbers of the values, put in ascending order: the median at depth (n + 1) / 2, the
// fourths at depth (floor(median depth) + 1) / 2 from either end; a depth ending in .5 is the
// mean of the two values beside it.
mvk::FiveNumbers five_numbers(std::vector<REAL> v) {
  std::sort(v.begin(), v.end());
  const int n = static_cast<int>(v.size());
  // The value at depth twice_depth / 2 from below or from above (1-based depths).
  auto at = [&](int position) { return v[static_cast<std::size_t>(position - 1)]; };
  auto from_below = [&](int twice_depth) { return (at(twice_depth / 2) + at((twice_depth + 1) / 2)) / 2.0f; };
  auto from_above = [&](int twice_depth) {
    return (at(n + 1 - (twice_depth + 1) / 2) + at(n + 1 - twice_depth / 2)) / 2.0f;
  };
  const int fourth2 = (n + 1) / 2 + 1;  // twice the fourths' depth
  mvk::FiveNumbers f;
  f.xmin = v.front();
  f.xmax = v.back();
  f.med = from_below(n + 1);
  f.fourth_lo = from_below(fourth2);
  f.fourth_hi = from_above(fourth2);
  f.spread = f.fourth_hi - f.fourth_lo;
  return f;
}

}  // namespace

Biweight biweight(std::vector<REAL> x) {
  const int n = static_cast<int>(x.size());
  Biweight b;
  b.weights.assign(x.size(), 1.0f);
  if (n == 1) {
    b.est.loc = x[0];
    b.wsum = five_numbers(b.weights);
    return b;
  }
  // The sample variance, in double precision over the values as given.
  const double mean = std::accumulate(x.begin(), x.end(), 0.0) / n;
  const double variance =
      std::accumulate(x.begin(), x.end(), 0.0, [mean](double acc, REAL v) { return acc + (v - mean) * (v - mean); }) /
      (n - 1);

  std::sort(x.begin(), x.end());
  const REAL med = median_sorted(x);
  std::vector<REAL> dev;
  for (REAL v : x) dev.push_back(std::fabs(v - med));
  std::sort(dev.begin(), dev.end());
  const REAL mad = median_sorted(dev);
  b.est.extra = mad;
  b.est.loc = med;
  b.est.eff = 1.0f;
  if (n <= 5 || mad < 0.0001f) {
    b.est.scale = n <= 5 ? 1.5f * mad : mad;
    b.wsum = five_numbers(b.weights);
    return b;
  }

  const double unit = 7.5 * static_cast<double>(mad);
  double t = med;
  double scale = 0.0;
  for (int estimate = 1; estimate <= 4; ++estimate) {
    double num = 0.0, den = 0.0, spread = 0.0, slope = 0.0;
    for (int i = 0; i < n; ++i) {
      const double d = x[static_cast<std::size_t>(i)] - t;
      const double u = d / unit;
      double w = 0.0;
      if (std::fabs(u) < 1.0) {
        w = (1.0 - u * u) * (1.0 - u * u);
        num += d * w;
        den += w;
        spread += d * d * (w * w);
        slope += (1.0 - u * u) * (1.0 - 5.0 * u * u);
      }
      if (estimate == 4) b.weights[static_cast<std::size_t>(i)] = static_cast<REAL>(w);
    }
    scale = n / std::sqrt(n - 1.0) * std::sqrt(spread) / std::fabs(slope);
    t += num / den;
  }
  b.est.loc = static_cast<REAL>(t);
  b.est.scale = static_cast<REAL>(scale);
  const double s = b.est.scale;
  b.est.eff = b.est.scale > 0.0f ? static_cast<REAL>(variance / (s * s)) : 1.0f;
  b.wsum = five_numbers(b.weights);
  return b;
}

void robsum_rowscan(mvk::Console& con, const mvk::RobsumIn& in, mvk::RobsumOut& out) {
  std::vector<REAL> vals, dev, wts;
  for (int i = 1; i <= in.nyrs; ++i) {
    vals.clear();
    for (int j = 1; j <= in.ns; ++j)
      if (in.x(i, j) != kEmpty) vals.push_back(in.x(i, j));
    const int n = static_cast<int>(vals.size());
    if (n == 0) {
      // The first year without any value stops the run, naming it and how many such years
      // the span holds.
      int count = 0;
      for (int k = i; k <= in.nyrs; ++k) {
        bool any = false;
        for (int j = 1; j <= in.ns; ++j) any = any || in.x(k, j) != kEmpty;
        count += any ? 0 : 1;
      }
      mvk::Console::stop(mvk::ProgramExit::Kind::Abnormal,
                         {"fatal error in biwgt: n is zero or negative",
                          " No series in year " + std::to_string(in.first_year + i - 1) +
                              "; years without any series: " + std::to_string(count)});
    }
    dev.assign(vals.size(), 0.0f);
    wts.assign(vals.size(), 0.0f);
    const mvk::BiwgtResult b = mvk::biwgt(con, vals.data(), dev.data(), n, in.imode, wts.data());
    out.depth[i - 1] = n;
    out.crn[i - 1] = b.loc;
    out.crnsd[i - 1] = b.scale;
    out.eff[i - 1] = b.eff;
    if (n < 6) {
      for (int c = 1; c <= 4; ++c) out.wstat(i, c) = 1.0f;
      continue;
    }
    const mvk::FiveNumbers s = mvk::mfs(wts.data(), n);
    out.wstat(i, 1) = s.xmin;
    out.wstat(i, 2) = s.fourth_lo;
    out.wstat(i, 3) = s.med;
    out.wstat(i, 4) = s.fourth_hi;
  }
}

bool runbar_allpairs(mvk::RunbarArgs& a, std::ostream& table) {
  if (a.win % 2 == 0) {
    a.ovl = a.win;
    ++a.win;
  }
  a.ovl = std::min(a.ovl, a.win - 1);
  const int ns = a.ns, win = a.win, step = a.win - a.ovl;
  const int ify = a.iyrs(ns + 1, 1), ily = a.iyrs(ns + 1, 2);
  const int nyrs = ily - ify + 1;

  // Windows from the first year on, each with 3 or more positive correlations a row of seg.
  a.nseg = 0;
  std::vector<REAL> r;
  for (int ystart = ify; win >= 1 && ystart + win - 1 <= ily; ystart += step) {
    const mvk::WindowRbar wr = mvk::rrbar(a.x, r, a.iyrs, ns, ystart, win);
    if (wr.nc < 3) continue;
    long count = 0;
    for (int i = ystart - ify + 1; i <= ystart - ify + win; ++i)
      for (int j = 1; j <= ns; ++j) count += a.x(i, j) != kEmpty;
    const REAL m = static_cast<REAL>(count) / static_cast<REAL>(win);
    const int k = ++a.nseg;
    a.seg(k, 1) = static_cast<REAL>(ystart + win / 2);
    a.seg(k, 2) = static_cast<REAL>(wr.nc);
    a.seg(k, 3) = wr.rbar;
    a.seg(k, 4) = wr.sd;
    a.seg(k, 5) = wr.se;
    a.seg(k, 6) = wr.rbar / ((1.0f - wr.rbar) / m + wr.rbar);
    a.seg(k, 7) = m;
  }

  const bool none = a.nseg == 0;
  // Year by year: RBAR1 of the last window centred on or before the year (the first window
  // before the first centre); RBAR2 the mean of RBAR1 over the year's run of equal depth.
  for (int i = 1; i <= nyrs; ++i) {
    if (none) break;
    int k = 1;
    while (k < a.nseg && static_cast<int>(a.seg(k + 1, 1)) - ify + 1 <= i) ++k;
    a.yrs(i, 2) = a.seg(k, 3);
  }
  REAL cm = 0.0f, csd = 0.0f;
  mvk::mnsd(a.chron.col(1), nyrs, cm, csd);
  auto depth = [&](int i) { return static_cast<int>(a.yrs(i, 1)); };
  for (int i = 1; i <= nyrs; ++i) {
    if (none) {
      for (int c = 2; c <= 5; ++c) a.yrs(i, c) = mvk::kUndefStat9;
      a.chron(i, 2) = a.chron(i, 3) = a.chron(i, 1);
      continue;
    }
    int lo = i, hi = i;
    while (lo > 1 && depth(lo - 1) == depth(i)) --lo;
    while (hi < nyrs && depth(hi + 1) == depth(i)) ++hi;
    REAL sum = 0.0f;
    for (int y = lo; y <= hi; ++y) sum += a.yrs(y, 2);
    a.yrs(i, 4) = sum / static_cast<REAL>(hi - lo + 1);
    const REAL n = a.yrs(i, 1);
    a.yrs(i, 3) = mvk::neff_of(n, a.yrs(i, 2));
    a.yrs(i, 5) = mvk::neff_of(n, a.yrs(i, 4));
    a.chron(i, 2) = (a.chron(i, 1) - cm) * std::sqrt(a.yrs(i, 2) * a.yrs(i, 3)) + cm;
    a.chron(i, 3) = (a.chron(i, 1) - cm) * std::sqrt(a.yrs(i, 4) * a.yrs(i, 5)) + cm;
  }

  table << " YEAR     NC   RBAR1    EPS1   NEFF1   RBAR2    EPS2   NEFF2\n";
  for (int i = 1; i <= nyrs; ++i) {
    const REAL n = a.yrs(i, 1);
    table << mvk::fmt::I(ify + i - 1, 5) << mvk::fmt::I(static_cast<int>(n), 7);
    for (int c : {2, 4}) {
      const REAL eps = none ? mvk::kUndefStat9 : mvk::eps_of(n, a.yrs(i, c));
      table << mvk::fmt::F(a.yrs(i, c), 8, 3) << mvk::fmt::F(eps, 8, 3) << mvk::fmt::F(a.yrs(i, c + 1), 8, 3);
    }
    table << '\n';
  }
  return !none;
}

}  // namespace oracle
