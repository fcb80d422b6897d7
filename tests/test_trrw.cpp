// The decadal series file format: written lines checked column by column against lines
// worked out by hand, reads of hand-made lines, and write-then-read round trips.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <vector>

#include "console_capture.hpp"
#include "e2e_harness.hpp"
#include "fmtio.hpp"
#include "trrw.hpp"

using mvk::REAL;
using mvk::SeriesIO;
using mvk::SeriesMode;

namespace {

std::string write(SeriesMode mode, const std::string& id, int iyr1, std::vector<REAL> x,
                  std::vector<int> depth = {}, const std::string& tag = "stdraw",
                  std::string* screen = nullptr, SeriesIO* done = nullptr) {
  CapturedConsole io;
  std::ostringstream out;
  SeriesIO s;
  s.id = id;
  s.iyr1 = iyr1;
  s.n = static_cast<int>(x.size());
  s.x = x.data();
  if (depth.empty()) depth.assign(x.size() + 1, 1);
  s.nsamp = depth.data();
  s.nmax = s.n;
  s.out = &out;
  s.tag = tag;
  mvk::trrw(io.con, mode, s);
  if (screen) *screen = io.text();
  if (done) *done = s;
  return out.str();
}

// Reads series after series from text until the end of the file.
struct Read {
  std::string id;
  int iyr1;
  std::vector<REAL> x;
  std::vector<int> depth;
  bool no_marker;
};
std::vector<Read> read_all(SeriesMode mode, const std::string& text, std::string* screen = nullptr,
                           std::array<std::string, 3>* head = nullptr, int nmax = 9000) {
  CapturedConsole io;
  std::istringstream in(text);
  std::vector<REAL> x(static_cast<std::size_t>(nmax));
  std::vector<int> d(static_cast<std::size_t>(nmax));
  std::array<std::string, 3> h;
  std::vector<Read> out;
  int ncall = 0;
  for (int guard = 0; guard < 1000; ++guard) {
    SeriesIO s;
    s.x = x.data();
    s.nsamp = d.data();
    s.nmax = nmax;
    s.in = &in;
    s.ncall = ncall;
    s.head = head ? head : &h;
    mvk::trrw(io.con, mode, s);
    ncall = s.ncall;
    if (ncall == -999) break;
    EXPECT_FALSE(s.too_long);
    out.push_back({s.id, s.iyr1, std::vector<REAL>(x.begin(), x.begin() + std::max(s.n, 0)),
                   std::vector<int>(d.begin(), d.begin() + std::max(s.n, 0)), s.no_marker});
  }
  if (screen) *screen = io.text();
  return out;
}

// One file read call by call, with its own console and buffers.
struct Reader : CapturedConsole {
  std::ostringstream log;
  std::istringstream in;
  std::vector<REAL> x;
  std::vector<int> depth;
  std::array<std::string, 3> head;
  SeriesIO s;
  explicit Reader(const std::string& text, int nmax = 10) : in(text), x(nmax), depth(nmax) {
    s.x = x.data();
    s.nsamp = depth.data();
    s.nmax = nmax;
    s.in = &in;
    s.head = &head;
  }
  SeriesIO& read(SeriesMode mode = SeriesMode::mr) {
    mvk::trrw(con, mode, s);
    return s;
  }
};

// A free-format header: count in columns 3-10, first year in 13-20, format in 23-30.
std::string header(int count, int year, const std::string& format) {
  return "n " + mvk::fmt::I(count, 8) + "  " + mvk::fmt::I(year, 8) + "  " + format + "\n";
}

TEST(TrrwWrite, RingWidthDecadesMarkerAndTag) {
  const std::vector<REAL> x = {0.5f, 1.25f, 0.999f, 2.0f, 0.001f, 0.1f, 0.2f, 0.3f, 0.4f,
                               0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 1.1f, 1.2f};
  EXPECT_TRUE(e2e::same_lines(
      "ABC01   1005   500  1250  1000  2000     1\n"
      "ABC01   1010   100   200   300   400   500   600   700   800   900  1000  stdraw\n"
      "ABC01   1020  1100  1200 -9999\n",
      write(SeriesMode::mw, "ABC01", 1005, x)));
  // The last value in slot 10: one more line holding only the marker, without a tag.
  EXPECT_TRUE(e2e::same_lines(
      "X       1990     1     2     3     4     5     6     7     8     9    10  stdraw\n"
      "X       2000 -9999\n",
      write(SeriesMode::mw, "X", 1990,
            {0.001f, 0.002f, 0.003f, 0.004f, 0.005f, 0.006f, 0.007f, 0.008f, 0.009f, 0.010f})));
  // Nothing is written for an empty series.
  EXPECT_EQ(write(SeriesMode::mw, "X", 1990, {}), "");
}

TEST(TrrwWrite, RingWidthYearLayouts) {
  // -1005..-1001 in R5 (7 id characters), -1000 in R6 (6 id characters), -990 in R4.
  std::vector<REAL> x(17, 1.0f);
  EXPECT_TRUE(e2e::same_lines(
      "SS004B7-1005  1000  1000  1000  1000  1000\n"
      "SS004B -1000  1000  1000  1000  1000  1000  1000  1000  1000  1000  1000  stdraw\n"
      "SS004B7 -990  1000  1000 -9999\n",
      write(SeriesMode::mw, "SS004B7", -1005, x)));
  // Years of -10000 and below use R6.
  EXPECT_TRUE(e2e::same_lines("SS004B-12345  1000  1000  1000  1000 -9999\n",
                              write(SeriesMode::mw, "SS004B7", -12345, std::vector<REAL>(4, 1.0f))));
}

TEST(TrrwWrite, IndexFillersDepthsAndEndLine) {
  const std::vector<REAL> x = {1.0f, 0.95f, 1.2f, 0.8f, 1.05f, 1.1f, 0.9f};
  const std::vector<int> d = {3, 4, 5, 6, 7, 8, 9};
  const std::string fill = "9990  0";
  EXPECT_TRUE(e2e::same_lines(
      "SITE011005" + fill + fill + fill + fill + fill + "1000  3 950  41200  5 800  61050  7  stdcrn\n" +
          "SITE0110101100  8 900  9" + fill + fill + fill + fill + fill + fill + fill + fill + "  stdcrn\n",
      write(SeriesMode::iw, "SITE01", 1005, x, d, "stdcrn")));
  // Ending in slot 10: "iw" writes a line of fillers as the end marker, "cr" does not, and
  // "cr" heads the series with its range.
  std::vector<REAL> ten(10, 1.0f);
  std::string full = "SITE011990";
  for (int k = 0; k < 10; ++k) full += "1000  1";
  std::string fillers = "SITE012000";
  for (int k = 0; k < 10; ++k) fillers += fill;
  EXPECT_TRUE(e2e::same_lines(full + "  stdcrn\n" + fillers + "  stdcrn\n",
                              write(SeriesMode::iw, "SITE01", 1990, ten, std::vector<int>(10, 1), "stdcrn")));
  EXPECT_TRUE(e2e::same_lines("SITE0119901999\n" + full + "  stdcrn\n",
                              write(SeriesMode::cr, "SITE01", 1990, ten, std::vector<int>(10, 1), "stdcrn")));
  EXPECT_TRUE(e2e::same_lines(
      "SITE01-1000 -991\n",
      e2e::split_lines(write(SeriesMode::cr, "SITE01", -1000, ten, std::vector<int>(10, 1)))[0] + "\n"));
}

TEST(TrrwWrite, IndexDepthOneWhenFirstDepthIsZero) {
  const std::string out = write(SeriesMode::iw, "S", 2000, {1.0f, 2.0f}, {0, 7});
  EXPECT_EQ(out.substr(10, 14), "1000  12000  1");
}

TEST(TrrwWrite, IndexValuesAndDepthsOutOfTheirFieldsAreClamped) {
  std::string screen;
  SeriesIO done;
  const std::string out = write(SeriesMode::iw, "S", 2000, {9.995f, 12.5f, -1.5f, 1.0f, 9.989f},
                                {5, 1500, 3, -200, 4}, "stdcrn", &screen, &done);
  EXPECT_EQ(out.substr(10, 35), "9989  59989999-999  31000-999989  4");
  // The count is the caller's to report, with the file it writes.
  EXPECT_EQ(done.clamped, 5);
  EXPECT_EQ(done.starred, 0);
  EXPECT_EQ(screen, "");
  // Everything reads back as data: five values, no early end.
  auto r = read_all(SeriesMode::ir, out);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].x.size(), 5u);
  EXPECT_EQ(r[0].depth, (std::vector<int>{5, 999, 3, -99, 4}));
}

