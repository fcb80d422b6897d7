/*
 * Builds small, fixed inputs for each plot routine and pairs every routine with the texts its page
 * should carry, so a test can run the routines against a Plotter on the null device and then
 * search the PostScript it writes. Samples fills all its arrays in its constructor; its accessor
 * methods return the routines' argument structs built over that data, holding pointers into its
 * vectors, so the Samples object must outlive each struct it hands out. routine_cases gives one
 * RoutineCase per routine, and ps_string with read_all lets a test look for a case's texts in a
 * written file.
 */
#pragma once
// Small data sets for every plot routine, a Plotter on the null device, and a look into the
// PostScript files the plots write.
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "console_capture.hpp"
#include "matrix.hpp"
#include "plots.hpp"

namespace plotsamples {

using mvk::REAL;

// A Plotter that draws on PLplot's null device and never pauses.
inline mvk::Plotter null_plotter() {
  mvk::PlotDevice dev;
  dev.screen = "null";
  dev.pause = false;
  return mvk::Plotter(dev);
}

// How many times the options menu prompt was shown.
inline int menus_shown(const std::string& text) {
  int n = 0;
  // Each search resumes one character past the last hit, so every prompt is counted once; text
  // without the prompt gives 0.
  for (std::size_t p = text.find("enter option number > "); p != std::string::npos;
       p = text.find("enter option number > ", p + 1))
    ++n;
  return n;
}

inline std::string read_all(const std::string& path) {
  // Binary mode keeps the bytes as written; a file that cannot be opened yields an empty string.
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Text as the PostScript driver writes it inside a string: parentheses and backslashes escaped.
inline std::string ps_string(const std::string& text) {
  // Wraps the text in parentheses after escaping, e.g. "f(x)" becomes "(f\(x\))", which is the
  // form a test searches for in the file.
  std::string s = "(";
  for (char c : text) {
    if (c == '(' || c == ')' || c == '\\') s.push_back('\\');
    s.push_back(c);
  }
  return s + ")";
}

// The data of every plot routine, small enough to check by hand.
struct Samples {
  // plot1
  std::vector<REAL> y1, y2, y3;
  // spaghetti: 30 years by 3 columns
  mvk::Matrix<REAL> spag{30, 3, mvk::kEmpty};
  // Every entry is kNoLine; the 200 entries are more than the 30 rows and 3 columns passed beside
  // it.
  std::vector<REAL> noline = std::vector<REAL>(200, mvk::kNoLine);
  // linguine2, plt2 and plt3: 3 series over their own years
  mvk::Matrix<REAL> a{40, 3, mvk::kEmpty}, b{40, 3, mvk::kEmpty};
  // Rows 1 to 3 hold each series' first year, last year and length; row 4 holds the span of crn.
  mvk::Matrix<int> iyrs{10, 3, 0};
  std::vector<REAL> crn;
  std::vector<std::string> ids = {"TREE0001", "TREE0002", "TREE0003"};
  std::vector<int> pith = {0, 0, 0};
  // plt1, plt3: raw mean and fitted curve by age
  std::vector<REAL> raw, fit;
  // plt4, plt5: history of 3 fits over 40 ages
  std::vector<REAL> hist;
  // plt6: 20 frequencies, two spectra
  mvk::Matrix<REAL> power{20, 3, 0.0f};
  // scatplt: 2 series of 10 points
  mvk::Matrix<REAL> sx{10, 2, 0.0f}, sy{10, 2, 0.0f};
  std::vector<REAL> slope = {1.0f, 0.5f}, icpt = {0.1f, 0.2f};
  std::vector<int> npts = {10, 8};

  Samples() {
    for (int i = 0; i < 30; ++i) {
      y1.push_back(1.0f + 0.3f * std::sin(0.5f * i));
      y2.push_back(1.0f + 0.2f * std::cos(0.5f * i));
      y3.push_back(0.85f);
      for (int j = 1; j <= 3; ++j) spag(i + 1, j) = 0.01f * j * std::sin(0.3f * i);
    }
    // Last year is first + length - 1: series 1 covers 1900–1939, series 2 1910–1934, series 3
    // 1905–1934; rows past a series' length stay kEmpty.
    const int first[3] = {1900, 1910, 1905}, len[3] = {40, 25, 30};
    for (int k = 1; k <= 3; ++k) {
      iyrs(k, 1) = first[k - 1];
      iyrs(k, 2) = first[k - 1] + len[k - 1] - 1;
      iyrs(k, 3) = len[k - 1];
      for (int r = 1; r <= len[k - 1]; ++r) {
        // The offset 0.1 * k keeps the three decaying curves apart, e.g. row 1 of series 1 is
        // about 2 * 0.951 + 0.1 = 2.002.
        a(r, k) = 2.0f * std::exp(-0.05f * r) + 0.1f * k;
        b(r, k) = 1.0f + 0.2f * std::sin(0.4f * r + k);
      }
    }
    // The span 1900–1939 matches the 40 chronology values pushed next.
    iyrs(4, 1) = 1900;
    iyrs(4, 2) = 1939;
    iyrs(4, 3) = 40;
    for (int r = 0; r < 40; ++r) crn.push_back(1.0f + 0.1f * std::sin(0.2f * r));
    for (int age = 1; age <= 60; ++age) {
      raw.push_back(2.0f * std::exp(-0.04f * age) + 0.05f * std::sin(1.0f * age));
      fit.push_back(2.0f * std::exp(-0.04f * age));
    }
    // Each fit takes a block of 80 values, 40 raw values scaled by 1 + 0.05 k then the 40 fitted
    // ones, 240 in all.
    for (int k = 1; k <= 3; ++k)
      for (int c = 1; c <= 2; ++c)
        for (int age = 1; age <= 40; ++age)
          hist.push_back(c == 1 ? raw[age - 1] * (1.0f + 0.05f * k) : fit[age - 1]);
    for (int r = 1; r <= 20; ++r) {
      power(r, 1) = 0.025f * r;
      power(r, 2) = 1.0f / r;
      power(r, 3) = 0.5f / r;
    }
    for (int g = 1; g <= 2; ++g)
      for (int i = 1; i <= 10; ++i) {
        sx(i, g) = 0.1f * i;
        // The term cycles 0, +0.01, -0.01 with i, so points sit within 0.01 of their line, e.g.
        // group 1, i = 2: 0.2 + 0.1 + 0.01 = 0.31.
        sy(i, g) = slope[g - 1] * sx(i, g) + icpt[g - 1] + 0.01f * ((i % 3) - 1);
      }
  }

  mvk::Plot1Data plot1() const {
    return {y1.data(), y2.data(), 30, 1900, "Year", "Index", "Standard chronology",
            y3.data(), "STD crn", "SSF crn", 1};
  }
  mvk::SpaghettiData spaghetti() const {
    return {mvk::view(spag), noline.data(), 30, 3, 1900, "Year", "Difference",
            "Iteration differences", "First", "Last", 0};
  }
  mvk::Linguine2Data linguine2() const {
    return {mvk::view(a), mvk::view(b), crn.data(), 3, mvk::view(iyrs), "Year", "Width",
            "Measurements and curves", "Measured", "Curves"};
  }
  mvk::Plt1Data plt1() const { return {raw.data(), fit.data(), 1, 50, mvk::kEmpty, "Regional curve", 0}; }
  mvk::Plt2Data plt2() const { return {mvk::view(b), 3, mvk::view(iyrs), mvk::kEmpty}; }
  mvk::Plt3Data plt3() const {
    // Column 2 of b is the second series, whose 25 values and name TREE0002 this case expects on
    // its page.
    return {b.col(2), raw.data(), fit.data(), mvk::view(iyrs), mvk::kEmpty, 40, 2, 25,
            &ids, "Tree and regional curve", pith.data(), 0};
  }
  mvk::RcHistoryData history() const { return {hist.data(), 40, 35, 3, 0, mvk::kEmpty}; }
  mvk::Plt6Data plt6() const { return {mvk::view(power), 3, 20, "Standard", "Signal-free"}; }
  mvk::ScatterData scatter() const {
    return {mvk::view(sx), mvk::view(sy), slope.data(), icpt.data(), npts.data(), 2, 0.9f, 0.5f, 1.2f};
  }
};

// One plot routine called with its sample data, and the texts its page carries.
struct RoutineCase {
  std::string name;
  // Taking the console, plotter and samples as arguments lets one Samples object serve every case.
  std::function<void(mvk::Console&, mvk::Plotter&, const Samples&)> call;
  std::vector<std::string> texts;  // title and axis labels
};

// Google Test calls this to name a parameterised case by its routine instead of dumping the
// struct's bytes.
inline void PrintTo(const RoutineCase& c, std::ostream* os) { *os << c.name; }

inline std::vector<RoutineCase> routine_cases() {
  using mvk::Console;
  using mvk::Plotter;
  // The scatplt title comes from scatter_title with the same 0.9, 0.5 and 1.2 that scatter()
  // passes, so the expected text follows those numbers.
  return {
      {"plot1", [](Console& c, Plotter& p, const Samples& s) { mvk::plot1(c, p, s.plot1()); },
       {"Standard chronology", "Year", "Index", "STD crn", "SSF crn"}},
      {"spaghetti", [](Console& c, Plotter& p, const Samples& s) { mvk::spaghetti(c, p, s.spaghetti()); },
       {"Iteration differences", "Year", "Difference", "First", "Last"}},
      {"linguine2", [](Console& c, Plotter& p, const Samples& s) { mvk::linguine2(c, p, s.linguine2()); },
       {"Measurements and curves", "Year", "Width", "Measured", "Curves"}},
      {"plt1", [](Console& c, Plotter& p, const Samples& s) { mvk::plt1(c, p, s.plt1()); },
       {"Regional curve", "Biological Year", "Y"}},
      {"plt2", [](Console& c, Plotter& p, const Samples& s) { mvk::plt2(c, p, s.plt2()); },
       {"First Detrending", "Average Indices", "Calendar Year", "Y"}},
      {"plt3",
       [](Console& c, Plotter& p, const Samples& s) {
         // plt3 takes this flag by reference, so a named variable is needed; its value after the
         // call is not looked at.
         int more = 1;
         mvk::plt3(c, p, s.plt3(), more);
       },
       {"Tree and regional curve", "Biological Year", "Calendar Year", "TREE0002", "Y"}},
      {"plt4", [](Console& c, Plotter& p, const Samples& s) { mvk::plt4(c, p, s.history()); },
       {"Initial RC and Fit", "Biological Year", "Y"}},
      {"plt5", [](Console& c, Plotter& p, const Samples& s) { mvk::plt5(c, p, s.history()); },
       {"Regional Curves", "Biological Year", "Y", "Initial", "/Final"}},
      {"plt6", [](Console& c, Plotter& p, const Samples& s) { mvk::plt6(c, p, s.plt6()); },
       {"Frequency (cycles/yr.)", "log10 Power", "Standard", "Signal-free"}},
      {"scatplt", [](Console& c, Plotter& p, const Samples& s) { mvk::scatplt(c, p, s.scatter()); },
       {mvk::scatter_title(0.9f, 0.5f, 1.2f), "log(LEVEL)", "log(SPREAD)"}},
  };
}

}  // namespace plotsamples
