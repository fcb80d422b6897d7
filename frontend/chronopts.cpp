/*
 * Asks for or replays the chronology options and writes each choice to the run log: the mean
 * method, the running RBAR window, the extra spline stabilisation, the convergence criterion and
 * the convergence tweaks. chronology_options runs the questions when there is no batch build or
 * for the batch build's first data set. Later batch data sets only log the mean and window already
 * held in opt. The fixed engine flags and the default criterion are reset on every call, before
 * the criterion question. log_tweaks must come last, because it copies the tweak choice into the
 * two flags that depend on it.
 */
#include "chronopts.hpp"

#include "answers.hpp"
#include "fmtio.hpp"
#include "mainprog.hpp"
#include "stabmenu.hpp"

namespace mvk {

namespace {

void log_mean(OutFile& log, const RunOptions& opt) {
  log.blank();
  // imean 1 logs the arithmetic text and any other value the biweight text. ask_mean stores only 1
  // or 2.
  log.put(std::string(opt.imean == 1 ? " NON-ROBUST ARITHMETIC MEAN CHRONOLOGY CALCULATED:"
                                     : " TUKEY ROBUST BIWEIGHT MEAN CHRONOLOGY CALCULATED:") +
          "  " + fmt::I(opt.imean, 5));
}

void log_rbar_window(OutFile& log, const RunOptions& opt) {
  log.blank();
  log.put(" RUNNING RBAR WINDOW WIDTH FOR VARIANCE STABILIZATION: " + fmt::I(opt.nrbar, 5));
}

// The batch build's question 1 is asked once: an inadmissible answer ends the batch.
void ask_mean(Console& con, OutFile& log, RunOptions& opt, const Build* batch) {
  for (;;) {
    con.blank();
    con.put(" How to calculate the mean chronology (/ to stop):");
    con.put(fmt::tab(" Non-robust arithmetic mean", 39) + " 1 ");
    con.put(fmt::tab(" Robust Tukey biweight mean", 39) + "<2>");
    con.prompt(" Robust is default, hit <RET> if you want it");
    const char c = read_char(con, {.dflt = '2'});
    if (c == '1' || c == '2') {
      // The digit becomes its number: '2' - '0' gives 2.
      opt.imean = c - '0';
      break;
    }
    // In the batch build this ends the program and the question is not asked again; interactively
    // the message is shown and the menu comes back.
    if (batch) Console::stop(ProgramExit::Kind::Abnormal, {"", " Mean index choice not admissible"});
    con.blank();
    con.put(" Mean index choice not admissible");
  }
  log_mean(log, opt);
}

void ask_rbar_window(Console& con, OutFile& log, RunOptions& opt) {
  for (;;) {
    con.blank();
    con.put(" Enter running RBAR window width for variance");
    con.put(" stabilization. Must be .ge. 25 years and odd.");
    con.prompt(" Default window width is 51 years, 0 to skip");
    int v = 0;
    // An answer that cannot be read asks again; "51" is the default.
    if (!read_int_answer(con, dialogue_int("51"), v)) continue;
    if (v == 0) {
      con.blank();
      con.put(" Running RBAR variance stabilization skipped");
    } else if (v < 25) {
      con.blank();
      con.put(" Running RBAR window width must be .ge. 25");
      continue;
    } else if (v % 2 == 0) {
      ++v;
      con.blank();
      con.put(" Running RBAR window width increased to make it odd: " + fmt::I(v, 5));
    }
    opt.nrbar = v;
    break;
  }
  log_rbar_window(log, opt);
}

// The batch build's run-log line of the stabilisation the data set starts with.
void log_stabilisation(OutFile& log, const RunOptions& opt) {
  log.blank();
  // istab 1 has its own text; any other value is logged as a number.
  if (opt.istab == 1)
    log.put(" ADDITIONAL SPLINE VARIANCE STABILIZATION OPTION: AGE-DEPENDENT SPLINE");
  else
    log.put(" ADDITIONAL SPLINE VARIANCE STABILIZATION OPTION - STANDARD SPLINE: " +
            fmt::I(opt.istab, 5));
}

void ask_convergence(Console& con, RunOptions& opt) {
  for (;;) {
    con.blank();
    con.put(" Enter the signal free convergence test");
    con.put(" based on minimizing the mean absolute");
    con.put(" differences between the current and");
    con.put(" preceeding chronologies:   ");
    con.put("   Original QUARNE setting   1  0.0005");
    con.put("   Current default setting  <2> 0.0001");
    con.prompt("   **** Roll Your Own ****   3  X.XXXX");
    const char c = read_char(con, {.dflt = '2'});
    if (c == '1') {
      opt.convtol = 0.0005f;
      return;
    }
    if (c == '2') {
      opt.convtol = 0.0001f;
      return;
    }
    // Any key other than 1, 2 or 3 shows the menu again.
    if (c != '3') continue;
    con.blank();
    con.prompt(" Okay, enter YOUR convergence test");
    REAL v = 0.0f;
    const FreeRead r = read_free(con, {}, v);
    // A Bad or Null reply goes back to the whole menu, not only to the number.
    if (r == FreeRead::Bad || r == FreeRead::Null) continue;
    if (r == FreeRead::Ok) opt.convtol = v;  // a "/" leaves the criterion as it was
    return;
  }
}

void ask_tweaks(Console& con, RunOptions& opt) {
  for (;;) {
    con.blank();
    con.put(" Use VORN signal free convergence tweaks?");
    con.put(" Set each chronology mean to exactly 1.0");
    con.put(" and use the more robust median absolute");
    con.put(" differences instead of mean absolute");
    con.put(" differences for signal free convergence.");
    con.prompt(" Enter <y>/n (default is y for YES, / to exit)");
    char c = read_char(con, {.dflt = 'y'});
    // Capitals are folded so that Y and N are accepted.
    if (c == 'Y') c = 'y';
    if (c == 'N') c = 'n';
    if (c == 'y' || c == 'n') {
      opt.cvtweak = c == 'y';
      break;
    }
    con.blank();
    con.put(" Answer not entered as y or n");
  }
}

void log_tweaks(OutFile& log, RunOptions& opt) {
  // Both flags follow cvtweak, so this must run after cvtweak is settled.
  opt.crnmean1 = opt.cvtweak;
  opt.cvmedian = opt.cvtweak;
  const char* counted =
      " FOR SPLINE AND FRIEDMAN FLEXIBLE CURVE FITS A COUNT-WEIGHTED CONVERGENCE CRITERION IS "
      "USED.";
  log.blank();
  if (opt.cvtweak) {
    log.put(" VORN CONVERGENCE CRITERIA USED - SHOULD BE FASTER TO CONVERGE");
    log.blank();
    log.put(counted);
    log.put(
        " THIS SPEEDS CONVERGENCE AND REDUCES THE CHANCES OF EXCESSIVE SIGNAL FREE ITERATIONS.");
  } else {
    log.put(" ORIGINAL CONVERGENCE CRITERIA USED - MAY BE SLOWER TO CONVERGE");
    log.blank();
    log.put(counted);
    log.put("  REDUCES THE CHANCES OF EXCESSIVE SIGNAL FREE ITERATIONS.");
  }
}

}  // namespace

void chronology_options(Console& con, OutFile& log, RunOptions& opt,
                        const ChronologyRules& rules) {
  // Interactive runs always ask; a batch build asks only for its first data set.
  const bool ask = rules.batch == nullptr || rules.first_data_set;
  if (ask) {
    ask_mean(con, log, opt, rules.batch);
    ask_rbar_window(con, log, opt);
    // Stabilisation is asked only when a window of 25 or more was taken. With 0, istab keeps
    // whatever it held.
    if (opt.nrbar >= 25) opt.istab = ask_stabilisation(con, StabMenuAt::Options);
  } else {
    log_mean(log, opt);
    log_rbar_window(log, opt);
  }
  if (rules.batch) log_stabilisation(log, opt);
  // These engine flags are forced on every call, whether or not the questions were asked.
  opt.keepfit = false;
  opt.sfrescale = true;
  opt.diffspline = true;
  // Reset before the question, so later batch data sets, and a "/" reply, end with 0.0001.
  opt.convtol = 0.0001f;
  if (ask) ask_convergence(con, opt);
  if (rules.batch)
    opt.cvtweak = true;
  else
    ask_tweaks(con, opt);
  log_tweaks(log, opt);
}

}  // namespace mvk
