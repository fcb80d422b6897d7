#pragma once
// The standardisation engine: one object per program run, owned by the run loop. Each call of
// run() standardises the data set it is given (first detrending, standard chronology, and, as
// they are built, the signal-free iterations, RBAR phases and final chronologies) and says how
// it ended. Everything the engine keeps between calls (the first-pass values that restart calls
// use, the values carried from one iteration to the next) lives in its members.
#include <string>
#include <string_view>

#include "console.hpp"
#include "datamodel.hpp"
#include "plots.hpp"
#include "state.hpp"
#include "textfile.hpp"

namespace mvk {

// How a call of the engine ended.
enum class Outcome {
  Finished,          // the chronologies are filled in
  RestartRequested,  // proto.nrestart raised (1..10): rebuild the measurements and call again
  RedoRequested,     // proto.iredo set: the user wants another RCS detrending
};

// The two running RBAR and variance stabilisation phases: of the standard chronology (after
// the first pass, in every call) and of the signal-free chronology (in the finishing call).
enum class RbarWhich { Standard, SignalFree };
struct RbarPhaseLayout;

// What the engine talks to: the console, the run log (open for the whole data set), the plots
// and the data-file name (source of every output file's base name).
struct EngineIo {
  Console& con;
  OutFile& log;
  Plotter& plot;
  std::string fname;
};

// What one call of the engine works on.
struct EngineCall {
  EngineIo& io;
  SeriesData& d;
  RunOptions& opt;
  Protocol& proto;
};

// True when a fitted curve value must give way to the series' floor (first_pass.cpp).
bool below_floor(REAL v, REAL floor, bool rcs);

class Engine {
 public:
  // Capacities of the build; storage is reserved as a data set needs it, never written ahead.
  explicit Engine(const Build& build);

  // One call: reads and writes the data set (rwmat, indmat, the chronologies crnorig, crncopy
  // (interactive build only), crnsf, crnstab and depth), may change opt.iopt, opt.istab,
  // opt.nrbar, opt.ralpha, opt.rcwin, and proto.iredo and proto.nrestart.
  Outcome run(EngineIo& io, SeriesData& d, RunOptions& opt, Protocol& proto);

 private:
  using Call = EngineCall;
  enum class Setup { Go, Redo };

  // Phases of a call, in order (first_pass.cpp, files.cpp, rcs_setup.cpp).
  void entry(Call& c);                // 1: whole-set years, RBAR flag, fit history reset
  void age_statistics(Call& c);       // 2: mean segment length and mean age, their plot
  void create_first_pass_files(Call& c);  // 3: series files of the first pass
  Setup rcs_setup(Call& c);           // 4: regional curve, questions, truncation
  void first_detrending(Call& c);     // 5: every series detrended, files, calendar rows
  void standard_chronology(Call& c);  // 6: mean chronology, adjustments, centring, plots

  // Steps of the phases.
  void fit_regional_curve(Call& c);
  void warn_negative_curve(Call& c);
  void detrend_series(Call& c, int i);
  void write_first_pass_series(Call& c, int i, int n);
  void move_to_calendar_rows(Call& c);
  void mean_chronology(Call& c, const Matrix<REAL>& x, int imode, REAL* crn, REAL* crnsd);
  void low_replication(Call& c);
  void second_adjustment(Call& c);
  void series_means_after_depth1(Call& c);
  void centre(Call& c);
  void plot_biweights(Call& c, std::string_view title, int axisflag);
  void plot_standard(Call& c);
  // Two index series of the data set by calendar year with a reference line y3; the caller
  // adds the legends.
  Plot1Data index_plot(const REAL* y1, const REAL* y2, const REAL* y3, std::string_view title,
                       int lwidth) const;
  // Largest number of series the mean chronology and the common-interval report take.
  int series_limit() const;

  // Signal-free iterations (signal_free.cpp, series files in files.cpp).
  enum class Loop { Finish, Restart };
  Loop signal_free(Call& c);          // 8: iterations until a stop rule; Restart: call again
  void reserve_signal_free();
  void sf_start(Call& c);
  void sf_measurements(Call& c, int i, REAL* x);
  void sf_all_series(Call& c, int k);
  void sf_series(Call& c, int i, int k, Console& con, CurveFitWork& fits, SeriesScratch& w);
  void sf_rcs(Call& c, int k);
  void sf_rcs_fit(Call& c, int& iopt, int k, bool always_plot);
  void sf_rcs_indices(Call& c, int i, int k);
  void sf_chronology(Call& c, int k);
  void sf_statistics(Call& c, int k);
  bool sf_rise(Call& c, int k);       // true: the call returns with a restart request
  void write_signal_free_files(Call& c);
  void close_series_files(Call& c);   // with a warning for each that holds asterisks
  void sf_end(Call& c);               // files and notes once the loop ends or returns

  // Final phases (finish.cpp).
  void final_chronologies(Call& c);   // 9: final chronology, fit plots, messages, scaling
  void final_rcs_detrending(Call& c);    // 10: optional spline detrending of crnstab column 2
  void rescale_stabilised(Call& c);      // 10: both stabilised chronologies rescaled
  void closing_plots(Call& c);           // 11: convergence, differences, splines
  void write_rcs_curves(Call& c);
  void plot_fit_history(Call& c);
  void closing_message(Call& c);
  void final_scaling(Call& c);

  // Running RBAR and variance stabilisation (rbar_phase.cpp). The standard chronology's phase
  // runs from run(); the signal-free one is called by the final phases once crnsf column 1
  // holds the final signal-free chronology and indmat the signal-free indices.
  void rbar_phase(Call& c, RbarWhich which);
  bool rbar_table(Call& c, const RbarPhaseLayout& p);
  void plot_rbar_eps(Call& c, const RbarPhaseLayout& p);
  void take_rbar_stabilised(Call& c, const RbarPhaseLayout& p, REAL* orig);
  void plot_stabilised(Call& c, const RbarPhaseLayout& p, REAL* orig);
  void stabilisation_loop(Call& c, const RbarPhaseLayout& p, bool shown);
  void spline_stabilise(Call& c, const RbarPhaseLayout& p);
  friend struct EngineTestAccess;  // the tests run the signal-free phase on its own

  Build build_;
  CallState call_;
  FirstPass first_;
  Carry carry_;
  Workspace work_;
  SignalFree sf_;
};

}  // namespace mvk