// Ring widths whose thousandths need more than the 6 columns of their field are written as
// asterisks and counted; the widest values that fit are written as they are.
TEST(TrrwWrite, RingWidthsTooWideForTheirFieldsAreCountedAsAsterisks) {
  struct Case {
    REAL value;
    const char* field;
    int starred;
  };
  const Case cases[] = {
      {999.999f, "999999", 0},   {1000.0f, "******", 1},  {1123.0f, "******", 1},
      {-99.999f, "-99999", 0},   {-100.0f, "******", 1},  {1.0e30f, "******", 1},
      {0.5f, "   500", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    SeriesIO done;
    std::string screen;
    const std::string out = write(SeriesMode::mw, "S", 2000, {c.value}, {}, "stdraw", &screen, &done);
    EXPECT_EQ(out.substr(12, 6), c.field);
    EXPECT_EQ(done.starred, c.starred);
    EXPECT_EQ(done.clamped, 0);
    EXPECT_EQ(screen, "");
  }
  // Counted over the whole series, across lines.
  SeriesIO done;
  std::vector<REAL> x(25, 1.0f);
  x[0] = x[12] = x[24] = 2000.0f;
  const std::string out = write(SeriesMode::mw, "S", 2000, x, {}, "stdraw", nullptr, &done);
  EXPECT_EQ(done.starred, 3);
  std::size_t fields = 0;
  for (auto p = out.find("******"); p != std::string::npos; p = out.find("******", p + 6)) ++fields;
  EXPECT_EQ(fields, 3u);
}

TEST(TrrwRead, RingWidthUnitsFollowEachSeriesMarker) {
  // One file, both line ends, both markers, a blank-year line and title lines.
  const std::string text =
      "ABC01   1850   123   145   999\r\n"
      "        \r\n"
      "ABC02   1850   123   145 -9999\n"
      "SITE TITLE LINE\n"
      "ABC03   1848   200   300\r\n"
      "ABC03   1850   400   999\n";
  std::string screen;
  std::array<std::string, 3> head;
  auto r = read_all(SeriesMode::mr, text, &screen, &head);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].id, "ABC01   ");
  EXPECT_EQ(r[0].iyr1, 1850);
  EXPECT_EQ(r[0].x, (std::vector<REAL>{123 * 0.01f, 145 * 0.01f}));
  EXPECT_EQ(r[1].x, (std::vector<REAL>{123 * 0.01f * 0.1f, 145 * 0.01f * 0.1f}));
  EXPECT_NEAR(r[1].x[0], 0.123, 1e-7);
  EXPECT_EQ(r[2].iyr1, 1848);
  EXPECT_EQ(r[2].x, (std::vector<REAL>{2.0f, 3.0f, 4.0f}));
  // Only the title line counts as a non-data line.
  EXPECT_TRUE(e2e::has_lines("\n title of data:\n " + mvk::fmt::A("SITE TITLE LINE", 100) + "\n", screen));
  EXPECT_EQ(head[0], mvk::fmt::A("SITE TITLE LINE", 100));
}

