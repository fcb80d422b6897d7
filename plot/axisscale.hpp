#pragma once
// Axis scaling of the plots: tidy tick steps and limits from data ranges.
#include "plotstyle.hpp"
#include "real.hpp"

namespace mvk {

// Simple scaling (AS 96): from the data range fmn..fmx and n marks, the lowest mark, the
// step and the highest mark. Returns ifault: 0 done, 1 refused (fmx < fmn, n < 2, or a limit
// that is not finite), in
// which case the three outputs keep their values.
int scale(REAL fmn, REAL fmx, int n, REAL& valmin, REAL& step, REAL& valmax);

// One axis as ticit sees it: limits, major step and minor-interval count.
struct AxisTicks {
  REAL& min;
  REAL& max;
  REAL& tick;
  int& nsub;
};

// Tick steps and minor counts of the record's three axes from their limits: x from a table
// of ranges, y and z after raising the maximum to a tidy value. Past the tables an axis falls
// back on scale, which replaces its limits.
void ticit(PlotStyle& st);

// The x rule and the y/z rule of ticit on one axis.
void ticit_x(AxisTicks x);
void ticit_y(AxisTicks y);

}  // namespace mvk
