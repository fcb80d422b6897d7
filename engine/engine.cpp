/*
 * Sizes the engine's storage from the build's capacities and runs one call's phases in a fixed
 * order, returning early when the RCS setup asks for a redo or the signal-free loop asks for a
 * restart; RcHistory remembers how much of its table was used so a reset clears only that part.
 */
#include "engine.hpp"

#include <algorithm>

namespace mvk {

namespace {

// Columns of the running-RBAR work tables and the iteration history.
constexpr int kRbarInCols = 3;
constexpr int kRbarSegCols = 7;
constexpr int kRbarMatCols = 5;
constexpr int kHistoryCols = 101;  // first pass and iterations 1..100
constexpr int kWeightStats = 4;    // minimum, lower fourth, median, upper fourth

}  // namespace

void RcHistory::note(int ages, int fits) {
  // Extents only grow, and are clamped to the table's rows and kFits.
  used_ages_ = std::clamp(std::max(used_ages_, ages), 0, m_.rows());
  used_fits_ = std::clamp(std::max(used_fits_, fits), 0, kFits);
}

// Two columns per fit are cleared, over the ages and fits noted so far.
void RcHistory::reset() { m_.fill(kEmpty, 1, used_ages_, 1, 2 * used_fits_); }

// Vectors are only reserved, so they stay empty until a data set fills them; the tables are
// resized to their full shape.
Engine::Engine(const Build& build) : build_(build), work_(build.maxyrs, build.batch) {
  const int ny = build.maxyrs;
  const int nser = build.maxser;
  CallState& s = call_;
  s.meanseg.reserve(ny);
  s.meanage.reserve(ny);
  s.biwstat.resize(ny, kWeightStats);
  s.xraw.reserve(ny);
  s.xcrv.reserve(ny);
  s.xind.reserve(ny);
  s.rawsave.resize(ny, nser);
  s.crvsave.resize(ny, nser);
  s.indsave.resize(ny, nser);
  s.rwmean.reserve(nser);
  s.rcmvf.reserve(ny);
  s.rchist.reserve(ny);
  first_.sdind.reserve(nser);
  first_.crnadj.reserve(ny);
  carry_.crnprev.reserve(ny);
  carry_.fitopt.reserve(nser);
  carry_.floorflag.reserve(nser);
  work_.seglen.reserve(ny);
  work_.stiffvec.reserve(ny);
  work_.robsum.threads = build.threads;
  work_.runbar.threads = build.threads;
  work_.rbarin.resize(ny, kRbarInCols);
  work_.rbarseg.resize(ny, kRbarSegCols);
  work_.rbarmat.resize(ny, kRbarMatCols);
  work_.crnhist.resize(ny, kHistoryCols);
  work_.xref.reserve(ny);
  work_.stbwork.reserve(ny);
  work_.eps_run.reserve(ny);
  work_.eps_const.reserve(ny);
  work_.spread.reserve(ny);
  work_.eff.reserve(ny);
  work_.rowlo.reserve(nser);
  work_.rowhi.reserve(nser);
  reserve_signal_free();
}

Outcome Engine::run(EngineIo& io, SeriesData& d, RunOptions& opt, Protocol& proto) {
  Call c{io, d, opt, proto};
  // Saves opt.iopt as it is on entry, since later phases may change it.
  sf_.iopt_call = opt.iopt;
  entry(c);
  age_statistics(c);
  create_first_pass_files(c);
  if (proto.ircs != 0 && rcs_setup(c) == Setup::Redo) return Outcome::RedoRequested;
  first_detrending(c);
  standard_chronology(c);
  if (call_.dorbar) rbar_phase(c, RbarWhich::Standard);

  // A restart skips the final phases; the caller rebuilds the measurements and calls again.
  if (signal_free(c) == Loop::Restart) return Outcome::RestartRequested;
  final_chronologies(c);
  // Without the RBAR flag, the final RCS detrending and the rescaling are skipped too.
  if (call_.dorbar) {
    rbar_phase(c, RbarWhich::SignalFree);
    final_rcs_detrending(c);
    rescale_stabilised(c);
  }
  closing_plots(c);
  return Outcome::Finished;
}

}  // namespace mvk
