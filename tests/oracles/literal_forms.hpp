#pragma once
// The literal forms of the biweight, the mean chronology and the running RBAR: every
// deviation sorted, every sum formed in every estimate, every cell of the matrix scanned in
// row order, every pair of series tried for every window, every year's values looked up on
// their own. They are slow and plain on purpose; the tests and benchmarks check the
// library's fast forms against them, value for value.
#include <ostream>
#include <vector>

#include "console.hpp"
#include "orderstats.hpp"
#include "rbar.hpp"
#include "robmean.hpp"

namespace oracle {

// Tukey's biweight mean of one year's values (biwgt's mode 2), step by step as the method
// states it: the median and the median absolute deviation (MAD) of the values in ascending
// order; four estimates of the location from the median on, each the last one plus the
// weighted mean deviation, with weight (1 - u^2)^2 for |u| < 1 and 0 otherwise,
// u = deviation / (7.5 MAD); the scale n / sqrt(n - 1) * sqrt(sum d^2 (1 - u^2)^4) /
// |sum (1 - u^2)(1 - 5 u^2)| and the weights of the deviations from the third estimate; the
// efficiency the sample variance over the scale squared. One value is its own location with
// no scale or efficiency; two to five values, or a MAD below 0.0001, give the median with
// 1.5 MAD (or the MAD) as the scale, efficiency 1 and weight 1 for every value.
struct Biweight {
  mvk::BiwgtResult est;           // location, scale, MAD, efficiency
  std::vector<mvk::REAL> weights;  // of the values in ascending order
  mvk::FiveNumbers wsum;          // the weights' minimum, fourths, median, maximum
};
Biweight biweight(std::vector<mvk::REAL> x);

// robsum's results from a scan of the rows: each year's values in column order, estimated
// by biwgt, the weights' five numbers from a plain sort. The capacity is not checked.
void robsum_rowscan(mvk::Console& con, const mvk::RobsumIn& in, mvk::RobsumOut& out);

// runbar's results (window made odd, overlap bounded, seg, yrs, chron, the table) with each
// window's RBAR from rrbar over every pair of series and its values counted cell by cell;
// nothing is shown on the console.
bool runbar_allpairs(mvk::RunbarArgs& a, std::ostream& table);

}  // namespace oracle
