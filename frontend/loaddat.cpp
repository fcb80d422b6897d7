#include "loaddat.hpp"

#include <algorithm>
#include <string_view>
#include <vector>

#include "answers.hpp"
#include "dathlp.hpp"
#include "fmtio.hpp"
#include "records.hpp"
#include "trrw.hpp"

namespace mvk {

namespace {

const std::string kMenuIndent(18, ' ');
const std::string kContinue = "             Hit RETURN to Continue";

// Smallest first year, largest last year and span of the series read so far.
struct SpanTrack {
  int first = 9999;
  int last = -9999;
  int span = -999;
  bool any = false;
  void fold(int f, int l) {
    first = any ? std::min(first, f) : f;
    last = any ? std::max(last, l) : l;
    any = true;
    span = last - first + 1;
  }
  void store(SeriesData& d) const {
    d.iyrs(d.ns + 1, 1) = first;
    d.iyrs(d.ns + 1, 2) = last;
    d.iyrs(d.ns + 1, 3) = span;
  }
};

// The lines of a reader's error messages: on the screen, and kept (blank lines included) for
// the run log of a data set that goes on with what was read.
class ErrorLines {
 public:
  ErrorLines(Console& con, ReaderErrors* kept) : con_(con), kept_(kept) {}
  void blank() {
    con_.blank();
    if (kept_) kept_->emplace_back();
  }
  void put(const std::string& line) {
    con_.put(line);
    if (kept_) kept_->push_back(line);
  }

