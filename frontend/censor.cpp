/*
 * Censors or truncates the loaded series, then writes the censored data set and copies the result
 * into rwsave. censoring shows the menu, run_option asks for the value and calls a censoring or
 * truncation routine, and a choice that takes effect is logged, re-spanned and saved by savcen.
 * Series sit in columns 1..ns of rwmat, with their first year, last year and length in rows of
 * iyrs. Row ns+1 of iyrs holds the data set's first year, last year and span, and the routines
 * here rewrite it. Column 1 of rwsave serves as savcen's work vector, so the copies start in
 * column 2.
 */
#include "censor.hpp"

#include <algorithm>

#include "answers.hpp"
#include "fmtio.hpp"
#include "outputs.hpp"
#include "segstats.hpp"
#include "trrw.hpp"

namespace mvk {

namespace {

// Rows of a column that a span of years covers, within the capacity.
int rows_of(const SeriesData& d, int span) { return std::clamp(span, 0, d.maxyrs); }

// Read before any series moves, since move_kept and set_span_entry overwrite rows of iyrs and the
// old span is still needed for the shortening message.
int old_span(const SeriesData& d) { return d.iyrs.length(d.ns + 1); }

// Moves the series for which keep(i) holds to the front, in order, with their years, ids and
// rows 1..rows; returns how many were kept and their earliest first and latest last year.
template <class Keep>
int move_kept(SeriesData& d, Keep keep, int rows, int& first, int& last) {
  // Compacts in place: k never exceeds i, so a column is only copied into one already passed over.
  // If series 1 and 3 of three are kept, column 3 moves to column 2 and column 1 stays put.
  int k = 0;
  first = 9999;
  last = -9999;
  for (int i = 1; i <= d.ns; ++i) {
    if (!keep(i)) continue;
    ++k;
    if (k != i) {
      for (int c = 1; c <= 3; ++c) d.iyrs(k, c) = d.iyrs(i, c);
      d.serid[k - 1] = d.serid[i - 1];
      std::copy(d.rwmat.col(i), d.rwmat.col(i) + rows, d.rwmat.col(k));
    }
    first = std::min(first, d.iyrs(k, 1));
    last = std::max(last, d.iyrs(k, 2));
  }
  return k;
}

// Row kept+1 becomes the span entry, which show_table reads once free_columns has set ns to kept.
void set_span_entry(SeriesData& d, int k, int first, int last) {
  d.iyrs(k + 1, 1) = first;
  d.iyrs(k + 1, 2) = last;
  d.iyrs(k + 1, 3) = last - first + 1;
}

void show_shortened(Console& con, int years) {
  con.blank();
  con.put(" Total chronology length shortened: " + fmt::I(years, 6) + "  years");
}

// Columns kept+1..ns: rows emptied, ids blanked; then ns := kept.
void free_columns(SeriesData& d, int kept, int rows) {
  for (int c = kept + 1; c <= d.ns; ++c) {
    std::fill(d.rwmat.col(c), d.rwmat.col(c) + rows, kEmpty);
    blank(d.serid[c - 1]);
  }
  d.ns = kept;
}

void show_table(Console& con, const std::string& label, const SeriesData& d) {
  const int e = d.ns + 1;
  con.blank();
  con.put(std::string(29, ' ') + "    NS   IFY   ILY   NYR");
  con.put(fmt::tab(" " + label, 30) + fmt::I(d.ns, 6) + fmt::I(d.iyrs(e, 1), 6) +
          fmt::I(d.iyrs(e, 2), 6) + fmt::I(d.iyrs(e, 3), 6) + "  Years total time span");
}

// The steps shared by the length and start-year censoring.
template <class Keep>
void censor_by(Console& con, SeriesData& d, Keep keep, const std::string& label, bool show_years) {
  // Order matters: the old span is read first, the span entry is written after compaction, and
  // columns are freed after that. The table comes last because it reads row ns+1 with the new ns.
  // For example, an old span of 1700..1999 (300 years) kept as 1850..1999 (150 years) shows a
  // shortening of 150 years.
  const int span = old_span(d);
  const int rows = rows_of(d, span);
  int first = 0, last = 0;
  const int kept = move_kept(d, keep, rows, first, last);
  if (show_years) con.put(fmt::G(last) + fmt::G(first) + fmt::G(last - first + 1));
  set_span_entry(d, kept, first, last);
  if (last - first + 1 < span) show_shortened(con, span - (last - first + 1));
  free_columns(d, kept, rows);
  show_table(con, label, d);
}

// Checked before any change, so a choice that keeps nothing leaves the data set as it was and the
// menu can be shown again.
template <class Keep>
bool any_series(const SeriesData& d, Keep keep) {
  for (int i = 1; i <= d.ns; ++i)
    if (keep(i)) return true;
  return false;
}

[[noreturn]] void truncation_stop(const std::string& id, const char* where, int year,
                                  int len) {
  // Ends the run with an abnormal status and these advice lines, rather than going on with a
  // series too short for analysis.
  Console::stop(ProgramExit::Kind::Abnormal,
                {"",
                 " Series  " + fmt::A(id, 8) + "  truncation " + where + " " + fmt::I(year, 4) +
                     " only leaves " + fmt::I(len, 4) + "  values for analysis.",
                 "", " Please evaluate your truncation choice and see if it is",
                 " appropriate for your data. You might want to consider deleting",
                 " these series from further analysis if you want to truncate.",
                 " Review your truncation choice!"});
}

void finish_truncation(SeriesData& d) {
  d.derive_span();
  d.iyrs(d.ns + 1, 3) = d.nyr;
}

}  // namespace

bool cenbyseg(Console& con, int minlen, SeriesData& d) {
  auto keep = [&](int i) { return d.iyrs(i, 3) >= minlen; };
  if (!any_series(d, keep)) return false;
  censor_by(con, d, keep, "Min segment length series:", false);
  return true;
}

bool cenayify(Console& con, int year, SeriesData& d) {
  auto keep = [&](int i) { return d.iyrs(i, 1) >= year; };
  if (!any_series(d, keep)) return false;
  censor_by(con, d, keep, "Min starting year series:", true);
  return true;
}

bool cenbyify(Console& con, int year, SeriesData& d) {
  auto keep = [&](int i) { return d.iyrs(i, 1) <= year; };
  if (!any_series(d, keep)) return false;
  censor_by(con, d, keep, "Max starting year series:", false);
  return true;
}

bool cenbycom(Console& con, int y1, int y2, SeriesData& d) {
  auto keep = [&](int i) { return d.iyrs(i, 1) <= y1 && d.iyrs(i, 2) >= y2; };
  if (!any_series(d, keep)) return false;
  const int span = old_span(d);
  const int rows = rows_of(d, span);
  int first = 0, last = 0;
  const int kept = move_kept(d, keep, rows, first, last);
  const int len = y2 - y1 + 1;
  // The span entry is set to the common period itself, not to the extremes of the kept series
  // found by move_kept.
  set_span_entry(d, kept, y1, y2);
  show_shortened(con, span - len);
  // Each kept series is shifted so that row 0 holds year y1. A series 1900..2000 cut to 1950..1980
  // has shift 50 and len 31: rows 0..30 take rows 50..80, and the rows after 30 up to its old
  // length are emptied.
  for (int k = 1; k <= kept; ++k) {
    REAL* col = d.rwmat.col(k);
    const int shift = y1 - d.iyrs(k, 1);
    const int oldlen = rows_of(d, d.iyrs.length(k));
    for (int r = 0; r < len; ++r) col[r] = col[r + shift];
    std::fill(col + std::min(len, oldlen), col + oldlen, kEmpty);
    d.iyrs(k, 1) = y1;
    d.iyrs(k, 2) = y2;
    d.iyrs(k, 3) = len;
  }
  free_columns(d, kept, rows);
  show_table(con, "Max starting year series:", d);
  return true;
}

void truncate_before(Console& /*con*/, int year, SeriesData& d) {
  // Only series starting before year change. len counts the years from year to the old last year,
  // so a series ending before year gives len below 1 and, like any len under 20, ends the run.
  for (int i = 1; i <= d.ns; ++i) {
    const int first = d.iyrs(i, 1), last = d.iyrs(i, 2);
    if (first >= year) continue;
    const int len = last - year + 1;
    d.iyrs(i, 1) = year;
    d.iyrs(i, 3) = len;
    d.iyrs(d.ns + 1, 1) = year;
    if (len < 20) truncation_stop(d.serid[i - 1], "before", year, len);
    REAL* col = d.rwmat.col(i);
    // For example, a series 1800..1900 cut before 1850 has shift 50 and len 51: rows 0..50 take
    // rows 50..100, and rows 51..100 are emptied.
    const int shift = year - first;
    const int oldlen = rows_of(d, last - first + 1);
    for (int r = 0; r < len; ++r) col[r] = col[r + shift];
    std::fill(col + len, col + oldlen, kEmpty);
  }
  finish_truncation(d);
}

void truncate_after(Console& /*con*/, int year, SeriesData& d) {
  for (int i = 1; i <= d.ns; ++i) {
    const int first = d.iyrs(i, 1), last = d.iyrs(i, 2);
    // A series ending after year loses its tail, and no shift is needed because row 0 is still its
    // first year. A series 1800..1900 cut after 1850 keeps rows 0..50 and empties rows 51..100.
    if (last <= year) continue;
    const int len = year - first + 1;
    d.iyrs(i, 2) = year;
    d.iyrs(i, 3) = len;
    d.iyrs(d.ns + 1, 2) = year;
    if (len < 20) truncation_stop(d.serid[i - 1], "after", year, len);
    REAL* col = d.rwmat.col(i);
    std::fill(col + len, col + rows_of(d, last - first + 1), kEmpty);
  }
  finish_truncation(d);
}

namespace {

// A length or year in 2, 3 or 4 columns, as wide as it needs below 1000.
std::string short_field(int v) { return fmt::I(v, v < 100 ? 2 : (v < 1000 ? 3 : 4)); }

// censoring reaches savcen only with answers 2 to 7, so the default case stands for 7, the common
// period.
const char* censor_code(char answer) {
  switch (answer) {
    case '2':
      return "MNSL";
    case '3':
      return "MXSY";
    case '4':
      return "MNSY";
    case '5':
      return "TRNB";
    case '6':
      return "TRNA";
    default:
      return "COMM";
  }
}

}  // namespace

// Answer 3 with value 1850 gives the suffix "_mxsy=1850", and answer 7 with 1900 and 1980 gives
// "_comm=1900-1980". output_name receives the suffix with ".txt" appended.
std::string censored_name(const std::string& fname, const CensorChoice& c) {
  std::string suffix;
  switch (c.answer) {
    case '2':
      suffix = "_mnsl=" + short_field(c.value1);
      break;
    case '3':
      suffix = "_mxsy=" + fmt::I(c.value1, 4);
      break;
    case '4':
      suffix = "_mnsy=" + fmt::I(c.value1, 4);
      break;
    case '5':
      suffix = "_trunb=" + short_field(c.value1);
      break;
    case '6':
      suffix = "_truna=" + short_field(c.value1);
      break;
    default:
      suffix = "_comm=" + fmt::I(c.value1, 4) + "-" + fmt::I(c.value2, 4);
      break;
  }
  return output_name(fname, suffix + ".txt");
}

void savcen(Console& con, OutFile& log, const CensorChoice& c, SeriesData& d, const std::string& fname) {
  const std::string name = censored_name(fname, c);
  OutFile out;
  create_output(con, out, name, "File for censored data");
  con.blank();
  con.put(" File for censored data created: " + visible(fmt::A(name, 80)));
  const std::string code = censor_code(c.answer);
  // The title lines are changed in d.title itself. Each is made 100 characters wide so that index
  // 84 (columns 85-88) exists before the code is written over it.
  for (auto& t : d.title) {
    t = fmt::A(t, 100);
    t.replace(84, 4, code);
    out.put(t);
  }
  std::string tag = code;
  for (char& ch : tag) ch = static_cast<char>(ch - 'A' + 'a');
  // Each series goes through the one-series work vector, column 1 of rwsave.
  SeriesIO io;
  io.out = &out.os();
  io.x = d.rwsave.col(1);
  io.nmax = d.maxyrs;
  io.tag = tag + "  ";
  // Sums, over all series, the counts trrw reports in io.starred; a non-zero total gives one
  // warning naming the file.
  int starred = 0;
  for (int i = 1; i <= d.ns; ++i) {
    io.id = d.serid[i - 1];
    io.iyr1 = d.iyrs(i, 1);
    io.n = d.iyrs(i, 3);
    const int rows = rows_of(d, io.n);
    // The series is first copied into the work column, which io.x points at. rows is its length
    // clamped to maxyrs.
    std::copy(d.rwmat.col(i), d.rwmat.col(i) + rows, io.x);
    trrw(con, SeriesMode::mw, io);
    starred += io.starred;
    out.check();
  }
  out.close();
  if (starred > 0) warn_output(con, log, starred_warning(name, starred));
}

void copy_to_rwsave(SeriesData& d) {
  for (int i = 1; i <= d.ns; ++i) {
    const int rows = rows_of(d, d.iyrs.length(i));
    // Series i goes into column i+1 because column 1 of rwsave is the work vector savcen writes
    // through.
    std::copy(d.rwmat.col(i), d.rwmat.col(i) + rows, d.rwsave.col(i + 1));
  }
}

namespace {

void show_menu(Console& con) {
  con.blank();
  con.put(" Series processing options (/ to exit):");
  con.put(fmt::tab(" All series processed as read in", 45) + "<1>");
  con.put(fmt::tab(" Keep series with MINIMUM SEGMENT length", 46) + "2");
  con.put(fmt::tab(" Keep series BEFORE a MAXIMUM start year", 46) + "3");
  con.put(fmt::tab(" Keep series AFTER a MINIMUM start year", 46) + "4");
  con.put(fmt::tab(" Truncate BEFORE a MINIMUM start year", 46) + "5");
  con.put(fmt::tab(" Truncate AFTER a MAXIMUM end year", 46) + "6");
  con.prompt(fmt::tab(" Keep series over a COMMON PERIOD only", 46) + "7");
}

// A value question that asks again until an integer is typed.
int ask_value(Console& con, const char* question) {
  int v = 0;
  do {
    con.blank();
    con.prompt(question);
  } while (read_free(con, {.slash_stops = true}, v) != FreeRead::Ok);
  return v;
}

// A value question whose answer must be an integer: anything else ends the run.
int ask_value_strict(Console& con, const char* question) {
  int v = 0;
  con.blank();
  con.prompt(question);
  if (read_free(con, {.slash_stops = true}, v) != FreeRead::Ok) con.unreadable();
  return v;
}

// A typed year is checked before any arithmetic on it: outside the years a data set may
// hold, the question comes again.
bool year_accepted(Console& con, int y) {
  if (year_in_range(y)) return true;
  con.blank();
  con.put(" The year must lie between " + std::to_string(kFirstYear) + " and " + std::to_string(kLastYear) +
          ": try again.");
  return false;
}

// A year question that asks again until a year in range is typed; strict: an answer that is
// not an integer ends the run.
int ask_year(Console& con, const char* question, bool strict) {
  for (;;) {
    const int y = strict ? ask_value_strict(con, question) : ask_value(con, question);
    if (year_accepted(con, y)) return y;
  }
}

// A failed start or end year restarts from the start-year question, and an end before the start
// repeats both. y1 == y2 is accepted as a one-year period.
void ask_common_period(Console& con, int& y1, int& y2) {
  for (;;) {
    con.blank();
    con.prompt(" Enter the common start year");
    if (read_free(con, {.slash_stops = true}, y1) != FreeRead::Ok || !year_accepted(con, y1)) continue;
    con.prompt(" Enter the common end year");
    if (read_free(con, {.slash_stops = true}, y2) != FreeRead::Ok || !year_accepted(con, y2)) continue;
    if (y1 <= y2) return;
    con.blank();
    con.put(" The common start year must not be after the common end year.");
  }
}

void warn_none_kept(Console& con, const std::string& text) {
  con.blank();
  con.put(" *** Warning: No series were found " + text);
  con.put("     Try again or quit the program.");
  con.blank();
  con.stay(" Hit Return to continue");
  con.wait_return();
}

}  // namespace

namespace {

// Options 2 to 4: the question, whether it asks for a year, the routine, what the warning
// says was not found, and the run-log line.
struct KeepOption {
  const char* question;
  bool year;
  bool (*censor)(Console&, int, SeriesData&);
  const char* none;
  const char* logline;
};
// Indexed by answer - '2', so the rows must stay in menu order: 2 is segment length, 3 is maximum
// start year, 4 is minimum start year.
const KeepOption kKeepOptions[] = {
    {" Enter the MINIMUM segment length", false, cenbyseg, "with a segment length of at least ",
     "DATA ARE CENSORED BY MINIMUM SEGMENT LENGTH: "},
    {" Enter the MAXIMUM starting year", true, cenbyify, "that start ON or BEFORE ",
     "DATA ARE CENSORED BY MAXIMUM START YEAR: "},
    {" Enter the MINIMUM start year", true, cenayify, "that start ON or AFTER ",
     "DATA ARE CENSORED BY MINIMUM START YEAR: "},
};

// Options 5 and 6.
struct TruncateOption {
  const char* question;
  void (*truncate)(Console&, int, SeriesData&);
  const char* logline;
};
// Indexed by answer - '5': answer 5 truncates before a year, answer 6 after one.
const TruncateOption kTruncateOptions[] = {
    {" Truncate series BEFORE a MINIMUM start year", truncate_before,
     "DATA ARE TRUNCATED BEFORE MINIMUM START YEAR: "},
    {" Truncate series AFTER a MAXIMUM end year", truncate_after,
     "DATA ARE TRUNCATED AFTER MAXIMUM END YEAR: "},
};

// Runs the chosen option; false when it kept no series (nothing changed, the menu comes
// again). logline receives the run-log line.
bool run_option(Console& con, SeriesData& d, CensorChoice& c, std::string& logline) {
  if (c.answer >= '2' && c.answer <= '4') {
    const KeepOption& o = kKeepOptions[c.answer - '2'];
    // A length may be any integer, while years must lie in the range a data set may hold. The
    // truncation questions below are strict and end the run on an answer that is not an integer.
    c.value1 = o.year ? ask_year(con, o.question, false) : ask_value(con, o.question);
    if (!o.censor(con, c.value1, d)) {
      warn_none_kept(con, o.none + fmt::I(c.value1, 5));
      return false;
    }
    logline = o.logline + fmt::I(c.value1, 5);
  } else if (c.answer == '5' || c.answer == '6') {
    const TruncateOption& o = kTruncateOptions[c.answer - '5'];
    c.value1 = ask_year(con, o.question, true);
    o.truncate(con, c.value1, d);
    logline = o.logline + fmt::I(c.value1, 5);
  } else {
    ask_common_period(con, c.value1, c.value2);
    const std::string years = fmt::I(c.value1, 5) + fmt::I(c.value2, 6);
    if (!cenbycom(con, c.value1, c.value2, d)) {
      warn_none_kept(con, "that cover the common period " + years);
      return false;
    }
    logline = "DATA ARE CENSORED BY COMMON START AND END YEARS: " + years;
  }
  return true;
}

}  // namespace

CensorChoice censoring(Console& con, OutFile& log, SeriesData& d, const std::string& fname,
                       bool batch) {
  CensorChoice c;
  for (;;) {
    show_menu(con);
    // A blank answer takes 1, which leaves the series as read. Answers outside 1 to 7 show the
    // menu again.
    c.answer = read_char(con, {.dflt = '1'});
    if (c.answer == '1') break;
    if (c.answer < '2' || c.answer > '7') continue;
    std::string logline;
    if (!run_option(con, d, c, logline)) continue;
    log.blank();
    log.put(" " + logline);
    // Called after the series have changed and before they are written.
    d.derive_span();
    savcen(con, log, c, d, fname);
    break;
  }
  // Runs for every answer, including 1, so rwsave receives the series as kept even when nothing
  // was censored.
  copy_to_rwsave(d);
  // Statistics of the censored set are written only when a censoring option took effect. With
  // batch set, the heading is given in mixed case.
  if (c.answer != '1')
    segment_statistics(con, log, d, "CENSORED DATA SET", batch ? "Censored Data Set" : "");
  return c;
}

}  // namespace mvk
