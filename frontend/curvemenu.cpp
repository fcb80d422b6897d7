/*
 * Runs the curve-fit menus and stores the detrending code chosen in opt.iopt, then asks the
 * questions that belong to it. curve_fit_menus loops: general_menu reads the code, asks its
 * sub-questions and logs it. Any code except -2 goes on to the chronology options. Code -2 sets
 * proto.ircs. With iredo 0 it then asks the RCS stiffness and the pith question; otherwise it
 * opens the RCS submenu, where an aborted reply returns to the General menu. log_curve_fit finds
 * the log text in kCodeLogs, or in the open ranges -10 and below and 10 and above.
 */
#include "curvemenu.hpp"

#include <algorithm>
#include <initializer_list>

#include "answers.hpp"
#include "fmtio.hpp"
#include "segstats.hpp"

namespace mvk {

namespace {

// A question of several lines, each behind one blank, after a blank line; the last line is
// the prompt.
void show_question(Console& con, std::initializer_list<const char*> lines) {
  con.blank();
  std::size_t i = 0;
  for (const char* l : lines) {
    // i counts the lines shown so far, so only the last one goes through prompt. With six lines,
    // the first five are put and the sixth is the prompt.
    if (++i < lines.size())
      con.put(std::string(" ") + l);
    else
      con.prompt(std::string(" ") + l);
  }
}

void show_general_menu(Console& con) {
  con.blank();
  con.put(" General Curve fit options:");
  con.blank();
  con.put(" Spline percent N filter (variable)  .le.  -10");
  con.put(fmt::tab(" Friedman variable span smoother", 45) + "-5");
  con.put(fmt::tab(" Regional Curve Standardization (RCS)", 45) + "-2");
  con.put(fmt::tab(" Raw data average, followed by Opt 6", 46) + "0");
  con.put(fmt::tab(" Neg Expon/linear any slope", 46) + "1");
  con.put(fmt::tab(" Neg Expon/linear neg slope", 46) + "2");
  con.put(fmt::tab(" Linear regression any slope", 46) + "3");
  con.put(fmt::tab(" Linear regression neg slope", 46) + "4");
  con.put(fmt::tab(" Horizontal line through mean", 46) + "6");
  con.put(fmt::tab(" Age-dependent spline smoothing", 45) + "<8>");
  con.put(fmt::tab(" Median segment length spline", 46) + "9");
  con.put(fmt::tab(" Spline filter in years (fixed .ge. 10)", 45) + "10");
  con.prompt(" Opt <8> is default, hit <RET> for it");
}

// The Friedman tweeter, 0..9; dflt is written over a blank first character.
int ask_tweeter(Console& con, const std::string& dflt) {
  for (;;) {
    show_question(
        con, {"Enter the Friedman tweeter (alpha) 0-9", "An alpha=7 is suggested to begin with.",
              "It imparts moderate flexibility to the", "super smoother. Alpha=9 is the stiffest",
              "and alpha=0 is the most flexible curve.", "Enter your value, hit <RET> for 7"});
    int v = 0;
    if (!read_int_answer(con, dialogue_int(dflt), v)) continue;
    // Values outside 0 to 9 get a message and the question again.
    if (v >= 0 && v <= 9) return v;
    con.blank();
    con.put(" Friedman tweeter not in admissible range");
  }
}

int ask_spline_stiffness(Console& con) {
  int v = 0;
  do {
    show_question(
        con, {"For the age-dependent spline you must", "enter a starting spline stiffness. For",
              "detrending individual series, an initial", "value that appears work well is 50 yrs.",
              "Enter your value, hit <RET> for 50"});
  } while (!read_int_answer(con, dialogue_int("50"), v));
  return v;
}

int ask_end_option(Console& con) {
  for (;;) {
    con.blank();
    for (const char* l :
         {"The end of the age-dependent spline will", "increase to follow the ring widths. This",
          "may reduce the potential for end-effect", "bias in the final chronology, but it may",
          "also result in the loss of signal due to", "e.g. climate warming. You can force the",
          "spline to not increase at the end if you", "think you know best. Choose your poison."})
      con.put(std::string(" ") + l);
    con.put(fmt::tab(" Allow the spline to incease at the end", 45) + "<0>");
    con.prompt(fmt::tab(" Force the spline to be non-increasing", 46) + "1");
    int v = 0;
    // Only 0 or 1 is taken; anything else shows the question again without a message.
    if (read_int_answer(con, dialogue_int("0"), v) && (v == 0 || v == 1)) return v;
  }
}

int ask_rcs_stiffness(Console& con) {
  int v = 0;
  do {
    show_question(
        con, {"For using the age-dependent spline with RCS",
              "enter an initial spline stiffness to smooth",
              "the mean biologically aged-aligned tree rings.",
              "A suggested initial value to try is 10 yrs.", "Enter your value, hit <RET> for 10"});
  } while (!read_int_answer(con, dialogue_int("10"), v));
  return v;
}

// The run-log line of a General Curve fit code: its text and the value logged after the
// code (none, alpha or the spline stiffness).
enum class Extra { none, alpha, stiffness };
struct CodeLog {
  int code;
  const char* text;
  Extra extra;
};
// Codes between -9 and 9 that have no entry here, such as 5 or -3, leave text null, so only the
// heading line is logged.
const CodeLog kCodeLogs[] = {
    {-5, "FRIEDMAN VARIABLE SPAN SMOOTHER AND ALPHA:", Extra::alpha},
    {-2, "REGIONAL CURVE STANDARDIZATION (RCS):", Extra::none},
    {0, "NO DETRENDING (MEAN OF RAW DATA):", Extra::none},
    {1, "NEG EXPON/LINEAR ANY SLOPE:", Extra::none},
    {2, "NEG EXPON/LINEAR NEG SLOPE:", Extra::none},
    {3, "LINEAR REGRESSION ANY SLOPE:", Extra::none},
    {4, "LINEAR REGRESSION NEG SLOPE:", Extra::none},
    {6, "HORIZONTAL LINE THROUGH MEAN:", Extra::none},
    {8, "AGE-DEPENDENT SPLINE SMOOTHING AND START:", Extra::stiffness},
    {9, "MEDIAN SEGMENT LENGTH SPLINE:", Extra::none},
};

}  // namespace

void log_curve_fit(OutFile& log, const RunOptions& opt, bool batch) {
  const int code = opt.iopt;
  // Starts with no text and no extra value; the ranges or the table fill them in.
  CodeLog line{code, nullptr, Extra::none};
  if (code <= -10) {
    line.text = "SPLINE PCT N FILTER (VARIABLE) .LE. -10:";
  } else if (code >= 10) {
    line.text = "SPLINE FILTER IN YEARS (FIXED) .GE. 10:";
  } else {
    // Each code appears once in the table, so at most one entry matches.
    for (const CodeLog& c : kCodeLogs)
      if (c.code == code) line = c;
  }
  // The batch build tells whether the age-dependent spline may rise at its end.
  if (batch && code == 8)
    line.text = opt.endopt == 0 ? "AGE-DEPENDENT SPLINE WITH END INCREASING ALLOWED AND START:"
                                : "AGE-DEPENDENT SPLINE WITH NO END INCREASING ALLOWED AND START:";
  log.blank();
  log.put(batch ? " CURVE FIT OPTION AT THE BEGINNING:" : " CURVE FIT OPTION:");
  if (line.text == nullptr) return;  // codes without a line of their own
  std::string rec = std::string(" ") + line.text + "  OPT" + fmt::I(code, 5);
  if (line.extra == Extra::alpha) rec += fmt::I(opt.alpha, 5);
  if (line.extra == Extra::stiffness) rec += fmt::I(opt.spstiff, 5);
  // Only the batch log puts a unit after the stiffness.
  if (batch && code == 8) rec += " YEARS";
  log.put(rec);
}

namespace {

// The General menu and the sub-questions of the code chosen, with its run-log lines.
void general_menu(Console& con, OutFile& log, const SeriesData& d, RunOptions& opt, bool batch) {
  do {
    show_general_menu(con);
  } while (!read_int_answer(con, dialogue_int("8"), opt.iopt));
  if (opt.iopt == -5) {
    opt.alpha = ask_tweeter(con, "7");
    // ralpha keeps a REAL copy of the integer alpha.
    opt.ralpha = static_cast<REAL>(opt.alpha);
  } else if (opt.iopt == 8) {
    opt.spstiff = ask_spline_stiffness(con);
    opt.endopt = ask_end_option(con);
  } else if (opt.iopt == 9) {
    // A spline of the median segment length; never shorter than the 10 years that keep
    // the code a fixed-years spline.
    opt.iopt = std::max(median_segment_length(d), 10);
  }
  log_curve_fit(log, opt, batch);
}

void show_rcs_submenu(Console& con, bool batch) {
  // The batch flag changes only the capital of the -2 line.
  const char* const lines[14][2] = {
      {"  -5:  friedman super smoother", "        lower alpha (0-9) gives more local fit"},
      {"  -4:  robust lowess smoother", "         integer percent of series length <Not Yet>"},
      {"  -3:  median smoothing", "               must have odd window length <full length only>"},
      {batch ? "  -2:  age-dependent spline smoothing" : "  -2:  Age-dependent spline smoothing", ""},
      {"   1:  neg expon curve, ", "no = opt 4    f(i) = a*exp(-b*t(i)) + d    (d>0)"},
      {"   2:  neg expon curve, ", "no = opt 5    f(i) = a*exp(-b*t(i)) + d    (d>0)"},
      {"   3:  neg expon curve  ", "(general)     f(i) = a*exp(-b*t(i+p)) + d (any d)"},
      {"   4:  linear regression ", "(any slope)  f(i) = +/-c*t(i) + d"},
      {"   5:  linear regression ", "(neg slope)  f(i) = -c*t(i) + d   "},
      {"   6:  horizontal line through ", "mean   f(i) = mean(y(i)) = d"},
      {"   7:  hugershoff growth ", "function     f(i) = a*t(i+p)**b * exp(-c*t(i+p)) + d"},
      {"   8:  general exponential (b = 1)    ", "f(i) = a*t(i+p)**b * exp(-c*t(i+p)) + d"},
      {"  >9: cubic smoothing ", "spline         fixed 50 pct variance cutoff"},
      {" <-9: cubic smoothing ", "spline         pct n 50 pct variance cutoff"},
  };
  con.blank();
  con.put(" Select RCS curve fit options:");
  con.blank();
  con.blank();
  for (const auto& l : lines) con.put(std::string("  ") + l[0] + l[1]);
  con.blank();
  con.stay(" enter  option  (x to start over)  ==> ");
}

// The window of the RCS lowess (median = false) or running-median smoother; false when it
// is outside the accepted range.
bool ask_rcs_window(Console& con, bool median, bool batch, int& win) {
  con.blank();
  const std::string what = median ? "median" : "lowess";
  con.put((batch ? " Enter the " : " enter the ") + what + " window width");
  con.put(median ? " fixed for all series: a positive odd integer >2"
                 : " fixed for all series: a positive integer >2");
  con.put(" and less then the shortest series length, or");
  con.put(" percent of series length: a negative integer");
  con.stay(fmt::tab(" between -1 and -100, inclusive", 45) + "==> ");
  if (read_free(con, {.slash_stops = true}, win) != FreeRead::Ok) con.unreadable();
  if (win >= -100 && win <= -1) return true;
  // Worked values: -50 is a percent and is accepted; 4 is accepted for lowess but refused for the
  // median, which needs an odd width; 2 is refused. The caller sets win to 0 first, and 0 fails
  // both ranges.
  return win >= 3 && (!median || win % 2 != 0);
}

// The RCS submenu; false when the user starts over from the General menu.
bool rcs_submenu(Console& con, RunOptions& opt, bool batch) {
  for (;;) {
    show_rcs_submenu(con, batch);
    int code = 0;
    const FreeRead r = read_free(con, {.skip_empty = false, .slash_stops = true}, code);
    // An empty line: there is no default here, so the submenu comes again.
    if (r == FreeRead::Empty) continue;
    // Any other reply that is not Ok returns false, and curve_fit_menus then shows the General
    // menu again.
    if (r != FreeRead::Ok) return false;
    opt.iopt = code;
    if (code == -5) {
      opt.alpha = ask_tweeter(con, "7 ");
      opt.ralpha = static_cast<REAL>(opt.alpha);
      // For the Friedman smoother, rcwin carries alpha.
      opt.rcwin = opt.alpha;
    } else if (code == -4 || code == -3) {
      opt.rcwin = 0;
      // A refused window shows the submenu again. iopt already holds the code, and a later reply
      // overwrites it.
      if (!ask_rcs_window(con, code == -3, batch, opt.rcwin)) continue;
    } else if (code == -2) {
      opt.spstiff = ask_rcs_stiffness(con);
    }
    // Other codes are kept as entered, without a range check.
    return true;
  }
}

}  // namespace

void pithy(Console& con, int maxser, Buffer<int>& pithoff, int& ipith) {
  con.blank();
  con.prompt(" Use a pith offset file? [T]rue or <[F]>alse");
  con.answer();
  // The fill stops at the end of the buffer, so a maxser larger than pithoff zeroes only the
  // buffer.
  std::fill(pithoff.begin(), pithoff.begin() + std::min<std::size_t>(maxser, pithoff.size()), 0);
  ipith = 0;
}

CurveFitNext curve_fit_menus(Console& con, OutFile& log, SeriesData& d, RunOptions& opt,
                             Protocol& proto, bool rcs_redo, bool batch) {
  // rcs_redo skips the General menu only on the first pass and forces the RCS code.
  bool rcs_branch = rcs_redo;
  if (rcs_redo) opt.iopt = -2;
  for (;;) {
    if (!rcs_branch) general_menu(con, log, d, opt, batch);
    // Cleared so that a restart from the submenu shows the General menu.
    rcs_branch = false;
    if (opt.iopt != -2) return CurveFitNext::ChronologyOptions;
    // ircs is set whenever the RCS code is reached, by either route.
    proto.ircs = 1;
    if (proto.iredo == 0) {
      opt.spstiff = ask_rcs_stiffness(con);
      pithy(con, d.maxser, d.pithoff, proto.ipith);
      return CurveFitNext::ChronologyOptions;
    }
    // A false return from the submenu loops back to the General menu.
    if (rcs_submenu(con, opt, batch)) return CurveFitNext::RunLoop;
  }
}

}  // namespace mvk
