/*
 * Holds a data set's storage and derives its output-file names. allocate sizes everything once.
 * note_used keeps a high-water mark of the rows and columns written; clear_for_load refills that
 * area with the empty marker before the next load. pad_series, run after a load, marks the rows
 * past each series' end and widens that mark. The name helpers split a path at its last "/" and
 * build names from the folder and the file's own name.
 */
#include "datamodel.hpp"

#include <algorithm>

#include "fmtio.hpp"

namespace mvk {

void SeriesData::allocate(int maxyrs_, int maxser_) {
  maxyrs = maxyrs_;
  maxser = maxser_;
  // The matrices come zero-filled and unwritten; the empty marker is put where a data set
  // needs it (pad_series, clear_for_load).
  rwmat.resize(maxyrs, maxser);
  indmat.resize(maxyrs, maxser);
  rwsave.resize(maxyrs, maxser + 1);
  iyrs.resize(maxser, 3);
  serid.assign(static_cast<std::size_t>(maxser), std::string(8, ' '));
  for (auto& t : title) t.assign(100, ' ');
  ns = 0;
  ify = ily = nyr = 0;
  pithoff = Buffer<int>(maxser);
  cfloor = Buffer<REAL>(maxser);
  crnorig.resize(maxyrs, 2);
  crncopy.resize(maxyrs, 2);
  crnsf.resize(maxyrs, 2);
  crnstab.resize(maxyrs, 2);
  depth = Buffer<int>(maxyrs);
  used_rows_ = used_cols_ = 0;
}

void SeriesData::note_used(int rows, int cols) {
  // Extents only grow and are clamped to the capacities. After loads of 300 rows and then 120, the
  // mark stays at 300, so the next clear still covers the longer set's cells.
  used_rows_ = std::clamp(std::max(used_rows_, rows), 0, maxyrs);
  used_cols_ = std::clamp(std::max(used_cols_, cols), 0, maxser);
}

void SeriesData::clear_for_load() {
  rwmat.fill(kEmpty, 1, used_rows_, 1, used_cols_);
  indmat.fill(kEmpty, 1, used_rows_, 1, used_cols_);
  // A layout without title lines leaves them blank, not as the previous data set had them.
  for (auto& t : title) t.assign(100, ' ');
}

void SeriesData::pad_series() {
  if (ns < 1) return;
  // Rows n+1 through span of series k get the empty marker: a span of 300 with a series of 120
  // values marks rows 121..300. The mark also takes the longest series, since a series longer than
  // the span has written rows past it.
  const int span = std::clamp(iyrs(ns + 1, 3), 0, maxyrs);
  int rows = span;
  for (int k = 1; k <= ns; ++k) {
    const int n = std::clamp(iyrs(k, 3), 0, maxyrs);
    rows = std::max(rows, n);
    rwmat.fill(kEmpty, n + 1, span, k, k);
  }
  note_used(rows, ns);
}

void SeriesData::derive_span() {
  ify = iyrs(ns + 1, 1);
  ily = iyrs(ns + 1, 2);
  nyr = ily - ify + 1;
}

void blank(std::string& s) { s.assign(s.size(), ' '); }

void stringclean(std::string& str, int n) {
  if (static_cast<int>(str.size()) < n) str.resize(static_cast<std::size_t>(n), ' ');
  auto blank_before_text = [&] {
    for (int i = 0; i < n - 1; ++i)
      if (str[i] == ' ' && str[i + 1] != ' ') return true;
    return false;
  };
  // At each blank it meets, a pass shifts the rest of the first n characters left one place. A
  // blank that moves into the place just tested is not tested again in that pass, so runs of
  // blanks need further passes until no blank stands before a non-blank.
  do {
    for (int i = 0; i < n - 1; ++i) {
      if (str[i] == ' ') {
        for (int j = i; j < n - 1; ++j) str[j] = str[j + 1];
      }
    }
  } while (blank_before_text());
}

std::string_view own_name(std::string_view fname) {
  const std::size_t slash = fname.rfind('/');
  return slash == std::string_view::npos ? fname : fname.substr(slash + 1);
}

std::string_view folder_of(std::string_view fname) {
  return fname.substr(0, fname.size() - own_name(fname).size());
}

int base_length(std::string_view fname) {
  const std::string_view own = own_name(fname);
  // Trailing blanks are not part of the name: "a.rwl" gives 1, "abc  " gives 3.
  int last = static_cast<int>(own.size());
  while (last > 0 && own[last - 1] == ' ') --last;
  for (int i = 0; i < last; ++i)
    if (own[i] == '.') return i;
  return last;
}

std::string base_name(std::string_view fname) {
  return std::string(own_name(fname).substr(0, static_cast<std::size_t>(base_length(fname))));
}

std::string runlog_name(std::string_view fname, std::string_view vertag) {
  // The name is laid out in 80 characters before its blanks are squeezed out, so base "a" with tag
  // "X " gives "a_out_vX.txt". The folder is prefixed afterwards, so it is neither cut nor
  // squeezed.
  std::string oname = fmt::A(base_name(fname) + "_out_v" + std::string(vertag) + ".txt", 80);
  stringclean(oname, 80);
  return std::string(folder_of(fname)) + fmt::rtrim(oname);
}

std::string spectrum_base(std::string_view fname) {
  const std::string_view own = own_name(fname);
  std::size_t n = 0;
  while (n < own.size() && n < 40 && own[n] != ' ' && own[n] != '.') ++n;
  return std::string(folder_of(fname)) + std::string(own.substr(0, n));
}

std::string output_name(std::string_view fname, std::string_view suffix) {
  std::string name = std::string(folder_of(fname)) + base_name(fname) + std::string(suffix);
  if (name.size() > 80) name.resize(80);
  return fmt::rtrim(name);
}

}  // namespace mvk
