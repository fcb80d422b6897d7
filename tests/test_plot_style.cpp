// The style editor, the file-name alignment and the limits each plot routine scans from its
// data, against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "e2e_harness.hpp"
#include "plot_samples.hpp"

using namespace plotsamples;
using mvk::PlotStyle;
using mvk::REAL;

namespace {

struct EditCase {
  int option;
  std::string input;
  std::function<bool(const PlotStyle&)> changed;
};

TEST(Sfspltstyle, EveryOptionChangesItsField) {
  const std::vector<EditCase> cases = {
      {1, "0\n", [](const PlotStyle& s) { return s.bgflag == 1 && s.bgred + s.bggreen + s.bgblue == 0; }},
      {1, "1\n", [](const PlotStyle& s) { return s.bgflag == 0 && s.bgred == 255 && s.bgblue == 255; }},
      {1, "2\n10\n20\n30\n",
       [](const PlotStyle& s) { return s.bgflag == 0 && s.bgred == 10 && s.bggreen == 20 && s.bgblue == 30; }},
      {1, "5\n", [](const PlotStyle& s) { return s.bgflag == 7 && s.bgred == 1; }},  // nothing changes
      {1, "/\n", [](const PlotStyle& s) { return s.bgflag == 7 && s.bgred == 1; }},
      {2, "7\n", [](const PlotStyle& s) { return s.framecolour == 7; }},
      {3, "8\n", [](const PlotStyle& s) { return s.textcolour == 8; }},
      {4, "  \n", [](const PlotStyle& s) { return s.colours[0] == 0; }},   // empty field reads 0
      {4, "12345\n", [](const PlotStyle& s) { return s.colours[0] == 1234; }},  // four columns
      {5, " 3\n", [](const PlotStyle& s) { return s.colours[1] == 3; }},
      {6, "2\n", [](const PlotStyle& s) { return s.widths[0] == 2; }},
      {7, "4\n", [](const PlotStyle& s) { return s.widths[1] == 4; }},
      {8, "25.5\n", [](const PlotStyle& s) { return s.xtick == 25.5f; }},
      {9, "\n 7\n", [](const PlotStyle& s) { return s.nxsub == 7; }},  // empty line passed over
      {9, ",5\n", [](const PlotStyle& s) { return s.nxsub == 2; }},    // null item: unchanged
      {10, "/\n", [](const PlotStyle& s) { return s.ytick == 2.0f; }},  // slash: unchanged
      {11, "6\n", [](const PlotStyle& s) { return s.nysub == 6; }},
      {12, "3, 4\n", [](const PlotStyle& s) { return s.ztick == 3.0f; }},  // first item
      {13, "\n", [](const PlotStyle& s) { return s.nzsub == 0; }},
      {14, "1950.5\n", [](const PlotStyle& s) { return s.xmax == 1950.5f; }},
      {15, "-3\n", [](const PlotStyle& s) { return s.xmin == -3.0f; }},
      {16, "2e1\n", [](const PlotStyle& s) { return s.ymax == 20.0f; }},
      {17, "0.25\n", [](const PlotStyle& s) { return s.ymin == 0.25f; }},
      {18, "9\n", [](const PlotStyle& s) { return s.zmax == 9.0f; }},
      {19, "-9\n", [](const PlotStyle& s) { return s.zmin == -9.0f; }},
      {20, "32\n", [](const PlotStyle& s) { return s.symbol == 32; }},
      {21, "4\n", [](const PlotStyle& s) { return s.symcolour == 4; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "option " << c.option << " input " << c.input);
    PlotStyle st;
    st.bgflag = 7;
    st.bgred = 1;
    st.nxsub = 2;
    st.ytick = 2.0f;
    st.nzsub = 5;
    st.option = c.option;
    CapturedConsole sc(c.input);
    mvk::sfspltstyle(sc.con, st);
    EXPECT_TRUE(c.changed(st));
    std::string rest;
    EXPECT_FALSE(std::getline(sc.in, rest)) << "answer lines left unread";
  }
}

TEST(Sfspltstyle, PromptLayout) {
  PlotStyle st;
  st.xtick = 10.0f;
  st.xmax = 1930.0f;
  const std::string b(13, ' ');
  struct Case {
    int option;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {8, "\n" + b + "change x axis major tics from:     10\n" + b + "to > "},
      {14, "\n" + b + "change x axis max value from: 1930.000\n" + b + "to > "},
      {1, "\n" + b + "color table (background only) ____________________________\n" + b +
              "black(0) white(1)  user defined (2)\n" + b +
              "___________________________________________________________\n\n\n" + b +
              "select new background color [0/1/2] : " + b + "enter red value [0-255] > " + b +
              "enter green value [0-255] > " + b + "enter blue value [0-255] > "},
      {6, "\n" + b + "select new line style: [0-8] : "},
      {7, "\n" + b + "select new curve width: [0-8]  : "},
  };
  for (const auto& c : cases) {
    st.option = c.option;
    CapturedConsole sc("2\n1\n1\n1\n");
    mvk::sfspltstyle(sc.con, st);
    EXPECT_EQ(sc.text(), c.expected) << "option " << c.option;
  }
}

TEST(Sfspltstyle, OtherNumbersDoNothingAndResetRestores) {
  for (int opt : {0, 22, -3, 98}) {
    PlotStyle st;
    st.colours[0] = 4;
    st.option = opt;
    CapturedConsole sc("");
    mvk::sfspltstyle(sc.con, st);
    EXPECT_EQ(sc.text(), "");
    EXPECT_EQ(st.colours[0], 4);
  }
  PlotStyle st;
  st.device = "psc";
  st.bgflag = 1;
  st.bgred = st.bggreen = st.bgblue = 0;
  st.widths = {3, 4};
  st.colours = {2, 3, 4};
  st.textcolour = st.framecolour = 2;
  st.symbol = 1;
  st.symcolour = 2;
  st.xmin = st.ymin = st.zmin = 5;
  st.xmax = st.ymax = st.zmax = 6;
  st.xtick = 7;
  st.nysub = 8;
  mvk::reset_style(st);
  EXPECT_EQ(st.option, 99);
  EXPECT_EQ(st.device, "Mac1");
  EXPECT_EQ(st.bgflag, 0);
  EXPECT_EQ(st.bgred + st.bggreen + st.bgblue, 765);
  EXPECT_EQ(st.widths, (std::array<int, 2>{1, 2}));
  EXPECT_EQ(st.colours, (std::array<int, 3>{15, 1, 9}));
  EXPECT_EQ(st.textcolour + st.framecolour, 30);
  EXPECT_EQ(st.symbol, 20);
  EXPECT_EQ(st.symcolour, 9);
  EXPECT_EQ(st.xmin + st.ymin + st.zmin, 3 * 99999.0f);
  EXPECT_EQ(st.xmax + st.ymax + st.zmax, -3 * 99999.0f);
  EXPECT_EQ(st.xtick, 7);  // ticks and minor counts are not reset
  EXPECT_EQ(st.nysub, 8);
}

TEST(Lalign, MovesTextToTheFront) {
  for (auto [in, out] : std::vector<std::pair<std::string, std::string>>{
           {"abc  ", "abc  "}, {"  abc ", "abc   "}, {"     ", "     "}, {"", ""}, {" a b", "a b "}}) {
    std::string s = in;
    mvk::lalign(s);
    EXPECT_EQ(s, out) << "[" << in << "]";
  }
}

// The routines' limits after one call answered with C.
template <typename Call>
mvk::Plotter limits_after(Call call) {
  mvk::Plotter pl = null_plotter();
  CapturedConsole sc("c\n");
  call(sc.con, pl);
  return pl;
}

TEST(PlotLimits, Plot1MarginZeroStartAndEpsLine) {
  Samples s;
  // EPS line: the maximum becomes 1.0; the smallest value 0.7 (1 + 0.3 sin 11) leaves a range
  // below 10, so no margin; scale(0.7, 1.0) gives 0.68, 0.04, 1.04. Years 1900-1929:
  // scale gives 1896, 4, 1932.
  mvk::Plotter pl = limits_after([&](mvk::Console& c, mvk::Plotter& p) { mvk::plot1(c, p, s.plot1()); });
  const PlotStyle& st = pl.plot1;
  EXPECT_NEAR(st.ymin, 0.68f, 1e-5f);
  EXPECT_NEAR(st.ytick, 0.04f, 1e-6f);
  EXPECT_NEAR(st.ymax, 1.04f, 1e-5f);
  EXPECT_NEAR(st.xmin, 1896.0f, 1e-3f);
  EXPECT_NEAR(st.xtick, 4.0f, 1e-5f);
  EXPECT_NEAR(st.xmax, 1932.0f, 1e-3f);
  EXPECT_EQ(st.nxsub, 5);
  EXPECT_EQ(st.nysub, 5);
  EXPECT_EQ(st.colours[0], 1);
  EXPECT_EQ(st.colours[1], 9);

  // Width 0 starts the y axis at 0: scale(0, 1.0) gives 0, 0.12, 1.08.
  mvk::Plot1Data d = s.plot1();
  d.lwidth = 0;
  pl = limits_after([&](mvk::Console& c, mvk::Plotter& p) { mvk::plot1(c, p, d); });
  EXPECT_FLOAT_EQ(pl.plot1.ymin, 0.0f);
  EXPECT_NEAR(pl.plot1.ymax, 1.08f, 1e-5f);

  // Range 25 (0 to 25): margin 2, so -2 .. 27; scale gives -4, 4, 32.
  const std::vector<REAL> y1 = {0.0f, 25.0f}, y2 = {5.0f, 10.0f}, y3 = {mvk::kNoLine, 0.0f};
  d = mvk::Plot1Data{y1.data(), y2.data(), 2, 1900, "Year", "Index", "T", y3.data(), "", "", 1};
  pl = limits_after([&](mvk::Console& c, mvk::Plotter& p) { mvk::plot1(c, p, d); });
  EXPECT_NEAR(pl.plot1.ymin, -4.0f, 1e-4f);
  EXPECT_NEAR(pl.plot1.ytick, 4.0f, 1e-5f);
  EXPECT_NEAR(pl.plot1.ymax, 32.0f, 1e-4f);
}

TEST(PlotLimits, SpaghettiAxisFlagThreeTopsAtOnePercent) {
  Samples s;
  mvk::SpaghettiData d = s.spaghetti();
  d.axisflag = 3;
  mvk::Plotter pl = limits_after([&](mvk::Console& c, mvk::Plotter& p) { mvk::spaghetti(c, p, d); });
  EXPECT_FLOAT_EQ(pl.spaghetti.ymax, 0.01f);
}

TEST(PlotLimits, Linguine2MarginAndZeroFloor) {
  // A: 1.0 .. 3.0, B: 0.5 .. 2.0: range 0.5 .. 3.0, w = 0.25: y from 0.25 to 3.25, raised
  // to 3.5; the x range 1900-1904 gives step 5 with 51.
  mvk::Matrix<REAL> a(5, 2, mvk::kEmpty), b(5, 2, mvk::kEmpty);
  mvk::Matrix<int> iyrs(4, 3, 0);
  const REAL av[2][3] = {{1.0f, 3.0f, 2.0f}, {1.5f, 1.2f, 1.1f}};
  const REAL bv[2][3] = {{0.5f, 2.0f, 1.0f}, {1.0f, 1.0f, 1.0f}};
  for (int k = 1; k <= 2; ++k) {
    iyrs(k, 1) = 1900 + (k - 1) * 2;
    iyrs(k, 2) = iyrs(k, 1) + 2;
    for (int r = 1; r <= 3; ++r) {
      a(r, k) = av[k - 1][r - 1];
      b(r, k) = bv[k - 1][r - 1];
    }
  }
  a(4, 1) = 50.0f;  // beyond series 1's length: not scanned
  iyrs(3, 1) = 1900;
  iyrs(3, 2) = 1904;
  std::vector<REAL> crn(5, mvk::kNoLine);
  mvk::Linguine2Data d{mvk::view(a), mvk::view(b), crn.data(), 2, mvk::view(iyrs), "Year", "W", "T", "A", "B"};
  mvk::Plotter pl = limits_after([&](mvk::Console& c, mvk::Plotter& p) { mvk::linguine2(c, p, d); });
  EXPECT_FLOAT_EQ(pl.linguine2.ymin, 0.25f);
  EXPECT_FLOAT_EQ(pl.linguine2.ymax, 3.5f);
  EXPECT_FLOAT_EQ(pl.linguine2.xmin, 1900.0f);
  EXPECT_FLOAT_EQ(pl.linguine2.xmax, 1904.0f);
  EXPECT_EQ(pl.linguine2.nxsub, 51);

  b(1, 1) = 0.1f;  // the minimum within a tenth of the range of 0: the axis starts at 0
  pl = limits_after([&](mvk::Console& c, mvk::Plotter& p) { mvk::linguine2(c, p, d); });
  EXPECT_FLOAT_EQ(pl.linguine2.ymin, 0.0f);
}

TEST(PlotLimits, Plt2AveragesEachYearInSinglePrecision) {
  // Year 1900: 2^24 + 1 + 1 stays 2^24 when summed in single precision, so the average is
  // 2^24 / 3 rounded to a float, 5592405.5 (a double sum would give 5592406). 1901: (0.5 +
  // 1.5) / 2; 1902: 2; 1903 has no value and no point; 1904: 3; 1905: the missing value
  // enters the average as it is.
  mvk::Matrix<REAL> ind(4, 4, mvk::kEmpty);
  mvk::Matrix<int> iyrs(5, 3, 0);
  const int first[4] = {1900, 1900, 1900, 1904}, last[4] = {1901, 1900, 1902, 1905};
  const std::vector<std::vector<REAL>> v = {{16777216.0f, 0.5f}, {1.0f}, {1.0f, 1.5f, 2.0f}, {3.0f, mvk::kEmpty}};
  for (int k = 1; k <= 4; ++k) {
    iyrs(k, 1) = first[k - 1];
    iyrs(k, 2) = last[k - 1];
    for (std::size_t r = 0; r < v[k - 1].size(); ++r) ind(static_cast<int>(r) + 1, k) = v[k - 1][r];
  }
  mvk::Plotter pl = null_plotter();
  ASSERT_EQ(mvk::yearly_average(mvk::view(ind), 4, mvk::view(iyrs), 1900, 6, pl), 5);
  const double years[5] = {1900, 1901, 1902, 1904, 1905};
  const double avg[5] = {5592405.5, 1.0, 2.0, 3.0, -999.0};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(pl.bx[static_cast<std::size_t>(i)], years[i]);
    EXPECT_EQ(pl.by[static_cast<std::size_t>(i)], avg[i]) << "year " << years[i];
  }
}

TEST(PlotLimits, Plt6UsesLogPowerAndKeepsTypedTicks) {
  Samples s;
  mvk::Plotter pl = null_plotter();
  {
    CapturedConsole sc("8\n0.05\n99\nc\n");
    mvk::plt6(sc.con, pl, s.plt6());
  }
  const PlotStyle& st = pl.plt6;
  EXPECT_FLOAT_EQ(st.xmin, 0.025f);
  EXPECT_FLOAT_EQ(st.xmax, 0.5f);
  EXPECT_NEAR(st.ymax, 0.0f, 1e-6f);                          // log10 of 1
  EXPECT_NEAR(st.ymin, std::log10(0.5 / 20.0), 2e-5);          // log10 of 0.025
  EXPECT_FLOAT_EQ(st.xtick, 0.05f);  // survives the reset: plt6 computes no ticks
  EXPECT_EQ(st.nxsub, 0);
  CapturedConsole sc("c\n");
  mvk::plt6(sc.con, pl, s.plt6());
  EXPECT_FLOAT_EQ(pl.plt6.xtick, 0.05f);  // and the next call

  // A power of 0 has no logarithm: it stays out of the limits and the lines.
  Samples z;
  z.power(5, 2) = 0.0f;
  z.power(6, 3) = -1.0f;
  mvk::Plotter p2 = limits_after([&](mvk::Console& c, mvk::Plotter& p) { mvk::plt6(c, p, z.plt6()); });
  EXPECT_TRUE(std::isfinite(p2.plt6.ymin));
  EXPECT_NEAR(p2.plt6.ymin, std::log10(0.5 / 20.0), 2e-5);
}

TEST(PlotLimits, Plt5SkipsZerosForTheMinimumAndPlt4StartsAtZero) {
  // Two fits over 4 ages: values 0, 0.5, 2, missing and 1, 3, 0.8, 0.
  std::vector<REAL> hist = {0.0f, 0.5f, 2.0f, mvk::kEmpty, 1.0f, 3.0f, 0.8f, 0.0f,
                            0.0f, 0.6f, 1.5f, mvk::kEmpty, 1.0f, 2.5f, 0.9f, 0.0f};
  mvk::RcHistoryData d{hist.data(), 4, 4, 2, 0, mvk::kEmpty};
  mvk::Plotter pl = limits_after([&](mvk::Console& c, mvk::Plotter& p) { mvk::plt5(c, p, d); });
  EXPECT_FLOAT_EQ(pl.plt5.ymin, 0.5f);
  EXPECT_FLOAT_EQ(pl.plt5.ymax, 3.5f);  // 3 raised to 3.5
  EXPECT_FLOAT_EQ(pl.plt5.xmax, 4.0f);
  EXPECT_EQ(pl.plt5.colours[0], 1);
  EXPECT_EQ(pl.plt5.colours[1], 9);
  pl = limits_after([&](mvk::Console& c, mvk::Plotter& p) { mvk::plt4(c, p, d); });
  EXPECT_FLOAT_EQ(pl.plt4.ymin, 0.0f);
  EXPECT_FLOAT_EQ(pl.plt4.ymax, 3.5f);
}

// The history's cells past the ages shown (nbio + offset) are not the curves': values there,
// however large or small, leave the limits of plt4 and plt5 as they are without them.
TEST(PlotLimits, Plt4AndPlt5ReadOnlyTheAgesShown) {
  // The two fits of the test above in a history of 7 ages: ages 5..7 hold stray values.
  const std::vector<REAL> fits = {0.0f, 0.5f, 2.0f, mvk::kEmpty, 1.0f, 3.0f, 0.8f, 0.0f,
                                  0.0f, 0.6f, 1.5f, mvk::kEmpty, 1.0f, 2.5f, 0.9f, 0.0f};
  std::vector<REAL> hist;
  for (std::size_t c = 0; c < 4; ++c) {
    hist.insert(hist.end(), fits.begin() + 4 * c, fits.begin() + 4 * c + 4);
    hist.insert(hist.end(), {1.0e6f, 1.0e-3f, -5.0f});
  }
  for (int offset : {0, 1}) {
    SCOPED_TRACE(offset);
    // With the offset the ages shown are one fewer, so the curves end at the same index.
    mvk::RcHistoryData d{hist.data(), 7, 4 - offset, 2, offset, mvk::kEmpty};
    mvk::Plotter pl = limits_after([&](mvk::Console& c, mvk::Plotter& p) { mvk::plt5(c, p, d); });
    EXPECT_FLOAT_EQ(pl.plt5.ymin, 0.5f);
    EXPECT_FLOAT_EQ(pl.plt5.ymax, 3.5f);
    pl = limits_after([&](mvk::Console& c, mvk::Plotter& p) { mvk::plt4(c, p, d); });
    EXPECT_FLOAT_EQ(pl.plt4.ymin, 0.0f);
    EXPECT_FLOAT_EQ(pl.plt4.ymax, 3.5f);
  }
}

TEST(PlotLimits, ScatterTitleAndLimits) {
  Samples s;
  mvk::Plotter pl = limits_after([&](mvk::Console& c, mvk::Plotter& p) { mvk::scatplt(c, p, s.scatter()); });
  EXPECT_FLOAT_EQ(pl.scatplt.xmin, 0.1f);
  EXPECT_FLOAT_EQ(pl.scatplt.xmax, 1.0f);
  EXPECT_EQ(pl.scatplt.colours[0], 15);
  EXPECT_EQ(pl.scatplt.colours[1], 1);
  EXPECT_EQ(mvk::scatter_title(0.9f, 0.5f, 1.2f), "Y= 0.5 +  1.2(x)  Rho=  0.9");
}

}  // namespace
