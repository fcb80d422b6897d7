#include "trrw.hpp"

#include <cmath>
#include <string_view>

#include "console.hpp"
#include "editfmt.hpp"
#include "fmtio.hpp"
#include "records.hpp"

namespace mvk {

namespace {

constexpr int kNonDataLimit = 25;  // non-data lines one read call passes over

const std::string kBlank100(100, ' ');

int rem10(int y) { return y % 10; }  // truncated toward zero, as the decade rules want

// One parsed decadal data line.
struct DataLine {
  std::string id;
  int year = 0;
  int value[10] = {};
  int depth[10] = {};
  bool blank[10] = {};  // the value's field (and, for indices, its depth's) holds only blanks
};

bool blank_field(std::string_view f) { return f.find_first_not_of(' ') == std::string_view::npos; }

// A decadal data line. The id width and the year field are fixed by where a "-" stands: the
// 4-column year follows an id of 8 (ring widths) or 6 (indices) characters, a 5-column year
// one character less of id, a 6-column year two less.
bool parse_line(const std::string& line, bool ring, DataLine& d) {
  const int id4 = ring ? 8 : 6;
  int idw = id4, yw = 4;
  if (line[static_cast<std::size_t>(id4 - 1)] == '-') idw = id4 - 1, yw = 5;
  else if (line[static_cast<std::size_t>(id4 - 2)] == '-') idw = id4 - 2, yw = 6;
  d.id = fmt::A(line.substr(0, static_cast<std::size_t>(idw)), 8);
  if (!fmt::read_int(fmt::field(line, idw + 1, yw), d.year)) return false;
  for (int k = 0; k < 10; ++k) {
    if (ring) {
      const std::string_view v = fmt::field(line, 13 + 6 * k, 6);
      if (!fmt::read_int(v, d.value[k])) return false;
      d.blank[k] = blank_field(v);
    } else {
      const std::string_view v = fmt::field(line, 11 + 7 * k, 4), n = fmt::field(line, 15 + 7 * k, 3);
      if (!fmt::read_int(v, d.value[k]) || !fmt::read_int(n, d.depth[k])) return false;
      d.blank[k] = blank_field(v) && blank_field(n);
    }
  }
  return true;
}

// Id and year fields of a written line, in the layout that the year needs.
std::string rw_label(const std::string& id, int y) {
  if (y > -1000) return fmt::A(id, 8) + fmt::I(y, 4);
  if (y >= -9999 && y <= -1001) return fmt::A(id, 7) + fmt::I(y, 5);
  return fmt::A(id, 6) + fmt::I(y, 6);
}
std::string ix_label(const std::string& id, int y) {
  if (y > -1000) return fmt::A(id, 6) + fmt::I(y, 4);
  if (y >= -9999 && y <= -1001) return fmt::A(id, 5) + fmt::I(y, 5);
  return fmt::A(id, 4) + fmt::I(y, 6);
}

// Nearest integer of x * 1000, ties away from zero; a value beyond any field comes back
// out of range so that it is written as asterisks.
long long thousandths(REAL x) {
  const REAL p = x * 1000.0f;
  if (!std::isfinite(p) || std::fabs(p) > 1.0e12f) return 1000000000000LL;
  return std::llround(static_cast<double>(p));
}

// A non-data line met while reading: title, header lines, screen and log echo. The lines
// are kept as they stand; the echo shows their control characters as "?".
void note_title(Console& con, SeriesIO& s, const std::string& line, int count) {
  const std::string shown = visible(line);
  if (count == 1) {
    s.ttl = line;
    if (s.head) (*s.head)[0] = line;
    con.blank();
    con.put(" title of data:");
    con.put(" " + shown);
    if (s.log) *s.log << '\n' << std::string(9, ' ') << "title of data:\n " << shown << '\n';
    return;
  }
  if (s.head && count <= 3) (*s.head)[static_cast<std::size_t>(count - 1)] = line;
  con.put(" " + shown);
  if (s.log) *s.log << ' ' << shown << '\n';
}

// A free-format series: title lines, then a header "n  count  year  (format)", then the
// values as the format lays them out. buf holds the "#" line and receives each title line.
// The "#" line is the first line tried, so it may itself be the header.
void datar(Console& con, std::string& buf, SeriesIO& s) {
  std::string line;
  bool hash_line = true;
  for (;;) {
    if (hash_line) {
      line = buf;
      hash_line = false;
    } else if (!read_record(*s.in, line)) {
      s.n = -999;
      return;
    }
    const std::string l80 = record_field(line, 80);
    if (!(l80[0] == 'n' && l80[1] == ' ' && l80[2] == ' ')) buf.replace(0, 80, l80);
    int count = 0, year = 0;
    const std::string_view f = fmt::field(l80, 23, 8);
    if (!fmt::read_int(fmt::field(l80, 3, 8), count) || !fmt::read_int(fmt::field(l80, 13, 8), year) ||
        f.find('(') == std::string_view::npos || f.find(')') == std::string_view::npos)
      continue;
    s.iyr1 = year;
    if (count < 0) count = 0;
    if (count > s.nmax) {
      s.too_long = true;
      s.n = 0;
      return;
    }
    switch (read_edit_format(*s.in, f.substr(f.find('(')), s.x, count)) {
      case EditRead::ok:
        s.n = count;
        return;
      case EditRead::end_of_file:
        con.put(" >> sbr datar:  unexpected end reading data");
        break;
      case EditRead::bad_format:
      case EditRead::read_error:
        con.put(" >> sbr datar:  error reading data");
        break;
    }
    // The values that did not read are not data: the series is reported as failed.
    s.bad_values = true;
    s.n = 0;
    return;
  }
}

void read_series(Console& con, SeriesMode mode, SeriesIO& s) {
  const bool ring = mode == SeriesMode::mr;
  const bool keep_depth = !ring && s.id.compare(0, 6, "******") != 0 && s.nsamp;
  s.n = 0;
  s.iyr1 = 0;
  s.ncall = (s.ncall > 0 ? s.ncall : 0) + 1;
  if (s.ncall == 1 && s.head)
    for (auto& h : *s.head) h = kBlank100;
  int nondata = 0;
  bool first = true;
  int last_written = 0;  // values up to the last one whose field was not blank
  std::string raw, line;
  DataLine d;
  // A series that ends without its end marker ends after its last value that is not blank:
  // the blank fields of its last line are no rings.
  auto end_unmarked = [&] {
    s.n = last_written;
    s.no_marker = s.n > 0;
  };
  for (;;) {
    if (!read_record(*s.in, raw)) {
      // The file ends inside a series: it is kept and the caller is told.
      end_unmarked();
      if (s.n > 0) return;
      s.n = -999;
      s.ncall = -999;
      return;
    }
    line = record_field(raw, 100);
    if (s.n == 0 && line[79] == '#') {
      datar(con, line, s);
      s.id = line.substr(0, 8);
      if (s.log) *s.log << '\n' << std::string(9, ' ') << "title of data:  " << visible(line) << "\n\n";
      return;
    }
    if (fmt::field(line, ring ? 9 : 7, 4).find_first_not_of(' ') == std::string_view::npos) continue;
    if (!parse_line(line, ring, d)) {
      ++nondata;
      if (nondata > kNonDataLimit) {
        end_unmarked();
        return;
      }
      note_title(con, s, line, nondata);
      continue;
    }
    int from = 1, to = 10;
    if (first) {
      s.id = d.id;
      s.iyr1 = d.year;
      if (ring) to = rw_first_slots(d.year);
      else from = index_first_slot(d.year);
      first = false;
    }
    for (int j = from; j <= to; ++j) {
      const int v = d.value[j - 1];
      if (ring && v == -9999) {
        for (int k = 0; k < s.n; ++k) s.x[k] = s.x[k] * 0.1f;
        return;
      }
      if ((ring && v == 999) || (!ring && v >= 9990)) return;
      if (s.n >= s.nmax) {
        s.too_long = true;
        return;
      }
      s.x[s.n] = static_cast<REAL>(v) * (ring ? 0.01f : 0.001f);
      if (keep_depth) s.nsamp[s.n] = d.depth[j - 1];
      ++s.n;
      if (!d.blank[j - 1]) last_written = s.n;
    }
  }
}

void write_rw(SeriesIO& s) {
  if (s.n < 1) return;
  std::ostream& out = *s.out;
  int year = s.iyr1;
  int slots = rw_first_slots(s.iyr1);
  int k = 0;
  for (;;) {
    std::string rec = rw_label(s.id, year);
    bool finished = false;
    int used = 0;
    for (int j = 1; j <= slots; ++j) {
      ++k;
      ++used;
      if (k > s.n) {
        rec += fmt::I(-9999, 6);
        finished = true;
        break;
      }
      long long v = thousandths(s.x[k - 1]);
      if (v == 999) v = 1000;
      const std::string f = fmt::I(v, 6);
      if (f[0] == '*') ++s.starred;
      rec += f;
    }
    if (used == 10) rec += "  " + fmt::A(s.tag, 6);
    out << rec << '\n';
    if (finished) return;
    year += slots;
    slots = 10;
  }
}

void write_index(SeriesMode mode, SeriesIO& s) {
  if (s.n < 1) return;
  std::ostream& out = *s.out;
  const bool cr = mode == SeriesMode::cr;
  if (cr) {
    const int last = s.iyr1 + s.n - 1;
    const int w = (s.iyr1 < -999 || last < -999) ? 5 : 4;
    out << fmt::A(s.id, 6) << fmt::I(s.iyr1, w) << fmt::I(last, w) << '\n';
  }
  const bool depth_one = !s.nsamp || s.nsamp[0] <= 0;
  int year = s.iyr1;
  int first = index_first_slot(s.iyr1);
  int k = 0;
  for (;;) {
    if (cr && k == s.n) break;
    long long val[10];
    long long dep[10];
    for (int j = 0; j < 10; ++j) val[j] = 9990, dep[j] = 0;
    bool finished = false;
    for (int j = first; j <= 10; ++j) {
      ++k;
      if (k > s.n) {
        finished = true;
        break;
      }
      // Values that would read back as the end marker or not fit their field, and depths
      // too wide for theirs, are brought to the nearest value that reads back as data.
      long long v = thousandths(s.x[k - 1]);
      long long dp = depth_one ? 1 : s.nsamp[k - 1];
      if (v > 9989) v = 9989, ++s.clamped;
      if (v < -999) v = -999, ++s.clamped;
      if (dp > 999) dp = 999, ++s.clamped;
      if (dp < -99) dp = -99, ++s.clamped;
      val[j - 1] = v;
      dep[j - 1] = dp;
    }
    std::string rec = ix_label(s.id, year);
    for (int j = 0; j < 10; ++j) rec += fmt::I(val[j], 4) + fmt::I(dep[j], 3);
    out << rec << "  " << fmt::A(s.tag, 6) << '\n';
    if (finished) break;
    year = year - first + 11;
    first = 1;
  }
}

}  // namespace

std::string starred_warning(const std::string& file, int count) {
  return " WARNING: file " + visible(file) + ":" + fmt::I(count, 6) +
         " values did not fit their fields and were written as asterisks";
}

int rw_first_slots(int iyr1) {
  const int r = rem10(iyr1);
  if (iyr1 >= 0) return 10 - r;
  return r == 0 ? 10 : -r;
}

int index_first_slot(int iyr1) {
  const int r = rem10(iyr1);
  if (iyr1 >= 0) return r + 1;
  return r == 0 ? 1 : 11 + r;
}

void trrw(Console& con, SeriesMode mode, SeriesIO& s) {
  s.ttl = kBlank100;
  s.too_long = s.no_marker = s.bad_values = false;
  s.clamped = s.starred = 0;
  switch (mode) {
    case SeriesMode::mr:
    case SeriesMode::ir:
      read_series(con, mode, s);
      break;
    case SeriesMode::mw:
      write_rw(s);
      break;
    case SeriesMode::iw:
    case SeriesMode::cr:
      write_index(mode, s);
      break;
  }
}

}  // namespace mvk
