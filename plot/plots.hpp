#pragma once
// The ten plot routines. Each shows its plot through PLplot, then the plot options menu, and
// returns when the user leaves the menu. The caller owns a Plotter for the whole run: it holds
// each routine's style record and extra fields, which carry over from one call to the next,
// and the point buffers.
#include <string_view>
#include <vector>

#include "console.hpp"
#include "matrix.hpp"
#include "plotstyle.hpp"
#include "plottemplate.hpp"
#include "real.hpp"

namespace mvk {

// Capacity of one drawn line, in points.
inline constexpr int kPlotPoints = 9000;

// A read-only column-major table of ld rows, 1-based like Matrix.
template <typename T>
struct TableView {
  const T* p = nullptr;
  int ld = 0;
  T operator()(int r, int c) const {
    return p[static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(ld) +
             static_cast<std::size_t>(r - 1)];
  }
  const T* col(int c) const { return p + static_cast<std::size_t>(c - 1) * ld; }
};
template <typename T>
TableView<T> view(const Matrix<T>& m) {
  return {m.data(), m.rows()};
}

// The lower panel's x axis of plt3, kept apart from the style record.
struct LowerAxis {
  REAL xmin = 0, xmax = 0, xtick = 0;
  int nxsub = 0;
};

struct Plotter {
  PlotDevice dev;
  PlotStyle plot1, spaghetti, linguine2, plt1, plt2, plt3, plt4, plt5, plt6, scatplt;
  // Extra fields of the routines that have extra options (stored, drawn by none).
  REAL plot1_z2max = 0, plot1_z2min = 0;
  REAL plt1_z2max = 0, plt1_z2min = 0;
  REAL plt2_z2max = 0, plt2_z2min = 0;
  LowerAxis plt3_lower;
  // Point buffers, kPlotPoints each, reserved once; a drawing writes the points it draws.
  Buffer<double> bx, by, bz, bw;
  Buffer<REAL> sums;  // plt2's yearly sums, in single precision
  Buffer<int> counts;

  Plotter() : Plotter(PlotDevice::detect()) {}
  explicit Plotter(PlotDevice d);
};

// plot1: two year series and an optional reference line.
struct Plot1Data {
  const REAL* y1 = nullptr;
  const REAL* y2 = nullptr;
  int n = 0;    // years, at most 9000
  int ify = 0;  // year of element 1
  std::string_view xlabel, ylabel;  // 20 characters
  std::string_view title;           // 60 characters
  const REAL* y3 = nullptr;         // -999.9 first: not drawn; 0.85 first: EPS line
  std::string_view legend1, legend2;  // 36 characters
  int lwidth = 1;  // pen width of y3; 0 also starts the y axis at 0
};
void plot1(Console& con, Plotter& pl, const Plot1Data& a);

// spaghetti: every column of a years-by-columns matrix as one line.
struct SpaghettiData {
  TableView<REAL> mat;  // row i is year ify + i - 1; -999.0 missing
  const REAL* ref = nullptr;  // reference line, -999.9 first: not drawn
  int n = 0, ncol = 0, ify = 0;
  std::string_view xlabel, ylabel, title, legend1, legend2;
  int axisflag = 0;  // 3: top of the y axis at 0.01
};
void spaghetti(Console& con, Plotter& pl, const SpaghettiData& a);

// linguine2: the series of two matrices over their own years, and a chronology.
struct Linguine2Data {
  TableView<REAL> a, b;  // series k in column k from row 1
  const REAL* crn = nullptr;  // from the first year of the set; -999.9 first: not drawn
  int ns = 0;
  TableView<int> iyrs;  // columns 1, 2: first and last year; entry ns+1 the whole set
  std::string_view xlabel, ylabel, title, legend_a, legend_b;
};
void linguine2(Console& con, Plotter& pl, const Linguine2Data& a);

// plt1: raw mean by age and the fitted regional curve.
struct Plt1Data {
  const REAL* raw = nullptr;  // by age index, at least i2 + offset values
  const REAL* fit = nullptr;
  int i1 = 1, i2 = 0;
  REAL missing = kEmpty;
  std::string_view title;  // 30 characters
  int offset = 0;          // age offset
};
void plt1(Console& con, Plotter& pl, const Plt1Data& a);

// plt2: first-detrending indices by calendar year and their yearly average.
struct Plt2Data {
  TableView<REAL> ind;  // series k in column k from row 1
  int ns = 0;
  TableView<int> iyrs;
  REAL missing = kEmpty;
};
void plt2(Console& con, Plotter& pl, const Plt2Data& a);
// plt2's lower line: every value of every series (missing values included) summed in single
// precision into its year's slot from y0 (nslots slots), and the average of each year that
// has values as one point in pl.bx/pl.by. Returns the number of points.
int yearly_average(const TableView<REAL>& ind, int ns, const TableView<int>& iyrs, int y0,
                   int nslots, Plotter& pl);

// plt3: one tree against age with the regional curve, and against calendar years.
struct Plt3Data {
  const REAL* bycal = nullptr;   // the tree's values by calendar year, n values
  const REAL* byring = nullptr;  // by ring
  const REAL* curve = nullptr;   // regional curve by age, at least len + offset values
  TableView<int> iyrs;
  REAL missing = kEmpty;
  int len = 0;   // curve length L
  int tree = 1;  // the tree's number i
  int n = 0;
  const std::vector<std::string>* serid = nullptr;  // 8-character ids
  std::string_view title;  // 30 characters
  const int* pithoff = nullptr;  // per series
  int offset = 0;                // age offset
};
// Sets more to 0 when the user answers N.
void plt3(Console& con, Plotter& pl, const Plt3Data& a, int& more);

// plt4 and plt5: the history of regional-curve fits. Of each curve the ages 1..nbio + offset
// (within ld) are read, for the limits and the lines; the cells past them are not.
struct RcHistoryData {
  const REAL* hist = nullptr;  // (ld, 2, nrc): for fit k, raw mean and fitted curve by age
  int ld = 0;
  int nbio = 0;  // ages shown
  int nrc = 0;   // fits
  int offset = 0;
  REAL missing = kEmpty;
  REAL at(int age, int curve, int fit) const {
    return hist[(static_cast<std::size_t>(fit - 1) * 2 + static_cast<std::size_t>(curve - 1)) *
                    static_cast<std::size_t>(ld) +
                static_cast<std::size_t>(age - 1)];
  }
};
void plt4(Console& con, Plotter& pl, const RcHistoryData& a);
void plt5(Console& con, Plotter& pl, const RcHistoryData& a);

// plt6: two power spectra as log10 power against frequency.
struct Plt6Data {
  TableView<REAL> table;  // column 1 frequency, columns 2 and 3 power
  int ncol = 3;
  int nf = 0;
  std::string_view legend1, legend2;  // 18 characters
};
void plt6(Console& con, Plotter& pl, const Plt6Data& a);

// scatplt: spread against level of the power transform, one fitted line per series.
struct ScatterData {
  TableView<REAL> x, y;  // column g = series g
  const REAL* slope = nullptr;
  const REAL* icpt = nullptr;
  const int* npts = nullptr;
  int ng = 0;
  REAL rho = 0, oicpt = 0, oslope = 0;  // overall regression
};
void scatplt(Console& con, Plotter& pl, const ScatterData& a);
// The scatter plot's title: "Y=", intercept, " + ", slope, "(x)  Rho= ", correlation.
std::string scatter_title(REAL rho, REAL icpt, REAL slope);

}  // namespace mvk
