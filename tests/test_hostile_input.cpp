// Real and hostile input, in process: every line-end form in every reader and the preview,
// a series the file ends inside, years out of range in every layout and at every censoring
// question, control characters in echoed header lines, output names from paths, and output
// files written out before each wait for input.
#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include "censor.hpp"
#include "console_capture.hpp"
#include "datamodel.hpp"
#include "dathlp.hpp"
#include "dialogue_helpers.hpp"
#include "e2e_harness.hpp"
#include "ending.hpp"
#include "fmtio.hpp"
#include "loaddat.hpp"
#include "records.hpp"
#include "textfile.hpp"
#include "trrw.hpp"

using mvk::REAL;
using mvk::SeriesData;

namespace {

// The records of a text joined again with the given line ends, used in turn.
std::string with_ends(const std::vector<std::string>& records, const std::vector<std::string>& ends) {
  std::string text;
  for (std::size_t i = 0; i < records.size(); ++i) text += records[i] + ends[i % ends.size()];
  return text;
}

// The records of an LF file.
std::vector<std::string> lf_records(const std::string& text) {
  std::vector<std::string> recs;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    recs.push_back(line);
  }
  return recs;
}

struct Form {
  const char* name;
  std::vector<std::string> ends;
};
const Form kForms[] = {
    {"LF", {"\n"}},     {"CR LF", {"\r\n"}},       {"CR", {"\r"}},
    {"CR CR LF", {"\r\r\n"}}, {"all mixed", {"\n", "\r\r\n", "\r", "\r\n"}},
};

struct Loaded {
  int flag = -1;
  bool stopped = false;
  std::string screen;
};

Loaded load(SeriesData& d, const std::string& text, const std::string& answers) {
  std::istringstream file(text);
  CapturedConsole io(answers);
  d.clear_for_load();
  d.ns = 0;
  Loaded r;
  try {
    r.flag = mvk::loaddat(io.con, mvk::Build{d.maxyrs, d.maxser, "Morvakent_2019 ", false}, d, file, "data");
  } catch (const mvk::ProgramExit&) {
    r.stopped = true;
  }
  r.screen = io.out.str();
  return r;
}

std::vector<REAL> series(const SeriesData& d, int k) {
  const REAL* c = d.rwmat.col(k);
  return std::vector<REAL>(c, c + d.iyrs(k, 3));
}