 private:
  Console& con_;
  ReaderErrors* kept_;
};

std::string series_label(const std::string& id, int k) {
  return "series " + fmt::rtrim(fmt::A(id, 8)) + " (number " + std::to_string(k) + ")";
}

// Capacity checks shared by every layout: each names the limit and the series.
void too_many_series(ErrorLines& con, const SeriesData& d, const std::string& id, int k) {
  con.blank();
  con.put(" ERROR: too many series: this program holds at most " + std::to_string(d.maxser - 1) +
          " series;");
  con.put("        " + series_label(id, k) + " does not fit.");
}
void too_long(ErrorLines& con, const SeriesData& d, const std::string& id, int k) {
  con.blank();
  con.put(" ERROR: " + series_label(id, k) + " has more than " + std::to_string(d.maxyrs) +
          " values,");
  con.put("        the longest series this program holds.");
}
// A series' years, its first and, when it has values, its last (first + n - 1), within the
// years a data set may hold. Checked before the years take part in any other arithmetic.
bool years_fit(ErrorLines& con, const std::string& id, int k, int first, int n) {
  const long long last = static_cast<long long>(first) + n - 1;
  if (year_in_range(first) && (n < 1 || year_in_range(last))) return true;
  con.blank();
  con.put(" ERROR: " + series_label(id, k) + " has years outside those this program holds");
  con.put("        (" + std::to_string(kFirstYear) + " to " + std::to_string(kLastYear) +
          "): first year " + std::to_string(first) + ", " + std::to_string(n) + " values.");
  return false;
}
// Whether the data set, with a series of years first..last added, still fits the build's years.
// Tested before the series is stored or its years are folded into the span, so that a refused
// series leaves neither its values nor its years behind.
bool span_fits(ErrorLines& con, const SeriesData& d, const SpanTrack& kept, const std::string& id,
               int k, int first, int last) {
  SpanTrack t = kept;
  t.fold(first, last);
  if (t.span <= d.maxyrs) return true;
  con.blank();
  con.put(" ERROR: with " + series_label(id, k) + " the data set spans " + std::to_string(t.span) +
          " years (" + std::to_string(t.first) + " to " + std::to_string(t.last) + "),");
  con.put("        more than the " + std::to_string(d.maxyrs) + " years this program holds.");
  return false;
}

// Stores series k (values x[0..n-1]) in column k of rwmat and its years in iyrs.
void store_series(SeriesData& d, int k, const std::string& id, int iyr1, const REAL* x, int n) {
  std::copy(x, x + n, d.rwmat.col(k));
  d.serid[static_cast<std::size_t>(k - 1)] = fmt::A(id, 8);
  d.iyrs(k, 1) = iyr1;
  d.iyrs(k, 2) = iyr1 + n - 1;
  d.iyrs(k, 3) = n;
}

void show_menu(Console& con, bool batch) {
  con.blank();
  con.put(kMenuIndent + "__ Input Data Format Menu __");
  con.put(kMenuIndent + "_____________________________");
  con.blank();
  con.put(kMenuIndent + (batch ? "Raw ring-widths (Decade) <[1]>" : "Raw ring-widths (Decade)  [1]"));
  con.put(kMenuIndent + "Chronologies (Index)      [2]");
  con.put(kMenuIndent + "Single Column             [3]");
  con.put(kMenuIndent + "Multiple Columns          [4]");
  con.put(kMenuIndent + "Enter zer0 for HELP       [0]");
  if (batch) {
    con.blank();
    con.put(kMenuIndent + "Hit <RET> for optn 1 DADE RWL");
  }
  con.put(kMenuIndent + "_____________________________");
  con.blank();
  con.prompt(batch ? " Enter a value [0-4], <RET> for [1], or [Q]uit" : " Enter a value between [0-4] or [Q]uit");
}

// The menu answer: a number (any integer, in range or not), "Q", or other text.
struct MenuAnswer {
  enum Kind { number, quit, leave } kind = number;  // leave: nothing is loaded
  int choice = 0;
};

MenuAnswer menu_choice(Console& con, bool batch) {
  if (batch) {
    // Only a wholly blank answer takes layout 1; otherwise the first character typed counts.
    const char c = read_char(con, {.dflt = '1', .slash_stops = false});
    if (c >= '0' && c <= '9') return {MenuAnswer::number, c - '0'};
    con.unreadable();
  }
  std::string text;
  int choice = 0;
  if (read_free(con, {}, choice, &text) == FreeRead::Ok) return {MenuAnswer::number, choice};
  return {(text == "Q" || text == "q") ? MenuAnswer::quit : MenuAnswer::leave, 0};
}

void skip_header_lines(Console& con, std::istream& unit) {
  con.blank();
  con.put(" Enter number of file header lines to skip");
  con.put(" before reading data or columns. If none then");
  con.prompt(" enter a zer[0] for none");
  int nskip = 0;
  if (read_free(con, {}, nskip) != FreeRead::Ok) con.unreadable();
  std::string line;
  for (int i = 0; i < nskip && read_record(unit, line); ++i) {
  }
}

// Choices 1 and 2: series after series through trrw until the end of the file.
int read_decadal(Console& con, SeriesData& d, std::istream& unit, int choice, ReaderErrors* errors) {
  const SeriesMode mode = choice == 1 ? SeriesMode::mr : SeriesMode::ir;
  static const char* const kMissing[3] = {"1st itrdb line missing", "2nd itrdb line missing",
                                          "3rd itrdb line missing"};
  // One series at a time; zero-filled by the system, written only as far as a series goes.
  Buffer<REAL> x(d.maxyrs);
  Buffer<int> depth(d.maxyrs);
  SpanTrack span;
  ErrorLines err(con, errors);
  d.ns = 0;
  int ncall = 0;
  auto fail = [&](bool fatal_read) {
    if (fatal_read) {
      err.blank();
      err.put(" WARNING: Fatal error reading data from input file.");
      err.put("          Suggest checking file format and/or file type");
      err.put("          Unix/Dos/Mac?");
    }
    con.put(" Hit Return to Continue");
    con.wait_return();
    span.store(d);
    return 1;
  };
  for (;;) {
    SeriesIO s;
    s.x = x.data();
    s.nsamp = depth.data();
    s.nmax = d.maxyrs;
    s.in = &unit;
    s.ncall = ncall;
    s.head = &d.title;
    trrw(con, mode, s);
    ncall = s.ncall;
    if (choice == 1)
      for (int h = 0; h < 3; ++h) {
        std::string& t = d.title[static_cast<std::size_t>(h)];
        t.resize(100, ' ');
        if (t.compare(0, 6, "      ") == 0) {
          t.replace(0, 22, kMissing[h]);
          t.replace(58, 22, kMissing[h]);
        }
      }
    if (ncall == -999) break;
    const int k = d.ns + 1;
    if (s.too_long) {
      too_long(err, d, s.id, k);
      return fail(false);
    }
    if (choice == 1 && s.n <= 0) return fail(true);
    if (k > d.maxser - 1) {
      too_many_series(err, d, s.id, k);
      return fail(false);
    }
    const int n = std::max(s.n, 0);
    if (!years_fit(err, s.id, k, s.iyr1, n)) return fail(false);
    if (!span_fits(err, d, span, s.id, k, s.iyr1, s.iyr1 + n - 1)) return fail(false);
    store_series(d, k, s.id, s.iyr1, x.data(), n);
    span.fold(s.iyr1, s.iyr1 + n - 1);
    d.ns = k;
    if (s.no_marker) {
      con.blank();
      con.put(" WARNING: " + series_label(s.id, k) + " ends without an end marker;");
      con.put(choice == 1 ? "          it is kept, its values read as hundredths of a millimetre."
                          : "          it is kept as read.");
    }
  }
  span.store(d);
  con.blank();
  con.put(" Input data read successfully");
  return 0;
}

// Records of a data file, one of which can be read again.
class RecordReader {
 public:
  explicit RecordReader(std::istream& in) : in_(in) {}
  bool next(std::string& line) {
    if (again_) {
      again_ = false;
      line = last_;
      return true;
    }
    if (!read_record(in_, last_)) return false;
    line = last_;
    return true;
  }
  void step_back() { again_ = true; }

