/*
 * The interactive program's run, and the steps of a data set it shares with the batch build:
 * banner, file-name checks, loading through the input-format menu, the gap test, the span report
 * and the index-kind questions. program_main hands a run function to run_program, so every ending
 * of the run goes through end_run. run_interactive asks for data files until one loads with at
 * least one series, creating the run log for each name tried. It then takes the data set through
 * segment statistics, censoring, curve fitting, the run loop, chronology files and spectral
 * analysis. Negative values (gaps) end the run abnormally through Console::stop.
 */
#include "mainprog.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <vector>

#include "answers.hpp"
#include "censor.hpp"
#include "chronfiles.hpp"
#include "chronopts.hpp"
#include "curvemenu.hpp"
#include "fmtio.hpp"
#include "ending.hpp"
#include "engine.hpp"
#include "loaddat.hpp"
#include "outputs.hpp"
#include "run_loop.hpp"
#include "segstats.hpp"
#include "powerfreq.hpp"

#ifndef MVK_PLPLOT_LIB
// A build can set another plotting-library data directory by defining MVK_PLPLOT_LIB.
#define MVK_PLPLOT_LIB "/usr/share/plplot"
#endif

namespace mvk {

int program_main(void (*run)(Console&, const Build&, OutFile&), const Build& build) {
  Console con(std::cin, std::cout);
  // The lambda lives until run_program returns, which RunStep needs because it keeps only the
  // lambda's address.
  return run_program(con, build, [&](OutFile& log) { run(con, build, log); });
}

// The last argument 1 replaces any PLPLOT_LIB the environment already holds. The two other
// spellings below do the same.
void PLPLOT_fonts() { setenv("PLPLOT_LIB", MVK_PLPLOT_LIB, 1); }
void PLPLOT_FONTS() { PLPLOT_fonts(); }
void plplot_fonts() { PLPLOT_fonts(); }

namespace {

void interactive_box(Console& con, const Build& build) {
  const std::string in(16, ' ');
  con.blank();
  for (const char* l : {"***********************************", "***                             ***",
                        "***      Program  Morvakent     ***", "***                             ***",
                        "***        Creation Date:       ***", "***          02/08/2019         ***",
                        "***                             ***", "***                             ***"})
    con.put(in + l);
  con.put(in + "***     Max Series:  " + fmt::I(build.maxser, 4) + "       ***");
  con.put(in + "***     Max Years :  " + fmt::I(build.maxyrs, 4) + "       ***");
  con.put(in + "***                             ***");
  con.put(in + "****  Version " + fmt::A(build.vertag, 15) + "  ****");
  con.put(in + "***********************************");
}

void batch_box(Console& con, const Build& build) {
  const std::string in(16, ' ');
  con.blank();
  for (const char* l :
       {"**********************************", "**********************************",
        "***                            ***", "***     Program  Morvakent     ***",
        "***                            ***", "***    List File Version to    ***",
        "***    Speed the Processing    ***", "***    of Multiple Data Sets   ***",
        "***                            ***", "***       Creation Date:       ***",
        "***         01/09/2019         ***", "***                            ***",
        "***                            ***"})
    con.put(in + l);
  // The batch box is 34 characters wide, so these fields sit one column left of the interactive
  // ones and the version gets 9 characters.
  con.put(in + "***     Max Series:  " + fmt::I(build.maxser, 4) + "      ***");
  con.put(in + "***     Max Years :  " + fmt::I(build.maxyrs, 4) + "      ***");
  con.put(in + "***                            ***");
  con.put(in + "******* Version " + fmt::A(build.vertag, 9) + " ********");
  con.put(in + "**********************************");
}

}  // namespace

void write_banner(Console& con, const Build& build) {
  if (build.batch)
    batch_box(con, build);
  else
    interactive_box(con, build);
  con.blank();
  for (const char* l : {"*******************************************************************",
                        "*** WARNING: THERE IS NO GAP FILLING CAPACITY IN THIS PROGRAM.  ***",
                        "*** SO IF YOU HAVE GAPS INDICATED BY NEGATIVE VALUES (NO -9999) ***",
                        "*** RUN THE DATA THROUGH ZEDRAN FIRST AND USE THE SAVE SERIES   ***",
                        "*** OPTION 18 AND THE TUCSON RWL FORMAT SAVE OPTION TO PROVIDE  ***",
                        "*** THE GAP-FILLED DATA FOR USING IN THIS PROGRAM. CLEVER, HUH? ***",
                        "*******************************************************************"})
    con.put(std::string(" ") + l);
}

// Only values below zero count: a zero ring width is not a gap. Example: a series with three
// negative values prints its line with 3 and adds 3 to the total.
long long gap_test(Console& con, const SeriesData& d) {
  con.blank();
  con.put(" Regardless of the warning, test for missing data flags:");
  long long total = 0;
  for (int k = 1; k <= d.ns; ++k) {
    int len = d.iyrs.length(k);
    // The span is cut to the matrix's rows, so a longer recorded span never reads past the column.
    if (len > d.maxyrs) len = d.maxyrs;
    const REAL* col = d.rwmat.col(k);
    int nmiss = 0;
    for (int r = 0; r < len; ++r)
      if (col[r] < 0.0f) ++nmiss;
    total += nmiss;
    if (nmiss >= 1)
      con.put(" Series " + fmt::A(d.serid[k - 1], 8) + " has" + fmt::I(nmiss, 4) +
              " missing (negative) values");
  }
  return total;
}

bool readable(const std::string& path) {
  std::FILE* f = nullptr;
  // A file that does not open gives false. An empty file also counts as readable, because getc
  // then meets end of file, not an error.
  if (!open_or_out_of_memory([&] { return (f = std::fopen(path.c_str(), "rb")) != nullptr; })) return false;
  std::getc(f);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

bool refuse_long_name(Console& con, std::string_view typed, std::size_t field) {
  // typed has its trailing blanks dropped. With the 50-byte field, a 51-byte name is refused.
  if (typed.size() <= field) return false;
  con.blank();
  con.put(" The file name is longer than " + std::to_string(field) + " characters.");
  return true;
}

int read_data_set(Console& con, const Build& build, SeriesData& d, const std::string& fname,
                  ReaderErrors* errors) {
  std::ifstream unit;
  open_or_out_of_memory([&] {
    unit.open(fmt::rtrim(fname));
    return unit.is_open();
  });
  // ns is zeroed before the menu, so an answer that leaves it loads nothing, and run_interactive
  // then asks for another file.
  d.clear_for_load();
  d.ns = 0;
  return loaddat(con, build, d, unit, fmt::rtrim(fname), errors);
}

void check_gaps(Console& con, const SeriesData& d) {
  const long long nmisstot = gap_test(con, d);
  // Console::stop does not return, so the "Proceed" lines below print only when no negative value
  // was found.
  if (nmisstot >= 1)
    Console::stop(ProgramExit::Kind::Abnormal, {"", " Missing (negative) values encountered: " + fmt::I(nmisstot, 9),
                                  " Run the data set through ZEDRAN to fill the gaps and save the data."});
  con.blank();
  con.put(" No missing data flags (negative numbers) encountered. Proceed!");
}

int load_data_set(Console& con, const Build& build, SeriesData& d, const std::string& fname) {
  // The gap test runs even after a reader failed: the series the reader kept before stopping (ns
  // of them) are tested too.
  const int ierr = read_data_set(con, build, d, fname, nullptr);
  check_gaps(con, d);
  return ierr;
}

void series_report(Console& con, OutFile& log, SeriesData& d) {
  // ify, ily and nyr are set here before they are printed; the log line adds a legend to the same
  // numbers.
  d.derive_span();
  const std::string head = std::string(29, ' ') + "    NS   IFY   ILY   NYR";
  const std::string nums = fmt::I(d.ns, 6) + fmt::I(d.ify, 6) + fmt::I(d.ily, 6) + fmt::I(d.nyr, 6);
  con.blank();
  con.put(head);
  con.put(fmt::tab(" Total series read in:", 30) + nums);
  log.blank();
  log.put(head);
  log.put(fmt::tab(" TOTAL SERIES READ IN:", 30) + nums + "  SERIES, FIRST YEAR, LAST YEAR, TOTAL YEARS");
}

int ask_index_kind(Console& con, RunOptions& opt, const Build& build) {
  // The batch build shows and takes the defaults: residuals, with the power transform.
  const bool batch = build.batch;
  // Both flags are reset first, so a Ratios answer always leaves ipower at 0.
  opt.iresid = 0;
  opt.ipower = 0;
  for (;;) {
    con.blank();
    con.prompt(batch ? " Compute Indices by [R]atios or residual<[S]>"
                     : " Compute Indices by [R]atios or residual[S]");
    // In the batch build a blank answer takes S and then T: two blank answers give iresid 1,
    // ipower 1 and kIndexResidualsPower. The interactive default ' ' matches no choice, so a blank
    // answer asks again.
    const char c = read_char(con, {batch ? 'S' : ' ', false, false});
    if (c == 'R' || c == 'r') {
      opt.iresid = 0;
      return kIndexRatios;
    }
    if (c == 'S' || c == 's') {
      opt.iresid = 1;
      con.blank();
      con.prompt(batch ? " Power transform data? <[T]>rue or [F]alse"
                       : " Power transform data? [T]rue or [F]alse");
      const char p = read_char(con, {batch ? 'T' : ' ', false, false});
      opt.ipower = (p == 'T' || p == 't') ? 1 : 0;
      return opt.ipower == 1 ? kIndexResidualsPower : kIndexResiduals;
    }
    // Any other character prints the error line and repeats the question.
    if (c == '/') Console::stop(ProgramExit::Kind::Stop, {"", " Program Terminating"});
    con.blank();
    con.put(" Error reading input [R] or [S]. Try again or enter / to exit");
  }
}

void log_index_kind(OutFile& log, int idxkind, bool batch) {
  log.blank();
  if (idxkind == kIndexRatios) {
    log.put(" TREE-RING INDICES ARE CALCULATED AS RATIOS OF EXPECTED GROWTH");
    return;
  }
  log.put(" TREE-RING INDICES ARE CALCULATED AS RESIDUALS FROM EXPECTED GROWTH");
  // run_interactive passes false, so its logs never name the power transform, even when it is
  // chosen.
  if (batch && idxkind == kIndexResidualsPower)
    log.put(" ADAPTIVE POWER TRANSFORMATIONS APPLIED TO THE TREE-RING DATA");
}

namespace {

// The data-file prompt, repeated until an existing file that can be read is named. Returns
// the name as typed in its 50-character field.
std::string ask_data_file(Console& con) {
  for (;;) {
    con.blank();
    con.prompt(" Enter data file name to process (/ to exit)");
    const std::string typed = fmt::rtrim(con.answer());
    // Padding to the 50-character field ensures fname[0] and fname[1] exist. An empty answer
    // becomes all blanks and is caught by the two-blank test below.
    std::string fname = fmt::A(typed, kNameField);
    if (fname[0] == '/') Console::stop(ProgramExit::Kind::Stop);
    if (fname[0] == ' ' && fname[1] == ' ') {
      con.blank();
      con.put(" There was an error reading your entry.");
      con.put(" Hit return to enter a new file name or / to exit program.");
      con.wait_return();
      continue;
    }
    // The length is checked on the trimmed answer, before fmt::A would cut it to the field.
    if (refuse_long_name(con, typed)) {
      con.put(" Hit return to enter a new file name or / to exit program.");
      con.wait_return();
      continue;
    }
    std::error_code ec;
    const std::string path = fmt::rtrim(fname);
    // A name with a NUL byte in it names no file (the system would open the name before it).
    const bool exists = !names_no_file(path) && std::filesystem::is_regular_file(path, ec);
    if (!exists || !readable(path)) {
      con.blank();
      // Only the first 25 characters of the name are shown.
      con.put(" File > " + visible(fname.substr(0, 25)) + (exists ? " < cannot be read" : " < not found"));
      con.blank();
      con.put(" Hit return to enter a new file name or / exit program.");
      con.wait_return();
      continue;
    }
    return fname;
  }
}

}  // namespace

// A normal end closes the run log itself.
void run_interactive(Console& con, const Build& build, OutFile& log) {
  SeriesData d(build.maxyrs, build.maxser);
  RunOptions opt;
  Protocol proto;
  Engine engine(build);
  write_banner(con, build);

  std::string fname;
  // Each name tried creates the run log anew and resets the restart count, so a retried file
  // starts a fresh log.
  for (;;) {
    fname = ask_data_file(con);
    con.inputs().hold_data(fmt::rtrim(fname));
    create_output(con, log, runlog_name(fname, build.vertag), "Run log file");
    log.blank();
    log.put(" THE OFFICIAL SIGNAL FREE PROGRAM OUTPUT FILE");
    log.blank();
    log.put(" DATA FILE TO PROCESS: " + visible(fname));
    proto.nrestart = 0;

    const int ierr = load_data_set(con, build, d, fname);
    if (ierr != 0) {
      con.blank();
      con.prompt(" [T]ry again or [Q]uit the program now?");
      // After a reader failure only T or t tries again; any other answer ends the run as the
      // user's stop.
      const char a = read_char(con, kColumnOne);
      if (a == 'T' || a == 't') continue;
      Console::stop(ProgramExit::Kind::Stop, {"", " Program Terminating"});  // the user's own choice after a reader failure
    }
    if (d.ns < 1) {
      con.blank();
      con.put(" No series were read from this file: enter another file name.");
      continue;
    }
    break;
  }

  series_report(con, log, d);
  log_index_kind(log, ask_index_kind(con, opt, build), false);
  segment_statistics(con, log, d, "ORIGINAL DATA SET");

  censoring(con, log, d, fname);
  // The chronology options are asked only when the curve-fit menus lead there.
  if (curve_fit_menus(con, log, d, opt, proto) == CurveFitNext::ChronologyOptions)
    chronology_options(con, log, opt);

  Plotter plot;
  RunLoopIo io{build, con, log, plot, fname};
  run_loop(io, d, opt, proto, engine);
  write_chronology_files(con, log, d, opt, fname);
  spectral_analysis(con, plot, d, opt, fname, build);

  // end_run also looks at the run log after this close.
  log.close();
}

}  // namespace mvk
