#pragma once
// Adaptive power transform of measurement series: each series is raised to the power that
// makes its local spread independent of its local level, then rescaled to its own range.
#include <functional>
#include <vector>

#include "console.hpp"
#include "matrix.hpp"
#include "yeartable.hpp"
#include "real.hpp"

namespace mvk {

// Least-squares line y = a + b x (single-precision sums); b = 0 when x has no spread.
struct Line {
  REAL b = 0.0f, a = 0.0f;
};
Line trend2(int n, const REAL* x, const REAL* y);

// What the spread-versus-level scatter plot is drawn from. The points of series i are
// positions first[i-1] .. first[i]-1 of lnl/lnd (all series pooled, in series order).
struct PowerScatter {
  int ns = 0;
  const std::vector<REAL>& lnl;  // ln level of every point
  const std::vector<REAL>& lnd;  // ln spread of every point
  const std::vector<int>& first;  // ns+1 offsets
  const std::vector<REAL>& slope;
  const std::vector<REAL>& intercept;
  REAL r = 0.0f, a = 0.0f, b = 0.0f;  // pooled correlation, intercept and slope
};

struct PowerOptions {
  // Draws the scatter plot after the transform; empty = no plot (batch build, restarts).
  std::function<void(const PowerScatter&)> scatter_plot;
};

// Work storage, owned by the caller.
struct PowerWork {
  std::vector<REAL> sorted, orig;
  std::vector<REAL> lnl, lnd, slope, intercept;
  std::vector<int> first;
};

// Transforms series 1..ns of rwmat (series i in rows 1..iyrs.length(i)) in place and
// returns the mean power. A series with no usable point, or whose transformed values are
// all equal, is left as it was (power 1) and a message names it.
REAL slpt1(Console& con, Matrix<REAL>& rwmat, const YearTable& iyrs, int ns,
           const PowerOptions& opt, PowerWork& work);

}  // namespace mvk
