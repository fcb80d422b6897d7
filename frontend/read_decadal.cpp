// Choices 1 and 2 of the input-format menu: the decadal ring-width and index layouts.
#include <algorithm>

#include "capacity.hpp"
#include "fmtio.hpp"
#include "loaddat.hpp"
#include "trrw.hpp"

namespace mvk {

namespace {

// Stores series k (values x[0..n-1]) in column k of rwmat and its years in iyrs.
void store_series(SeriesData& d, int k, const std::string& id, int iyr1, const REAL* x, int n) {
  // Copies the n values and records the years as first, last = first + n - 1, and count. For
  // example, iyr1 1900 with n 50 gives 1900, 1949 and 50. With n 0, no value is copied and the
  // last year falls one before the first.
  std::copy(x, x + n, d.rwmat.col(k));
  d.serid[static_cast<std::size_t>(k - 1)] = fmt::A(id, 8);
  d.iyrs(k, 1) = iyr1;
  d.iyrs(k, 2) = iyr1 + n - 1;
  d.iyrs(k, 3) = n;
}

}  // namespace

// Returns 0 when the file is read to its end and 1 when reading stops early. In both cases the
// series already stored stay counted in d.ns, and the span of their years is stored.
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
  // The call counter is handed to trrw and taken back after each call; a value of -999 from trrw
  // means the input has ended.
  int ncall = 0;
  // Stores the span before returning, so the data set's year range covers the series kept before
  // the one that stopped the reading.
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
    // The title lines are fixed before the end test, so they are padded to 100 characters even
    // when this call found the end of the file. A line with six leading blanks gets the
    // missing-line text at both columns 0 and 58.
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
    // k is the number the new series would take, one past those stored.
    const int k = d.ns + 1;
    if (s.too_long) {
      too_long(err, d, s.id, k);
      return fail(false);
    }
    // In the ring-width layout a series with no values means the file was misread. In the index
    // layout such a series passes on, with its count clamped to 0.
    if (choice == 1 && s.n <= 0) return fail(true);
    if (k > d.maxser - 1) {
      too_many_series(err, d, s.id, k);
      return fail(false);
    }
    const int n = std::max(s.n, 0);
    // Every check comes before store_series, so a rejected series changes neither rwmat, the span
    // nor d.ns.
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

}  // namespace mvk
