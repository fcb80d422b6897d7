#pragma once
// A finished run of Morvakent_2019 checked against its input file, read and counted on its
// own: the run log's first constant line, the first-pass series files, the chronology column
// file record by record and the chronology decadal file read back through the program's
// reader. Shared by the end-to-end tests of the first pass and of the final phases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "e2e_harness.hpp"
#include "engine_fixture.hpp"
#include "fmtio.hpp"

namespace chroncheck {

using enginetest::ReadSeries;
using enginetest::read_series_file;

// Every answer after the named ones takes its default (plot menus continue).
inline const std::string kDefaults(5000, '\n');
inline const std::string kNormalEnd =
    "\n Normal termination of Morvakent_Version Morvakent_2019 \n\n Hit RETURN to Quit";
inline const std::string kConstant =
    " CONSTANT ADDED TO ALL MEASUREMENTS TO AID CONVERGENCE(?):       0.000";

inline bool ends_with(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

inline std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  return b == std::string::npos ? "" : s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// ---------------------------------------------------------------------------------------
// The input file read on its own: decadal ring-width lines (id in columns 1-8, the line's
// first year in 9-12, values in 6-column fields), series ended by 999 (hundredths) or -9999
// (thousandths); lines whose year field is not a number are header lines.

struct InSeries {
  std::string id;
  int first = 0;
  std::vector<double> x;
  int last() const { return first + static_cast<int>(x.size()) - 1; }
};

inline bool integer_field(const std::string& f, long& v) {
  const std::string t = trim(f);
  if (t.empty()) return false;
  std::size_t used = 0;
  try {
    v = std::stol(t, &used);
  } catch (...) {
    return false;
  }
  return used == t.size();
}

inline std::vector<InSeries> parse_rwl(const std::string& text) {
  std::vector<InSeries> out;
  std::vector<long> raw;
  bool open = false;
  for (std::string line : e2e::split_lines(text)) {
    line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
    long year = 0;
    if (line.size() < 13 || !integer_field(line.substr(8, 4), year)) continue;
    if (!open) {
      out.push_back({line.substr(0, 8), static_cast<int>(year), {}});
      raw.clear();
      open = true;
    }
    for (std::size_t c = 12; c < line.size() && open; c += 6) {
      long v = 0;
      if (!integer_field(line.substr(c, 6), v)) continue;
      if (v == 999 || v == -9999) {
        for (long r : raw) out.back().x.push_back(static_cast<double>(r) / (v == 999 ? 100.0 : 1000.0));
        open = false;
      } else {
        raw.push_back(v);
      }
    }
  }
  return out;
}

// Series present in each year, counted from the series' first and last years.
inline std::map<int, int> count_depth(const std::vector<InSeries>& set) {
  std::map<int, int> depth;
  for (const auto& s : set)
    for (int y = s.first; y <= s.last(); ++y) ++depth[y];
  return depth;
}

// ---------------------------------------------------------------------------------------
// The chronology column file, checked column by column: the year in columns 1-6 and the
// sample depth in 7-12 (right-aligned integers), column 13 blank, then fields of 8 columns
// with 3 decimals. fields[k][row] holds field k+1 of each row.

inline const std::string kHead8 = "  Year  SSize  StdCrn  SsfCrn  StdSig  SsfSig  StdSee  SsfSee";
inline const std::string kHead10 = kHead8 + "  StdStb  SsfStb";
// Curve-fit option 0 names the chronologies Raw and Adj instead of Std and Ssf.
inline const std::string kRawHead8 = "  Year  SSize  RawCrn  AdjCrn  RawSig  AdjSig  RawSee  AdjSee";
inline const std::string kRawHead10 = kRawHead8 + "  RawStb  AdjStb";
enum Field { StdCrn, SsfCrn, StdSig, SsfSig, StdSee, SsfSee, StdStb, SsfStb };

struct Columns {
  std::vector<int> year, depth;
  std::vector<std::vector<double>> fields;
};

inline ::testing::AssertionResult read_columns(const std::string& text, const std::string& head, Columns& c) {
  static const std::regex integer(" *-?[0-9]+"), real(" *-?[0-9]+\\.[0-9]{3}");
  const auto lines = e2e::split_lines(text);
  if (lines.empty() || lines[0] != head)
    return ::testing::AssertionFailure() << "header [" << (lines.empty() ? "" : lines[0]) << "]";
  const std::size_t nf = (head.size() - 13) / 8;
  c.fields.assign(nf, {});
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    auto bad = [&](const char* what) {
      return ::testing::AssertionFailure() << what << " in record " << i + 1 << ": [" << l << "]";
    };
    if (l.size() != 13 + 8 * nf) return bad("record length");
    if (!std::regex_match(l.substr(0, 6), integer)) return bad("year field");
    if (!std::regex_match(l.substr(6, 6), integer)) return bad("depth field");
    if (l[12] != ' ') return bad("column 13");
    c.year.push_back(std::stoi(l.substr(0, 6)));
    c.depth.push_back(std::stoi(l.substr(6, 6)));
    for (std::size_t k = 0; k < nf; ++k) {
      const std::string f = l.substr(13 + 8 * k, 8);
      if (!std::regex_match(f, real)) return bad("value field");
      c.fields[k].push_back(std::stod(f));
    }
  }
  return ::testing::AssertionSuccess();
}

// What every completed run leaves and how its files agree with the input and each other.
struct Expect {
  std::string base;       // base name of the data file
  std::string index_file; // suffix of the first-pass index file; empty for curve-fit option 0
  bool ptr = false;       // first-pass files of power-transformed measurements
  bool window = true;     // a running RBAR window: ten columns, four decadal blocks
  bool raw = false;       // curve-fit option 0: Raw/Adj names and tags
};

struct Outputs {
  std::vector<InSeries> input;
  Columns col;
  std::vector<ReadSeries> data, curves, indices;
};

inline void check_run(const e2e::fs::path& dir, const std::string& data_file, const Expect& e, Outputs& o) {
  o.input = parse_rwl(e2e::read_file(dir / data_file));
  const auto depth = count_depth(o.input);
  ASSERT_FALSE(depth.empty());
  const int ify = depth.begin()->first, ily = depth.rbegin()->first;
  // The input's three header lines, as 100-character titles; empty when it has none.
  std::vector<std::string> header;
  for (std::string line : e2e::split_lines(e2e::read_file(dir / data_file))) {
    line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
    long year = 0;
    if (header.size() == 3 || (line.size() >= 13 && integer_field(line.substr(8, 4), year))) break;
    header.push_back(mvk::fmt::A(line, 100));
  }

  // The run log, with the first pass's constant line.
  const std::string log = e2e::read_file(dir / (e.base + "_out_vMorvakent_2019.txt"));
  EXPECT_TRUE(e2e::has_lines("\n" + kConstant, log));

  // First-pass series files: the title line, then one block per series of the input with
  // its id, first year and length, each record tagged.
  const std::string kind = e.ptr ? "_STD_PTR_" : "_STD_RAW_";
  const std::string names[3] = {kind + "Data.txt", kind + "Curves.txt", e.index_file};
  const char* const tags[3] = {"stdraw", "stdcrv", "stdind"};
  std::vector<ReadSeries>* read[3] = {&o.data, &o.curves, &o.indices};
  std::string title1;
  for (int f = 0; f < 3; ++f) {
    if (names[f].empty()) continue;  // option 0 writes no index file
    SCOPED_TRACE(names[f]);
    const e2e::fs::path p = dir / (e.base + names[f]);
    ASSERT_TRUE(e2e::fs::exists(p));
    const auto lines = e2e::split_lines(e2e::read_file(p));
    ASSERT_GT(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), 100u);
    if (f == 0) title1 = header.empty() ? lines[0] : header[0];
    EXPECT_EQ(lines[0], title1);
    // A line of ten values carries the tag in columns 75-80; a shorter one ends after its values.
    for (std::size_t i = 1; i < lines.size(); ++i)
      ASSERT_TRUE(lines[i].size() == 80 ? ends_with(lines[i], std::string("  ") + tags[f])
                                        : lines[i].size() < 72 && (lines[i].size() - 12) % 6 == 0)
          << lines[i];
    *read[f] = read_series_file(p.string());
    ASSERT_EQ(read[f]->size(), o.input.size());
    for (std::size_t k = 0; k < o.input.size(); ++k) {
      const ReadSeries& s = (*read[f])[k];
      ASSERT_EQ(s.id, o.input[k].id);
      ASSERT_EQ(s.first, o.input[k].first);
      ASSERT_EQ(s.x.size(), o.input[k].x.size()) << s.id;
    }
  }
  // The first-pass files of the other kind are not written.
  for (const char* other : {"_STD_RAW_Data.txt", "_STD_PTR_Data.txt"})
    if (kind + "Data.txt" != other) {
      EXPECT_FALSE(e2e::fs::exists(dir / (e.base + other))) << other;
    }

