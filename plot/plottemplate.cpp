#include "plottemplate.hpp"

#include <dlfcn.h>
#include <ltdl.h>
#include <plplot.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "answers.hpp"
#include "fmtio.hpp"
#include "outputs.hpp"
#include "plotfile.hpp"
#include "textfile.hpp"

namespace mvk {

namespace {

// A connection to the X display, or null when none opens. libX11 is loaded at run time,
// so the program does not depend on it where PLplot has no X driver. A display that is
// resetting refuses connections for a moment, so the connection is tried for up to a second.
std::shared_ptr<void> open_x_display() {
  const char* disp = std::getenv("DISPLAY");
  if (disp == nullptr || *disp == '\0') return nullptr;
  void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) return nullptr;
  using OpenFn = void* (*)(const char*);
  using CloseFn = int (*)(void*);
  auto open_display = reinterpret_cast<OpenFn>(dlsym(lib, "XOpenDisplay"));
  auto close_display = reinterpret_cast<CloseFn>(dlsym(lib, "XCloseDisplay"));
  if (open_display != nullptr && close_display != nullptr) {
    for (int attempt = 0; attempt < 40; ++attempt) {
      if (void* d = open_display(nullptr)) {
        return std::shared_ptr<void>(d, [lib, close_display](void* p) {
          close_display(p);
          dlclose(lib);
        });
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
  }
  dlclose(lib);
  return nullptr;
}

void drawing(PlotDevice& dev, const PlotRoutine& r, const PlotTarget& target) {
  begin_drawing(dev, r.st, target, r.nx, r.ny);
  r.draw();
  plend();
}

// The drawing into a plot file, a result file of the run: PLplot writes it through a stream
// onto the file's own (plsfile, never a name of its own to open), rewinds it to rewrite the
// header and closes the stream at plend. A write, a seek or the close that failed ends the run
// with the file named, as for every other result file; so does a drawing that PLplot's exit
// handler cuts short (the run's ending drains the stream into the file and names it). Should
// the drawing throw, PLplot's stream is ended first, so that the stream is closed while the
// file is still there.
void drawing_to_file(Console& con, PlotDevice& dev, const PlotRoutine& r, const std::string& name) {
  OutFile plot;
  create_output(con, plot, name, "Plot file");
  PlotFileStream stream(plot);
  try {
    drawing(dev, r, PlotTarget{stream.stream()});
  } catch (...) {
    plend();
    throw;
  }
  stream.finish();  // written out and closed: ends the run, naming the file, when anything failed
}

void show_menu(Console& con, const std::vector<std::string>& lines) {
  con.blank();
  con.blank();
  for (const std::string& l : lines) con.put(kPad15 + l);
  con.blank();
  con.stay(kPad15 + " enter option number > ");
}

constexpr std::size_t kPlotNameField = 70;  // bytes of the plot file name

// Refuses the name at the prompt with the reason, and the menu goes on: nothing is created.
void refuse_plot_name(Console& con, const std::string& reason) {
  con.blank();
  con.put(kPad15 + reason);
}

void save(Console& con, PlotDevice& dev, const PlotRoutine& r) {
  con.blank();
  con.put(kPad15 + "NOTE: The image file you are about to create is PostScript. ");
  con.put(kPad15 + "To make this readily apparent to your OS we recommend adding");
  con.put(kPad15 + "the extension .ps to the file name.");
  std::string pltfile(kPlotNameField, ' ');
  con.stay(kPad15 + "Enter plot file name > ");
  std::string line;
  bool ok = con.get_line(line);
  if (ok) {
    // A longer name would be cut to its field and could name another file.
    if (fmt::rtrim(line).size() > kPlotNameField) {
      refuse_plot_name(con, "The plot file name is longer than " + std::to_string(kPlotNameField) + " characters.");
      return;
    }
    pltfile = fmt::A(line, kPlotNameField);
    lalign(pltfile);
    pltfile = fmt::rtrim(pltfile);
    ok = !pltfile.empty();
  }
  if (!ok) {
    con.blank();
    con.put(kPad15 + "Error reading plot file name");
    con.put(kPad15 + "Try again and do not forget to append");
    con.put(kPad15 + "the extension .ps");
    return;
  }
  // An input of the run, a result file it has open or a name that cannot be opened for
  // writing is refused here, before anything is made, and the menu goes on; a name that
  // passes is then the run's result file, whose failure ends the run.
  if (const std::string why = refused_result(con, pltfile); !why.empty()) {
    refuse_plot_name(con, "Plot not saved: " + why);
    return;
  }
  drawing_to_file(con, dev, r, pltfile);
}

constexpr const char* kMenu[17] = {
    "|************* plot options menu **************|",
    "| replot             [0]  minor ticks y   [11] |",
    "| background color   [1]  major ticks z    [-] |",
    "| frame color        [-]  minor ticks z    [-] |",
    "| text color         [-]  max. x          [14] |",
    "| line color         [4]  min. x          [15] |",
    "| curve color        [5]  max. y          [16] |",
    "| line style         [-]  min. y          [17] |",
    "| curve width        [-]  max. z           [-] |",
    "| major ticks x      [8]  min. z           [-] |",
    "| minor ticks x      [9]  symbol type      [-] |",
    "| major ticks y     [10]  symbol color     [-] |",
    "|                                              |",
    "|              reset options  [99]             |",
    "|----------------------------------------------|",
    "|    [s]ave   <[c]ontinue>  [n]o more plots    |",
    "|______________________________________________|",
};

}  // namespace

bool plplot_has_device(std::string_view name) {
  constexpr int kMax = 128;
  const char* menus[kMax];
  const char* names[kMax];
  const char** pm = menus;
  const char** pn = names;
  int n = kMax;
  plgDevs(&pm, &pn, &n);
  for (int i = 0; i < n; ++i)
    if (name == pn[i]) return true;
  return false;
}

const char* hold_driver_loader() {
  // PLplot initialises libltdl when a plot begins and ends it when the plot ends, registering
  // and dropping its module loaders each time; a failed allocation there leaves libltdl's list
  // of loaders broken, which its next end dereferences. Held once for the process, libltdl is
  // set up once, before any plot, and every plot's own start and end only count.
  static bool held = false;
  if (held) return nullptr;
  if (lt_dlinit() == 0) {
    held = true;
    return nullptr;
  }
  // A failed set-up still counts as one: left so, PLplot's own set-up would only count too and
  // its first plot would load its driver through the half-made loaders. Undone, the next call
  // sets libltdl up afresh. The message is one of libltdl's own texts, which outlive the undoing.
  const char* message = lt_dlerror();
  const int error = errno;
  lt_dlexit();
  errno = error;
  return message != nullptr ? message : "the module loader could not be set up";
}

PlotDevice PlotDevice::detect() {
  PlotDevice d;
  d.pause = isatty(STDIN_FILENO) != 0;
  if (auto display = open_x_display()) {
    if (plplot_has_device("xwin")) d.screen = "xwin";
    else if (plplot_has_device("xcairo")) d.screen = "xcairo";
    if (d.screen != "null") d.display = std::move(display);
  }
  return d;
}

std::string PlotDevice::resolve(std::string_view name) const {
  if (name == kScreenDevice) return screen;
  return std::string(name);
}

void begin_drawing(PlotDevice& dev, const PlotStyle& st, const PlotTarget& target, int nx,
                   int ny) {
  std::string device;
  if (target.file == nullptr) {
    device = dev.resolve(st.device);
    // The window's size (as the geometry option would set it, without PLplot's option parser,
    // which does not check its own allocations).
    plspage(0, 0, 1000, 850, 0, 0);
    plsdev(device.c_str());
    if (!dev.pause) plspause(0);
  } else {
    device = "psc";
    plspage(0, 0, 550, 800, 0, 0);
    plsdev(device.c_str());
    plsfile(target.file);  // PLplot writes to it, opening no file of its own
  }
  if (st.bgflag == 0) {
    plscol0(0, 255, 255, 255);
    plscol0(15, 0, 0, 0);
  } else {
    plscol0(15, 255, 255, 255);
    plscol0(0, 0, 0, 0);
  }
  plscolbg(st.bgred, st.bggreen, st.bgblue);
  // Colour map 1 (which no plot uses) set up here, by a call that checks its memory, instead
  // of read from its file by plinit, which does not.
  plscmap1n(0);
  plinit();
  plssub(nx, ny);
  ++dev.pages;
  dev.last_device = device;
}

void standard_axes(const PlotStyle& st) {
  plaxes(st.xmin, st.ymin, "abitsnr", st.xtick, st.nxsub, "abinstv", st.ytick, st.nysub);
}

void standard_panel(const PlotStyle& st, REAL extra_right) {
  plcol0(15);
  pladv(0);
  plwidth(1);
  plvpor(0.125, 0.92, 0.15, 0.85);
  plwind(st.xmin, st.xmax + extra_right, st.ymin, st.ymax);
  standard_axes(st);
}

std::string plot_text(std::string_view s, int len) { return fmt::rtrim(fmt::A(s, len)); }

std::vector<std::string> menu_lines(
    std::initializer_list<std::pair<int, std::string_view>> swaps) {
  std::vector<std::string> lines(std::begin(kMenu), std::end(kMenu));
  for (const auto& [line, text] : swaps) lines[static_cast<std::size_t>(line - 1)] = text;
  return lines;
}

const std::vector<std::string>& plain_menu() {
  static const std::vector<std::string> lines = menu_lines({});
  return lines;
}

void extra_prompt(Console& con, std::string_view text, const std::string& value) {
  con.blank();
  con.put(kPad15 + std::string(text) + value);
  con.stay(kPad13 + "to > ");
}

bool z2_option(Console& con, int option, REAL& z2max, REAL& z2min) {
  if (option == 22) {
    extra_prompt(con, "change z2 axis max value from: ", fmt::F(z2max, 8, 3));
    read_free(con, kStyleFree, z2max);
    return true;
  }
  if (option == 23) {
    extra_prompt(con, "change z2 axis min. value from: ", fmt::F(z2min, 8, 3));
    read_free(con, kStyleFree, z2min);
    return true;
  }
  return false;
}

MenuExit plot_template(Console& con, PlotDevice& dev, const PlotRoutine& r) {
  for (;;) {
    r.prepare();
    drawing(dev, r, PlotTarget{});
    for (;;) {
      show_menu(con, r.menu);
      const std::string ans = fmt::A(con.answer(), 2);
      if (ans == "S " || ans == "s ") {
        save(con, dev, r);
        continue;
      }
      if (ans == "C " || ans == "c " || ans == "  " || ans == "Y " || ans == "y ")
        return MenuExit::Continue;
      if (ans == "N " || ans == "n ") return MenuExit::NoMore;
      int opt = 0;
      if (!answer_int(ans, {.width = 2}, opt)) continue;  // not a number: the menu again
      if (opt >= 1 && opt <= 21) {
        r.st.option = opt;
        sfspltstyle(con, r.st);
        continue;
      }
      if (opt == 0) {
        r.st.device = kScreenDevice;
        drawing(dev, r, PlotTarget{});
        continue;
      }
      if (r.extra && r.extra(con, opt)) continue;
      if (opt == kResetOption) break;  // start the call over
      con.blank();
      con.put(kPad13 + "unknown option re-enter a valid request");
    }
  }
}

}  // namespace mvk

#if defined(__SANITIZE_ADDRESS__)
// PLplot loads its device drivers through libltdl, which keeps the module records for the
// life of the process; the leak checker of sanitizer builds is told so, and keeps its table of
// suppressions used off the program's screen.
extern "C" const char* __lsan_default_suppressions() { return "leak:libltdl.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif
