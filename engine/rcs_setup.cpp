// The regional-curve set-up of an RCS call: the fit of the regional curve and its plot, the
// warning when it reaches zero, the redo question, truncation at a biological age with the
// common-interval report and a refit, and the question about the per-tree plots.
#include <string_view>
#include <vector>

#include "comint.hpp"
#include "engine.hpp"
#include "plotstyle.hpp"

namespace mvk {

namespace {

// A true/false question whose default is false: false for an empty answer or one that
// starts with a blank, "F" or "f"; true for any other.
bool ask_true(Console& con, std::string_view question) {
  con.blank();
  con.prompt(question);
  const std::string line = con.answer();
  const char ch = line.empty() ? ' ' : line[0];
  return !(ch == ' ' || ch == 'F' || ch == 'f');
}

}  // namespace

Engine::Setup Engine::rcs_setup(Call& c) {
  CallState& s = call_;
  Console& con = c.io.con;
  s.cutage = 0;
  for (;;) {
    fit_regional_curve(c);
    warn_negative_curve(c);
    if (ask_true(con, " Different RCS detrending? [T]rue or <[F]>alse")) {
      c.proto.iredo = 1;
      return Setup::Redo;
    }
    c.proto.iredo = 0;
    if (!ask_true(con, " Truncate Regional Curve?  [T]rue or <[F]>alse")) break;
    const SeriesData& d = c.d;
    std::vector<int> first(static_cast<std::size_t>(d.ns)), len(first.size());
    for (int i = 1; i <= d.ns; ++i) {
      first[static_cast<std::size_t>(i - 1)] = d.iyrs.first(i);
      len[static_cast<std::size_t>(i - 1)] = d.iyrs.length(i);
    }
    comint(con, first, d.serid, len, d.ns, build_.maxyrs, series_limit());
    con.blank();
    con.blank();
    con.put("   Enter Biological Year beyond which not to use");
    con.prompt("   in the estimation of the Regional model");
    read_free(con, kStyleFree, s.cutage);
  }
  s.plotrings = ask_true(con, " Plot lots of tree rings?  [T]rue or <[F]>alse");
  return Setup::Go;
}

// The regional curve by biological age into seglen, shown and kept as fit 1 of the history.
void Engine::fit_regional_curve(Call& c) {
  CallState& s = call_;
  SeriesData& d = c.d;
  RunOptions& opt = c.opt;
  RcsFitOptions o{opt.iopt, opt.ralpha, opt.rcwin, opt.spstiff};
  const RcurveIn in{d.rwmat, d.iyrs, d.pithoff, d.ns, c.proto.ipith, s.cutage, kEmpty};
  RcurveOut out{s.rcmvf.span(), work_.seglen.span(), s.rclen, s.rcpar, s.agestart};
  rcurve(c.io.con, work_.rcs, in, o, out);
  opt.iopt = o.iopt;
  opt.ralpha = o.alpha;
  opt.rcwin = o.iwin;
  plt1(c.io.con, c.io.plot,
       Plt1Data{s.rcmvf.data(), work_.seglen.data(), 1, s.rclen, kEmpty, "Initial RC and MVF fit",
                s.agestart});
  for (int a = 1; a <= s.rclen; ++a) {
    s.rchist(a, 1, 1) = s.rcmvf(a);
    s.rchist(a, 2, 1) = work_.seglen(a);
  }
  s.rchist.note(s.rclen, 1);
  carry_.nrcfit = 1;
}

// A regional curve at or below zero after the first age is reported; the user decides.
void Engine::warn_negative_curve(Call& c) {
  const CallState& s = call_;
  for (int a = s.agestart + 1; a <= s.rclen; ++a) {
    const REAL v = work_.seglen(a);
    if (v > 0.0f || v == kEmpty) continue;
    Console& con = c.io.con;
    con.blank();
    con.put("   **************** WARNING ****************");
    con.put("       Regional Curve goes south (negative) ");
    con.put("    Suggest choosing another RCS configuration.");
    con.blank();
    con.put("   **************** WARNING ****************");
    con.put("                   Hit RETURN to Continue");
    con.wait_return();
    return;
  }
}

}  // namespace mvk
