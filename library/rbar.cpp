#include "rbar.hpp"

#include <algorithm>
#include <cmath>

#include "fmtio.hpp"
#include "orderstats.hpp"
#include "parallel.hpp"
#include "rbar_kernel.hpp"

namespace mvk {

Pearson pearsn(const REAL* x, const REAL* y, int n) {
  const REAL fn = static_cast<REAL>(n);
  REAL sx = 0.0f, sy = 0.0f;
  for (int i = 0; i < n; ++i) {
    sx += x[i];
    sy += y[i];
  }
  const REAL ax = sx / fn, ay = sy / fn;
  REAL sxx = 0.0f, syy = 0.0f, sxy = 0.0f;
  for (int i = 0; i < n; ++i) {
    const REAL dx = x[i] - ax, dy = y[i] - ay;
    sxx += dx * dx;
    syy += dy * dy;
    sxy += dx * dy;
  }
  Pearson p;
  p.r = sxy / std::sqrt(sxx * syy);
  p.b = std::sqrt(syy / (fn - 1.0f)) / std::sqrt(sxx / (fn - 1.0f)) * p.r;
  p.a = ay - p.b * ax;
  return p;
}

namespace {

// Running sums of the positive correlations of one window.
struct CorrSums {
  int nc = 0;
  double s = 0.0, s2 = 0.0;
  void add(REAL r) {
    if (!(r > 0.0f)) return;
    ++nc;
    s += r;
    s2 += static_cast<double>(r) * static_cast<double>(r);
  }
  // add() of each of n values, without a branch on the sign: a value that is not
  // positive adds +0, which leaves the sums unchanged bit for bit (they are never -0).
  void add_run(const REAL* r, int n) {
    double a = s, a2 = s2;
    int c = nc;
    for (int i = 0; i < n; ++i) {
      const REAL v = r[i] > 0.0f ? r[i] : 0.0f;  // a max instruction, NaN to 0
      c += v > 0.0f;
      a += static_cast<double>(v);
      a2 += static_cast<double>(v) * static_cast<double>(v);
    }
    s = a;
    s2 = a2;
    nc = c;
  }
  WindowRbar result() const {
    WindowRbar w;
    w.nc = nc;
    if (nc < 3) return w;
    w.rbar = static_cast<REAL>(s / nc);
    const double rb = w.rbar;
    // Rounding can take the difference a hair below 0 when all correlations are equal.
    const double v = std::max((s2 - nc * rb * rb) / (nc - 1), 0.0);
    const double sd = std::sqrt(v);
    w.sd = static_cast<REAL>(sd);
    w.se = static_cast<REAL>(sd / std::sqrt(static_cast<double>(nc)));
    return w;
  }
};

}  // namespace

WindowRbar rrbar(const Matrix<REAL>& x, std::vector<REAL>& r, const YearTable& iyrs, int ns,
                 int ystart, int win) {
  const int ify = iyrs(ns + 1, 1);
  const int row0 = ystart - ify;  // 0-based row of the window's first year
  const std::size_t npairs = static_cast<std::size_t>(ns) * static_cast<std::size_t>(ns - 1) / 2;
  if (r.size() < npairs) r.resize(npairs);
  CorrSums sums;
  for (int i = 1; i <= ns - 1; ++i) {
    for (int j = i + 1; j <= ns; ++j) {
      const int cs = std::max(iyrs(i, 1), iyrs(j, 1));
      const int ce = std::min(iyrs(i, 2), iyrs(j, 2));
      if (ystart < cs || std::min(ce - ystart + 1, win) != win) continue;
      const REAL c = pearsn(x.col(i) + row0, x.col(j) + row0, win).r;
      if (c > 0.0f) r[sums.nc] = c;
      sums.add(c);
    }
  }
  return sums.result();
}

namespace {

using rbar_kernel::kBlock;
using rbar_kernel::kSpan;

// Positive correlations among the series that cover the window, in the pair order of rrbar.
// Each series' deviations from its window mean and their sum of squares are formed once;
// the cross products of a block of series with all later series are accumulated year by
// year in the order pearsn uses, so every correlation is bit for bit the one of pearsn.
WindowRbar window_fast(const Matrix<REAL>& x, const YearTable& iyrs, int ns, int ystart,
                       int win, RunbarWork::Lane& w) {
  const int ify = iyrs(ns + 1, 1);
  const int yend = ystart + win - 1;
  const int row0 = ystart - ify;
  w.cover.clear();
  for (int j = 1; j <= ns; ++j)
    if (iyrs(j, 1) <= ystart && iyrs(j, 2) >= yend) w.cover.push_back(j);
  const int m = static_cast<int>(w.cover.size());
  CorrSums sums;
  if (m < 3) return sums.result();  // fewer than 3 pairs

  // dev[k * mp + s]: year k of the window, covering series s; padding columns hold 0.
  const int mp = (m + kBlock + kSpan - 1) / kSpan * kSpan;
  const std::size_t need = static_cast<std::size_t>(mp) * static_cast<std::size_t>(win);
  if (w.dev.size() < need) w.dev.resize(need);
  if (w.ss.size() < static_cast<std::size_t>(mp)) w.ss.resize(static_cast<std::size_t>(mp));
  std::fill(w.ss.begin() + m, w.ss.begin() + mp, 1.0f);
  if (w.acc.size() < static_cast<std::size_t>(kBlock * mp)) w.acc.resize(static_cast<std::size_t>(kBlock * mp));
  REAL* dev = w.dev.data();
  const REAL fn = static_cast<REAL>(win);
  for (int s = 0; s < m; ++s) {
    const REAL* c = x.col(w.cover[s]) + row0;
    REAL sum = 0.0f;
    for (int k = 0; k < win; ++k) sum += c[k];
    const REAL mean = sum / fn;
    REAL ss = 0.0f;
    for (int k = 0; k < win; ++k) {
      const REAL d = c[k] - mean;
      dev[static_cast<std::size_t>(k) * mp + s] = d;
      ss += d * d;
    }
    w.ss[s] = ss;
  }
  for (int k = 0; k < win; ++k) std::fill(dev + static_cast<std::size_t>(k) * mp + m, dev + static_cast<std::size_t>(k + 1) * mp, 0.0f);

  REAL* r = w.acc.data();
  for (int s0 = 0; s0 < m - 1; s0 += kBlock) {
    rbar_kernel::correlations(dev, w.ss.data(), mp, win, s0, r);
    for (int b = 0; b < kBlock && s0 + b < m - 1; ++b) {
      const REAL* rs = r + static_cast<std::size_t>(b) * mp;
      sums.add_run(rs + s0 + b + 1, m - (s0 + b + 1));
    }
  }
  return sums.result();
}

void screen_line(Console& con, const char* text, int v) {
  con.put(fmt::tab(text, 37) + fmt::I(v, 5));
}

// Everything after the windows: running RBAR by year, constant-sample RBAR, effective
// numbers, stabilised chronologies and the table.
void finish(Console& con, RunbarArgs& a, std::ostream& table, int nyrs, int ify) {
  Matrix<REAL>& yrs = a.yrs;
  Matrix<REAL>& chron = a.chron;
  const bool none = a.nseg == 0;
  if (none) {
    con.blank();
    con.put(" No running RBAR: no window has 3 or more positive correlations between series");
    con.put(" covering it. RBAR is set to -99.9 and the chronology is not stabilised.");
    for (int i = 1; i <= nyrs; ++i) {
      for (int c = 2; c <= 5; ++c) yrs(i, c) = kUndefStat9;
      chron(i, 2) = chron(i, 3) = chron(i, 1);
    }
  } else {
    // Each window's RBAR in the row of its centre year; rows between two centres (windows
    // without an RBAR, or a step above one year) keep the earlier value; the first and last
    // values are carried to the ends.
    int prev_row = 0;
    REAL prev = a.seg(1, 3);
    for (int k = 1; k <= a.nseg; ++k) {
      const int row = static_cast<int>(a.seg(k, 1)) - ify + 1;
      for (int i = prev_row + 1; i < row; ++i) yrs(i, 2) = prev;
      prev = a.seg(k, 3);
      yrs(row, 2) = prev;
      prev_row = row;
    }
    const int first_row = static_cast<int>(a.seg(1, 1)) - ify + 1;
    for (int i = 1; i < first_row; ++i) yrs(i, 2) = a.seg(1, 3);
    for (int i = prev_row + 1; i <= nyrs; ++i) yrs(i, 2) = prev;

    // Mean running RBAR over each stretch of constant sample depth.
    int s0 = 1;
    for (int i = 2; i <= nyrs + 1; ++i) {
      if (i <= nyrs && static_cast<int>(yrs(i, 1)) == static_cast<int>(yrs(i - 1, 1))) continue;
      REAL sum = 0.0f;
      for (int k = s0; k < i; ++k) sum += yrs(k, 2);
      const REAL mean = sum / static_cast<REAL>(i - s0);
      for (int k = s0; k < i; ++k) yrs(k, 4) = mean;
      s0 = i;
    }

    REAL cm = 0.0f, csd = 0.0f;
    mnsd(chron.col(1), nyrs, cm, csd);
    for (int i = 1; i <= nyrs; ++i) {
      const REAL n = yrs(i, 1), r1 = yrs(i, 2), r2 = yrs(i, 4);
      const REAL neff1 = neff_of(n, r1);
      const REAL neff2 = neff_of(n, r2);
      yrs(i, 3) = neff1;
      yrs(i, 5) = neff2;
      chron(i, 2) = (chron(i, 1) - cm) * std::sqrt(r1 * neff1) + cm;
      chron(i, 3) = (chron(i, 1) - cm) * std::sqrt(r2 * neff2) + cm;
    }
  }

  table << " YEAR     NC   RBAR1    EPS1   NEFF1   RBAR2    EPS2   NEFF2\n";
  for (int i = 1; i <= nyrs; ++i) {
    const REAL n = yrs(i, 1), r1 = yrs(i, 2), r2 = yrs(i, 4);
    const REAL eps1 = none ? kUndefStat9 : eps_of(n, r1);
    const REAL eps2 = none ? kUndefStat9 : eps_of(n, r2);
    table << fmt::I(ify + i - 1, 5) << fmt::I(static_cast<int>(n), 7) << fmt::F(r1, 8, 3)
          << fmt::F(eps1, 8, 3) << fmt::F(yrs(i, 3), 8, 3) << fmt::F(r2, 8, 3)
          << fmt::F(eps2, 8, 3) << fmt::F(yrs(i, 5), 8, 3) << '\n';
  }
}

}  // namespace

bool runbar(Console& con, RunbarArgs& a, std::ostream& table, RunbarWork& w) {
  if (a.win % 2 == 0) {
    const int old = a.win;
    a.win = a.win + 1;
    a.ovl = old;
  }
  // An overlap as long as the window would never move on: step one year.
  if (a.ovl >= a.win) a.ovl = a.win - 1;
  a.nseg = 0;
  const int ns = a.ns;
  const int win = a.win;
  const int ify = a.iyrs(ns + 1, 1);
  const int ily = a.iyrs(ns + 1, 2);
  const int nyrs = ily - ify + 1;
  if (a.quiet == 0) {
    con.blank();
    screen_line(con, " Running RBAR window length: ", win);
    screen_line(con, " Running RBAR window overlap: ", a.ovl);
  }

  const int step = a.win - a.ovl;
  const int nwin = win >= 1 ? (ily - ify + step) / step : 0;
  // Values per row, for the mean number of values per year of each window.
  w.rowcnt.assign(static_cast<std::size_t>(std::max(nyrs, 0)), 0);
  for (int j = 1; j <= ns; ++j) {
    const REAL* c = a.x.col(j);
    for (int i = 0; i < nyrs; ++i)
      if (c[i] != kEmpty) ++w.rowcnt[i];
  }
  // The windows are independent: they are shared out over the lanes.
  w.windows.assign(static_cast<std::size_t>(std::max(nwin, 0)), WindowRbar{});
  const int lanes = lanes_for(w.threads, static_cast<long>(ns) * nyrs, w.parallel_from);
  if (static_cast<int>(w.lanes.size()) < lanes) w.lanes.resize(static_cast<std::size_t>(lanes));
  parallel_for(lanes, nwin, [&](int k, int id) {
    const int ystart = ify + k * step;
    if (ystart + win - 1 > ily) return;
    w.windows[static_cast<std::size_t>(k)] =
        window_fast(a.x, a.iyrs, ns, ystart, win, w.lanes[static_cast<std::size_t>(id)]);
  });
  for (int k = 0; k < nwin; ++k) {
    const int ystart = ify + k * step;
    const WindowRbar& wr = w.windows[static_cast<std::size_t>(k)];
    if (wr.nc < 3) continue;
    ++a.nseg;
    const int r0 = ystart - ify + 1;
    long count = 0;
    for (int i = r0; i < r0 + win; ++i) count += w.rowcnt[i - 1];
    const REAL m = static_cast<REAL>(count) / static_cast<REAL>(win);
    a.seg(a.nseg, 1) = static_cast<REAL>(ystart + win / 2);
    a.seg(a.nseg, 2) = static_cast<REAL>(wr.nc);
    a.seg(a.nseg, 3) = wr.rbar;
    a.seg(a.nseg, 4) = wr.sd;
    a.seg(a.nseg, 5) = wr.se;
    a.seg(a.nseg, 6) = wr.rbar / ((1.0f - wr.rbar) / m + wr.rbar);
    a.seg(a.nseg, 7) = m;
  }
  if (a.quiet == 0) screen_line(con, " Running RBAR segments calculated: ", a.nseg);
  finish(con, a, table, nyrs, ify);
  return a.nseg > 0;
}

}  // namespace mvk
