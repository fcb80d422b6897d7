// The input-format help menu and the preview of the data file.
#include <gtest/gtest.h>

#include <sstream>

#include "console_capture.hpp"
#include "dathlp.hpp"
#include "e2e_harness.hpp"
#include "fmtio.hpp"
#include "trrw.hpp"

namespace {

std::string lines_of_file(int n) {
  std::string t;
  for (int i = 1; i <= n; ++i) t += "line " + std::to_string(i) + "\n";
  return t;
}

struct Shown {
  std::string screen;
  std::string next_record;  // what the file gives next afterwards
};

Shown run_snoop(const std::string& text, const std::string& answers, bool help = false) {
  std::istringstream file(text);
  CapturedConsole screen(answers);
  mvk::Console& con = screen.con;
  // Skip a record first: the preview must start from the first record all the same.
  std::string skipped;
  // The first record is read before the call, so the stream starts away from the beginning.
  std::getline(file, skipped);
  if (help) mvk::dathlp(con, file);
  else mvk::snoop(con, file);
  Shown s;
  s.screen = screen.text();
  // std::getline keeps a trailing '\r', so next_record holds the raw record.
  std::getline(file, s.next_record);
  return s;
}

// A column ruler with a digit every ten columns up to 100, shown above each page of the preview.
const std::string kRuler =
    "     .........1.........2.........3.........4.........5.........6.........7.........8.........9.........10";

// An expected preview line: the record number in 3 columns, then the text padded to 100
// characters.
std::string shown(int k, const std::string& text) {
  return " " + mvk::fmt::I(k, 3) + " " + mvk::fmt::A(text, 100) + "\n";
}

TEST(Snoop, FiveLinesAtATimeUnderTheRuler) {
  Shown s = run_snoop(lines_of_file(12), "\n\nm\n");
  std::string expect = "\n snooping in the data file (first 100 characters/line):\n" + kRuler + "\n";
  for (int k = 1; k <= 12; ++k) {
    expect += shown(k, "line " + std::to_string(k));
    if (k % 5 == 0) expect += "\n more <ret>, read to end <e>, \n return to main program <m> " + kRuler + "\n";
  }
  expect += "\n end-of-snoop:    12 lines read\n\n more <ret> or return to main program <m> ";
  EXPECT_EQ(s.screen, expect);
  EXPECT_EQ(s.next_record, "line 1");
}

TEST(Snoop, ReadToEndShowsTheLastFiveLines) {
  Shown s = run_snoop(lines_of_file(23), "e\nm\n");
  EXPECT_EQ(s.screen.find("line 6 "), std::string::npos);
  EXPECT_EQ(s.screen.find("line 18 "), std::string::npos);
  std::string tail = " last 5 lines in file (first 80 characters):\n" + kRuler + "\n";
  for (int k = 19; k <= 23; ++k) tail += shown(k, "line " + std::to_string(k));
  tail += "\n end-of-snoop:    23 lines read";
  EXPECT_TRUE(e2e::has_lines(tail, s.screen));
  EXPECT_EQ(s.next_record, "line 1");
  // A file shorter than five lines shows what it has.
  s = run_snoop(lines_of_file(3), "m\n");
  EXPECT_TRUE(e2e::has_lines(shown(3, "line 3") + "\n end-of-snoop:     3 lines read", s.screen));
}

TEST(Snoop, QuitAfterFiveTabsAndLineEnds) {
  // "m" at the first pause, after 5 lines, ends the preview. The tab shows as a blank and the '\r'
  // is dropped from the shown line.
  Shown s = run_snoop("a\tb\r\n" + lines_of_file(7), "m\n");
  EXPECT_TRUE(e2e::has_lines(shown(1, "a b"), s.screen));
  EXPECT_TRUE(e2e::has_lines(" end-of-snoop:     5 lines read", s.screen));
  EXPECT_EQ(s.screen.find("line 5 "), std::string::npos);
  EXPECT_EQ(s.next_record, "a\tb\r");
  // RETURN at the end starts the preview again from the first line, without the heading.
  s = run_snoop(lines_of_file(2), "\nm\n");
  EXPECT_TRUE(e2e::has_lines("\n more <ret> or return to main program <m>  " +
                                 shown(1, "line 1").substr(1) + shown(2, "line 2"),
                             s.screen));
}

TEST(Dathlp, MenuAnswers) {
  const std::string menu =
      "\n"
      " _____   Input Format Help Menu    _____\n"
      " Raw ring-widths (mm-decade)          [1] \n"
      " Chronologies (index-decade)          [2] \n"
      " Single Column                        [3]\n"
      " Multiple Columns                     [4]\n"
      " Enter zero when finished             [0]\n"
      " Enter H for further help\n"
      " ________________________________________\n"
      " Enter a value between  [0-4]       : ";
  // An empty answer leaves at once.
  Shown s = run_snoop(lines_of_file(3), "\n", true);
  EXPECT_EQ(s.screen, "\n Select a file type to see an example.\n" + menu);
  // A digit above 4 is refused; 0 leaves.
  s = run_snoop(lines_of_file(3), "7\n0\n", true);
  EXPECT_EQ(s.screen, "\n Select a file type to see an example.\n" + menu +
                          "\n You must enter a value between 0 and 4\n\n" + menu);
  EXPECT_EQ(s.next_record, "line 2");  // the help itself does not touch the file
}

TEST(Dathlp, ExampleScreens) {
  // Each example waits for a RETURN. Type 4 needs two, since it shows a second example with its
  // own sentinel, and 0 then leaves. The file is empty because the help does not read it.
  Shown s = run_snoop("", "1\n\n2\n\n3\n\n4\n\n\n0\n", true);
  EXPECT_TRUE(e2e::has_lines(" rrw - decade format\n\n Example:\n"
                             " ABC001  1940   100   191   179    73   134   194   161   200   188    56",
                             s.screen));
  EXPECT_TRUE(e2e::has_lines(" ABC002  1790   128   244    57   145 -9999\n"
                             " und so veite, und so veite, ... \n"
                             " <Hit Return to continue>",
                             s.screen));
  EXPECT_TRUE(e2e::has_lines(" chronology - index format\n Example:", s.screen));
  EXPECT_TRUE(e2e::has_lines(" Single Column\n Example:\n abscdef\n 1771", s.screen));
  EXPECT_TRUE(e2e::has_lines(" und so veite, und so veite, ... \n  <Hit Return to continue>\n\n"
                             " Example 2:  Sentinel = -9.9 ",
                             s.screen));
}

// The help examples are files the readers accept: the decadal ones through trrw.
TEST(Dathlp, DecadalExamplesRead) {
  Shown s = run_snoop("", "1\n\n2\n\n0\n", true);
  // Cuts the example text between two markers and drops the leading blank the screen adds to each
  // non-empty line. The result is the file as it would be written.
  auto between = [&](const std::string& from, const std::string& to) {
    std::size_t a = s.screen.find(from), b = s.screen.find(to, a);
    std::string text;
    for (const auto& l : e2e::split_lines(s.screen.substr(a + from.size(), b - a - from.size())))
      if (!l.empty()) text += l.substr(1) + "\n";
    return text;
  };
  CapturedConsole screen;
  mvk::Console& con = screen.con;
  const struct {
    mvk::SeriesMode mode;
    std::string text;
    int n1, n2;
  } files[] = {
      {mvk::SeriesMode::mr, between(" Example:\n", " und so veite"), 65, 54},
      {mvk::SeriesMode::ir, between("index format\n Example:\n", " und so veite"), 54, 54},
  };
  for (const auto& f : files) {
    std::istringstream in(f.text);
    std::vector<mvk::REAL> x(100);
    std::vector<int> d(100);
    std::array<std::string, 3> head;
    std::vector<int> counts;
    mvk::SeriesIO io;
    io.x = x.data();
    io.nsamp = d.data();
    io.nmax = 100;
    io.in = &in;
    io.head = &head;
    // Each call reads one series. An ncall of -999 marks the end, and every series read before it
    // must end in its marker.
    for (;;) {
      mvk::trrw(con, f.mode, io);
      if (io.ncall == -999) break;
      EXPECT_FALSE(io.no_marker);
      counts.push_back(io.n);
    }
    EXPECT_EQ(counts, (std::vector<int>{f.n1, f.n2}));
  }
}

}  // namespace
