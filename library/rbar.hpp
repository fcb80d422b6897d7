#pragma once
// Running RBAR (mean correlation between series) and EPS, the RBAR table, and the
// chronology stabilised by the effective replication.
#include <ostream>
#include <vector>

#include "console.hpp"
#include "matrix.hpp"
#include "parallel.hpp"
#include "yeartable.hpp"
#include "real.hpp"

namespace mvk {

// Pearson correlation r of x and y, with the intercept a and slope b of the least-squares
// line of y on x; single precision, two passes (means first).
struct Pearson {
  REAL r = 0.0f, a = 0.0f, b = 0.0f;
};
Pearson pearsn(const REAL* x, const REAL* y, int n);

// RBAR of one window: nc positive correlations averaged, their standard deviation and
// standard error; rbar = sd = se = -99.9 when fewer than 3.
struct WindowRbar {
  int nc = 0;
  REAL rbar = kUndefStat9, sd = kUndefStat9, se = kUndefStat9;
};
// The window runs from year ystart for win years. Every pair of series (in column order)
// whose common period holds the whole window is correlated; x is in calendar rows, row 1 =
// iyrs(ns+1, 1). r receives the positive correlations (grown as needed).
WindowRbar rrbar(const Matrix<REAL>& x, std::vector<REAL>& r, const YearTable& iyrs, int ns,
                 int ystart, int win);

// Expressed population signal and effective number of series of a year with n series
// and mean inter-series correlation r.
inline REAL eps_of(REAL n, REAL r) { return n * r / (1.0f - r + n * r); }
inline REAL neff_of(REAL n, REAL r) { return n / ((n - 1.0f) * r + 1.0f); }

// Work storage of runbar, owned by the caller and reused from call to call.
struct RunbarWork {
  // Threads that may share the windows, and the size of the matrix (series x years) from
  // which they do; the results do not depend on either.
  int threads = 1;
  long parallel_from = kParallelFrom;
  // One lane's storage for the window in hand.
  struct Lane {
    std::vector<int> cover;   // series covering the window, in column order
    std::vector<REAL> dev;    // their deviations from their window means, year by series
    std::vector<REAL> ss;     // their sums of squared deviations
    std::vector<REAL> acc;    // correlations of a block of series with the later ones
  };
  std::vector<Lane> lanes;
  std::vector<WindowRbar> windows;  // each window's result
  std::vector<int> rowcnt;  // number of values in each row
};

// Arguments of runbar. x: index matrix in calendar rows (row 1 = iyrs(ns+1, 1)); iyrs:
// first and last year of series 1..ns, entry ns+1 the data set's first and last year;
// chron: column 1 the chronology (in), columns 2 and 3 the chronology stabilised with the
// running and with the constant-sample RBAR (out); yrs: column 1 the sample depth (in),
// columns 2..5 RBAR1, NEFF1, RBAR2, NEFF2 (out); seg: one row per window that gave an RBAR
// (centre year, nc, rbar, sd, se, EPS, mean values per year).
struct RunbarArgs {
  const Matrix<REAL>& x;
  const YearTable& iyrs;
  int ns = 0;
  Matrix<REAL>& chron;
  Matrix<REAL>& seg;
  Matrix<REAL>& yrs;
  int win = 0;    // in/out: window length, made odd
  int ovl = 0;    // in/out: overlap of successive windows
  int quiet = 0;  // 0 = show the window and segment messages
  int nseg = 0;   // out: number of windows that gave an RBAR
};

// Running RBAR over the data set, written as the RBAR table to `table`. Returns false when
// no window gave an RBAR: then RBAR and NEFF columns (and the table's fields) hold -99.9,
// the stabilised chronologies equal the chronology, and a message says so.
bool runbar(Console& con, RunbarArgs& a, std::ostream& table, RunbarWork& work);

}  // namespace mvk
