// Choice 3 of the input-format menu: the single-column layout.
#include <string>

#include "answers.hpp"
#include "capacity.hpp"
#include "fmtio.hpp"
#include "loaddat.hpp"
#include "records.hpp"

namespace mvk {

namespace {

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

}  // namespace mvk
