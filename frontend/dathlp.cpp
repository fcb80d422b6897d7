/*
 * Shows help on the input layouts and a preview of the data file. dathlp loops over a menu: 1 to 4
 * show example screens built from fixed text tables, a blank or 0 leaves, 5 to 9 give a message,
 * and any other key runs snoop. snoop rewinds the stream, lists it five lines at a time under a
 * column ruler and keeps the last five lines for a read to the end. It rewinds again before it
 * returns, so later readers start from the first record. A tabs flag is shared with preview_line
 * for the whole of one snoop call.
 */
#include "dathlp.hpp"

#include <deque>
#include <string>

#include "answers.hpp"
#include "fmtio.hpp"
#include "records.hpp"

namespace mvk {

namespace {

// Sample records, printed exactly as they stand with one leading blank by put_lines.
const char* const kRingWidths[] = {
    "ABC001  1940   100   191   179    73   134   194   161   200   188    56",
    "ABC001  1950   195    43   254   160   106   181    99    89   223   160",
    "ABC001  1960   178   254   180   161   141   203   260    78    99   202",
    "ABC001  1970    78   173   139   229    43   211   238    56    80   234",
    "ABC001  1980   191    50   117   239    47   250   108   161   192   224",
    "ABC001  1990   139   222   241   149   141   226   245   187   153    74",
    "ABC001  2000   133    64    49    74   166 -9999",
    "ABC002  1740    95   106   212   151   239   200   258   117   147   169",
    "ABC002  1750   253   138   186   129   176   189   144   189    99   126",
    "ABC002  1760   214    47   259   111   195   211   218    81   218   260",
    "ABC002  1770   123   178   186   185    66   222   207    94   202   252",
    "ABC002  1780   186   108   112    71    56   163   258   203   163    62",
    "ABC002  1790   128   244    57   145 -9999",
};

const char* const kIndices[] = {
    "1st itrdb line missing                                    1st itrdb line missing  raw",
    "2nd itrdb line missing                                    2nd itrdb line missing  raw",
    "3rd itrdb line missing                                    3rd itrdb line missing  raw",
    "SITE011950 854  3 720  31000  31137  31125  3 821  3 745  41319  41329  4 746  4  raw",
    "SITE0119601086  41300  41038  51264  5 985  51217  5 941  5 736  51017  6 707  6  raw",
    "SITE011970 778  6 810  61314  61248  6 732  7 902  71117  7 998  71325  7 969  7  raw",
    "SITE011980 859  8 743  81047  81021  81068  8 841  81086  91085  91171  91232  9  raw",
    "SITE0119901095  91309  91272 10 805 101335 101219 10 977 101141 101349 11 943 11  raw",
    "SITE0120001008 111147 11 964 111233 119990  09990  09990  09990  09990  09990  0  raw",
    "1st itrdb line missing                                    1st itrdb line missing  std",
    "2nd itrdb line missing                                    2nd itrdb line missing  std",
    "3rd itrdb line missing                                    3rd itrdb line missing  std",
    "SITE0119501010  31261  31047  3 711  31125  31293  31022  4 720  41085  41330  4  std",
    "SITE0119601303  41347  4 836  5 761  51348  51342  51040  51177  51061  61061  6  std",
    "SITE0119701323  6 985  61201  6 722  61303  7 762  7 721  71078  7 957  71343  7  std",
    "SITE0119801167  81005  81306  81315  81027  8 881  81072  9 889  91020  91078  9  std",
    "SITE0119901309  9 970  91007 101086 10 807 10 727 101282 10 834 101017 111212 11  std",
    "SITE012000 927 11 975 11 944 111035 119990  09990  09990  09990  09990  09990  0  std",
};

const char* const kSingle[] = {
    "abscdef", "1771", "1.670", "1.932", "2.049", "2.373", "...", "..",
    "bbscdef", "1772", "1.928", "2.329", "0.364", "1.324", "...", "..",
    "cbscdef", "1773", "2.375", "1.728", "2.282", "0.549", "...", "..",
};

const char* const kMulti1[] = {
    "  Year     S01     S02     S03     S04     S05",
    "  1944   1.420 *******   0.841 ******* *******",
    "  1945   1.614 *******   1.692 *******   0.234",
    "  1946   0.763   0.927   2.582 *******   2.191",
    "  1947   0.615   2.273   0.561 *******   1.805",
    "  1948   0.529   0.205   2.466   0.745   0.760",
    "  1949   2.754   2.468   0.952   2.700   1.602",
    "  1950   1.962   0.732   2.647   1.996   2.713",
    "  1951   2.524   0.977   1.139   0.631   0.579",
    "  1952   0.369   0.984   1.768   0.209   1.963",
    "  1953   1.079   1.006   2.328   1.450   1.021",
    "  1954   1.451   2.032   0.348   2.735 *******",
    "  1955   0.259   2.149   2.397   0.247 *******",
    "  1956   2.248   1.152 *******   1.704 *******",
    "  1957   0.224   0.321 *******   0.670 *******",
    "    ..      ..      ..      ..      ..      ..",
};

const char* const kMulti2[] = {
    "  Year     S01     S02     S03     S04     S05",
    "  1941   2.683    -9.9   0.711    -9.9    -9.9",
    "  1942   2.165    -9.9   2.617    -9.9   2.649",
    "  1943   1.095   1.122   1.564    -9.9   2.217",
    "  1944   0.481   2.146   2.273    -9.9   2.435",
    "  1945   0.295   2.659   0.437   1.086   1.788",
    "  1946   2.587   1.084   2.603   1.617   1.012",
    "  1947   1.024   0.661   0.403   0.587   1.992",
    "  1948   2.791   0.620   0.326   2.765   1.587",
    "  1949   1.255   0.817   1.744   2.348   1.385",
    "  1950   1.297   0.345   2.582   0.285   1.483",
    "  1951   2.380   0.539   2.102   2.669    -9.9",
    "  1952   1.839   2.249    -9.9   0.477    -9.9",
    "  1953   1.330   0.588    -9.9   2.396    -9.9",
    "    ..      ..      ..      ..      ..      ..",
};

const char* const kEtc = " und so veite, und so veite, ... ";

// N is deduced from the array, so any of the tables can be passed without a count.
template <std::size_t N>
void put_lines(Console& con, const char* const (&lines)[N]) {
  for (const char* l : lines) con.put(std::string(" ") + l);
}

void pause(Console& con, const char* text) {
  con.put(text);
  con.wait_return();
}

void example(Console& con, int choice) {
  con.blank();
  switch (choice) {
    case 1:
      con.put(" rrw - decade format");
      con.blank();
      con.put(" Example:");
      put_lines(con, kRingWidths);
      break;
    case 2:
      con.put(" chronology - index format");
      con.put(" Example:");
      put_lines(con, kIndices);
      break;
    case 3:
      con.put(" Single Column");
      con.put(" Example:");
      put_lines(con, kSingle);
      break;
    // Choice 4 and any other value end up here; dathlp passes only 1 to 4.
    default:
      con.put(" Multiple Columns");
      con.put(" This format requires you to provide the total number ");
      con.put(" of columns in your file (e.g., 6 in the examples below)");
      con.put(" along with the sentinel value or character string used ");
      con.put(" as a spacer to keep the rows correctly aligned by year. ");
      con.blank();
      con.put(" Example 1:  Sentinel = ******* ");
      put_lines(con, kMulti1);
      con.put(kEtc);
      // Choice 4 waits between its two examples, and again at the end, so it waits twice.
      pause(con, "  <Hit Return to continue>");
      con.blank();
      con.put(" Example 2:  Sentinel = -9.9 ");
      put_lines(con, kMulti2);
      break;
  }
  // Every choice ends with kEtc and a wait for RETURN.
  con.put(kEtc);
  pause(con, " <Hit Return to continue>");
}

std::string ruler() {
  std::string r(5, ' ');
  // Five blanks and then ten groups, so digit k lands over text column 10k once show_line adds its
  // five-character prefix. The 1 of 10 lands over column 100.
  for (int k = 1; k <= 10; ++k) r += std::string(9, '.') + std::to_string(k);
  return r;
}

// A line of the file as the preview shows it: 100 characters, TABs as blanks once the file
// has shown one, any other control character as "?".
std::string preview_line(const std::string& raw, bool& tabs) {
  // Cut or padded to 100 characters.
  std::string b = record_field(raw, 100);
  // Once a TAB has been seen, tabs stays true for the rest of the snoop. Each TAB becomes one
  // blank; no column expansion is done.
  if (!tabs && b.find('\t') != std::string::npos) tabs = true;
  if (tabs)
    for (char& c : b)
      if (c == '\t') c = ' ';
  return visible(b);
}

void show_line(Console& con, int counter, const std::string& b) {
  // The blank, the three-wide counter and the blank match the ruler's five leading blanks.
  con.put(" " + fmt::I(counter, 3) + " " + b);
}

}  // namespace

void dathlp(Console& con, std::istream& unit) {
  con.blank();
  con.put(" Select a file type to see an example.");
  for (;;) {
    con.blank();
    con.put(" _____   Input Format Help Menu    _____");
    con.put(" Raw ring-widths (mm-decade)          [1] ");
    con.put(" Chronologies (index-decade)          [2] ");
    con.put(" Single Column                        [3]");
    con.put(" Multiple Columns                     [4]");
    con.put(" Enter zero when finished             [0]");
    con.put(" Enter H for further help");
    con.put(" ________________________________________");
    con.stay(" Enter a value between  [0-4]       : ");
    const char c = read_char(con, kColumnOne);
    // A blank or 0 leaves the menu.
    if (c == ' ' || c == '0') return;
    if (c >= '1' && c <= '4') {
      example(con, c - '0');
    } else if (c >= '5' && c <= '9') {
      con.blank();
      con.put(" You must enter a value between 0 and 4");
      con.blank();
    } else {
      // Any other key, H included, opens the preview.
      snoop(con, unit);
    }
  }
}

void snoop(Console& con, std::istream& unit) {
  bool tabs = false;
  // Rewound first, so the preview starts at the first record wherever earlier reads stopped.
  rewind(unit);
  con.blank();
  con.put(" snooping in the data file (first 100 characters/line):");
  con.put(ruler());
  for (;;) {
    int counter = 0;
    char ans = ' ';
    std::deque<std::string> last;  // the last five lines read, for the end of a read to end
    std::string raw;
    while (read_raw_record(unit, raw)) {
      ++counter;
      const std::string b = preview_line(raw, tabs);
      last.push_back(b);
      // The deque keeps at most five lines.
      if (last.size() > 5) last.pop_front();
      // After 'e', the remaining lines are still read and counted but not printed; only the last
      // five are shown at the end.
      if (ans == 'e' || ans == 'E') continue;
      show_line(con, counter, b);
      // The listing pauses after every fifth line.
      if (counter % 5 != 0) continue;
      con.blank();
      con.put(" more <ret>, read to end <e>, ");
      con.stay(" return to main program <m> ");
      ans = read_char(con, kColumnOne);
      if (ans == 'm' || ans == 'M') {
        // The file is rewound before the early return as well.
        rewind(unit);
        con.blank();
        con.put(" end-of-snoop: " + fmt::I(counter, 5) + " lines read");
        return;
      }
      // Any other answer, RETURN included, goes on with a fresh ruler.
      if (ans != 'e' && ans != 'E') {
        con.put(ruler());
        ans = ' ';
      }
    }
    if (ans == 'e' || ans == 'E') {
      con.blank();
      con.put(" last 5 lines in file (first 80 characters):");
      con.put(ruler());
      int k = counter - static_cast<int>(last.size()) + 1;
      for (const std::string& b : last) show_line(con, k++, b);
    }
    rewind(unit);
    con.blank();
    con.put(" end-of-snoop: " + fmt::I(counter, 5) + " lines read");
    con.blank();
    con.stay(" more <ret> or return to main program <m> ");
    const char a = read_char(con, kColumnOne);
    // Any other answer starts the listing over, with counter and the kept lines new and tabs kept.
    if (a == 'm' || a == 'M') return;
  }
}

}  // namespace mvk