  // The column file: its header, one record for every year of the span, the sample depth
  // as counted from the input, and the standard errors as spread / sqrt(depth).
  ASSERT_TRUE(read_columns(e2e::read_file(dir / (e.base + "_crns_col.txt")),
                           e.raw ? (e.window ? kRawHead10 : kRawHead8) : (e.window ? kHead10 : kHead8),
                           o.col));
  const Columns& c = o.col;
  ASSERT_EQ(c.year.size(), static_cast<std::size_t>(ily - ify + 1));
  for (std::size_t r = 0; r < c.year.size(); ++r) {
    const int y = ify + static_cast<int>(r);
    ASSERT_EQ(c.year[r], y);
    EXPECT_EQ(c.depth[r], depth.count(y) ? depth.at(y) : 0) << y;
    const double root = std::sqrt(static_cast<double>(c.depth[r]));
    EXPECT_NEAR(c.fields[StdSee][r], c.fields[StdSig][r] / root, 0.0011) << y;
    EXPECT_NEAR(c.fields[SsfSee][r], c.fields[SsfSig][r] / root, 0.0011) << y;
    EXPECT_GE(c.fields[StdCrn][r], 0.0) << y;
  }

  // The decadal file, read back through the program's reader: one block per chronology, each
  // under the input's title line 1 and lines 2 and 3 carrying its tag in columns 83-88, with
  // the values and depths of the column file.
  const std::string tuc = e2e::read_file(dir / (e.base + "_crns_tuc.txt"));
  const auto blocks = read_series_file((dir / (e.base + "_crns_tuc.txt")).string(), mvk::SeriesMode::ir);
  std::vector<std::pair<const char*, Field>> chrons = {{"stdcrn", StdCrn}, {"ssfcrn", SsfCrn}};
  if (e.window) chrons.insert(chrons.end(), {{"stdstb", StdStb}, {"ssfstb", SsfStb}});
  if (e.raw) {
    const char* const raw_tags[4] = {"rawcrn", "adjcrn", "rawstb", "adjstb"};
    for (std::size_t b = 0; b < chrons.size(); ++b) chrons[b].first = raw_tags[b];
  }
  ASSERT_EQ(blocks.size(), chrons.size());
  const std::string chid = mvk::fmt::A(e.base + ".", 6) + "  ";
  for (std::size_t b = 0; b < chrons.size(); ++b) {
    SCOPED_TRACE(chrons[b].first);
    EXPECT_EQ(blocks[b].id, chid);
    EXPECT_EQ(blocks[b].first, ify);
    ASSERT_EQ(blocks[b].x.size(), c.year.size());
    for (std::size_t r = 0; r < c.year.size(); ++r) {
      ASSERT_EQ(blocks[b].depth[r], c.depth[r]) << c.year[r];
      ASSERT_NEAR(blocks[b].x[r], c.fields[chrons[b].second][r], 0.0011) << c.year[r];
    }
  }
  // The records: each block's three title lines, then its data records ending in its tag.
  const auto lines = e2e::split_lines(tuc);
  std::size_t b = 0, i = 0;
  for (; i < lines.size() && b < chrons.size(); ++b) {
    const std::string tag = chrons[b].first;
    ASSERT_LE(i + 3, lines.size());
    ASSERT_EQ(lines[i], title1) << "block " << tag;
    for (std::size_t k = 1; k <= 2; ++k) {
      ASSERT_EQ(lines[i + k].size(), 100u) << lines[i + k];
      EXPECT_EQ(lines[i + k].substr(82, 6), tag) << lines[i + k];
      if (header.size() == 3) {
        EXPECT_EQ(lines[i + k].substr(0, 82) + lines[i + k].substr(88),
                  header[k].substr(0, 82) + header[k].substr(88));
      }
    }
    int records = 0;
    for (i += 3; i < lines.size() && lines[i] != title1; ++i, ++records)
      ASSERT_TRUE(ends_with(lines[i], "  " + tag)) << lines[i];
    EXPECT_GT(records, 0) << tag;
  }
  EXPECT_EQ(b, chrons.size());
  EXPECT_EQ(i, lines.size());
}


// Runs the program in dir with the answers typed; the run ends normally.
inline void run_to_end(const e2e::fs::path& dir, const std::string& answers) {
  const auto r = e2e::run(MVK_EXE_2019, dir, answers, 120);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(ends_with(r.out, kNormalEnd)) << r.out;
}

}  // namespace chroncheck
