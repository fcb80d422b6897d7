// Regional-curve plots: plt1 to plt5.
#include <plplot.h>

#include <algorithm>

#include "axisscale.hpp"
#include "fmtio.hpp"
#include "plotdraw.hpp"
#include "plots.hpp"

namespace mvk {

namespace {

const std::vector<std::string> kPlt1Menu =
    menu_lines({{7, "| curve  color       [5]  max. y          [16] |"}});
const std::vector<std::string> kPlt2Menu =
    menu_lines({{6, "| line color(top)    [4]  min. x          [15] |"},
                {7, "| line color(bottom) [5]  max. y          [16] |"}});
// plt3 writes its menu out in full: options 22 to 25 set the lower panel's x axis and go to plt3's
// own extra handler, and entries shown as [-] take no number.
const std::vector<std::string> kPlt3Menu = {
    "|******************** plot options menu *******************|",
    "| replot                 [0]  minor ticks y (top)     [11] |",
    "| background color       [1]  major ticks z (y bottom)[12] |",
    "| frame color            [-]  minor ticks z (y bottom)[13] |",
    "| text color             [-]  max. x (top)            [14] |",
    "| line color (top)       [4]  min. x (top)            [15] |",
    "| line color (bottom)    [5]  max. y (top)            [16] |",
    "| line style             [-]  min. y (top)            [17] |",
    "| curve width            [-]  max. z (Y bottom)       [18] |",
    "| major ticks x(top)     [8]  min. z (Y bottom)       [19] |",
    "| minor ticks x(top)     [9]  symbol type              [-] |",
    "| major ticks y(top)     [10] symbol color             [-] |",
    "| max. x (bottom)        [22] min. x (bottom)         [23] |",
    "| major ticks x (bottom) [24] minor ticks x (bottom)  [25] |",
    "|                                                          |",
    "|                   reset options  [99]                    |",
    "|----------------------------------------------------------|",
    "|           [s]ave   <[c]ontinue>  [n]o more plots         |",
    "|__________________________________________________________|",
};

// The ages of each curve of the history that the limits are taken from: those drawn, from
// the first index on (the cells past them are the caller's, not part of the curves).
int history_ages(const RcHistoryData& a) { return std::clamp(a.nbio + a.offset, 0, a.ld); }

// The points of one fit of the regional-curve history: the ages 1..nbio whose raw mean is
// usable, in order. Their positions come from the first fit and are reused for the later
// ones; a later fit with more points extends them with its own ages.
struct FitPoints {
  // The x buffer the positions go into, shared by every collect call on this object, so all fits
  // of one drawing are drawn against it.
  Buffer<double>& pos;
  // How many leading entries of pos already hold a position; only a point at or past this count
  // writes one.
  int filled = 0;

