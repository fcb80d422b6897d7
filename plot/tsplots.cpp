// Time-series plots: plot1, spaghetti and linguine2.
#include <plplot.h>

#include <algorithm>
#include <cmath>

#include "axisscale.hpp"
#include "plotdraw.hpp"
#include "plots.hpp"

namespace mvk {

namespace {

const std::vector<std::string> kPlot1Menu =
    menu_lines({{7, "| curve  color       [5]  max. y          [16] |"},
                {8, "| line  width        [6]  min. y          [17] |"},
                {9, "| curve width        [7]  max. z           [-] |"}});

// The common labels of the time-series plots: font 1, axis labels, the title centred 34
// character heights above the bottom of the viewport.
void year_labels(std::string_view xlabel, std::string_view ylabel, std::string_view title) {
  // The title goes through plmtex rather than pllab, so pllab gets an empty one.
  plfont(1);
  plwidth(1);
  pllab(plot_text(xlabel, 20).c_str(), plot_text(ylabel, 20).c_str(), "");
  plmtex("b", -34.0, 0.5, 0.5, plot_text(title, 60).c_str());
}

// Left-justified text at fraction pos along the bottom edge, disp character heights off it
// (negative: inside the viewport), cut to 36 characters.
void legend(double disp, double pos, std::string_view text) {
  plmtex("b", disp, pos, 0.0, plot_text(text, 36).c_str());
}

}  // namespace

void plot1(Console& con, Plotter& pl, const Plot1Data& a) {
  PlotStyle& st = pl.plot1;
  const int n = capped(a.n);
  // The third series is drawn only when present and its first value is not kNoLine; when that
  // first value is exactly 0.85 the y axis tops out at 1 and the line takes the style held in
  // widths[0].
  const bool has_ref = a.y3 != nullptr && n > 0 && a.y3[0] != kNoLine;
  const bool eps_line = a.y3 != nullptr && n > 0 && a.y3[0] == 0.85f;
  auto prepare = [&] {
    reset_style(st);
    st.colours[0] = 1;
    st.colours[1] = 9;
    st.ymax = -100000.0f;
    st.ymin = 100000.0f;
    widen(st.ymin, st.ymax, a.y1, n);
    widen(st.ymin, st.ymax, a.y2, n);
    if (eps_line) st.ymax = 1.0f;
    // A tenth of the whole range (integer division) as margin: none below a range of 10.
    const REAL d = static_cast<REAL>(std::trunc(std::trunc(double(st.ymax - st.ymin)) / 10.0));
    st.ymin -= d;
    st.ymax += d;
    st.xmin = static_cast<REAL>(a.ify);
    // xmax uses a.n, not the capped n, so the axis spans every year the data gives.
    st.xmax = static_cast<REAL>(a.ify + a.n - 1);
    // scale's results replace the ends it was given and set the tick step.
    scale(st.xmin, st.xmax, 10, st.xmin, st.xtick, st.xmax);
    st.nxsub = 5;
    // A zero line width makes the y axis start at 0 before it is scaled.
    if (a.lwidth == 0) st.ymin = 0.0f;
    scale(st.ymin, st.ymax, 10, st.ymin, st.ytick, st.ymax);
    st.nysub = 5;
  };
  auto draw = [&] {
    standard_panel(st);
    const double* x = years(pl.bx, a.ify, n);
    if (has_ref) {
      plwidth(a.lwidth);
      if (eps_line) pllsty(st.widths[0]);
      draw_line(n, x, values(pl.bz, a.y3, n));
    }
    year_labels(a.xlabel, a.ylabel, a.title);
    // Back to solid lines after the reference line's style, before the two series.
    pllsty(1);
    plcol0(st.colours[0]);
    plwidth(st.widths[0]);
    // by is reused for y2 once y1's line is drawn, so this order must hold.
    draw_line(n, x, values(pl.by, a.y1, n));
    plwidth(1);
    if (!is_blank(a.legend1)) legend(-32.0, 0.06, a.legend1);
    plcol0(st.colours[1]);
    plwidth(st.widths[1]);
    draw_line(n, x, values(pl.by, a.y2, n));
    plwidth(1);
    if (!is_blank(a.legend2)) legend(-32.0, 0.55, a.legend2);
  };
  auto extra = [&](Console& c, int opt) { return z2_option(c, opt, pl.plot1_z2max, pl.plot1_z2min); };
  plot_template(con, pl.dev, PlotRoutine{st, kPlot1Menu, prepare, draw, 1, 1, extra});
}

void spaghetti(Console& con, Plotter& pl, const SpaghettiData& a) {
  PlotStyle& st = pl.spaghetti;
  const int n = capped(std::min(a.n, a.mat.ld));
  auto prepare = [&] {
    reset_style(st);
    for (int j = 1; j <= a.ncol; ++j) widen(st.ymin, st.ymax, a.mat.col(j), n, kEmpty);
    st.xmin = static_cast<REAL>(a.ify);
    st.xmax = static_cast<REAL>(a.ify + a.n - 1);
    ticit(st);
    // Option 3 fixes the top at 0.01 after ticit, keeping the tick spacing ticit chose.
    if (a.axisflag == 3) st.ymax = 0.01f;
    // Colours are set in prepare, so menu changes to them last until option 99 reruns it.
    st.colours[0] = 15;
    st.colours[1] = 1;
  };
  auto draw = [&] {
    standard_panel(st);
    year_labels(a.xlabel, a.ylabel, a.title);
    pllsty(1);
    plcol0(15);
    const double* x = years(pl.bx, a.ify, n);
    if (a.ref != nullptr && n > 0 && a.ref[0] != kNoLine) draw_line(n, x, values(pl.by, a.ref, n));
    for (int j = 1; j <= a.ncol; ++j) {
      // Column 1 always takes colour 9, the last the record's second colour and the rest its
      // first; a single column is drawn in 9.
      plcol0(j == 1 ? 9 : (j == a.ncol ? st.colours[1] : st.colours[0]));
      draw_line(n, x, values(pl.by, a.mat.col(j), n));
    }
    plcol0(9);
    legend(-32.0, 0.2, a.legend1);
    plcol0(1);
    legend(-32.0, 0.55, a.legend2);
  };
  plot_template(con, pl.dev, PlotRoutine{st, plain_menu(), prepare, draw, 1, 1, nullptr});
}

void linguine2(Console& con, Plotter& pl, const Linguine2Data& a) {
  PlotStyle& st = pl.linguine2;
  // Rows of series k: its length, within the matrix and the point buffers.
  auto rows = [&](int k) { return capped(std::min(a.iyrs(k, 2) - a.iyrs(k, 1) + 1, a.a.ld)); };
  auto prepare = [&] {
    reset_style(st);
    st.xmin = 100000.0f;
    st.xmax = -100000.0f;
    REAL amin = 100000.0f, amax = -100000.0f, bmin = 100000.0f, bmax = -100000.0f;
    for (int k = 1; k <= a.ns; ++k) {
      st.xmin = std::min(st.xmin, static_cast<REAL>(a.iyrs(k, 1)));
      st.xmax = std::max(st.xmax, static_cast<REAL>(a.iyrs(k, 2)));
      widen(amin, amax, a.a.col(k), rows(k), kEmpty);
      widen(bmin, bmax, a.b.col(k), rows(k), kEmpty);
    }
    const REAL u = std::max(amax, bmax);
    const REAL v = std::min(amin, bmin);
    // A tenth of the joint range pads both ends, with the floor held at 0: values 0.4 to 1.6 give
    // 0.28 to 1.72, values 0.05 to 1.6 give 0 to 1.755.
    const REAL w = (u - v) / 10.0f;
    st.ymin = v - w < 0.0f ? 0.0f : v - w;
    st.ymax = u + w;
    ticit(st);
  };
  auto draw_set = [&](const TableView<REAL>& m) {
    for (int k = 1; k <= a.ns; ++k) {
      const int nk = rows(k);
      draw_line(nk, years(pl.bx, a.iyrs(k, 1), nk), values(pl.by, m.col(k), nk));
    }
  };
  auto draw = [&] {
    standard_panel(st);
    year_labels(a.xlabel, a.ylabel, a.title);
    pllsty(1);
    plcol0(9);
    draw_set(a.a);
    plcol0(1);
    draw_set(a.b);
    plwidth(2);
    plcol0(15);
    if (a.crn != nullptr && a.crn[0] != kNoLine) {
      // The chronology's first and last years sit in row ns + 1 of iyrs, after the series' rows.
      const int f = a.iyrs(a.ns + 1, 1);
      const int nc = capped(a.iyrs(a.ns + 1, 2) - f + 1);
      draw_line(nc, years(pl.bx, f, nc), values(pl.by, a.crn, nc));
    }
    plcol0(9);
    plwidth(1);
    legend(-32.0, 0.12, a.legend_a);
    plcol0(1);
    legend(-32.0, 0.65, a.legend_b);
  };
  plot_template(con, pl.dev, PlotRoutine{st, plain_menu(), prepare, draw, 1, 1, nullptr});
}

}  // namespace mvk

namespace mvk {

// Every point buffer and the yearly sums and counts hold kPlotPoints entries, the bound the plot
// routines cap their counts to.
Plotter::Plotter(PlotDevice d)
    : dev(std::move(d)),
      bx(kPlotPoints),
      by(kPlotPoints),
      bz(kPlotPoints),
      bw(kPlotPoints),
      sums(kPlotPoints),
      counts(kPlotPoints) {}

}  // namespace mvk