TEST(LineEnds, ARecordEndsAtLfCrLfOrALoneCr) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> records;
  };
  const Case cases[] = {
      {"each end once", "a\nb\r\nc\rd", {"a", "b", "c", "d"}},
      {"CR CR LF leaves an empty record", "a\r\r\nb\r\r\n", {"a", "", "b", ""}},
      {"empty records of each end", "\n\r\n\r", {"", "", ""}},
      {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
      {"nothing", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::istringstream in(c.text);
    std::vector<std::string> got;
    std::string line;
    while (mvk::read_raw_record(in, line)) got.push_back(line);
    EXPECT_EQ(got, c.records);
    // Back to the first record, the same records again.
    mvk::rewind(in);
    ASSERT_EQ(mvk::read_raw_record(in, line), !c.records.empty());
    if (!c.records.empty()) {
      EXPECT_EQ(line, c.records[0]);
    }
  }
}

// Each fixture layout loads the same series, with the same header lines, whatever its line
// ends: the decadal ring widths (three header lines, a series ending with each end marker,
// one with a negative first year), the decadal indices, the single and the multiple columns.
// The column layouts skip their header lines by count: the empty records of CR CR LF count
// too, as the preview numbers them.
TEST(LineEnds, EveryLayoutLoadsTheSameSeriesInEveryForm) {
  struct Layout {
    const char* file;
    const char* choice;
    int header;        // header lines to skip (column layouts), -1: no such question
    const char* rest;  // the layout's own answers
    int ns, first, last;
  };
  const Layout layouts[] = {
      {"fixtures/rw_mixed.rwl", "1", -1, "", 3, -1003, 1854},
      {"fixtures/index.crn", "2", -1, "", 2, 1000, 1011},
      {"fixtures/single.txt", "3", 2, "", 2, 1850, 1855},
      {"fixtures/multi.txt", "4", 1, "4\n-9.9\n", 3, 1941, 1944},
  };
  // The answers for a file whose records end as ends gives.
  auto answers = [](const Layout& l, const std::vector<std::string>& ends) {
    std::string a = std::string(l.choice) + "\n";
    if (l.header >= 0) {
      int records = 0;
      for (int i = 0; i < l.header; ++i) records += ends[i % ends.size()] == "\r\r\n" ? 2 : 1;
      a += std::to_string(records) + "\n";
    }
    return a + l.rest;
  };
  for (const auto& l : layouts) {
    const std::vector<std::string> recs = lf_records(e2e::read_file(e2e::data_path(l.file)));
    SeriesData lf(3000, 10);
    load(lf, with_ends(recs, {"\n"}), answers(l, {"\n"}));
    ASSERT_EQ(lf.ns, l.ns) << l.file;
    for (const Form& f : kForms) {
      SCOPED_TRACE(std::string(l.file) + ", " + f.name);
      SeriesData d(3000, 10);
      const Loaded r = load(d, with_ends(recs, f.ends), answers(l, f.ends));
      EXPECT_EQ(r.flag, 0);
      ASSERT_EQ(d.ns, l.ns);
      EXPECT_EQ(d.iyrs(d.ns + 1, 1), l.first);
      EXPECT_EQ(d.iyrs(d.ns + 1, 2), l.last);
      for (int k = 1; k <= d.ns; ++k) {
        EXPECT_EQ(d.serid[k - 1], lf.serid[k - 1]);
        EXPECT_EQ(d.iyrs(k, 1), lf.iyrs(k, 1));
        EXPECT_EQ(series(d, k), series(lf, k));
      }
      EXPECT_EQ(d.title, lf.title);
      EXPECT_EQ(r.screen.find("without an end marker"), std::string::npos);
    }
  }
}

// The two end markers of rw_mixed.rwl and its negative first year, checked against the file.
TEST(LineEnds, CrCrLfKeepsTheEndMarkersAndTheFirstRings) {
  const std::vector<std::string> recs = lf_records(e2e::read_file(e2e::data_path("fixtures/rw_mixed.rwl")));
  SeriesData d(3000, 10);
  load(d, with_ends(recs, {"\r\r\n"}), "1\n");
  ASSERT_EQ(d.ns, 3);
  const REAL h = 0.01f;  // 999 ends the first series: hundredths
  EXPECT_EQ(series(d, 1), (std::vector<REAL>{123 * h, 145 * h, 167 * h, 189 * h, 201 * h}));
  EXPECT_EQ(d.iyrs(2, 1), -1003);  // three values in its first line, one in the next
  EXPECT_EQ(d.iyrs(2, 3), 4);
  EXPECT_EQ(d.rwmat(1, 2), 1230 * 0.01f * 0.1f);  // -9999: thousandths
  EXPECT_EQ(d.iyrs(3, 1), 1848);
  EXPECT_EQ(series(d, 3), (std::vector<REAL>{2000 * 0.01f * 0.1f, 2100 * 0.01f * 0.1f, 2200 * 0.01f * 0.1f}));
}

// The preview numbers every record, the empty ones that CR CR LF leaves included.
TEST(LineEnds, PreviewShowsEachRecordOnItsOwnLine) {
  const std::string text = "L1\r\r\nL2\rL3\nL4\r\nL5";
  std::istringstream file(text);
  CapturedConsole io("m\n");
  mvk::snoop(io.con, file);
  const std::string screen = io.out.str();
  const std::vector<std::string> shown = {"L1", "", "L2", "L3", "L4"};
  for (int n = 1; n <= 5; ++n)
    EXPECT_TRUE(e2e::has_lines(" " + mvk::fmt::I(n, 3) + " " + mvk::fmt::A(shown[n - 1], 100), screen)) << n;
  EXPECT_TRUE(e2e::has_lines(" end-of-snoop:     5 lines read", screen));
}

// A series the file ends inside ends after its last value that is not blank; a ring of
// width 0 written as 0 stays.
TEST(Unterminated, LastSeriesEndsAfterItsLastValueThatIsNotBlank) {
  struct Case {
    const char* what;
    std::string text;
    const char* answers;
    std::vector<REAL> values;
  };
  const REAL h = 0.01f;  // hundredths: no -9999 marker
  const std::string full = "A       1850   100   200   300   400   500   600   700   800   900   110\n";
  const Case cases[] = {
      {"one short line", "A       1850   100   200   300\n", "1\n", {100 * h, 200 * h, 300 * h}},
      {"no line end", "A       1850   100   200   300", "1\n", {100 * h, 200 * h, 300 * h}},
      {"CR line end", "A       1850   100   200   300\r", "1\n", {100 * h, 200 * h, 300 * h}},
      {"a zero ring stays", "A       1850   100     0\n", "1\n", {100 * h, 0.0f}},
      {"a blank inside the line is a zero", "A       1850   100         300\n", "1\n",
       {100 * h, 0.0f, 300 * h}},
      {"after a full line", full + "A       1860   120\n", "1\n",
       {100 * h, 200 * h, 300 * h, 400 * h, 500 * h, 600 * h, 700 * h, 800 * h, 900 * h, 110 * h, 120 * h}},
      {"index values and depths", "A     1850 100  1 200  2\n", "2\n", {100 * 0.001f, 200 * 0.001f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SeriesData d(100, 10);
    const Loaded r = load(d, c.text, c.answers);
    EXPECT_EQ(r.flag, 0);
    ASSERT_EQ(d.ns, 1);
    EXPECT_EQ(series(d, 1), c.values);
    EXPECT_EQ(d.iyrs(1, 2), 1850 + static_cast<int>(c.values.size()) - 1);
    EXPECT_TRUE(e2e::has_lines(" WARNING: series A (number 1) ends without an end marker;", r.screen));
  }
}

// The same when the read stops at too many non-data lines; a line with a year and no value
// holds no ring at all.
TEST(Unterminated, NonDataLinesAfterAShortLineAndALineWithoutValues) {
  std::string text = "A       1850   100   200\n";
  for (int i = 0; i < 26; ++i) text += "note " + std::to_string(i) + "\n";
  mvk::SeriesIO s;
  std::vector<REAL> x(100);
  s.x = x.data();
  s.nmax = 100;
  std::istringstream in(text);
  s.in = &in;
  CapturedConsole io;
  mvk::trrw(io.con, mvk::SeriesMode::mr, s);
  EXPECT_EQ(s.n, 2);
  EXPECT_TRUE(s.no_marker);
  SeriesData d(100, 10);
  const Loaded r = load(d, "A       1850\n", "1\n");
  EXPECT_EQ(r.flag, 0);
  EXPECT_EQ(d.ns, 0);
}

// Years out of the range a data set may hold are reader errors naming the series, before
// they take part in any arithmetic (the span of INT_MIN to INT_MAX overflows to a small
// number that passed the capacity check).
TEST(Years, OutOfRangeYearsInEveryLayoutAreReaderErrors) {
  struct Case {
    const char* what;
    std::string text;
    const char* answers;
    const char* series;  // the series the error names
  };
  const std::string min = std::to_string(INT_MIN), max = std::to_string(INT_MAX);
  const Case cases[] = {
      {"single column, lowest int", "A\n" + min + "\n1.0\n2.0\n", "3\n0\n", "A (number 1)"},
      {"single column, highest int", "A\n1900\n1.0\nB\n" + max + "\n1.0\n2.0\n", "3\n0\n", "B (number 2)"},
      {"single column, last year past the range", "A\n9999\n1.0\n2.0\n", "3\n0\n", "A (number 1)"},
      {"single column, span of the two extremes", "A\n" + max + "\n1.0\nB\n" + min + "\n1.0\n", "3\n0\n",
       "A (number 1)"},
      {"multiple columns, highest int", "Yr S1 S2\n1900 1.0 *\n" + max + " 2.0 3.0\n", "4\n0\n3\n*\n",
       "S2 (number 2)"},
      {"multiple columns, first year", "Yr S1 S2\n" + min + " 1.0 1.0\n", "4\n0\n3\n*\n", "S1 (number 1)"},
      {"multiple columns, last year", "Yr S1\n9999 1.0\n10000 2.0\n", "4\n0\n2\n*\n", "S1 (number 1)"},
      {"decadal, last year past 9999", "A       9995   100   200   300   400   500\nA       9999   600   999\n",
       "1\n", "A (number 1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SeriesData d(100, 10);
    const Loaded r = load(d, c.text, c.answers + std::string("\n\n"));
    EXPECT_EQ(r.flag, 1);
    EXPECT_FALSE(r.stopped);
    EXPECT_TRUE(e2e::has_lines(" ERROR: series " + std::string(c.series) +
                                   " has years outside those this program holds",
                               r.screen));
    EXPECT_NE(r.screen.find("(-99999 to 9999)"), std::string::npos);
    EXPECT_EQ(r.screen.find("Input data read successfully"), std::string::npos);
  }
  // The edges of the range load.
  SeriesData d(100, 10);
  EXPECT_EQ(load(d, "A\n9998\n1.0\n2.0\n", "3\n0\n").flag, 0);
  EXPECT_EQ(d.iyrs(1, 2), 9999);
  EXPECT_EQ(load(d, "B\n-99999\n1.0\n", "3\n0\n").flag, 0);
  EXPECT_EQ(d.iyrs(1, 1), -99999);
}

// Every year question of the censoring menu asks again for a year outside the range, before
// any arithmetic on it: truncation with the extreme int years wrote past the series' column.
TEST(Years, OutOfRangeYearsAtTheCensoringQuestionsAreAskedAgain) {
  const std::string min = std::to_string(INT_MIN), max = std::to_string(INT_MAX);
  const std::string again = " The year must lie between -99999 and 9999: try again.";
  const std::vector<dlg::Series> ad = {{"A", 1600, 1679}, {"B", 1650, 1749}, {"C", 1690, 1989}};
  const std::vector<dlg::Series> bc = {{"A", -2649, -2570}, {"B", -2600, -2500}};
  struct Case {
    const char* what;
    std::vector<dlg::Series> set;
    std::string input;
    int first, last;  // the span after the choice
  };
  const Case cases[] = {
      // The new lengths overflowed: last - INT_MAX + 1 with a negative last year, and
      // INT_MIN - first + 1.
      {"truncate before", bc, "5\n" + max + "\n" + min + "\n-2600\n", -2600, -2500},
      {"truncate after", ad, "6\n" + min + "\n" + max + "\n1950\n", 1600, 1950},
      {"maximum start year", ad, "3\n" + max + "\n1650\n", 1600, 1749},
      {"minimum start year", ad, "4\n" + min + "\n1650\n", 1650, 1989},
      {"common period", ad, "7\n" + min + "\n1650\n" + max + "\n1650\n1670\n", 1650, 1670},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto d = dlg::make_set(c.set);
    dlg::Log log;
    const std::string fname = (log.dir().path() / "site.rwl").string();
    auto r = drive(c.input, [&](mvk::Console& con) { mvk::censoring(con, log.file(), d, fname); });
    EXPECT_FALSE(r.stopped);
    EXPECT_NE(r.out.find(again), std::string::npos);
    EXPECT_EQ(d.ify, c.first);
    EXPECT_EQ(d.ily, c.last);
  }
}

// Header lines echoed to the screen and the run log show control characters as "?"; the
// lines themselves, written back into the censored data set, stay as they were.
TEST(ControlCharacters, EchoedHeaderLinesAndThePreviewShowThemAsQuestionMarks) {
  const std::string title = "SITE \x1b[2J\x1b]0;owned\x07 end\x7f";
  const std::string shown = "SITE ?[2J?]0;owned? end?";
  std::istringstream in(title + "\nA       1850   100   200   999\n");
  std::ostringstream log;
  std::array<std::string, 3> head;
  std::vector<REAL> x(10);
  mvk::SeriesIO s;
  s.x = x.data();
  s.nmax = 10;
  s.in = &in;
  s.log = &log;
  s.head = &head;
  CapturedConsole io;
  mvk::trrw(io.con, mvk::SeriesMode::mr, s);
  EXPECT_TRUE(e2e::same_lines("\n title of data:\n " + mvk::fmt::A(shown, 100) + "\n", io.out.str()));
  EXPECT_NE(log.str().find(shown), std::string::npos);
  EXPECT_EQ(log.str().find('\x1b'), std::string::npos);
  EXPECT_EQ(head[0], mvk::fmt::A(title, 100));
  EXPECT_EQ(s.ttl, mvk::fmt::A(title, 100));

  std::istringstream file(title + "\n");
  CapturedConsole preview("m\n");
  mvk::snoop(preview.con, file);
  EXPECT_TRUE(e2e::has_lines("   1 " + mvk::fmt::A(shown, 100), preview.out.str()));
  EXPECT_EQ(preview.out.str().find('\x1b'), std::string::npos);
}

// Output names come from the file's own name, after its last "/", in the folder the name
// gives: "./" and "../" no longer leave an empty base name.
TEST(OutputNames, PathsGiveTheFilesOwnName) {
  struct Case {
    const char* fname;
    const char* base;
    const char* runlog;
    const char* censored;
  };
  const Case cases[] = {
      {"./ca533.rwl", "ca533", "./ca533_out_vMorvakent_2019.txt", "./ca533_mnsl=50.txt"},
      {"../ca533.rwl", "ca533", "../ca533_out_vMorvakent_2019.txt", "../ca533_mnsl=50.txt"},
      {"../data.v2/nd013.rwl", "nd013", "../data.v2/nd013_out_vMorvakent_2019.txt",
       "../data.v2/nd013_mnsl=50.txt"},
      {"sub/a.b.c", "a", "sub/a_out_vMorvakent_2019.txt", "sub/a_mnsl=50.txt"},
      {"plain.rwl", "plain", "plain_out_vMorvakent_2019.txt", "plain_mnsl=50.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fname);
    EXPECT_EQ(mvk::base_name(c.fname), c.base);
    EXPECT_EQ(mvk::runlog_name(c.fname, "Morvakent_2019 "), c.runlog);
    EXPECT_EQ(mvk::censored_name(c.fname, {'2', 50, 0}), c.censored);
  }
  EXPECT_EQ(mvk::spectrum_base("./my data.rwl"), "./my");
}

// A result file is on disk before each read of input, and no longer in the console's list
// once it is closed or gone; a moved file stays held.
TEST(OutFiles, WrittenOutBeforeEachReadOfInput) {
  e2e::TempDir dir;
  CapturedConsole io("first\nsecond\nthird\n");
  const auto path = dir / "log.txt";
  mvk::OutFile moved;
  {
    mvk::OutFile f;
    f.create(io.con, path.string(), "Run log file");
    f.put(" ONE");
    EXPECT_EQ(e2e::read_file(path), "");  // still in the buffer
    EXPECT_EQ(io.con.answer(), "first");
    EXPECT_EQ(e2e::read_file(path), " ONE\n");
    moved = std::move(f);
  }
  moved.put(" TWO");
  io.con.wait_return();
  EXPECT_EQ(e2e::read_file(path), " ONE\n TWO\n");
  moved.close();
  io.con.wait_return();  // the closed file is no longer in the console's list
  EXPECT_EQ(io.con.known_files()->first(), nullptr);
}

// A file may outlive the console it was created on (the engine keeps its files open from one
// call to the next, each call with the console of its caller): closing it later is harmless.
TEST(OutFiles, OutliveTheirConsole) {
  e2e::TempDir dir;
  const auto path = dir / "kept.txt";
  mvk::OutFile f;
  {
    CapturedConsole io("x\n");
    f.create(io.con, path.string(), "Series file");
    f.put(" KEPT");
    io.con.answer();
    EXPECT_EQ(e2e::read_file(path), " KEPT\n");
  }
  f.put(" LATER");
  mvk::OutFile g = std::move(f);  // moving and closing find the console's list gone
  g.close();
  EXPECT_EQ(e2e::read_file(path), " KEPT\n LATER\n");
}

// The run's ending names every failed result file once, whatever became of it: still open
// (its write-out failing at the ending), gone with the failure unseen (an exception ending
// the run closes its files on the way out), moved and gone, closed by close() (which ended
// the run), or let go by the creation of another file in the same object (named under its
// own description, not the new file's), or created again under its name after it failed and
// failing again. A good file is not named and the ending is its own.
TEST(OutFiles, TheEndingNamesEachFailedFileOnce) {
  enum How { kOpen, kGone, kClosed, kMoved, kRecreated, kRecreatedSameName };
  struct Case {
    const char* what;
    How how;
    bool full;  // the file is /dev/full
    const char* named;  // the line that names it, if any
  } cases[] = {
      {"open, written out by the ending", kOpen, true, " Series file could not be written: /dev/full"},
      {"gone with the failure unseen", kGone, true, " Series file could not be written: /dev/full"},
      {"moved away and gone", kMoved, true, " Series file could not be written: /dev/full"},
      {"closed, which ended the run", kClosed, true, " Series file could not be written: /dev/full"},
      {"let go by another file's creation", kRecreated, true, " Series file could not be written: /dev/full"},
      {"created again under its name", kRecreatedSameName, true, " Series file could not be written: /dev/full"},
      {"open and good", kOpen, false, nullptr},
      {"gone and good", kGone, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::TempDir dir;
    const std::string path = c.full ? "/dev/full" : (dir / "good.txt").string();
    CapturedConsole io;
    mvk::OutFile kept;
    mvk::ProgramExit how{mvk::ProgramExit::Kind::Stop, {" STOPPED"}};
    {
      mvk::OutFile f;
      f.create(io.con, path, "Series file");
      f.put(" A RECORD SHORTER THAN THE BUFFER");  // fails only when written out
      if (c.how == kClosed) {
        try {
          f.close();
          ADD_FAILURE() << "the failed close went unseen";
        } catch (const mvk::ProgramExit& e) {
          how = e;
        }
      }
      if (c.how == kRecreated) f.create(io.con, (dir / "next.txt").string(), "Run log file");
      if (c.how == kRecreatedSameName) {
        f.create(io.con, path, "Series file");
        f.put(" THE SAME RECORD AGAIN");
      }
      if (c.how == kOpen || c.how == kRecreated || c.how == kRecreatedSameName) kept = std::move(f);
      if (c.how == kMoved) {
        mvk::OutFile g = std::move(f);
      }
    }
    mvk::OutFile no_log;
    const mvk::Build build;
    const int status = mvk::end_run({io.con, build, no_log}, how);
    EXPECT_FALSE(kept.is_open());  // the ending closed it
    const std::string out = io.text();
    if (c.named) {
      EXPECT_EQ(status, 1);
      const std::string named = std::string("\n") + c.named + "\n";
      EXPECT_TRUE(out.starts_with(named)) << out;
      EXPECT_EQ(out.find(named), out.rfind(named)) << out;  // once
      EXPECT_NE(out.find(" Abnormal termination of Morvakent_Version"), std::string::npos) << out;
    } else {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(out, " STOPPED\n");  // the user's own stop, as it was
    }
    // Nothing is left to name a second time.
    EXPECT_EQ(io.con.known_files()->first(), nullptr);
  }
}

// Two failed files whose names differ only in a control byte are two files: each is named,
// both shown with "?" for the byte; a file failed twice under one such name is named once.
TEST(OutFiles, FailedFilesAreNamedOnceByTheirOwnNamesNotAsShown) {
  e2e::TempDir dir;
  // Folders of the names: creating a file over one fails.
  const std::string one = (dir / "a\x01.txt").string(), two = (dir / "a\x02.txt").string();
  for (const std::string& name : {one, two}) e2e::fs::create_directory(name);
  const std::string shown = (dir / "a?.txt").string();
  struct Case {
    const char* what;
    std::vector<std::string> names;  // created in order, each failing
    std::size_t lines;               // lines naming "a?.txt"
  } cases[] = {
      {"two names", {one, two}, 2},
      {"one name twice", {one, one}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CapturedConsole io;
    for (const std::string& name : c.names) {
      mvk::OutFile f;
      EXPECT_THROW(f.create(io.con, name, "Output file"), mvk::ProgramExit);
    }
    mvk::OutFile no_log;
    const mvk::Build build;
    EXPECT_EQ(mvk::end_run({io.con, build, no_log}, {mvk::ProgramExit::Kind::Normal, {}}), 1);
    const std::string out = io.text();
    const std::string line = "\n Output file could not be created: " + shown + "\n";
    std::size_t found = 0;
    for (std::size_t at = out.find(line); at != std::string::npos; at = out.find(line, at + 1)) ++found;
    EXPECT_EQ(found, c.lines) << out;
    EXPECT_EQ(out.find('\x01'), std::string::npos);
    EXPECT_EQ(out.find('\x02'), std::string::npos);
  }
}

}  // namespace

namespace {

// What creating a result file does with a name the run holds as an input: the file the name
// names when the result is created (the same file, a link to it or a hard link to it) is refused
// with the input named and left as it was, a file saved again under the name by rename
// included; a file of another name, one that does not exist yet, one whose held name has been
// removed (it may have the removed file's number) or that names another file now, and a held
// name that never named a file, are created; the data file in hand is the last one held; and a
// name with a NUL byte creates nothing (not the name before the NUL).
TEST(OutFiles, AreNeverCreatedOverAnInputOrForANameWithANulByte) {
  enum class Then { Kept, Replaced, Removed };  // what becomes of `changed` once it is held
  struct Case {
    const char* what;
    const char* data;        // the data file in hand, if any ("" none)
    const char* kept;        // another input held for the whole run ("" none)
    std::string result;      // the result file's name
    const char* refused;     // the ending's line ("@" the folder), or null when the file is created
    Then then = Then::Kept;
    const char* changed = "";  // the name replaced by rename or removed after it is held
  } cases[] = {
      {"the data file itself", "d.rwl", "", "d.rwl",
       " Series file not created: @d.rwl would replace the input file @d.rwl"},
      {"a link to the data file", "d.rwl", "", "link_to_d",
       " Series file not created: @link_to_d would replace the input file @d.rwl"},
      {"a hard link to a kept input", "", "list.txt", "hard_to_list",
       " Series file not created: @hard_to_list would replace the input file @list.txt"},
      {"a data file no longer in hand", "e.rwl", "", "d.rwl", nullptr},
      {"a file that is no input", "d.rwl", "list.txt", "other.txt", nullptr},
      {"a file that does not exist yet", "d.rwl", "list.txt", "new.txt", nullptr},
      {"a name with a NUL byte", "", "", std::string("x\0.txt", 6),
       " Series file could not be created: @x?.txt"},
      {"a kept input saved again by rename", "", "list.txt", "list.txt",
       " Series file not created: @list.txt would replace the input file @list.txt", Then::Replaced, "list.txt"},
      {"a link to a kept input saved again by rename", "", "list.txt", "link_to_list",
       " Series file not created: @link_to_list would replace the input file @list.txt", Then::Replaced,
       "list.txt"},
      {"the data file saved again by rename", "d.rwl", "", "d.rwl",
       " Series file not created: @d.rwl would replace the input file @d.rwl", Then::Replaced, "d.rwl"},
      {"a kept link saved again by rename as a file of its own", "", "link_to_d", "link_to_d",
       " Series file not created: @link_to_d would replace the input file @link_to_d", Then::Replaced,
       "link_to_d"},
      {"a hard link to a removed kept input", "", "list.txt", "hard_to_list", nullptr, Then::Removed, "list.txt"},
      {"a hard link to a removed data file", "d.rwl", "", "hard_to_d", nullptr, Then::Removed, "d.rwl"},
      {"a hard link to the file a kept input named before it was saved again", "", "list.txt", "hard_to_list",
       nullptr, Then::Replaced, "list.txt"},
      {"a kept name that never named a file", "", "ghost.txt", "ghost.txt", nullptr},
      {"a data file name that never named a file", "ghost.rwl", "", "ghost.rwl", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::TempDir dir;
    for (const char* f : {"d.rwl", "e.rwl", "list.txt", "other.txt", "x"}) e2e::write_file(dir / f, f);
    e2e::fs::create_symlink(dir / "d.rwl", dir / "link_to_d");
    e2e::fs::create_symlink(dir / "list.txt", dir / "link_to_list");
    e2e::fs::create_hard_link(dir / "list.txt", dir / "hard_to_list");
    e2e::fs::create_hard_link(dir / "d.rwl", dir / "hard_to_d");
    CapturedConsole io;
    if (*c.kept) io.con.inputs().hold((dir / c.kept).string());
    io.con.inputs().hold_data((dir / "d.rwl").string());
    if (*c.data) io.con.inputs().hold_data((dir / c.data).string());
    // Saved again as editors save: a new file renamed over the name, with the same text.
    if (c.then == Then::Replaced) {
      e2e::write_file(dir / "saved.tmp", e2e::read_file(dir / c.changed));
      e2e::fs::rename(dir / "saved.tmp", dir / c.changed);
    } else if (c.then == Then::Removed) {
      e2e::fs::remove(dir / c.changed);
    }
    const std::string result = (dir / "").string() + c.result;
    mvk::OutFile f;
    mvk::ProgramExit how{mvk::ProgramExit::Kind::Normal, {}};
    try {
      f.create(io.con, result, "Series file");
      f.put(" RESULT");
      f.close();
    } catch (const mvk::ProgramExit& e) {
      how = e;
    }
    mvk::OutFile no_log;
    const mvk::Build build;
    const int status = mvk::end_run({io.con, build, no_log}, how);
    for (const char* name : {"d.rwl", "e.rwl", "list.txt", "x"})
      if (name != c.result && !(c.then == Then::Removed && name == std::string(c.changed))) {
        EXPECT_EQ(e2e::read_file(dir / name), name) << name;
      }
    const std::string out = io.text();
    if (c.refused == nullptr) {
      EXPECT_EQ(status, 0) << out;
      EXPECT_EQ(e2e::read_file(result), " RESULT\n");
      continue;
    }
    EXPECT_EQ(status, 1);
    std::string line;
    for (const char* p = c.refused; *p != '\0'; ++p) line += *p == '@' ? (dir / "").string() : std::string(1, *p);
    EXPECT_TRUE(out.starts_with("\n" + line + "\n")) << out;
  }
}

}  // namespace
