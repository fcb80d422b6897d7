#pragma once
// The data a run holds: capacities, measurement and index matrices, per-series tables,
// chronologies, the options of a run and the engine protocol values. Allocated once by the
// main program and handed to every step.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "matrix.hpp"
#include "parallel.hpp"
#include "yeartable.hpp"
#include "real.hpp"

namespace mvk {

// What differs between the interactive and the batch build.
struct Build {
  int maxyrs = 9000;
  int maxser = 3000;
  std::string vertag = "Morvakent_2019 ";  // 15 characters in the interactive build
  bool batch = false;
  // Threads the engine may use for work whose results do not depend on how it is shared.
  int threads = machine_threads();

  static Build interactive() { return Build{}; }
  static Build batch_build() { return Build{6000, 3000, "batch_ZOL", true}; }
};

// The series of a data set and everything computed per year or per series from them.
// Storage is sized to the capacities once and written only where a data set puts its values;
// move-only, so that no careless copy duplicates it.
struct SeriesData {
  int maxyrs = 0;
  int maxser = 0;

  Matrix<REAL> rwmat;   // measurements, series k in column k from row 1
  Matrix<REAL> indmat;  // indices, same shape
  Matrix<REAL> rwsave;  // censored measurements, series k in column k+1; column 1 is scratch
  YearTable iyrs;       // (maxser, 3): first year, last year, length; entry ns+1 the whole set
  std::vector<std::string> serid;  // 8-character ids, index 0 is series 1
  std::array<std::string, 3> title;  // three 100-character header lines
  int ns = 0;
  int ify = 0, ily = 0, nyr = 0;

  Buffer<int> pithoff;   // per series, always zero
  Buffer<REAL> cfloor;   // lower bound of fitted curve values per series

  Matrix<REAL> crnorig, crncopy, crnsf, crnstab;  // (maxyrs, 2)
  Buffer<int> depth;                              // sample depth per year

  SeriesData() = default;
  SeriesData(int maxyrs_, int maxser_) { allocate(maxyrs_, maxser_); }
  SeriesData(const SeriesData&) = delete;
  SeriesData& operator=(const SeriesData&) = delete;
  SeriesData(SeriesData&&) noexcept = default;
  SeriesData& operator=(SeriesData&&) noexcept = default;
  void allocate(int maxyrs_, int maxser_);

  // Before each load: the cells the previous data set used go back to the empty marker and
  // the title lines are blanked.
  void clear_for_load();
  // After a load: in series 1..ns, the rows after each series' last value up to the data set's
  // span hold the empty marker, as every later step expects.
  void pad_series();
  // ify, ily and nyr from entry ns+1 of iyrs.
  void derive_span();
  // Notes that rows 1..rows of columns 1..cols may have been written (so the next
  // clear_for_load covers them).
  void note_used(int rows, int cols);

 private:
  int used_rows_ = 0, used_cols_ = 0;
};

// Options of a run, collected by the dialogue and handed to the engine.
struct RunOptions {
  int iresid = 0;
  int ipower = 0;
  int iopt = 0;
  int ioptsave = 0;
  int alpha = 0;
  REAL ralpha = 0.0f;  // real copy of alpha handed to the engine
  int spstiff = 0;
  int endopt = 0;
  int rcwin = 0;
  int imean = 1;
  int nrbar = 0;
  int istab = 0;
  REAL convtol = 0.0f;
  // Yes/no choices; answered and logged as y/n characters, held as flags.
  bool cvtweak = false;    // convergence tweaks
  bool crnmean1 = false;   // each pass's chronology centred on exactly 1.0
  bool cvmedian = false;   // median instead of mean absolute differences for convergence
  bool keepfit = false;    // fixed for every run
  bool sfrescale = true;   // fixed for every run
  bool diffspline = true;  // fixed for every run
};

// Values the main program and the engine pass back and forth between engine calls.
struct Protocol {
  int nrestart = 0;
  REAL addconst = 0.0f;
  int iredo = 0;
  int ircs = 0;
  int ipith = 0;
  REAL meanpow = 0.0f;
};

// Every character of s becomes a blank.
void blank(std::string& s);
// Squeezes blanks out of the first n characters of str (closing up to the left).
void stringclean(std::string& str, int n);

// A data-file name given with a path is split at its last "/": the folder (up to and with
// that "/", empty for a plain name) and the file's own name. The output files of a data set
// are named from its own name and written in the folder the name gives, so "./a.rwl" names
// them as "a.rwl" does and data sets of two folders keep files of their own.
std::string_view own_name(std::string_view fname);
std::string_view folder_of(std::string_view fname);
// Length of the base name of a data-file name (nbase): the file's own name up to its first
// "." or its last non-blank character.
int base_length(std::string_view fname);
std::string base_name(std::string_view fname);
// Run log name: folder + base + "_out_v" + version tag + ".txt", every blank of the last four
// removed.
std::string runlog_name(std::string_view fname, std::string_view vertag);
// Spectrum base name: folder + the file's own name up to its first blank or ".", at most 40
// characters of it.
std::string spectrum_base(std::string_view fname);
// An output file of a data set: folder + base name + fixed suffix.
std::string output_name(std::string_view fname, std::string_view suffix);

}  // namespace mvk
