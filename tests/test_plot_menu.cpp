// The plot options menu, the style editor and the PostScript save, driven by scripted
// console input in-process, with plots drawn on PLplot's null device.
#include <gtest/gtest.h>
#include <plplot.h>

#include <cstdio>
#include <filesystem>

#include "console_capture.hpp"
#include "e2e_harness.hpp"
#include "outputs.hpp"
#include "plot_samples.hpp"
#include "plotfile.hpp"
#include "textfile.hpp"

using namespace plotsamples;
using mvk::REAL;

namespace {

// The tests search the captured console output for these exact strings, so every blank (16 before
// the prompt, 13 before the unknown-option line, 15 before each save error line) must match what
// the menu code prints. kSaveError is what follows the file-name prompt when the name is empty,
// all blanks, or cannot be read.
const std::string kPrompt = std::string(16, ' ') + "enter option number > ";
const std::string kUnknown = std::string(13, ' ') + "unknown option re-enter a valid request";
const std::string kSaveError = "\n" + std::string(15, ' ') + "Error reading plot file name\n" +
                               std::string(15, ' ') + "Try again and do not forget to append\n" +
                               std::string(15, ' ') + "the extension .ps\n";

// Runs spaghetti on the sample data with a script; returns the console output.
std::string run_spaghetti(mvk::Plotter& pl, const std::string& script, int axisflag = 0) {
  // A fresh Samples for each run, so every test starts from the same data whatever an earlier run
  // changed.
  Samples s;
  mvk::SpaghettiData d = s.spaghetti();
  d.axisflag = axisflag;
  // The script is the whole console input: each answer the routine asks for is taken from it line
  // by line, and sc.text() holds everything it printed.
  CapturedConsole sc(script);
  mvk::spaghetti(sc.con, pl, d);
  return sc.text();
}

TEST(PlotMenu, StandardMenuLayout) {
  mvk::Plotter pl = null_plotter();
  // A lone "c" leaves at once, so the output is one menu and its prompt and nothing else;
  // EXPECT_EQ on the whole text fails on any extra line before or after it.
  const std::string out = run_spaghetti(pl, "c\n");
  const std::string p(15, ' ');
  // "[-]" marks an option this routine does not offer.
  const std::string expected = "\n\n" + p + "|************* plot options menu **************|\n" + p +
                               "| replot             [0]  minor ticks y   [11] |\n" + p +
                               "| background color   [1]  major ticks z    [-] |\n" + p +
                               "| frame color        [-]  minor ticks z    [-] |\n" + p +
                               "| text color         [-]  max. x          [14] |\n" + p +
                               "| line color         [4]  min. x          [15] |\n" + p +
                               "| curve color        [5]  max. y          [16] |\n" + p +
                               "| line style         [-]  min. y          [17] |\n" + p +
                               "| curve width        [-]  max. z           [-] |\n" + p +
                               "| major ticks x      [8]  min. z           [-] |\n" + p +
                               "| minor ticks x      [9]  symbol type      [-] |\n" + p +
                               "| major ticks y     [10]  symbol color     [-] |\n" + p +
                               "|                                              |\n" + p +
                               "|              reset options  [99]             |\n" + p +
                               "|----------------------------------------------|\n" + p +
                               "|    [s]ave   <[c]ontinue>  [n]o more plots    |\n" + p +
                               "|______________________________________________|\n\n" + kPrompt;
  EXPECT_EQ(out, expected);
}

TEST(PlotMenu, RoutineMenusDifferInTheirOwnLines) {
  Samples s;
  const std::string p(15, ' ');
  // The console output of one call answered with C.
  auto output_of = [](auto call) {
    mvk::Plotter pl = null_plotter();
    CapturedConsole sc("c\n");
    call(sc.con, pl);
    return sc.text();
  };
  // plot1 writes "curve  color" with two blanks and offers line width [6] and curve width [7],
  // which spaghetti shows as "[-]".
  EXPECT_TRUE(e2e::has_lines(p + "| curve  color       [5]  max. y          [16] |\n" + p +
                                 "| line  width        [6]  min. y          [17] |\n" + p +
                                 "| curve width        [7]  max. z           [-] |",
                             output_of([&](mvk::Console& c, mvk::Plotter& pl) { mvk::plot1(c, pl, s.plot1()); })));
  // plt2 has two line colours, top and bottom, on options 4 and 5.
  EXPECT_TRUE(e2e::has_lines(p + "| line color(top)    [4]  min. x          [15] |\n" + p +
                                 "| line color(bottom) [5]  max. y          [16] |\n" + p +
                                 "| line style         [-]  min. y          [17] |",
                             output_of([&](mvk::Console& c, mvk::Plotter& pl) { mvk::plt2(c, pl, s.plt2()); })));
  EXPECT_TRUE(e2e::has_lines(p + "| text color         [-]  max. x          [14] |\n" + p +
                                 "| line color         [4]  min. x          [15] |\n" + p +
                                 "| curve  color       [5]  max. y          [16] |\n" + p +
                                 "| line style         [-]  min. y          [17] |",
                             output_of([&](mvk::Console& c, mvk::Plotter& pl) { mvk::plt1(c, pl, s.plt1()); })));
  // plt3 needs the more flag by reference. Its frame is wider, so both its first and last lines
  // are checked, including the lower-axis options 22 to 25.
  const std::string plt3_menu = output_of([&](mvk::Console& c, mvk::Plotter& pl) {
    int more = 1;
    mvk::plt3(c, pl, s.plt3(), more);
  });
  EXPECT_TRUE(e2e::has_lines(
      "\n\n" + p + "|******************** plot options menu *******************|\n" + p +
          "| replot                 [0]  minor ticks y (top)     [11] |",
      plt3_menu));
  EXPECT_TRUE(e2e::has_lines(
      p + "| max. x (bottom)        [22] min. x (bottom)         [23] |\n" + p +
          "| major ticks x (bottom) [24] minor ticks x (bottom)  [25] |\n" + p +
          "|                                                          |\n" + p +
          "|                   reset options  [99]                    |\n" + p +
          "|----------------------------------------------------------|\n" + p +
          "|           [s]ave   <[c]ontinue>  [n]o more plots         |\n" + p +
          "|__________________________________________________________|\n\n" + kPrompt,
      plt3_menu));
}

TEST(PlotMenu, LeavingAnswersReturnAfterOneDrawingAndOneMenu) {
  // Every answer that leaves: c, C, empty, blanks, y, Y, n, N, and a line that starts with c. One
  // page and one menu show that no answer drew again, and a last device of "null" shows that
  // nothing was drawn into a file.
  for (const std::string answer : {"c", "C", "", "   ", "y", "Y", "n", "N", "c and more"}) {
    SCOPED_TRACE("answer [" + answer + "]");
    mvk::Plotter pl = null_plotter();
    // Nothing follows the answer: a routine that read on would meet the end of input.
    const std::string out = run_spaghetti(pl, answer + "\n");
    EXPECT_EQ(pl.dev.pages, 1);
    EXPECT_EQ(menus_shown(out), 1);
    EXPECT_EQ(pl.dev.last_device, "null");
  }
}

TEST(PlotMenu, RedrawDrawsAgainWithTypedLimits) {
  mvk::Plotter pl = null_plotter();
  // Options 14 and 17 cut the data off; 0 draws with them and rescans nothing.
  const std::string out = run_spaghetti(pl, "14\n1910\n17\n0.25\n0\n0\nc\n");
  EXPECT_EQ(pl.dev.pages, 3);
  EXPECT_EQ(menus_shown(out), 5);
  EXPECT_FLOAT_EQ(pl.spaghetti.xmax, 1910.0f);
  EXPECT_FLOAT_EQ(pl.spaghetti.ymin, 0.25f);
}

TEST(PlotMenu, StyleChangeShowsTheColourTableAndWaitsForARedraw) {
  mvk::Plotter pl = null_plotter();
  // Option 4 with 3 stores the line colour in colours[0] but does not draw, so the page count
  // stays at 1 until option 0 is chosen.
  const std::string out = run_spaghetti(pl, "4\n3\nc\n");
  EXPECT_EQ(pl.dev.pages, 1);
  EXPECT_EQ(pl.spaghetti.colours[0], 3);
  const std::string b(13, ' ');
  EXPECT_TRUE(e2e::has_lines(
      kPrompt + "\n" + b + "color table ______________________________________________\n" + b +
          "white(0) red(1)  yellow(2)  green(3)  aquamarine(4) pink(5) \n" + b +
          "wheat(6)  grey(7)  browm(8)  blue(9)  blueviolet(10)\n" + b +
          "cyan(11)  turquoise(12)  magenta(13)  salmon(14)  black(15)\n" + b +
          "___________________________________________________________\n\n" + b +
          "select new line color: [0-15] : ",
      out));
}

TEST(PlotMenu, ResetRestoresStyleAndRecomputesLimitsAndTicks) {
  mvk::Plotter pl = null_plotter();
  // Trace: 4/3 changes the line colour, 1/0 the background, 8/7 the x major tick, 16/5 the y
  // maximum, and each shows a menu. Then 99 resets and draws the second page, and c leaves, giving
  // six menus in all.
  const std::string out = run_spaghetti(pl, "4\n3\n1\n0\n8\n7\n16\n5\n99\nc\n");
  const mvk::PlotStyle& st = pl.spaghetti;
  EXPECT_EQ(pl.dev.pages, 2);  // on entry and after the reset
  EXPECT_EQ(menus_shown(out), 6);
  // The values checked afterwards are the routine's defaults and ticks worked out from the data,
  // not the typed 3, 7 and 5.
  EXPECT_EQ(st.colours[0], 15);  // spaghetti's own colours after the reset
  EXPECT_EQ(st.colours[1], 1);
  EXPECT_EQ(st.bgflag, 0);
  EXPECT_EQ(st.bgred, 255);
  // 30 years: x range 29 gives step 10 with 10 minor intervals; the largest value (about
  // 0.03) is raised to 0.5 and the range below 2 gives step 0.5 with 4.
  EXPECT_FLOAT_EQ(st.xtick, 10.0f);
  EXPECT_EQ(st.nxsub, 10);
  EXPECT_FLOAT_EQ(st.ymax, 0.5f);
  EXPECT_FLOAT_EQ(st.ytick, 0.5f);
  EXPECT_EQ(st.nysub, 4);
}

TEST(PlotMenu, OutOfRangeStyleValuesStillDrawAndSave) {
  // The editor compares no answer with its range: colours, styles, widths and background
  // values outside them reach PLplot, which must neither fail nor end the program.
  e2e::TempDir dir;
  const std::string file = (dir / "odd.ps").string();
  Samples s;
  mvk::Plotter pl = null_plotter();
  // Colour 99, negative styles and widths, background values such as 300 and -4, and 100000 minor
  // ticks. Each 0 draws on the screen and the save draws one page into the file, giving four pages
  // in all.
  CapturedConsole sc("4\n99\n5\n-3\n6\n0\n7\n-5\n1\n2\n300\n-4\n20\n9\n100000\n0\ns\n" +
                     file + "\n1\n0\n0\nc\n");
  mvk::plot1(sc.con, pl, s.plot1());
  EXPECT_EQ(pl.dev.pages, 4);
  // rfind(..., 0) == 0 checks that the file starts with the PostScript header.
  EXPECT_EQ(read_all(file).rfind("%!PS-Adobe", 0), 0u);
  EXPECT_EQ(pl.plot1.bgflag, 1);
}

TEST(PlotMenu, UnknownOptionsAreReported) {
  // -1, 98, 22 and 26 are numbers spaghetti has no option for, so each gets the unknown-option
  // line. "-" gets no such line, but in every case the menu is shown once more and nothing is
  // drawn.
  for (const std::string opt : {"-1", "98", "22", "26", "-"}) {
    SCOPED_TRACE("option " + opt);
    mvk::Plotter pl = null_plotter();
    const std::string out = run_spaghetti(pl, opt + "\nc\n");
    const bool number = opt != "-";
    EXPECT_EQ(out.find(kPrompt + "\n" + kUnknown + "\n") != std::string::npos, number);
    EXPECT_EQ(menus_shown(out), 2);
    EXPECT_EQ(pl.dev.pages, 1);
  }
}

TEST(PlotMenu, UnreadableMenuAnswersShowTheMenuAgainSilently) {
  // Answers that are not a leaving letter, not s and not a number. The menu comes back with no
  // message at all.
  for (const std::string answer : {"5x", "ab", "save", "x", "?"}) {
    SCOPED_TRACE("answer " + answer);
    mvk::Plotter pl = null_plotter();
    const std::string out = run_spaghetti(pl, answer + "\nc\n");
    EXPECT_EQ(out.find(kUnknown), std::string::npos);
    EXPECT_EQ(menus_shown(out), 2);
    EXPECT_EQ(pl.dev.pages, 1);
  }
}

TEST(PlotMenu, OnlyTheFirstTwoCharactersCount) {
  mvk::Plotter pl = null_plotter();
  // 100 is option 10; " 5" and "5 " are both option 5.
  run_spaghetti(pl, "100\n2.5\n 5\n7\n5 \n8\nc\n");
  EXPECT_FLOAT_EQ(pl.spaghetti.ytick, 2.5f);
  EXPECT_EQ(pl.spaghetti.colours[1], 8);
}

TEST(PlotMenu, SaveWritesPostScriptThenZeroDrawsOnTheScreenAgain) {
  e2e::TempDir dir;
  mvk::Plotter pl = null_plotter();
  const std::string a = (dir / "a.ps").string(), b = (dir / "b.ps").string();
  // Each save draws one page into its own file and does not draw the screen again. Pages: the
  // first drawing, a.ps, b.ps, then 0 draws on the screen (4 in all), which makes the last device
  // "null" again. Menus come after the entry and after each of s, s and 0.
  const std::string out = run_spaghetti(pl, "s\n" + a + "\ns\n" + b + "\n0\nc\n");
  EXPECT_EQ(pl.dev.pages, 4);
  EXPECT_EQ(pl.dev.last_device, "null");
  EXPECT_EQ(menus_shown(out), 4);
  for (const std::string& f : {a, b}) EXPECT_EQ(read_all(f).rfind("%!PS-Adobe", 0), 0u) << f;
  const std::string p(15, ' ');
  EXPECT_TRUE(e2e::has_lines(kPrompt + "\n" + p +
                                 "NOTE: The image file you are about to create is PostScript. \n" +
                                 p + "To make this readily apparent to your OS we recommend adding\n" +
                                 p + "the extension .ps to the file name.\n" + p +
                                 "Enter plot file name > ",
                             out));
}

TEST(PlotMenu, SaveFileNameLosesLeadingAndTrailingBlanks) {
  e2e::TempDir dir;
  mvk::Plotter pl = null_plotter();
  // Blanks around the name are dropped: the folder then holds exactly plot.ps, with no name that
  // keeps the blanks.
  run_spaghetti(pl, "s\n   " + (dir / "plot.ps").string() + "    \nc\n");
  EXPECT_EQ(e2e::list_files(dir.path()), std::vector<std::string>{"plot.ps"});
  EXPECT_EQ(read_all((dir / "plot.ps").string()).rfind("%!PS-Adobe", 0), 0u);
}

// One page of a plot routine's kind: the standard panel, a curve, labels.
void draw_page(const mvk::PlotStyle& st) {
  mvk::standard_panel(st);
  const PLFLT x[4] = {1900, 1910, 1920, 1930}, y[4] = {0.5, 1.5, 0.75, 1.0};
  plcol0(1);
  plline(4, x, y);
  plcol0(15);
  pllab("Year", "Index (ratio)", "A page (of a test)");
}

// A fixed style, not one scanned from data, so both files in the comparison get identical axes and
// ticks.
mvk::PlotStyle page_style() {
  mvk::PlotStyle st;
  st.xmin = 1900;
  st.xmax = 1930;
  st.ymin = 0;
  st.ymax = 2;
  st.xtick = 10;
  st.nxsub = 2;
  st.ytick = 0.5f;
  st.nysub = 5;
  return st;
}

// PostScript without its date line.
std::string undated(const std::string& ps) {
  std::string out;
  for (const std::string& l : e2e::split_lines(ps))
    if (!l.starts_with("%%CreationDate: ")) out += l + "\n";
  return out;
}

// The saved plot goes through the run's result file (plsfile and a stream onto it): PLplot
// opens no file of its own, and the file holds what PLplot writes into a file it opens itself
// by name (plsfnam), as saved plots were written before, but for the date line: the header
// rewritten by the driver at the end, one page, the driver's last lines.
TEST(PlotMenu, APlotFileThroughTheResultFileIsWhatPLplotWritesByName) {
  e2e::TempDir dir;
  const mvk::PlotStyle st = page_style();
  // PLplot's own file, as begin_drawing set a file up before saved plots went through the
  // result file.
  const std::string plain = (dir / "plain.ps").string();
  // This replays by hand the setup begin_drawing is compared with: page size, the psc device, the
  // file name, colour 0 white and 15 black, the style's background, an empty cmap1 and one
  // subpage. Any setting begin_drawing does differently shows up below as a different file.
  plspage(0, 0, 550, 800, 0, 0);
  plsdev("psc");
  plsfnam(plain.c_str());
  plscol0(0, 255, 255, 255);
  plscol0(15, 0, 0, 0);
  plscolbg(st.bgred, st.bggreen, st.bgblue);
  plscmap1n(0);
  plinit();
  plssub(1, 1);
  draw_page(st);
  plend();

  const std::string name = (dir / "ours.ps").string();
  mvk::Plotter pl = null_plotter();
  CapturedConsole sc;
  mvk::OutFile file;
  mvk::create_output(sc.con, file, name, "Plot file");
  {
    mvk::PlotFileStream stream(file);
    // The stream passed in is the one built on the result file, so PLplot is given no file name of
    // its own.
    mvk::begin_drawing(pl.dev, st, mvk::PlotTarget{stream.stream()}, 1, 1);
    draw_page(st);
    plend();
    EXPECT_EQ(pl.dev.last_device, "psc");
    // Only the two expected names are in the folder while the plot is still open, so PLplot has
    // created no file of its own.
    EXPECT_EQ(e2e::list_files(dir.path()), (std::vector<std::string>{"ours.ps", "plain.ps"}));
    // After finish and the end of the stream's scope, the OutFile is expected to be closed.
    stream.finish();
  }
  EXPECT_FALSE(file.is_open());

  const std::string ps = read_all(name);
  EXPECT_TRUE(ps.starts_with("%!PS-Adobe-2.0 EPSF-2.0\n%%BoundingBox: ")) << ps.substr(0, 200);
  EXPECT_TRUE(ps.ends_with("\n%%Trailer\n%%Pages: 1\n@end\n%%EOF\n"));
  EXPECT_NE(ps.find(ps_string("A page (of a test)")), std::string::npos);
  // The sizes are equal only if even the date lines have the same length; the next line compares
  // the files line by line without them.
  EXPECT_EQ(ps.size(), read_all(plain).size());
  EXPECT_EQ(undated(ps), undated(read_all(plain)));
}

// A saved plot that cannot be written (its name a link to /dev/full) ends the run at once:
// the ending names it once, on the screen and in the run log, status 1; the menu goes no
// further.
TEST(PlotMenu, APlotFileThatCannotBeWrittenEndsTheRunNamingIt) {
  e2e::TempDir dir;
  const std::string log = (dir / "run_log.txt").string();
  const std::string plot = (dir / "p1.ps").string();
  // Writes to /dev/full fail for lack of space, so the link can be opened as a plot file but the
  // PostScript cannot be written into it.
  std::filesystem::create_symlink("/dev/full", plot);
  Samples s;
  int pages = 0;
  const Drive r = run_whole("s\n" + plot + "\nc\n", [&](mvk::Console& con, mvk::OutFile& f) {
    mvk::create_output(con, f, log, "Run log file");
    f.put(" DATA FILE TO PROCESS: ca533.rwl");
    mvk::Plotter pl = null_plotter();
    try {
      mvk::spaghetti(con, pl, s.spaghetti());
    } catch (...) {
      pages = pl.dev.pages;
      throw;
    }
    ADD_FAILURE() << "the plot file's failure must end the run";
  });
  EXPECT_EQ(r.status, mvk::kExitAbnormal);
  // The screen page and the file page.
  EXPECT_EQ(pages, 2);  // the screen's and the file's
  EXPECT_EQ(menus_shown(r.out), 1);
  const std::string line = " Plot file could not be written: " + plot + "\n";
  EXPECT_NE(r.out.find("Enter plot file name > \n" + line), std::string::npos) << r.out;
  // find and rfind agree only when the line appears exactly once in the output.
  EXPECT_EQ(r.out.find(line), r.out.rfind(line));
  EXPECT_NE(r.out.find(" Abnormal termination"), std::string::npos);
  // The log gets the data line, a blank line, the reason, and the abnormal-termination line, in
  // that order.
  EXPECT_EQ(e2e::read_file(log), " DATA FILE TO PROCESS: ca533.rwl\n\n" + line +
                                     "\n Abnormal termination of Morvakent_Version Morvakent_2019 \n");
}

// A name the save cannot take is refused at the prompt with the reason, and the menu goes on:
// nothing is drawn into a file, nothing is created, and the files already there stay as they
// were. An empty name gives the error lines of a failed read; a name longer than its field,
// an input of the run, a result file the run has open (or a link to one) and a name that
// cannot be opened for writing each give the line that says why.
TEST(PlotMenu, RefusedPlotFileNamesGiveTheReasonAndTheMenuAgain) {
  e2e::TempDir dir;
  const std::string p15(15, ' ');
  const std::string data = (dir / "d.rwl").string();
  const std::string log = (dir / "d_out.txt").string();
  const std::string link = (dir / "log.ps").string();
  e2e::write_file(dir / "d.rwl", "data\n");
  e2e::write_file(dir / "notes", "the user's notes\n");
  // "n" and a's to 70 bytes, sorted before "notes"
  const std::string notes70 = (dir / "n").string() + std::string(70 - (dir / "n").string().size(), 'a');
  e2e::write_file(notes70, "notes under a name of 70 bytes\n");
  // Each refusal is a blank line, the reason indented 15 blanks, then a newline.
  const auto refused = [&](const std::string& why) { return "\n" + p15 + why + "\n"; };
  const auto cannot_open = [&](const std::string& shown) {
    return refused("Plot not saved: " + shown + " cannot be opened for writing");
  };
  struct Case {
    const char* what;
    std::string name;
    std::string lines;  // what follows the prompt
  };
  // "69 bytes and a two-byte character" is 71 bytes in all, so the limit counts bytes, not
  // characters. The NUL byte is expected to show as "?" in the message.
  const Case cases[] = {
      {"an empty name", "", kSaveError},
      {"blanks only", "     ", kSaveError},
      {"a folder that does not exist", (dir / "no_such_folder" / "x.ps").string(),
       cannot_open((dir / "no_such_folder" / "x.ps").string())},
      {"a folder", dir.path().string(), cannot_open(dir.path().string())},
      {"a NUL byte", (dir / "notes").string() + std::string(1, '\0') + ".ps",
       cannot_open((dir / "notes").string() + "?.ps")},
      {"71 bytes, whose first 70 name the user's file", notes70 + "s",
       refused("The plot file name is longer than 70 characters.")},
      {"69 bytes and a two-byte character", notes70.substr(0, 69) + "\xc3\xa4.ps",
       refused("The plot file name is longer than 70 characters.")},
      {"the data file in hand", data, refused("Plot not saved: " + data + " would replace the input file " + data)},
      {"the run log, open", log,
       refused("Plot not saved: " + log + " would replace the result file " + log + " the run is writing")},
      {"a link to the run log", link,
       refused("Plot not saved: " + link + " would replace the result file " + log + " the run is writing")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CapturedConsole sc("s\n" + c.name + "\nc\n");
    // The data file is marked as the run's input and the log is opened as a result file being
    // written. The link to the log is made again in each case, so every case meets the same files.
    sc.con.inputs().hold_data(data);
    mvk::OutFile run_log;
    mvk::create_output(sc.con, run_log, log, "Run log file");
    run_log.put(" the run log");
    std::filesystem::remove(link);
    std::filesystem::create_symlink(log, link);
    mvk::Plotter pl = null_plotter();
    Samples s;
    try {
      mvk::spaghetti(sc.con, pl, s.spaghetti());
    } catch (const mvk::ProgramExit&) {
      ADD_FAILURE() << "the name must be refused at its prompt, not end the run";
    }
    const std::string out = sc.text();
    // The refusal must come straight after the prompt. One page and two menus show that nothing
    // was drawn into a file and that the menu went on.
    EXPECT_NE(out.find("Enter plot file name > " + c.lines), std::string::npos) << out;
    EXPECT_EQ(pl.dev.pages, 1);
    EXPECT_EQ(menus_shown(out), 2);
    run_log.close();
    EXPECT_EQ(e2e::read_file(log), " the run log\n");
    // The listing is expected sorted. notes70 is compared by its name inside the folder, without
    // the folder and its slash.
    EXPECT_EQ(e2e::list_files(dir.path()),
              (std::vector<std::string>{"d.rwl", "d_out.txt", "log.ps", notes70.substr(dir.path().string().size() + 1),
                                        "notes"}))
        << "nothing is created";
    EXPECT_EQ(e2e::read_file(data), "data\n");
    EXPECT_EQ(e2e::read_file(notes70), "notes under a name of 70 bytes\n");
    EXPECT_EQ(e2e::read_file(dir / "notes"), "the user's notes\n");
  }
}

// A name of 70 bytes fits its field and is saved; a file the run wrote and closed may be saved
// over, as may a plot saved before under the same name.
TEST(PlotMenu, ANameThatFitsItsFieldIsSavedOverAClosedResultOrAnEarlierPlot) {
  e2e::TempDir dir;
  // Exactly 70 bytes, the longest name the field takes.
  const std::string name = (dir / "p").string() + std::string(70 - (dir / "p").string().size(), 'x');
  const std::string closed = (dir / "closed.txt").string();
  for (const std::string& target : {name, closed}) {
    SCOPED_TRACE(target);
    // The same name is saved twice, so the second save writes over the plot the first one made.
    CapturedConsole sc("s\n" + target + "\ns\n" + target + "\nc\n");
    mvk::OutFile done;
    mvk::create_output(sc.con, done, closed, "Output file");
    done.put("a result written and closed");
    done.close();
    mvk::Plotter pl = null_plotter();
    Samples s;
    mvk::spaghetti(sc.con, pl, s.spaghetti());
    // The first drawing plus one page for each save.
    EXPECT_EQ(pl.dev.pages, 3) << sc.text();
    EXPECT_EQ(sc.text().find("Plot not saved"), std::string::npos) << sc.text();
    EXPECT_TRUE(e2e::read_file(target).starts_with("%!PS-Adobe-2.0"));
  }
}

TEST(PlotMenu, EndOfInputAtTheFileNameThenAtTheMenuEndsAsUnreadable) {
  mvk::Plotter pl = null_plotter();
  Samples s;
  // After "s" the file name meets the end of input, which gives the save error lines and the menu
  // again. The menu then meets the end of input too, and that ends the program as unreadable.
  CapturedConsole sc("s\n");
  try {
    mvk::spaghetti(sc.con, pl, s.spaghetti());
    FAIL() << "the menu at the end of input must end the program";
  } catch (const mvk::ProgramExit& e) {
    EXPECT_EQ(e.status(), mvk::kExitUnreadable);
  }
  EXPECT_NE(sc.text().find("Enter plot file name > " + kSaveError), std::string::npos);
  EXPECT_EQ(menus_shown(sc.text()), 2);
}

TEST(PlotMenu, UnreadableStyleAnswerEndsTheProgramAfterFilesAreClosed) {
  // Each script leaves a style prompt without a usable answer: a colour "xx", a tick "abc", "red"
  // as the third background answer, and option 9 with no answer at all.
  for (const std::string script : {"4\nxx\n", "8\nabc\n", "1\n2\n10\nred\n", "9\n"}) {
    SCOPED_TRACE(script);
    e2e::TempDir dir;
    const std::string log = (dir / "run_log.txt").string();
    Samples s;
    const Drive r = run_whole(script, [&](mvk::Console& con, mvk::OutFile& f) {
      mvk::create_output(con, f, log, "Run log file");
      f.put(" DATA FILE TO PROCESS: ca533.rwl");
      mvk::Plotter pl = null_plotter();
      mvk::spaghetti(con, pl, s.spaghetti());
    });
    EXPECT_EQ(r.status, mvk::kExitUnreadable);
    EXPECT_NE(r.out.find(" Program stopped."), std::string::npos);
    // The message and " Program stopped." reach the log, so the log was written out before the run
    // ended.
    EXPECT_EQ(e2e::read_file(log),
              " DATA FILE TO PROCESS: ca533.rwl\n\n Error reading the answer: it is not what the question asks "
              "for, or input has ended.\n Program stopped.\n");
  }
}

TEST(PlotMenu, Plt3NoMorePlotsClearsTheFlag) {
  Samples s;
  // Only n and N clear the flag; every other leaving answer keeps it at 1.
  for (auto [answer, expected] : {std::pair{"n", 0}, std::pair{"N", 0}, std::pair{"c", 1},
                                  std::pair{"", 1}, std::pair{"y", 1}}) {
    mvk::Plotter pl = null_plotter();
    CapturedConsole sc(std::string(answer) + "\n");
    int more = 1;
    mvk::plt3(sc.con, pl, s.plt3(), more);
    EXPECT_EQ(more, expected) << answer;
  }
}

TEST(PlotMenu, Plt3LowerAxisOptionsAndReset) {
  Samples s;
  mvk::Plotter pl = null_plotter();
  // Options 22 to 25 set the lower panel's x limits and ticks, and each shows the menu again; 0
  // draws the second page, and c leaves.
  CapturedConsole sc("22\n1950\n23\n1905\n24\n10\n25\n3\n0\nc\n");
  int more = 1;
  mvk::plt3(sc.con, pl, s.plt3(), more);
  EXPECT_FLOAT_EQ(pl.plt3_lower.xmax, 1950.0f);
  EXPECT_FLOAT_EQ(pl.plt3_lower.xmin, 1905.0f);
  EXPECT_FLOAT_EQ(pl.plt3_lower.xtick, 10.0f);
  EXPECT_EQ(pl.plt3_lower.nxsub, 3);
  EXPECT_EQ(pl.dev.pages, 2);
  const std::string p(15, ' '), b(13, ' ');
  // Tree 2 runs from 1910 to 1934: a range of 24 gives step 5 with 51 minor intervals.
  EXPECT_TRUE(e2e::has_lines(kPrompt + "\n" + p + "change Z(bottom) axis max value from: 1934.000\n" + b +
                                 "to > ",
                             sc.text()));
  // The prompt shows the value before the change: 51 minor intervals worked out from the data.
  EXPECT_TRUE(e2e::has_lines(p + "change X(bottom) axis min tick value from:       51", sc.text()));

  // The same Plotter is used again, so the lower panel keeps 1950 until 99 resets it to the data's
  // 1910 to 1934; more is left at 1.
  CapturedConsole again("22\n1950\n99\nc\n");
  mvk::plt3(again.con, pl, s.plt3(), more);
  EXPECT_FLOAT_EQ(pl.plt3_lower.xmax, 1934.0f);
  EXPECT_FLOAT_EQ(pl.plt3_lower.xmin, 1910.0f);
  EXPECT_EQ(more, 1);
}

TEST(PlotMenu, ZTwoOptionsAreStoredWhereTheRoutineHasThem) {
  Samples s;
  mvk::Plotter pl = null_plotter();
  // For plot1, 22 and 23 set the z2 maximum and minimum, and neither gives the unknown-option
  // line.
  CapturedConsole sc("22\n1.5\n23\n-0.5\nc\n");
  mvk::plot1(sc.con, pl, s.plot1());
  EXPECT_FLOAT_EQ(pl.plot1_z2max, 1.5f);
  EXPECT_FLOAT_EQ(pl.plot1_z2min, -0.5f);
  EXPECT_TRUE(e2e::has_lines(kPrompt + "\n" + std::string(15, ' ') + "change z2 axis max value from:    0.000\n" +
                                 std::string(13, ' ') + "to > ",
                             sc.text()));
  EXPECT_EQ(sc.text().find(kUnknown), std::string::npos);

  // The unary + turns each captureless lambda into a plain function pointer, so the list holds one
  // element type.
  for (auto call : {+[](mvk::Console& c, mvk::Plotter& p, const Samples& d) { mvk::plt1(c, p, d.plt1()); },
                    +[](mvk::Console& c, mvk::Plotter& p, const Samples& d) { mvk::plt2(c, p, d.plt2()); }}) {
    mvk::Plotter p2 = null_plotter();
    CapturedConsole sc2("23\n7\nc\n");
    call(sc2.con, p2, s);
    // Each routine writes only its own z2 minimum; the sum is 7 as long as the field it does not
    // touch stays 0.
    EXPECT_FLOAT_EQ(p2.plt1_z2min + p2.plt2_z2min, 7.0f);
    EXPECT_EQ(sc2.text().find(kUnknown), std::string::npos);
  }
  // plt5, plt6 and linguine2 have no option 22, so it is reported as unknown.
  for (auto call : {+[](mvk::Console& c, mvk::Plotter& p, const Samples& d) { mvk::plt5(c, p, d.history()); },
                    +[](mvk::Console& c, mvk::Plotter& p, const Samples& d) { mvk::plt6(c, p, d.plt6()); },
                    +[](mvk::Console& c, mvk::Plotter& p, const Samples& d) { mvk::linguine2(c, p, d.linguine2()); }}) {
    mvk::Plotter p2 = null_plotter();
    CapturedConsole sc2("22\nc\n");
    call(sc2.con, p2, s);
    EXPECT_NE(sc2.text().find(kUnknown), std::string::npos);
  }
}

TEST(PlotMenu, TooManyRegionalCurvesGiveAMessageAndNoPlot) {
  // 10 x 2 x 21 values, all 1.0, enough for the data passed to plt4 below.
  std::vector<REAL> hist(static_cast<std::size_t>(10 * 2 * 21), 1.0f);
  mvk::Plotter pl = null_plotter();
  CapturedConsole sc("typed text\nc\n");
  // plt4 refuses this many curves: it prints the message, draws no page, and waits for one line.
  mvk::plt4(sc.con, pl, mvk::RcHistoryData{hist.data(), 10, 10, 21, 0, mvk::kEmpty});
  EXPECT_EQ(sc.text(), "\n Too many Regional curves to plot. Try \n plotting them outside this program.\n"
                       " Hit RETURN to Continue\n \n");
  EXPECT_EQ(pl.dev.pages, 0);
  // The line after "typed text" is still unread, so plt4 consumed exactly one line while waiting
  // for RETURN.
  std::string rest;
  std::getline(sc.in, rest);
  EXPECT_EQ(rest, "c");
}

}  // namespace
