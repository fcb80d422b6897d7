#pragma once
// The engine's persistent state, in the groups its lifecycle gives it: values set afresh in
// every call, values of the first pass that restart calls use, values carried from one
// iteration (and call) to the next, and the work storage. Every array is sized to the build's
// capacities once and written only over the years and series of the data set at hand.
#include <array>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "curvefit.hpp"
#include "matrix.hpp"
#include "rbar.hpp"
#include "rcurve.hpp"
#include "real.hpp"
#include "robmean.hpp"
#include "stabilise.hpp"
#include "textfile.hpp"

namespace mvk {

// A 1-based vector of capacity n, reserved and not written (cells read 0 until set).
template <typename T>
class Reserved {
 public:
  void reserve(int n) { m_.resize(n, 1); }
  T& operator()(int i) { return m_(i, 1); }
  const T& operator()(int i) const { return m_(i, 1); }
  T* data() { return m_.data(); }
  const T* data() const { return m_.data(); }
  int size() const { return m_.rows(); }
  std::span<T> span() { return {m_.data(), static_cast<std::size_t>(m_.rows())}; }
  // Elements 1..n := v.
  void fill(T v, int n) { m_.fill(v, 1, n, 1, 1); }

 private:
  Matrix<T> m_;
};

// Per-series codes with columns 0..101 (the first pass in columns 0 and 1, then one column per
// signal-free iteration).
class SeriesCodes {
 public:
  static constexpr int kColumns = 102;
  void reserve(int maxser) { m_.resize(maxser, kColumns); }
  int& operator()(int series, int column) { return m_(series, column + 1); }
  int operator()(int series, int column) const { return m_(series, column + 1); }

 private:
  Matrix<int> m_;
};

// History of the regional-curve fits: for fit k, the raw mean and the fitted curve by age
// (the layout the fit-history plots read). Reset at each call's entry over the region the
// earlier calls wrote.
class RcHistory {
 public:
  static constexpr int kFits = 100;
  void reserve(int ages) { m_.resize(ages, 2 * kFits); }
  // curve 1 = raw mean, 2 = fitted curve.
  REAL& operator()(int age, int curve, int fit) { return m_(age, 2 * (fit - 1) + curve); }
  void note(int ages, int fits);
  void reset();
  const REAL* data() const { return m_.data(); }
  int ld() const { return m_.rows(); }

 private:
  Matrix<REAL> m_;
  int used_ages_ = 0, used_fits_ = 0;
};

// Group 1: set afresh in every call before use.
struct CallState {
  int ify = 0, ily = 0, nyr = 0;  // whole-set first year, last year, number of years
  bool dorbar = false;            // a running RBAR window is set
  bool first = true;              // the call was made with nrestart 0
  bool redo_entry = false;        // the call was made with iredo 1
  Reserved<REAL> meanseg, meanage;     // per calendar year: mean segment length, mean ring number
  Matrix<REAL> biwstat;                // per year: min, lower fourth, median, upper fourth weight
  Reserved<REAL> xraw, xcrv, xind;     // the current series, its curve and its indices
  Matrix<REAL> rawsave, crvsave, indsave;  // first pass, per series, left-justified
  Reserved<REAL> rwmean;               // per series: mean measurement the later phases rescale to
  int nlow1 = 0;  // leading years of depth 1 (0 when every year has depth 1)
  int nlow5 = 0;  // leading years of depth 5 or less, kept consistent with nyr5
  // Regional curve of an RCS call.
  Reserved<REAL> rcmvf;  // raw mean value function by biological age
  int rclen = 0, agestart = 0, cutage = 0;
  Rcpar rcpar{};
  bool plotrings = false;
  RcHistory rchist;
  // Running RBAR: overlap handed to runbar, noted by the standard chronology's phase for the
  // signal-free one.
  int rbar_overlap = 0;
};

// Group 2: computed in a call with nrestart 0, used by the restart calls that follow.
struct FirstPass {
  Reserved<REAL> sdind;   // per series: standard deviation of its first-pass indices
  int nyr1 = 0;           // years after the depth-1 stretch (all years when there is none)
  int nyr5 = 0;           // years after the stretch of depth 5 or less
  Reserved<REAL> crnadj;  // first-pass chronology after both mean adjustments
  // The call came with option 0 (raw data). A restart call comes with the option that the
  // signal-free phase turned 0 into, and names its tables and chronologies as this one did.
  bool raw = false;
};

// Group 3: carried from iteration to iteration, over the end of the loop and into the next call.
struct Carry {
  REAL crnmn0 = 0.0f;       // mean over all years of the latest robust mean chronology
  Reserved<REAL> crnprev;   // the previous chronology of the iterations
  SeriesCodes fitopt;       // curve-fit code used per series and pass
  SeriesCodes floorflag;    // series whose curve was raised to its floor at ring 1
  int nrcfit = 0;           // regional-curve fits held in rchist
  int nrestsave = 0;        // restart count held when the loop ended
};

// A series file and the values written to it as asterisks since it was created.
struct SeriesFile {
  OutFile file;
  int starred = 0;
};

// Work storage of the phases and of the library routines they call.
struct Workspace {
  // The fit, regional-curve and stabilisation storage is sized by the capacity maxyrs.
  Workspace(int maxyrs, bool batch)
      : fits(maxyrs, batch), rcs(maxyrs, batch), stab(maxyrs, batch) {}

