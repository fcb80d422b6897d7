// Spectrum and scatter plots: plt6 and scatplt.
#include <plplot.h>

#include <algorithm>
#include <cmath>

#include "axisscale.hpp"
#include "fmtio.hpp"
#include "plotdraw.hpp"
#include "plots.hpp"

namespace mvk {

namespace {

// log10 of a power estimate, as natural logarithm times 0.434294 in single precision.
REAL log10_power(REAL v) { return std::log(v) * 0.434294f; }

}  // namespace

// The x limits come from column 1 and the y limits from the log10 of every positive power in
// columns 2 to ncol. Unlike scatplt, prepare does not call ticit, so the record's tick steps and
// minor counts stay as they were; reset_style does not touch them, so edits from the menu carry
// over.
void plt6(Console& con, Plotter& pl, const Plt6Data& a) {
  PlotStyle& st = pl.plt6;
  // Bounded by the table's rows and by the buffer capacity, so neither the reads nor the writes to
  // bx/by run past their ends.
  const int nf = capped(std::min(a.nf, a.table.ld));
  auto prepare = [&] {
    reset_style(st);
    st.colours[0] = 9;
    st.colours[1] = 1;
    for (int c = 1; c <= a.ncol; ++c) {
      for (int r = 1; r <= nf; ++r) {
        const REAL v = a.table(r, c);
        if (!plottable(v)) continue;
        if (c == 1) {
          st.xmin = std::min(st.xmin, v);
          st.xmax = std::max(st.xmax, v);
        } else if (v > 0.0f) {  // a power of 0 or below has no logarithm
          const REAL lg = log10_power(v);
          st.ymin = std::min(st.ymin, lg);
          st.ymax = std::max(st.ymax, lg);
        }
      }
    }
  };
  // The spectrum of column c through its positive estimates.
  auto spectrum = [&](int c) {
    // With ncol of 2, the call for column 3 draws nothing, while its legend is still written.
    if (c > a.ncol) return;
    int m = 0;
    for (int r = 1; r <= nf; ++r) {
      const REAL v = a.table(r, c);
      // The negated test also drops NaN. Skipped rows are packed out, so m counts only the kept
      // points and the line joins their neighbours instead of breaking there.
      if (!(v > 0.0f) || !plottable(v)) continue;
      pl.bx[static_cast<std::size_t>(m)] = a.table(r, 1);
      pl.by[static_cast<std::size_t>(m)] = log10_power(v);
      ++m;
    }
    draw_line(m, pl.bx.data(), pl.by.data());
  };
  auto draw = [&] {
    standard_panel(st);
    pllab("Frequency (cycles/yr.)", "log10 Power", "");
    plcol0(st.colours[0]);
    plmtex("rv", -43.25, 1.065, 0.0, plot_text(a.legend1, 18).c_str());
    spectrum(2);
    plcol0(st.colours[1]);
    plmtex("rv", -43.25 + 24.0, 1.065, 0.0, plot_text(a.legend2, 18).c_str());
    spectrum(3);
  };
  plot_template(con, pl.dev, PlotRoutine{st, plain_menu(), prepare, draw, 1, 1, nullptr});
}

// plot_text cuts the text to 55 characters and trims its trailing blanks.
std::string scatter_title(REAL rho, REAL icpt, REAL slope) {
  return plot_text("Y=" + fmt::G(icpt) + " + " + fmt::G(slope) + "(x)  Rho= " + fmt::G(rho), 55);
}

void scatplt(Console& con, Plotter& pl, const ScatterData& a) {
  PlotStyle& st = pl.scatplt;
  auto npts = [&](int g) { return capped(std::min(a.npts[g - 1], a.x.ld)); };
  auto prepare = [&] {
    reset_style(st);
    st.colours[0] = 15;
    st.colours[1] = 1;
    for (int g = 1; g <= a.ng; ++g) {
      widen(st.xmin, st.xmax, a.x.col(g), npts(g));
      widen(st.ymin, st.ymax, a.y.col(g), npts(g));
    }
    // Runs after the limits are known. It may raise ymax and zmax, and past its tables scale
    // replaces the axis limits.
    ticit(st);
  };
  // Built once, because draw runs again for a replot (option 0) and for each save.
  const std::string title = scatter_title(a.rho, a.oicpt, a.oslope);
  auto draw = [&] {
    standard_panel(st);
    pllab("log(LEVEL)", "log(SPREAD)", title.c_str());
    for (int g = 1; g <= a.ng; ++g) {
      const int np = npts(g);
      const REAL* x = a.x.col(g);
      plcol0(st.colours[0]);
      plwidth(2);
      // bx keeps this series' x values, so the fitted line below reuses them as its abscissae.
      draw_points(np, values(pl.bx, x, np), values(pl.by, a.y.col(g), np), 1);
      for (int i = 0; i < np; ++i)
        pl.bz[static_cast<std::size_t>(i)] = a.slope[g - 1] * x[i] + a.icpt[g - 1];
      plcol0(st.colours[1]);
      draw_line(np, pl.bx.data(), pl.bz.data());
    }
  };
  plot_template(con, pl.dev, PlotRoutine{st, plain_menu(), prepare, draw, 1, 1, nullptr});
}

}  // namespace mvk
