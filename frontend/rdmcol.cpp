// Choice 4 of the input-format menu: the multiple-column layout.
#include <string>
#include <string_view>
#include <vector>

#include "answers.hpp"
#include "capacity.hpp"
#include "fmtio.hpp"
#include "loaddat.hpp"
#include "records.hpp"

namespace mvk {

namespace {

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

}  // namespace mvk