TEST(TrrwRead, TitlesEchoedToTheLog) {
  const std::string hash = std::string(79 - 11, ' ') + "#";
  Reader r("FIRST TITLE\nSECOND TITLE\nA       1850   100   999\nFREEID01 xx" + hash + "\n" +
           header(1, 1901, "(f6.2)") + "  1.50\n");
  r.s.log = &r.log;
  r.read();
  EXPECT_EQ(r.read().n, 1);
  EXPECT_EQ(r.log.str(), "\n         title of data:\n " + mvk::fmt::A("FIRST TITLE", 100) + "\n " +
                           mvk::fmt::A("SECOND TITLE", 100) + "\n\n         title of data:  " +
                           mvk::fmt::A("FREEID01 xx" + hash, 100) + "\n\n");
}

TEST(TrrwRead, NegativeYearsAndIdWidths) {
  const std::string text =
      "SS004B -2649   680   630   470   620   510   320   410   200   300\n"
      "SS004B -2640   230   210 -9999\n"
      "SEVENID-1003   100   200   300\n"
      "SEVENID-1000   400 -9999\n"
      "SIXIDX-10003   100   200   300\n"
      "SIXIDX-10000 -9999\n";
  auto r = read_all(SeriesMode::mr, text);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].id, "SS004B  ");
  EXPECT_EQ(r[0].iyr1, -2649);
  EXPECT_EQ(r[0].x.size(), 11u);
  EXPECT_EQ(r[1].id, "SEVENID ");
  EXPECT_EQ(r[1].iyr1, -1003);
  EXPECT_EQ(r[1].x.size(), 4u);
  EXPECT_EQ(r[2].id, "SIXIDX  ");
  EXPECT_EQ(r[2].iyr1, -10003);
  EXPECT_EQ(r[2].x.size(), 3u);
}

