/*
 * Loops showing the stabilisation menu and reading an integer answer, returning only an accepted
 * code; the menu place picks the default and the blank rule.
 */
#include "stabmenu.hpp"

#include "answers.hpp"
#include "fmtio.hpp"

namespace mvk {

int ask_stabilisation(Console& con, StabMenuAt at) {
  const bool options = at == StabMenuAt::Options;
  IntRules rules = dialogue_int(options ? "1" : "0");
  rules.default_over_blank = !options;
  for (;;) {
    con.blank();
    con.put(" Additional spline variance stabilization?");
    con.put(fmt::tab(" No additional spline stabilization", 39) + (options ? " 0 " : "<0>"));
    con.put(fmt::tab(" Age-dependent spline stabilization", 39) + (options ? "<1>" : " 1"));
    // "<-9" and ">+9" name the accepted ranges (v <= -10, v >= 10), not defaults.
    con.put(fmt::tab(" Smoothing spline (percent N cutoff)", 39) + "<-9");
    con.prompt(fmt::tab(" Smoothing spline (fixed Yrs cutoff)", 39) + ">+9");
    int v = 0;
    if (!read_int_answer(con, rules, v)) continue;
    // Any other value loops back and shows the menu again.
    if (v == 0 || v == 1 || v >= 10 || v <= -10) return v;
  }
}

}  // namespace mvk
