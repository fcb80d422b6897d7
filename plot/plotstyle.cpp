/*
 * Keeps a plot's style record and carries out the numbered options of the plot menu on it.
 * reset_style puts the record back to its starting values. sfspltstyle looks up st.option first in
 * the real-field table, then in the integer-field table, then in a switch. Each entry shows the
 * current value, prompts, and reads the answer straight into the field. lalign left-aligns
 * fixed-width text such as the plot file name.
 */
#include "plotstyle.hpp"

#include "fmtio.hpp"

namespace mvk {

namespace {

void colour_table(Console& con) {
  con.blank();
  con.put(kPad13 + "color table ______________________________________________");
  con.put(kPad13 + "white(0) red(1)  yellow(2)  green(3)  aquamarine(4) pink(5) ");
  con.put(kPad13 + "wheat(6)  grey(7)  browm(8)  blue(9)  blueviolet(10)");
  con.put(kPad13 + "cyan(11)  turquoise(12)  magenta(13)  salmon(14)  black(15)");
  con.put(kPad13 + "___________________________________________________________");
  con.blank();
}

// A "from: <value>" record, then "to > " on the next one.
void change_from(Console& con, const std::string& text, const std::string& value) {
  con.blank();
  con.put(kPad13 + text + value);
  con.stay(kPad13 + "to > ");
}

}  // namespace

// Tick steps, minor counts and the device are not reset, so they keep earlier edits. The limits
// are set inverted so the first widening takes any value: xmin 99999 and a first value of 3.2 give
// xmin = xmax = 3.2.
void reset_style(PlotStyle& st) {
  // With option left at 99, another sfspltstyle call on this record resets it again.
  st.option = kResetOption;
  st.device = kScreenDevice;
  st.bgred = st.bggreen = st.bgblue = 255;
  st.widths = {1, 2};
  st.colours = {15, 1, 9};
  st.textcolour = 15;
  st.framecolour = 15;
  st.symbol = 20;
  st.symcolour = 9;
  st.xmax = st.ymax = st.zmax = -99999.0f;
  st.xmin = st.ymin = st.zmin = 99999.0f;
  st.bgflag = 0;
}

// The length is kept: "  ab " (5 characters) becomes "ab" and is padded back to "ab   ".
void lalign(std::string& text) {
  if (text.empty() || text[0] != ' ') return;
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return;
  const std::size_t n = text.size();
  text = text.substr(first);
  text.resize(n, ' ');
}

namespace {

// Options that show a real field and read a free-form real.
struct RealOption {
  int option;
  const char* text;
  // A pointer to member, so one loop serves all nine fields.
  REAL PlotStyle::*field;
  // Handed to fmt::F to show the current value, e.g. 8 and 3 for the limits.
  int w, d;  // the current value's width and decimals
};
constexpr RealOption kRealOptions[] = {
    {8, "change x axis major tics from: ", &PlotStyle::xtick, 6, 0},
    {10, "change y axis major tics from: ", &PlotStyle::ytick, 6, 0},
    {12, "change z axis major tics from: ", &PlotStyle::ztick, 6, 0},
    {14, "change x axis max value from: ", &PlotStyle::xmax, 8, 3},
    {15, "change x axis min value from: ", &PlotStyle::xmin, 8, 3},
    {16, "change y axis max value from: ", &PlotStyle::ymax, 8, 3},
    {17, "change y axis min value from: ", &PlotStyle::ymin, 8, 3},
    {18, "change z axis max value from: ", &PlotStyle::zmax, 8, 3},
    {19, "change z axis min value from: ", &PlotStyle::zmin, 8, 3},
};

// Options that show an integer field in 4 columns and read it free-form or from the first
// four columns of the answer.
struct IntOption {
  int option;
  const char* text;
  int PlotStyle::*field;
  // True reads the first four columns through read_int_answer; only the y and z minor ticks use
  // it.
  bool field4;
};
constexpr IntOption kIntOptions[] = {
    {9, "change x axis minor tics from: ", &PlotStyle::nxsub, false},
    {11, "change y axis minor tics from: ", &PlotStyle::nysub, true},
    {13, "change z axis minor tics from: ", &PlotStyle::nzsub, true},
    {20, "change symbol [0-126, 32 = no symbol]: ", &PlotStyle::symbol, false},
};

}  // namespace

// The first matching table entry handles the option and returns, so only numbers missing from both
// tables reach the switch.
void sfspltstyle(Console& con, PlotStyle& st) {
  for (const RealOption& o : kRealOptions) {
    if (o.option != st.option) continue;
    change_from(con, o.text, fmt::F(st.*o.field, o.w, o.d));
    read_free(con, kStyleFree, st.*o.field);
    return;
  }
  for (const IntOption& o : kIntOptions) {
    if (o.option != st.option) continue;
    change_from(con, o.text, fmt::I(st.*o.field, 4));
    if (o.field4) read_int_answer(con, kField4, st.*o.field);
    else read_free(con, kStyleFree, st.*o.field);
    return;
  }
  switch (st.option) {
    case 1: {
      con.blank();
      con.put(kPad13 + "color table (background only) ____________________________");
      con.put(kPad13 + "black(0) white(1)  user defined (2)");
      con.put(kPad13 + "___________________________________________________________");
      con.blank();
      con.blank();
      con.stay(kPad13 + "select new background color [0/1/2] : ");
      int bg = -1;  // a "/" or a null item answers nothing: no change
      read_free(con, kStyleFree, bg);
      // A number other than 0, 1 or 2 also leaves the background as it was.
      if (bg == 0) {
        // bgflag 1 makes begin_drawing swap the colours of indices 0 and 15.
        st.bgflag = 1;
        st.bgred = st.bggreen = st.bgblue = 0;
      } else if (bg == 1) {
        st.bgflag = 0;
        st.bgred = st.bggreen = st.bgblue = 255;
      } else if (bg == 2) {
        con.stay(kPad13 + "enter red value [0-255] > ");
        read_free(con, kStyleFree, st.bgred);
        con.stay(kPad13 + "enter green value [0-255] > ");
        read_free(con, kStyleFree, st.bggreen);
        con.stay(kPad13 + "enter blue value [0-255] > ");
        read_free(con, kStyleFree, st.bgblue);
        // A user-defined background keeps the usual mapping: index 0 white, 15 black.
        st.bgflag = 0;
      }
      break;
    }
    case 2:
      colour_table(con);
      con.stay(kPad13 + "select new frame color [0-15] : ");
      read_free(con, kStyleFree, st.framecolour);
      break;
    case 3:
      colour_table(con);
      con.blank();
      con.stay(kPad13 + "select new text color: [0-15] : ");
      read_free(con, kStyleFree, st.textcolour);
      break;
    case 4:
      colour_table(con);
      con.stay(kPad13 + "select new line color: [0-15] : ");
      read_int_answer(con, kField4, st.colours[0]);
      break;
    case 5:
      colour_table(con);
      con.stay(kPad13 + "select new curve color: [0-15] : ");
      read_int_answer(con, kField4, st.colours[1]);
      break;
    case 6:
      con.blank();
      con.stay(kPad13 + "select new line style: [0-8] : ");
      read_int_answer(con, kField4, st.widths[0]);
      break;
    case 7:
      con.blank();
      con.stay(kPad13 + "select new curve width: [0-8]  : ");
      read_int_answer(con, kField4, st.widths[1]);
      break;
    case 21:
      colour_table(con);
      change_from(con, "change symbol color from: ", fmt::I(st.symcolour, 4));
      read_free(con, kStyleFree, st.symcolour);
      break;
    // Only the fields reset_style sets are restored.
    case kResetOption:
      reset_style(st);
      break;
    // Option 0 and any unlisted number change nothing.
    default:
      break;
  }
}

}  // namespace mvk