TEST(TrrwRead, IndexDepthsFillersAndEmptySeries) {
  const std::string text =
      "SITE011005" + std::string("9990  09990  09990  09990  09990  0") +
      "1000  3 950  41200  5 800  61050  7  stdcrn\n"
      "SITE0110101100  8 900  99990  09990  09990  09990  09990  09990  09990  09990  0\n"
      // Labelled with its decade year and starting with fillers: an empty series, and the
      // rest of its line is not read.
      "SITE021000" + std::string("9990  09990  0") + "1000  11000  11000  11000  11000  11000  11000  11000  1\n";
  auto r = read_all(SeriesMode::ir, text);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].id, "SITE01  ");
  EXPECT_EQ(r[0].iyr1, 1005);
  std::vector<REAL> expect;
  for (int v : {1000, 950, 1200, 800, 1050, 1100, 900}) expect.push_back(static_cast<REAL>(v) * 0.001f);
  EXPECT_EQ(r[0].x, expect);
  EXPECT_EQ(r[0].depth, (std::vector<int>{3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(r[1].iyr1, 1000);
  EXPECT_TRUE(r[1].x.empty());
}

TEST(TrrwRead, SeriesWithoutEndMarkerIsKept) {
  // The last line of the file lacks its end marker (and its line end).
  const std::string text = "A       1850   100   200   999\nB       1848   100   200\nB       1850   300"
                           "   400   500   600   700   800   900  1000  1100  1200";
  auto r = read_all(SeriesMode::mr, text);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_FALSE(r[0].no_marker);
  EXPECT_TRUE(r[1].no_marker);
  ASSERT_EQ(r[1].x.size(), 12u);
  EXPECT_EQ(r[1].x[11], 12.0f);
}

TEST(TrrwRead, CapacityStopsTheRead) {
  Reader r("A       1850   100   200   300   400   999\n", 3);
  EXPECT_TRUE(r.read().too_long);
  EXPECT_EQ(r.s.n, 3);
}

TEST(TrrwRead, TooManyNonDataLinesEndTheCall) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += "junk line " + std::to_string(i) + "\n";
  text += "A       1850   100   999\n";
  Reader r(text);
  EXPECT_EQ(r.read().n, 0);
  EXPECT_EQ(r.s.ncall, 1);
  EXPECT_EQ(r.head[2], mvk::fmt::A("junk line 2", 100));
  EXPECT_EQ(r.read().n, 1);  // the next call goes on after the 26 lines
  EXPECT_EQ(r.s.ncall, 2);
}

TEST(TrrwRead, FreeFormatSeriesFollowsItsFormat) {
  const std::string hash = std::string(79 - 11, ' ') + "#";
  const std::string text =
      "A       1850   100   999\n"
      "FREEID01 xx" + hash + "\n" + header(7, 1901, "(4f6.2)") +
      "  1.00  2.25  3.50  4.75\n"
      "  5.00   600   0.7\n"
      "B       1850   100 -9999\n"
      "SECOND   xx" + hash + "\n" + header(3, -5, "(2f5.1)") +
      " 12.0 99.0\n"
      "  2.5\n"
      "  3.5\n";
  std::string screen;
  auto r = read_all(SeriesMode::mr, text, &screen);
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[1].id, "FREEID01");
  EXPECT_EQ(r[1].iyr1, 1901);
  // Read as the format says (600 has no point: two implied decimals), not scaled.
  EXPECT_EQ(r[1].x, (std::vector<REAL>{1.0f, 2.25f, 3.5f, 4.75f, 5.0f, 6.0f, 0.7f}));
  EXPECT_EQ(r[2].x, (std::vector<REAL>{0.1f}));
  EXPECT_EQ(r[3].id, "SECOND  ");
  EXPECT_EQ(r[3].iyr1, -5);
  EXPECT_EQ(r[3].x, (std::vector<REAL>{12.0f, 99.0f, 2.5f}));
}

TEST(TrrwRead, FreeFormatHashLineMayBeTheHeader) {
  // The "#" line is read again by the free-format reader, so a header that carries the "#"
  // in column 80 is taken at once; the id is that line's first 8 characters.
  const std::string line = mvk::fmt::A("ID" + mvk::fmt::I(3, 8) + "  " + mvk::fmt::I(1850, 8) + "  (3f6.2)", 79) + "#";
  const std::string text = line + "\n  1.00  2.00  3.00\nB       1850   100 -9999\n";
  auto r = read_all(SeriesMode::mr, text);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].id, "ID      ");
  EXPECT_EQ(r[0].iyr1, 1850);
  EXPECT_EQ(r[0].x, (std::vector<REAL>{1.0f, 2.0f, 3.0f}));
  EXPECT_EQ(r[1].x, (std::vector<REAL>{0.1f}));
}

