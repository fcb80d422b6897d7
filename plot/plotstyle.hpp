#pragma once
// The style record each plot routine keeps for the whole run, and the editor that carries out
// the numbered options of the plot options menu on it.
#include <array>
#include <string>

#include "answers.hpp"
#include "console.hpp"
#include "real.hpp"

namespace mvk {

// Screen device name the plot routines hand over; mapped to an installed device when drawn.
inline constexpr const char* kScreenDevice = "Mac1";

struct PlotStyle {
  std::string device = kScreenDevice;  // PLplot device for a screen drawing
  int option = 0;                      // option number sfspltstyle carries out
  int bgred = 255, bggreen = 255, bgblue = 255;
  std::array<int, 2> widths{1, 2};        // (0) line width / style, (1) curve width
  std::array<int, 3> colours{15, 1, 9};   // (0) line, (1) curve, (2) kept only
  int textcolour = 15, framecolour = 15;  // kept only: labels and frames use index 15
  int nxsub = 0, nysub = 0, nzsub = 0;    // minor intervals per major interval
  int symbol = 20, symcolour = 9;         // kept only
  REAL xtick = 0, ytick = 0, ztick = 0;   // major tick steps (0: PLplot chooses)
  REAL xmax = -99999, xmin = 99999;
  REAL ymax = -99999, ymin = 99999;
  REAL zmax = -99999, zmin = 99999;
  int bgflag = 0;  // 0: index 0 white, 15 black; 1: index 0 black, 15 white
};

// Option code that resets the record.
inline constexpr int kResetOption = 99;

// option := 99 and the reset values of the record's fields.
void reset_style(PlotStyle& st);

// Carries out st.option: 1-21 prompt on the console and change one field, 99 resets the
// record, any other number does nothing. An answer that cannot be read ends the program
// through Console::unreadable.
void sfspltstyle(Console& con, PlotStyle& st);

// Left-aligns text in place when it starts with a blank and is not all blanks; the freed
// tail is filled with blanks.
void lalign(std::string& text);

// The editor's free-form answers: the first item of the line; an empty line is passed over,
// a "/" or a null item leaves the value as it was; anything else unreadable ends the program.
inline constexpr FreeRules kStyleFree{.must_read = true};

// Blank prefix of the editor's prompts and of the menu's lines.
inline const std::string kPad13(13, ' ');
inline const std::string kPad15(15, ' ');

}  // namespace mvk