  Reserved<REAL> seglen;    // fitted curve of a series, the regional curve, smoothing curves
  Reserved<int> stiffvec;   // per-year spline stiffness
  Matrix<REAL> rbarin, rbarseg, rbarmat;  // running RBAR: chronology in, per-window table, depth
  Matrix<REAL> crnhist;     // chronology of the first pass (column 1) and of iteration k (k+1)
  int niter = 0;            // iteration counter
  Reserved<REAL> xref, stbwork;   // reference line, second plot line
  Reserved<REAL> spread, eff;     // robsum outputs the phase does not keep
  Reserved<int> rowlo, rowhi;     // per series: its first and last calendar row
  RobsumWork robsum;
  // Curve-fit and regional-curve storage; a fit reports on the console it is called with.
  CurveFitWork fits;
  RcsWork rcs;
  SeriesFile data, curves, indices;  // series files of the first pass and of the iterations
  std::array<SeriesFile*, 3> series_files() { return {&data, &curves, &indices}; }
  // Running RBAR and stabilisation phases.
  Reserved<REAL> eps_run, eps_const;  // EPS per year from the running and constant-sample RBAR
  RunbarWork runbar;
  StabWork stab;
};

// Scratch of one series' signal-free fit, grown to the longest series met.
struct SeriesScratch {
  // Signal-free measurements, fitted curve, curve raised to the floor, indices.
  std::vector<REAL> x, curve, crv, ind;
  void fit(int n) {
    if (static_cast<int>(x.size()) >= n) return;
    for (auto* v : {&x, &curve, &crv, &ind}) v->resize(static_cast<std::size_t>(n));
  }
};

// One thread's share of the series-by-series iterations: its own curve-fit storage, and its
// own console that keeps the fits' messages until they are shown in series order. The console
// has no input: a fit that would wait for an answer is done again on the engine's own console.
struct SeriesLane {
  // The messages' stream goes bad only when its storage cannot grow: that ends the run as out
  // of memory (rethrown on the caller's thread) instead of losing the messages.
  SeriesLane(int maxyrs, bool batch) : fits(maxyrs, batch) { out.exceptions(std::ios::badbit); }
  std::istringstream in;
  std::ostringstream out;
  Console con{in, out};
  CurveFitWork fits;
  SeriesScratch scratch;
};

// The signal-free iterations (added with them): per-series work, the indices and series the
// final phase reads, and the convergence history of the current call.
struct SignalFree {
  static constexpr int kMaxIter = 100;  // iterations per call
  static constexpr int kStats = 4;      // UW MN, UW MD, WT MN, WT MD
  enum class End { Converged, MaxIterations, Rises };

  SeriesScratch scratch;         // the series in hand when the series are done in order
  std::vector<std::unique_ptr<SeriesLane>> lanes;  // when they are shared out over threads
  std::vector<std::string> said;  // per series: what its fit wrote on its lane's console
  std::vector<char> redo;         // per series: fit again in order on the engine's console
  Reserved<REAL> absdiff;        // absolute differences handed to the convergence test
  Matrix<REAL> sfmat;            // RCS: each series' signal-free measurements, left-justified
  Matrix<REAL> sfind;            // indices of the iteration after the restart rescale, calendar rows
  Matrix<REAL> rawfin, crvfin;   // per series, left-justified: signal-free measurements and curve
                                 // less the added constant, of the latest iteration
  Matrix<REAL> indfin;           // series by series: its indices before the restart rescale
  Matrix<REAL> crndiff;          // difference chronology of iteration k in column k (1..100);
                                 // the closing plots reuse columns 1..101
  int rclenit = 0;               // ages of the latest regional-curve fit of the iterations
  std::array<std::array<REAL, kMaxIter + 1>, kStats> convstats{};  // slot k = iteration k
  std::array<REAL, kStats> cvmin{};
  std::array<char, kStats> cvmark{};
  REAL testT = 0.0f, testTprev = 0.0f;
  int iopt_call = 0;             // curve-fit option as it was on entry to the call
  End end = End::Converged;      // how the loop of the finishing call ended
  bool history_full_told = false;  // the full regional-curve history was reported this call
};

}  // namespace mvk