TEST(TrrwRead, FreeFormatFailures) {
  const std::string hash = std::string(79, ' ') + "#";
  struct Case {
    std::string body;
    std::string message;
    int n;
    int ncall;
  };
  const std::vector<Case> cases = {
      {header(5, 1901, "(4f6.2)") + "  1.00  2.25\n", "unexpected end reading data", 0, 1},
      {header(2, 1901, "(2f6.2)") + "  1.00  x.25\n", "error reading data", 0, 1},
      {header(2, 1901, "(2q6.2)") + "  1.00  2.25\n", "error reading data", 0, 1},
      // A value beyond the single-precision range is not data.
      {header(2, 1901, "(2f8.1)") + "     1.0  1.0D40\n", "error reading data", 0, 1},
      {"no header here\n", "", -999, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    Reader r(hash + "\n" + c.body);
    EXPECT_EQ(r.read().n, c.n);
    EXPECT_EQ(r.s.ncall, c.ncall);
    if (!c.message.empty()) {
      EXPECT_TRUE(r.s.bad_values);
      EXPECT_EQ(r.text(), " >> sbr datar:  " + c.message + "\n");
    }
  }
}

// Write then read gives the same series: every first-year remainder around zero, lengths
// that end anywhere in a line, both layouts.
TEST(TrrwRoundTrip, WriteThenReadGivesTheSameValues) {
  const int years[] = {-12345, -2649, -1005, -1001, -1000, -999, -11, -10, -9, -1, 0, 1, 9, 10, 1005, 1850, 1999};
  const int lengths[] = {1, 2, 9, 10, 11, 20, 37};
  for (int y : years)
    for (int len : lengths) {
      SCOPED_TRACE("first year " + std::to_string(y) + ", length " + std::to_string(len));
      std::vector<REAL> x;
      std::vector<int> d;
      for (int k = 0; k < len; ++k) {
        int t = (k * 7919 + (y + 20000) * 31) % 9989;
        if (t == 999) t = 998;  // 999 thousandths are written as 1000 (999 is a marker)
        x.push_back(0.001f * static_cast<REAL>(t));
        d.push_back(1 + (k * 13) % 998);
      }
      auto thou = [](const std::vector<REAL>& v) {
        std::vector<long> t;
        for (REAL e : v) t.push_back(std::lround(e * 1000.0f));
        return t;
      };
      auto rw = read_all(SeriesMode::mr, write(SeriesMode::mw, "SER0001", y, x));
      ASSERT_EQ(rw.size(), 1u);
      EXPECT_EQ(rw[0].iyr1, y);
      EXPECT_FALSE(rw[0].no_marker);
      EXPECT_EQ(rw[0].id.substr(0, y <= -1000 ? 6 : 7), std::string("SER0001").substr(0, y <= -1000 ? 6 : 7));
      EXPECT_EQ(thou(rw[0].x), thou(x));
      auto ix = read_all(SeriesMode::ir, write(SeriesMode::iw, "SITE01", y, x, d));
      ASSERT_EQ(ix.size(), 1u);
      EXPECT_EQ(ix[0].iyr1, y);
      EXPECT_EQ(thou(ix[0].x), thou(x));
      EXPECT_EQ(ix[0].depth, d);
    }
}

// Files in hundredths (999) written back in thousandths (-9999) keep their values.
TEST(TrrwRoundTrip, HundredthsFileRewrittenInThousandths) {
  const std::string text = "A       1850   123   145   999\nB       1999   999     1   999\n";
  auto first = read_all(SeriesMode::mr, text);
  ASSERT_EQ(first.size(), 2u);
  // B's first value is the marker: an empty series.
  EXPECT_TRUE(first[1].x.empty());
  const std::string again = write(SeriesMode::mw, first[0].id, first[0].iyr1, first[0].x);
  EXPECT_EQ(again, "A       1850  1230  1450 -9999\n");
  auto second = read_all(SeriesMode::mr, again);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_NEAR(second[0].x[0], 1.23, 1e-6);
  EXPECT_NEAR(second[0].x[1], 1.45, 1e-6);
}

TEST(TrrwSlots, FirstLineSlots) {
  EXPECT_EQ(mvk::rw_first_slots(1005), 5);
  EXPECT_EQ(mvk::rw_first_slots(1000), 10);
  EXPECT_EQ(mvk::rw_first_slots(-2649), 9);
  EXPECT_EQ(mvk::rw_first_slots(-2640), 10);
  EXPECT_EQ(mvk::index_first_slot(1005), 6);
  EXPECT_EQ(mvk::index_first_slot(-2649), 2);
  EXPECT_EQ(mvk::index_first_slot(-1), 10);
  EXPECT_EQ(mvk::index_first_slot(0), 1);
}

}  // namespace
