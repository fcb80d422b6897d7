// The first pass of a call: entry settings, the age statistics of the data set, the first
// detrending of every series, the move to calendar rows and the standard chronology with its
// mean adjustments, low-replication counts, per-series means, centring and plots.
#include <algorithm>
#include <cmath>
#include <span>

#include "engine.hpp"
#include "fmtio.hpp"
#include "indices.hpp"
#include "orderstats.hpp"

namespace mvk {

namespace {

// Series limits of the mean chronology and the common-interval report.
constexpr int kLibrarySeriesLimit = 3000;
constexpr int kLibrarySeriesLimitBatch = 6000;
// Fewer years than this after the stretch of depth 5 or less: that stretch is not used.
constexpr int kMinYearsAfterLow5 = 20;
constexpr int kLowDepth = 5;
constexpr int kMeanCode = 6;  // horizontal mean, the curve of option 0

// Calendar row of series i's first value.
int first_row(const SeriesData& d, int ify, int i) { return d.iyrs.first(i) - ify + 1; }

}  // namespace

// The curve value that divides a measurement. Individual curves are raised to the series'
// floor. The regional curve is used as it is, except where it is at or below zero, carries a
// failure mark or is not a number: there the floor stands in, so that no index is infinite,
// negative or undefined.
bool below_floor(REAL v, REAL floor, bool rcs) {
  if (rcs) return !(v > 0.0f) || !std::isfinite(v);
  return !(v >= floor);
}

int Engine::series_limit() const {
  return build_.batch ? kLibrarySeriesLimitBatch : kLibrarySeriesLimit;
}

void Engine::entry(Call& c) {
  CallState& s = call_;
  SeriesData& d = c.d;
  s.rchist.reset();
  s.dorbar = c.opt.nrbar != 0;
  s.first = c.proto.nrestart == 0;
  if (s.first) first_.raw = c.opt.iopt == 0;
  s.redo_entry = c.proto.iredo != 0;
  s.ify = d.iyrs(d.ns + 1, 1);
  s.ily = d.iyrs(d.ns + 1, 2);
  s.nyr = s.ily - s.ify + 1;
  d.note_used(s.nyr, d.ns);
}

// Mean chronology of x (calendar rows) into crn and crnsd, with the sample depth; the weight
// statistics go to biwstat.
void Engine::mean_chronology(Call& c, const Matrix<REAL>& x, int imode, REAL* crn, REAL* crnsd) {
  CallState& s = call_;
  SeriesData& d = c.d;
  s.biwstat.fill(kEmpty, 1, s.nyr, 1, s.biwstat.cols());
  for (int i = 1; i <= d.ns; ++i) {
    work_.rowlo(i) = first_row(d, s.ify, i);
    work_.rowhi(i) = work_.rowlo(i) + d.iyrs.length(i) - 1;
  }
  const auto n = static_cast<std::size_t>(s.nyr);
  const auto ns = static_cast<std::size_t>(d.ns);
  RobsumIn in{x, s.nyr, d.ns, imode, series_limit(), std::span<const int>(work_.rowlo.data(), ns),
              std::span<const int>(work_.rowhi.data(), ns), s.ify};
  RobsumOut out{std::span<REAL>(crn, n), std::span<REAL>(crnsd, n),
                std::span<REAL>(work_.eff.data(), n), std::span<int>(d.depth.data(), n), s.biwstat};
  robsum(c.io.con, in, out, work_.robsum);
}

void Engine::age_statistics(Call& c) {
  CallState& s = call_;
  SeriesData& d = c.d;
  // Each series' length in its calendar years, then each ring's number.
  for (int i = 1; i <= d.ns; ++i) {
    REAL* col = d.indmat.col(i) + (first_row(d, s.ify, i) - 1);
    const int len = d.iyrs.length(i);
    std::fill(col, col + len, static_cast<REAL>(len));
  }
  mean_chronology(c, d.indmat, kMeanArithmetic, s.meanseg.data(), work_.spread.data());
  for (int i = 1; i <= d.ns; ++i) {
    REAL* col = d.indmat.col(i) + (first_row(d, s.ify, i) - 1);
    const int len = d.iyrs.length(i);
    for (int j = 1; j <= len; ++j) col[j - 1] = static_cast<REAL>(j);
  }
  mean_chronology(c, d.indmat, kMeanArithmetic, s.meanage.data(), work_.spread.data());
  work_.seglen.fill(0.0f, s.nyr);
  if (s.redo_entry || !s.first) return;
  Plot1Data p;
  p.y1 = s.meanseg.data();
  p.y2 = s.meanage.data();
  p.n = s.nyr;
  p.ify = s.ify;
  p.xlabel = "Years";
  p.ylabel = "Years";
  p.title = "Mean Segment Length And Mean Tree Age";
  p.y3 = work_.seglen.data();
  p.legend1 = " Mean Segment Length";
  p.legend2 = "Mean Approx Tree Age";
  p.lwidth = 0;
  plot1(c.io.con, c.io.plot, p);
}

void Engine::first_detrending(Call& c) {
  SeriesData& d = c.d;
  for (int i = 1; i <= d.ns; ++i) detrend_series(c, i);
  if (c.proto.ircs != 0) plt2(c.io.con, c.io.plot, Plt2Data{view(d.indmat), d.ns, view(d.iyrs), kEmpty});
  close_series_files(c);
  move_to_calendar_rows(c);
}

void Engine::detrend_series(Call& c, int i) {
  CallState& s = call_;
  SeriesData& d = c.d;
  const RunOptions& opt = c.opt;
  const bool rcs = c.proto.ircs != 0;
  const int n = d.iyrs.length(i);
  REAL* w = d.rwsave.col(1);
  std::copy(d.rwmat.col(i), d.rwmat.col(i) + n, w);
  REAL sd = 0.0f;
  mnsd(w, n, s.rwmean(i), sd);

  const int code = opt.iopt == 0 ? kMeanCode : opt.iopt;
  carry_.fitopt(i, 0) = carry_.fitopt(i, 1) = code;
  carry_.floorflag(i, 0) = carry_.floorflag(i, 1) = 0;
  REAL* curve = work_.seglen.data();
  int p = 0;
  if (!rcs) {
    const CurveParams par{opt.ralpha, opt.spstiff, opt.endopt};
    curvefits(c.io.con, work_.fits, w, curve, n, n, carry_.fitopt(i, 1), par);
  } else {
    p = d.pithoff[static_cast<std::size_t>(i - 1)];
  }
  const REAL floor = d.cfloor[static_cast<std::size_t>(i - 1)];
  for (int j = 1; j <= n; ++j) {
    s.xraw(j) = w[j - 1];
    REAL v = curve[p + j - 1];
    if (below_floor(v, floor, rcs)) {
      v = floor;
      if (j == 1) carry_.floorflag(i, 1) = i;
    }
    s.xcrv(j) = v;
  }
  if (opt.iopt == 0) {
    std::copy(s.xraw.data(), s.xraw.data() + n, s.xind.data());
  } else {
    calind(s.xraw.data(), s.xcrv.data(), s.xind.data(), n,
           opt.iresid == 1 ? kIndexResiduals : kIndexRatios);
  }

  const REAL add = c.proto.addconst;
  for (int j = 1; j <= n; ++j) {
    s.xraw(j) -= add;
    s.xcrv(j) -= add;
    s.rawsave(j, i) = s.xraw(j);
    s.crvsave(j, i) = s.xcrv(j);
    d.indmat(j, i) = s.xind(j);
    s.indsave(j, i) = s.xind(j);
  }
  if (!s.first) return;
  write_first_pass_series(c, i, n);
  REAL mean = 0.0f;
  mnsd(s.xind.data(), n, mean, first_.sdind(i));
}

void Engine::move_to_calendar_rows(Call& c) {
  SeriesData& d = c.d;
  for (int i = 1; i <= d.ns; ++i) {
    const int off = d.iyrs.first(i) - call_.ify;
    if (off <= 0) continue;
    const int n = d.iyrs.length(i);
    for (Matrix<REAL>* m : {&d.rwmat, &d.indmat}) {
      REAL* col = m->col(i);
      std::copy_backward(col, col + n, col + off + n);
      m->fill(kEmpty, 1, off, i, i);
    }
  }
}

void Engine::standard_chronology(Call& c) {
  CallState& s = call_;
  SeriesData& d = c.d;
  const int nyr = s.nyr;
  mean_chronology(c, d.indmat, c.opt.imean, d.crnorig.col(1), d.crnorig.col(2));
  if (s.first && !build_.batch) {
    for (int y = 1; y <= nyr; ++y) {
      d.crncopy(y, 1) = d.crnorig(y, 1);
      d.crncopy(y, 2) = d.crnorig(y, 2);
    }
  }
  if (c.opt.imean == kMeanBiweight) {
    work_.niter = 0;
    work_.xref.fill(1.0f, nyr);
    if (s.first && !build_.batch)
      plot_biweights(c, c.opt.iopt != 0 ? "Biweights For Standard Chronology"
                                         : "Biweights For Raw Data Chronology",
                     1);
  }
  if (s.first) carry_.crnmn0 = xmean2(c.io.con, d.crnorig.col(1), nyr);
  // First adjustment: to the level of the latest mean chronology, negatives clipped.
  for (int y = 1; y <= nyr; ++y) {
    REAL v = d.crnorig(y, 1) - carry_.crnmn0 + 1.0f;
    if (v < 0.0f) v = 0.0f;
    d.crnorig(y, 1) = v;
    work_.rbarin(y, 1) = v;
    work_.rbarmat(y, 1) = static_cast<REAL>(d.depth[static_cast<std::size_t>(y - 1)]);
  }
  low_replication(c);
  if (s.first) second_adjustment(c);
  series_means_after_depth1(c);
  centre(c);
  if (s.first) plot_standard(c);
}

// The biweights of the latest mean chronology (their four summary columns) against 1.
void Engine::plot_biweights(Call& c, std::string_view title, int axisflag) {
  const std::string legend1 = "Iteration: " + fmt::I(work_.niter, 3) + fmt::X(2) + "hh,med,hl,min biwgts";
  SpaghettiData p;
  p.mat = view(call_.biwstat);
  p.ref = work_.xref.data();
  p.n = call_.nyr;
  p.ncol = call_.biwstat.cols();
  p.ify = call_.ify;
  p.xlabel = "Years";
  p.ylabel = "Biweights";
  p.title = title;
  p.legend1 = legend1;
  p.legend2 = "";
  p.axisflag = axisflag;
  spaghetti(c.io.con, c.io.plot, p);
}

// Leading years of depth 1 and of depth 5 or less. A data set of depth 1 throughout has no
// replicated stretch to skip: its means are taken over all years. The stretch of depth 5 or
// less is dropped when fewer than 20 years would follow it, in every call, so that nlow5 and
// the first call's nyr5 always cover the years 1..nyr.
void Engine::low_replication(Call& c) {
  CallState& s = call_;
  const Buffer<int>& depth = c.d.depth;
  auto leading = [&](auto in_stretch) {
    int k = 0;
    while (k < s.nyr && in_stretch(depth[static_cast<std::size_t>(k)])) ++k;
    return k;
  };
  s.nlow1 = leading([](int v) { return v == 1; });
  if (s.nlow1 >= s.nyr) s.nlow1 = 0;
  s.nlow5 = leading([](int v) { return v <= kLowDepth; });
  if (s.nlow5 >= s.nyr) s.nlow5 = s.nlow1;
  if (s.nyr - s.nlow5 < kMinYearsAfterLow5) s.nlow5 = s.nlow1;
}

void Engine::second_adjustment(Call& c) {
  CallState& s = call_;
  SeriesData& d = c.d;
  first_.nyr1 = s.nyr - s.nlow1;
  first_.nyr5 = s.nyr - s.nlow5;
  const REAL m1 = xmean2(c.io.con, d.crnorig.col(1) + s.nlow1, first_.nyr1);
  for (int y = 1; y <= s.nyr; ++y) {
    const REAL v = d.crnorig(y, 1) - m1 + 1.0f;
    d.crnorig(y, 1) = v;
    work_.crnhist(y, 1) = v;
    first_.crnadj(y) = v;
  }
}

// The series that covers the depth-1 stretch is rescaled later to its mean after that stretch.
void Engine::series_means_after_depth1(Call& c) {
  CallState& s = call_;
  SeriesData& d = c.d;
  if (s.nlow1 <= 0) return;
  for (int i = 1; i <= d.ns; ++i) {
    if (d.iyrs.first(i) != s.ify) continue;
    const int n = d.iyrs.length(i);
    const int m = n - s.nlow1;
    const REAL* col = d.rwmat.col(i);
    s.rwmean(i) = m > 0 ? xmean2(c.io.con, col + s.nlow1, m) : xmean2(c.io.con, col, n);
    return;
  }
}

void Engine::centre(Call& c) {
  CallState& s = call_;
  SeriesData& d = c.d;
  const bool to_one = c.opt.crnmean1;
  const REAL mean1 = to_one ? xmean2(c.io.con, d.crnorig.col(1) + s.nlow1, s.nyr - s.nlow1) : 0.0f;
  for (int y = 1; y <= s.nyr; ++y) {
    REAL v = d.crnorig(y, 1);
    if (to_one) {
      v = v - mean1 + 1.0f;
      d.crnorig(y, 1) = v;
    }
    if (v < 0.0f) {
      d.crnorig(y, 1) = 0.0f;
      v = 0.0f;
    }
    d.crnsf(y, 1) = v;
    carry_.crnprev(y) = v;
  }
}

Plot1Data Engine::index_plot(const REAL* y1, const REAL* y2, const REAL* y3, std::string_view title,
                             int lwidth) const {
  Plot1Data p;
  p.y1 = y1;
  p.y2 = y2;
  p.n = call_.nyr;
  p.ify = call_.ify;
  p.xlabel = "Years";
  p.ylabel = "Indices";
  p.title = title;
  p.y3 = y3;
  p.lwidth = lwidth;
  return p;
}

void Engine::plot_standard(Call& c) {
  work_.stbwork.fill(1.0f, call_.nyr);
  work_.xref.fill(1.0f, call_.nyr);
  plot1(c.io.con, c.io.plot,
        index_plot(c.d.crnorig.col(1), work_.stbwork.data(), work_.xref.data(),
                   c.opt.iopt != 0 ? "Original Non-Variance Stabilized Standard Indices"
                                   : "Original Non-Variance Stabilized Raw Data Indices",
                   2));
}

}  // namespace mvk