  // Copies the usable points of fit k into y1 (column 1) and y2 (column 2 at the same age) from
  // index 0 and returns their count, drawn against pos. Example with offset 0: a first fit usable
  // at ages 1, 2, 4 writes pos 1, 2, 4; a second usable at 1, 3, 4, 5 has its values drawn at 1,
  // 2, 4 and 5.
  int collect(const RcHistoryData& a, int k, bool skip_zero, Buffer<double>& y1,
              Buffer<double>& y2) {
    int m = 0;
    // Ages stop at ld minus offset, so row j + offset never passes the column's leading dimension.
    const int nbio = capped(std::min(a.nbio, a.ld - a.offset));
    for (int j = 1; j <= nbio; ++j) {
      const REAL v = a.at(j + a.offset, 1, k);
      // Only column 1 decides which ages count: a missing value, or a zero when skip_zero is set,
      // drops the age for both columns.
      if (v == a.missing || (skip_zero && v == 0.0f)) continue;
      if (m >= filled) {
        pos[static_cast<std::size_t>(m)] = j + a.offset;
        filled = m + 1;
      }
      y1[static_cast<std::size_t>(m)] = v;
      y2[static_cast<std::size_t>(m)] = a.at(j + a.offset, 2, k);
      ++m;
    }
    return m;
  }
};

}  // namespace

void plt1(Console& con, Plotter& pl, const Plt1Data& a) {
  PlotStyle& st = pl.plt1;
  // The buffers hold kPlotPoints entries, so at most that many indices from i1 are scanned and
  // drawn; xmax below still uses the unclamped i2.
  const int i2 = std::min(a.i2, a.i1 + kPlotPoints - 1);
  auto prepare = [&] {
    reset_style(st);
    st.ymin = 9999.0f;
    st.ymax = -9999.0f;
    st.xmin = 0.0f;
    st.xmax = static_cast<REAL>(a.i2 + a.offset);
    for (int i = a.i1; i <= i2; ++i) {
      widen(st.ymin, st.ymax, &a.raw[i - 1], 1, a.missing);
      widen(st.ymin, st.ymax, &a.fit[i - 1], 1, a.missing);
    }
    ticit(st);
  };
  auto draw = [&] {
    // Buffer position i - i1 holds the age i + offset and both curves there.
    int k = 0;
    for (int i = a.i1; i <= i2; ++i) {
      const std::size_t b = static_cast<std::size_t>(i - a.i1);
      pl.bx[b] = i + a.offset;
      pl.by[b] = a.raw[i + a.offset - 1];
      pl.bz[b] = a.fit[i + a.offset - 1];
      // k counts the fit values that are not missing, and both curves are then drawn over only the
      // first k buffer positions.
      if (a.fit[i + a.offset - 1] != a.missing) ++k;
    }
    standard_panel(st);
    pllab("Biological Year", "Y", plot_text(a.title, 30).c_str());
    plcol0(st.colours[0]);
    plwidth(1);
    draw_line(k, pl.bx.data(), pl.by.data());
    plcol0(st.colours[1]);
    plwidth(2);
    draw_line(k, pl.bx.data(), pl.bz.data());
  };
  // The z2 options only store their values in the Plotter, where they outlast this call.
  auto extra = [&](Console& c, int opt) { return z2_option(c, opt, pl.plt1_z2max, pl.plt1_z2min); };
  plot_template(con, pl.dev, PlotRoutine{st, kPlt1Menu, prepare, draw, 1, 1, extra});
}

// Averages the series year by year into bx and by, packed from index 0, and returns the point
// count. Slot s is year y0 + s; years outside 0..nslots-1 are skipped, and nslots must not exceed
// the kPlotPoints entries of sums and counts. Example: y0 1900, three slots, a series 1900–1902
// with 1, 2, 3 and one for 1901 with 5 give sums 1, 7, 3, counts 1, 2, 1 and points 1, 3.5, 3.
int yearly_average(const TableView<REAL>& ind, int ns, const TableView<int>& iyrs, int y0,
                   int nslots, Plotter& pl) {
  std::fill_n(pl.sums.begin(), nslots, 0.0f);
  std::fill_n(pl.counts.begin(), nslots, 0);
  for (int k = 1; k <= ns; ++k) {
    const REAL* v = ind.col(k);
    const int nk = capped(std::min(iyrs(k, 2) - iyrs(k, 1) + 1, ind.ld));
    for (int r = 0; r < nk; ++r) {
      const int slot = iyrs(k, 1) + r - y0;
      if (slot < 0 || slot >= nslots) continue;
      pl.sums[static_cast<std::size_t>(slot)] += v[r];
      ++pl.counts[static_cast<std::size_t>(slot)];
    }
  }
  // A year that no series covers has no average and no point on the line.
  int m = 0;
  for (int s = 0; s < nslots; ++s) {
    const int c = pl.counts[static_cast<std::size_t>(s)];
    if (c == 0) continue;
    pl.bx[static_cast<std::size_t>(m)] = y0 + s;
    pl.by[static_cast<std::size_t>(m)] = pl.sums[static_cast<std::size_t>(s)] / static_cast<REAL>(c);
    ++m;
  }
  return m;
}

void plt2(Console& con, Plotter& pl, const Plt2Data& a) {
  PlotStyle& st = pl.plt2;
  // Year span set by prepare and read by draw, so draw relies on prepare having run first, as
  // plot_template does on entry.
  int y0 = 0, y1 = 0;
  auto rows = [&](int k) { return capped(std::min(a.iyrs(k, 2) - a.iyrs(k, 1) + 1, a.ind.ld)); };
  auto prepare = [&] {
    reset_style(st);
    for (int k = 1; k <= a.ns; ++k) {
      widen(st.ymin, st.ymax, a.ind.col(k), rows(k), a.missing);
      st.xmin = std::min(st.xmin, static_cast<REAL>(a.iyrs(k, 1)));
      st.xmax = std::max(st.xmax, static_cast<REAL>(a.iyrs(k, 2)));
    }
    y0 = static_cast<int>(st.xmin);
    y1 = static_cast<int>(st.xmax);
    ticit(st);
  };
  // Two subpages: each standard_panel call advances to the next, the first showing every series in
  // colour 0, the second their yearly average in colour 1.
  auto draw = [&] {
    standard_panel(st);
    pllab("Calendar Year", "Y", "First Detrending");
    plcol0(st.colours[0]);
    for (int k = 1; k <= a.ns; ++k) {
      const int nk = rows(k);
      draw_line(nk, years(pl.bx, a.iyrs(k, 1), nk), values(pl.by, a.ind.col(k), nk));
    }
    standard_panel(st);
    pllab("Calendar Year", "Y", "Average Indices");
    // Calendar years 1900 to 1950, for instance, give 51 slots.
    const int m = yearly_average(a.ind, a.ns, a.iyrs, y0, capped(y1 - y0 + 1), pl);
    plcol0(st.colours[1]);
    draw_line(m, pl.bx.data(), pl.by.data());
    plcol0(15);
  };
  auto extra = [&](Console& c, int opt) { return z2_option(c, opt, pl.plt2_z2max, pl.plt2_z2min); };
  plot_template(con, pl.dev, PlotRoutine{st, kPlt2Menu, prepare, draw, 1, 2, extra});
}

// more is set to 0 only when the user answers N or n; otherwise it keeps the caller's value.
void plt3(Console& con, Plotter& pl, const Plt3Data& a, int& more) {
  PlotStyle& st = pl.plt3;
  LowerAxis& lo = pl.plt3_lower;
  const int len = capped(a.len);
  const int n = capped(a.n);
  // Positions of the tree's own values start after its pith offset; with no offset array they
  // start at 1.
  const int pith = a.pithoff != nullptr ? a.pithoff[a.tree - 1] : 0;
  auto prepare = [&] {
    reset_style(st);
    st.xmin = 0.0f;
    st.xmax = static_cast<REAL>(a.len + a.offset);
    st.ymin = 0.0f;
    // ymin stays 0 and ymax takes the largest usable value of both the ring series and the curve
    // over the first len entries.
    for (int o = 0; o < len; ++o) {
      if (a.byring[o] != a.missing && plottable(a.byring[o]))
        st.ymax = std::max(st.ymax, a.byring[o]);
      if (a.curve[o] != a.missing && plottable(a.curve[o]))
        st.ymax = std::max(st.ymax, a.curve[o]);
    }
    ticit(st);
    // The lower panel's x axis spans the tree's calendar years from row tree of iyrs; its y axis
    // is the record's z range.
    lo.xmin = static_cast<REAL>(a.iyrs(a.tree, 1));
    lo.xmax = static_cast<REAL>(a.iyrs(a.tree, 2));
    widen(st.zmin, st.zmax, a.bycal, n, a.missing);
    // The lower panel: its own x axis and the record's z axis (the panel has no y axis).
    ticit_x({lo.xmin, lo.xmax, lo.xtick, lo.nxsub});
    ticit_y({st.zmin, st.zmax, st.ztick, st.nzsub});
  };
  auto draw = [&] {
    // Curve positions and values from the age offset on; the tree's positions from its pith
    // offset, for every value it has.
    int c = 0;
    for (int o = 1; o <= len; ++o) {
      const std::size_t b = static_cast<std::size_t>(o - 1);
      pl.bx[b] = o + a.offset;
      pl.by[b] = a.curve[o + a.offset - 1];
      // c counts non-missing curve values; the curve is drawn over only the first c positions.
      if (a.curve[o + a.offset - 1] != a.missing) ++c;
    }
    const int nt = std::max(len, n);
    // bw is filled for whichever of len and n is larger, so all n ring values have a position.
    for (int o = 1; o <= nt; ++o) pl.bw[static_cast<std::size_t>(o - 1)] = o + pith;
    standard_panel(st);
    pllab("Biological Year", "Y", plot_text(a.title, 30).c_str());
    plcol0(1);
    draw_line(n, pl.bw.data(), values(pl.bz, a.byring, n));
    plcol0(9);
    plwidth(2);
    draw_line(c, pl.bx.data(), pl.by.data());

    plcol0(15);
    plwidth(1);
    // The lower panel is set up by hand: pladv(0) moves to the second subpage, and the window
    // pairs the lower x axis with the z range.
    pladv(0);
    plvpor(0.125, 0.92, 0.15, 0.85);
    plwind(lo.xmin, lo.xmax, st.zmin, st.zmax);
    plaxes(lo.xmin, st.zmin, "abitsnr", lo.xtick, lo.nxsub, "abinstv", st.ztick, st.nzsub);
    const std::string id = a.serid != nullptr ? (*a.serid)[static_cast<std::size_t>(a.tree - 1)] : "";
    pllab("Calendar Year", "Y", plot_text(id, 8).c_str());
    plcol0(1);
    draw_line(n, years(pl.bx, a.iyrs(a.tree, 1), n), values(pl.by, a.bycal, n));
  };
  // Options 22 to 25 edit the lower axis held in the Plotter; option 99 reruns prepare, which
  // resets its ends from the tree's years.
  auto extra = [&](Console& c, int opt) {
    switch (opt) {
      case 22:
        extra_prompt(c, "change Z(bottom) axis max value from: ", fmt::F(lo.xmax, 8, 3));
        read_free(c, kStyleFree, lo.xmax);
        return true;
      case 23:
        extra_prompt(c, "change Z(bottom) axis min. value from: ", fmt::F(lo.xmin, 8, 3));
        read_free(c, kStyleFree, lo.xmin);
        return true;
      case 24:
        extra_prompt(c, "change X(bottom) axis max tick value from: ", fmt::F(lo.xtick, 8, 3));
        read_free(c, kStyleFree, lo.xtick);
        return true;
      case 25:
        extra_prompt(c, "change X(bottom) axis min tick value from: ", fmt::I(lo.nxsub, 8));
        read_free(c, kStyleFree, lo.nxsub);
        return true;
      default:
        return false;
    }
  };
  if (plot_template(con, pl.dev, PlotRoutine{st, kPlt3Menu, prepare, draw, 1, 2, extra}) ==
      MenuExit::NoMore)
    more = 0;
}

void plt4(Console& con, Plotter& pl, const RcHistoryData& a) {
  PlotStyle& st = pl.plt4;
  int cols = 2, rows = 2;
  // Subpage grid by curve count: up to 4 as 2×2, 8 as 2×4, 10 as 2×5, 15 as 3×5, 20 as 4×5; 12
  // curves, for example, fill 12 of 15 subpages. More than 20 are not plotted and the call returns
  // after the message.
  if (a.nrc <= 4) rows = 2;
  else if (a.nrc <= 8) rows = 4;
  else if (a.nrc <= 10) rows = 5;
  else if (a.nrc <= 15) cols = 3, rows = 5;
  else if (a.nrc <= 20) cols = 4, rows = 5;
  else {
    con.blank();
    con.put(" Too many Regional curves to plot. Try ");
    con.put(" plotting them outside this program.");
    con.put(" Hit RETURN to Continue");
    con.put(" ");
    con.wait_return();
    return;
  }
  auto prepare = [&] {
    reset_style(st);
    st.xmin = 0.0f;
    st.xmax = static_cast<REAL>(a.nbio);
    st.ymin = 0.0f;
    const int nages = history_ages(a);
    // The y range covers both columns of every curve at every drawn age, with 0 as its floor.
    for (int k = 1; k <= a.nrc; ++k)
      for (int c = 1; c <= 2; ++c)
        for (int j = 1; j <= nages; ++j)
          if (a.at(j, c, k) != a.missing && plottable(a.at(j, c, k)))
            st.ymax = std::max(st.ymax, a.at(j, c, k));
    ticit(st);
  };
  auto draw = [&] {
    // One FitPoints for all curves, so positions found for earlier fits are reused by later ones.
    FitPoints pts{pl.bx};
    for (int k = 1; k <= a.nrc; ++k) {
      plcol0(15);
      // Each curve gets its own subpage and a viewport narrower than the standard one, so these
      // panels are framed here directly.
      pladv(0);
      plwidth(1);
      plvpor(0.125, 0.85, 0.2, 0.7);
      plwind(st.xmin, st.xmax, st.ymin, st.ymax);
      standard_axes(st);
      const std::string t = k == 1 ? "Initial RC and Fit" : "Iteration #  " + fmt::I(k - 1, 3);
      pllab("Biological Year", "Y", t.c_str());
      const int m = pts.collect(a, k, false, pl.by, pl.bz);
      plcol0(st.colours[0]);
      plwidth(1);
      draw_line(m, pl.bx.data(), pl.by.data());
      plcol0(st.colours[1]);
      plwidth(1);
      draw_line(m, pl.bx.data(), pl.bz.data());
    }
  };
  plot_template(con, pl.dev, PlotRoutine{st, plain_menu(), prepare, draw, cols, rows, nullptr});
}

void plt5(Console& con, Plotter& pl, const RcHistoryData& a) {
  PlotStyle& st = pl.plt5;
  auto prepare = [&] {
    reset_style(st);
    st.colours[0] = 1;
    st.colours[1] = 9;
    st.xmax = static_cast<REAL>(a.nbio);
    st.xmin = 0.0f;
    const int nages = history_ages(a);
    // Zeros may raise ymax but never lower ymin, matching the zeros collect skips when drawing.
    for (int k = 1; k <= a.nrc; ++k)
      for (int c = 1; c <= 2; ++c)
        for (int j = 1; j <= nages; ++j) {
          const REAL v = a.at(j, c, k);
          if (v == a.missing || !plottable(v)) continue;
          st.ymax = std::max(st.ymax, v);
          if (v != 0.0f) st.ymin = std::min(st.ymin, v);
        }
    ticit(st);
  };
  auto draw = [&] {
    standard_panel(st, 10.0f);
    pllab("Biological Year", "Y", "Regional Curves");
    plcol0(st.colours[0]);
    // The legend words sit side by side inside the panel, 34 character heights above its bottom,
    // each in its curve's colour.
    plmtex("b", -34.0, 0.41, 0.0, "Initial");
    plcol0(st.colours[1]);
    plmtex("b", -34.0, 0.49, 0.0, "/Final");
    FitPoints pts{pl.bx};
    for (int k = 1; k <= a.nrc; ++k) {
      plcol0(15);
      const int m = pts.collect(a, k, true, pl.by, pl.bz);
      // The first curve takes colour 0, the last colour 1 and the rest 15; with a single curve it
      // takes colour 1.
      plcol0(k == a.nrc ? st.colours[1] : (k == 1 ? st.colours[0] : 15));
      draw_line(m, pl.bx.data(), pl.by.data());
    }
  };
  plot_template(con, pl.dev, PlotRoutine{st, plain_menu(), prepare, draw, 1, 1, nullptr});
}

}  // namespace mvk