 private:
  std::istream& in_;
  std::string last_;
  bool again_ = false;
};

// The first free-form item of the next record that has one; null when the record's first
// item is empty. False at the end of the file.
bool first_item(RecordReader& r, fmt::ListItem& item) {
  const FreeItem f = next_free_item([&r](std::string& line) { return r.next(line); }, {});
  if (f.kind == FreeRead::End) return false;
  item = {f.kind != FreeRead::Ok, f.text};
  return true;
}

// Free-form items read statement by statement: each statement starts with a new record and
// takes items from as many records as it needs.
class ItemReader {
 public:
  explicit ItemReader(std::istream& in) : in_(in) {}
  // Reads n items into cells (8 characters each; a null item leaves a blank cell). False when
  // the file ends before the statement is complete.
  bool statement(int n, std::vector<std::string>& cells) {
    cells.assign(static_cast<std::size_t>(n > 0 ? n : 0), std::string(8, ' '));
    items_.clear();
    pos_ = 0;
    int got = 0;
    std::string line;
    bool first_record = true;
    while (got < n || first_record) {
      if (pos_ == items_.size()) {
        if (!first_record && slash_) return true;
        if (!read_record(in_, line)) return false;
        first_record = false;
        fmt::ListLine l = fmt::list_items(line, static_cast<std::size_t>(n > got ? n - got : 0));
        items_ = std::move(l.items);
        slash_ = l.slash;
        pos_ = 0;
        continue;
      }
      const fmt::ListItem& it = items_[pos_++];
      if (!it.null) cells[static_cast<std::size_t>(got)] = cell_text(it.text);
      ++got;
    }
    return true;
  }

