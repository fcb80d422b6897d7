#pragma once
// Robust smoothers of the regional curve: Cleveland's LOWESS on equally spaced abscissae,
// repeated running medians, and the heapsort they rely on. Vectors are 0-based pointers.
#include <vector>

#include "console.hpp"
#include "real.hpp"

namespace mvk {

// Work vectors of lowess, owned by the caller and grown once to the largest n seen.
struct LowessWork {
  std::vector<REAL> x, w, res, rw;
  void reserve(int n);
};

// Robust locally weighted regression with two robustness passes (three fits in all);
// ys(1..n) the smoothed y, f the fraction of points in each local fit.
void lowess(LowessWork& work, const REAL* y, REAL* ys, int n, REAL f);

// One local weighted straight-line fit at abscissa xs over points nleft..nright (1-based);
// userw multiplies the weights by rw. ok is false when every weight is 0.
void lowest(const REAL* x, const REAL* y, int n, REAL xs, REAL& ys, int nleft, int nright,
            REAL* w, bool userw, const REAL* rw, bool& ok);

// Running medians of window win, repeated until the curve stops changing (at most 10
// passes). x is overwritten by the last pass's input; work holds at least win values. An
// even window is lowered by one and written back. ierr: 0 ok, 1 to 3 input errors (message,
// wait for RETURN, y not written), 20 pass limit reached.
void msmoor(Console& con, REAL* x, REAL* y, REAL* work, int n, int& win, int& iter, int& ierr,
            int cap);

// One running-median pass of the odd window win = 2h + 1; the first and last h values are
// held at the nearest full-window median.
void msmoo(const REAL* x, REAL* y, REAL* work, int n, int win);

// Ascending in-place heapsort of ra(1..n).
void sort(int n, REAL* ra);

}  // namespace mvk
