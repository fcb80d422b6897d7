#pragma once
// The template every plot routine follows: PLplot device set-up, one complete PLplot cycle
// per drawing, and the console plot options menu with its redraw, reset and PostScript save.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console.hpp"
#include "plotstyle.hpp"

namespace mvk {

// The PLplot device that stands for the screen device name, and whether PLplot waits at the
// end of a screen page.
struct PlotDevice {
  std::string screen = "null";  // xwin or xcairo with a display, else PLplot's null device
  bool pause = true;            // off when standard input is not a terminal
  // What was drawn, for the caller to inspect: PLplot pages opened and the last device used.
  int pages = 0;
  std::string last_device;
  // Our own connection to the X display, held while the device is in use: an X server
  // resets when its last client leaves, and a window opened during the reset fails.
  std::shared_ptr<void> display;

  // An interactive device when an X display opens, PLplot's pause only on a terminal.
  static PlotDevice detect();
  // The PLplot device for a style record's device name.
  std::string resolve(std::string_view name) const;
};

// Sets up the module loader PLplot loads its drivers with, for the rest of the process, so that
// no plot sets it up or ends it again (called once a run starts, before its first plot).
// Returns null once it is held, else libltdl's message, errno as the failed set-up left it
// (ENOMEM after a failed allocation); a failed set-up is undone, and the next call tries again.
const char* hold_driver_loader();

// True when the installed PLplot offers the named device.
bool plplot_has_device(std::string_view name);

// Where one drawing goes: the screen, or a colour PostScript file.
struct PlotTarget {
  // The PostScript file's stream, which PLplot writes and closes (fclose at plend);
  // null: the screen.
  std::FILE* file = nullptr;
};

// One drawing's set-up: colour map 0 entries 0 and 15 and the background from the record,
// the device (geometry, name, file stream, pause), plinit and the subpage grid.
void begin_drawing(PlotDevice& dev, const PlotStyle& st, const PlotTarget& target, int nx,
                   int ny);
// A panel with the common frame: colour 15, next subpage, pen width 1, the standard viewport,
// the record's window (its right end moved by extra_right) and axes crossing at the lower
// left corner.
void standard_panel(const PlotStyle& st, REAL extra_right = 0.0f);
// The axes of the record in the current window.
void standard_axes(const PlotStyle& st);
// Text as PLplot gets it: cut to its field length, trailing blanks dropped.
std::string plot_text(std::string_view s, int len);

// What a plot routine hands the template.
struct PlotRoutine {
  PlotStyle& st;
  const std::vector<std::string>& menu;  // the boxed menu lines
  std::function<void()> prepare;         // reset, scan and axes (on entry and after 99)
  std::function<void()> draw;            // everything between plinit/plssub and plend
  int nx = 1, ny = 1;                    // subpage grid
  // Extra menu options of the routine: true when the number was one of them.
  std::function<bool(Console&, int)> extra;
};

enum class MenuExit { Continue, NoMore };

// Runs one plot call: prepare, draw on the screen, then the options menu until the user
// leaves it. NoMore when the answer was N or n.
MenuExit plot_template(Console& con, PlotDevice& dev, const PlotRoutine& r);

// The menu of most routines, with some of its lines (1-based) replaced.
std::vector<std::string> menu_lines(std::initializer_list<std::pair<int, std::string_view>> swaps);
// That menu as it stands, shared by the routines that change none of its lines.
const std::vector<std::string>& plain_menu();

// Extra options of plot1, plt1 and plt2: "change z2 axis ..." values, stored only.
bool z2_option(Console& con, int option, REAL& z2max, REAL& z2min);
// An extra option's prompt: an empty record, the text and value after 15 blanks, then
// "to > " after 13 blanks.
void extra_prompt(Console& con, std::string_view text, const std::string& value);

}  // namespace mvk