 private:
  // An 8-character text cell; a cell made only of asterisks reads as "*".
  static std::string cell_text(const std::string& t) {
    if (!t.empty() && t.find_first_not_of('*') == std::string::npos) return fmt::A("*", 8);
    return fmt::A(t, 8);
  }
  std::istream& in_;
  std::vector<fmt::ListItem> items_;
  std::size_t pos_ = 0;
  bool slash_ = false;
};

bool is_blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

int rd1col(Console& con, SeriesData& d, std::istream& unit, ReaderErrors* errors) {
  SpanTrack span;
  ErrorLines err(con, errors);
  RecordReader rec(unit);
  int ns = 1;
  std::string id(8, ' ');
  auto fail = [&](const std::string& msg) {
    err.put(" " + msg);
    err.put("        Series: " + fmt::A(id, 8) + " Number: " + fmt::I(ns, 5));
    con.put(" Hit return to continue ");
    con.wait_return();
    d.ns = ns - 1;
    span.store(d);
    return 0;
  };
  fmt::ListItem item;
  for (;;) {
    id.assign(8, ' ');
    if (!first_item(rec, item)) break;
    if (!item.null) id = fmt::A(item.text, 8);
    if (ns > d.maxser - 1) {
      too_many_series(err, d, id, ns);
      return fail("Rd1col: Too many series");
    }
    int iyr1 = 0;
    if (!first_item(rec, item) || item.null || !fmt::parse_int(item.text, iyr1))
      return fail("Rd1col: Error reading series IYR value");
    REAL* col = d.rwmat.col(ns);
    int n = 0;
    while (first_item(rec, item)) {
      REAL v = 0;
      if (item.null || !fmt::parse_real(item.text, v)) {
        // A number too large for a value ends the reading; any other item ends the series.
        if (!item.null && fmt::beyond_float(item.text))
          return fail("Rd1col: Value beyond the single-precision range: " + item.text);
        rec.step_back();
        break;
      }
      if (n >= d.maxyrs) {
        too_long(err, d, id, ns);
        return fail("Rd1col: Series too long");
      }
      col[n++] = v;
    }
    if (!years_fit(err, id, ns, iyr1, n)) return fail("Rd1col: Series years out of range");
    if (!span_fits(err, d, span, id, ns, iyr1, iyr1 + n - 1))
      return fail("Rd1col: Data set spans too many years");
    d.serid[static_cast<std::size_t>(ns - 1)] = id;
    d.iyrs(ns, 1) = iyr1;
    d.iyrs(ns, 2) = iyr1 + n - 1;
    d.iyrs(ns, 3) = n;
    span.fold(iyr1, iyr1 + n - 1);
    ++ns;
  }
  d.ns = ns - 1;
  span.store(d);
  return 1;
}

int rdmcol(Console& con, SeriesData& d, std::istream& unit, ReaderErrors* errors) {
  con.blank();
  con.put(" Enter the total number of columns in your file");
  con.stay(" [Program assumes Col_1 contains the X values] : ");
  int ncol = 0;
  read_int_answer(con, kField4, ncol);
  con.blank();
  con.put(" Enter the sentinal value or character used to ");
  con.stay(" pad the records [can not be spaces, if ******* enter *] : ");
  const std::string sentinel = fmt::A(con.answer(), 8);

  SpanTrack span;
  ErrorLines err(con, errors);
  d.ns = 0;
  auto fail = [&](const std::string& msg) {
    if (!msg.empty()) {
      err.blank();
      err.put(" " + msg);
    }
    span.store(d);
    return 0;
  };
  if (ncol - 1 > d.maxser - 1)
    return fail("ERROR: the file has " + std::to_string(ncol) + " columns; this program holds at most " +
                std::to_string(d.maxser - 1) + " series.");
  ItemReader items(unit);
  std::vector<std::string> cells;
  if (!items.statement(ncol, cells) && ncol >= 2) return fail("Error reading the column ids");
  for (int s = 1; s < ncol; ++s) d.serid[static_cast<std::size_t>(s - 1)] = cells[static_cast<std::size_t>(s)];

  // The body of the file, cell by cell (8 characters each), before any value is converted.
  const std::size_t w = static_cast<std::size_t>(ncol > 0 ? ncol : 0);
  std::string table;
  int rows = 0;
  while (items.statement(ncol, cells)) {
    if (ncol < 2) continue;
    if (rows >= d.maxyrs)
      return fail("ERROR: the file has more than " + std::to_string(d.maxyrs) +
                  " rows, the most years this program holds.");
    for (const std::string& c : cells) table += c;
    ++rows;
  }
  auto cell = [&](int row, int c) {
    return std::string_view(table).substr((static_cast<std::size_t>(row) * w + static_cast<std::size_t>(c)) * 8, 8);
  };

  for (int s = 1; s < ncol; ++s) {
    // A pad (or an empty cell) before the first or after the last value only frames the
    // series; one between two values is a gap, stored as a negative value in its own year.
    auto is_pad = [&](int row) { return cell(row, s) == sentinel || is_blank(cell(row, s)); };
    int first = 0, last = rows - 1;
    while (first < rows && is_pad(first)) ++first;
    while (last >= first && is_pad(last)) --last;
    REAL* col = d.rwmat.col(s);
    int n = 0, iyr1 = 0;
    for (int row = first; row <= last; ++row) {
      REAL v = kEmpty;
      if (!is_pad(row) && !fmt::parse_real(fmt::rtrim(cell(row, s)), v)) {
        d.ns = s - 1;
        const std::string text = fmt::rtrim(cell(row, s));
        if (fmt::beyond_float(text))
          return fail("ERROR: " + series_label(d.serid[static_cast<std::size_t>(s - 1)], s) +
                      " has a value beyond the single-precision range: " + text);
        return fail("Error reading y values check sentinel if ******* enter *");
      }
      if (n == 0 && !fmt::parse_int(fmt::rtrim(cell(row, 0)), iyr1)) {
        d.ns = s - 1;
        return fail("Error reading time steps");
      }
      col[n++] = v;
    }
    const std::string& id = d.serid[static_cast<std::size_t>(s - 1)];
    if (n == 0) {
      d.ns = s - 1;
      return fail("ERROR: " + series_label(id, s) + " holds no values: its first year is unknown.");
    }
    if (!years_fit(err, id, s, iyr1, n) || !span_fits(err, d, span, id, s, iyr1, iyr1 + n - 1)) {
      d.ns = s - 1;
      return fail("");
    }
    d.iyrs(s, 1) = iyr1;
    d.iyrs(s, 2) = iyr1 + n - 1;
    d.iyrs(s, 3) = n;
    span.fold(iyr1, iyr1 + n - 1);
  }
  d.ns = ncol > 1 ? ncol - 1 : 0;
  span.store(d);
  return 1;
}

int loaddat(Console& con, const Build& build, SeriesData& d, std::istream& unit, const std::string&,
            ReaderErrors* errors) {
  // The series kept get the empty marker after their last values, whether the file was read
  // in full or a reader stopped at a series it refused (the batch goes on with them).
  auto loaded = [&d](int ierr) {
    d.pad_series();
    return ierr;
  };
  for (;;) {
    show_menu(con, build.batch);
    const MenuAnswer answer = menu_choice(con, build.batch);
    if (answer.kind == MenuAnswer::quit) {
      con.blank();
      con.put(" Program Terminating");
      Console::stop(0);
    }
    if (answer.kind == MenuAnswer::leave) return 0;
    const int choice = answer.choice;
    if (choice >= 3) skip_header_lines(con, unit);
    switch (choice) {
      case 0:
        dathlp(con, unit);
        continue;
      case 1:
      case 2:
        return loaded(read_decadal(con, d, unit, choice, errors));
      case 3:
      case 4: {
        const int ok = choice == 3 ? rd1col(con, d, unit, errors) : rdmcol(con, d, unit, errors);
        con.blank();
        if (ok == 1) {
          con.put(" Input data read successfully");
          return loaded(0);
        }
        con.put(" Input data not read in successfully");
        con.put(kContinue);
        con.wait_return();
        return loaded(1);
      }
      default:
        con.put(" Value " + std::to_string(choice) + " is outside the menu's range [0-4]");
        con.put(kContinue);
        con.wait_return();
    }
  }
}

}  // namespace mvk
