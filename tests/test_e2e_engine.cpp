// Morvakent_2019 end to end through the engine's first pass, typed as a new user would: the
// run log, the first-pass series files, the chronology column file record by record and the
// chronology decadal file read back through the program's own reader, checked against the
// input file counted independently and, on a small data set, against the standard chronology
// worked out by tests/reference/engine_std_ref.py.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>

#include "e2e_harness.hpp"
#include "engine_fixture.hpp"

namespace {

using enginetest::ReadSeries;
using mvk::REAL;
using enginetest::read_series_file;

// Every answer after the named ones takes its default (plot menus continue).
const std::string kDefaults(5000, '\n');
const std::string kNormalEnd =
    "\n Normal termination of Morvakent_Version Morvakent_2019 \n\n Hit RETURN to Quit";
const std::string kConstant =
    " CONSTANT ADDED TO ALL MEASUREMENTS TO AID CONVERGENCE(?):       0.000";

bool ends_with(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

std::string trim(const std::string& s) {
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

bool integer_field(const std::string& f, long& v) {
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

std::vector<InSeries> parse_rwl(const std::string& text) {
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
std::map<int, int> count_depth(const std::vector<InSeries>& set) {
  std::map<int, int> depth;
  for (const auto& s : set)
    for (int y = s.first; y <= s.last(); ++y) ++depth[y];
  return depth;
}

// ---------------------------------------------------------------------------------------
// The chronology column file, checked column by column: the year in columns 1-6 and the
// sample depth in 7-12 (right-aligned integers), column 13 blank, then fields of 8 columns
// with 3 decimals. fields[k][row] holds field k+1 of each row.

const std::string kHead8 = "  Year  SSize  StdCrn  SsfCrn  StdSig  SsfSig  StdSee  SsfSee";
const std::string kHead10 = kHead8 + "  StdStb  SsfStb";
enum Field { StdCrn, SsfCrn, StdSig, SsfSig, StdSee, SsfSee, StdStb, SsfStb };

struct Columns {
  std::vector<int> year, depth;
  std::vector<std::vector<double>> fields;
};

::testing::AssertionResult read_columns(const std::string& text, const std::string& head, Columns& c) {
  static const std::regex integer(" *-?[0-9]+"), real(" *-?[0-9]+\\.[0-9]{3}");
  const auto lines = e2e::split_lines(text);
  if (lines.empty() || lines[0] != head)
    return ::testing::AssertionFailure() << "header [" << (lines.empty() ? "" : lines[0]) << "]";
  const std::size_t nf = head == kHead10 ? 8 : 6;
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
  std::string index_file; // suffix of the first-pass index file
  bool ptr = false;       // first-pass files of power-transformed measurements
  bool window = true;     // a running RBAR window: ten columns, four decadal blocks
};

struct Outputs {
  std::vector<InSeries> input;
  Columns col;
  std::vector<ReadSeries> data, curves, indices;
};

void check_run(const e2e::fs::path& dir, const std::string& data_file, const Expect& e, Outputs& o) {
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
                           e.window ? kHead10 : kHead8, o.col));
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
  const std::vector<std::pair<const char*, Field>> chrons =
      e.window ? std::vector<std::pair<const char*, Field>>{{"stdcrn", StdCrn}, {"ssfcrn", SsfCrn},
                                                            {"stdstb", StdStb}, {"ssfstb", SsfStb}}
               : std::vector<std::pair<const char*, Field>>{{"stdcrn", StdCrn}, {"ssfcrn", SsfCrn}};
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

// A value as the series writer stores it: the nearest thousandth, where 0.999 would read as
// an end marker and becomes 1.000.
double on_file(double v) {
  const long t = std::lround(v * 1000.0);
  return static_cast<double>(t == 999 ? 1000 : t) / 1000.0;
}

// The measurements of the first-pass data file are those of the input.
void expect_input_measurements(const Outputs& o) {
  for (std::size_t k = 0; k < o.input.size(); ++k)
    for (std::size_t j = 0; j < o.input[k].x.size(); ++j)
      ASSERT_NEAR(o.data[k].x[j], on_file(o.input[k].x[j]), 1e-4) << o.input[k].id << " ring " << j + 1;
}

// Ratio indices: index * curve gives the measurement within the rounding of the three files
// (half a thousandth each, and one more where an index of 0.999 was stored as 1.000).
void expect_ratios(const Outputs& o) {
  for (std::size_t k = 0; k < o.input.size(); ++k)
    for (std::size_t j = 0; j < o.data[k].x.size(); ++j) {
      const double r = o.indices[k].x[j], g = o.curves[k].x[j];
      const double tol = 5.5e-4 * (1.0 + r + g) + (r == 1.0 ? 1e-3 * g : 0.0);
      ASSERT_NEAR(r * g, o.data[k].x[j], tol) << o.input[k].id << " ring " << j + 1;
    }
}

// Runs the program in dir with the answers typed; the run ends normally.
void run_to_end(const e2e::fs::path& dir, const std::string& answers) {
  const auto r = e2e::run(MVK_EXE_2019, dir, answers, 120);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(ends_with(r.out, kNormalEnd)) << r.out;
}

// ---------------------------------------------------------------------------------------

// ca533 as a new user takes it: ratios and every default (age-dependent spline, biweight
// mean, a 51-year RBAR window).
TEST(EngineE2E, Ca533RatiosWithEveryDefault) {
  e2e::TempDir dir;
  e2e::copy_data("ca533.rwl", dir.path());
  ASSERT_NO_FATAL_FAILURE(run_to_end(dir.path(), "ca533.rwl\n1\nr\n" + kDefaults));
  Outputs o;
  ASSERT_NO_FATAL_FAILURE(check_run(dir.path(), "ca533.rwl", {"ca533", "_STD_RAW_Ratios.txt"}, o));
  ASSERT_EQ(o.input.size(), 34u);
  expect_input_measurements(o);
  expect_ratios(o);
  EXPECT_TRUE(e2e::has_lines(" CURVE FIT OPTION:\n AGE-DEPENDENT SPLINE SMOOTHING AND START:  OPT    8   50",
                             e2e::read_file(dir / "ca533_out_vMorvakent_2019.txt")));
  // In a year with one series the biweight mean is that series' index.
  int single = 0;
  for (std::size_t r = 0; r < o.col.year.size(); ++r) {
    if (o.col.depth[r] != 1) continue;
    for (std::size_t k = 0; k < o.input.size(); ++k) {
      const int j = o.col.year[r] - o.input[k].first;
      if (j < 0 || j >= static_cast<int>(o.input[k].x.size())) continue;
      ++single;
      EXPECT_NEAR(o.col.fields[StdCrn][r], o.indices[k].x[static_cast<std::size_t>(j)], 0.0011)
          << o.col.year[r];
    }
  }
  EXPECT_GT(single, 0);
}

// co021 with residual indices of power-transformed measurements.
TEST(EngineE2E, Co021ResidualsWithThePowerTransform) {
  e2e::TempDir dir;
  e2e::copy_data("co021.rwl", dir.path());
  ASSERT_NO_FATAL_FAILURE(run_to_end(dir.path(), "co021.rwl\n1\ns\nT\n" + kDefaults));
  Outputs o;
  ASSERT_NO_FATAL_FAILURE(check_run(dir.path(), "co021.rwl", {"co021", "_STD_PTR_Resids.txt", true}, o));
  ASSERT_EQ(o.input.size(), 35u);
  EXPECT_FALSE(e2e::fs::exists(dir / "co021_STD_RAW_Resids.txt"));
  int changed = 0;
  for (std::size_t k = 0; k < o.input.size(); ++k) {
    SCOPED_TRACE(o.input[k].id);
    const std::vector<double>& x = o.input[k].x;
    const std::vector<REAL>& t = o.data[k].x;
    const std::size_t n = x.size();
    // The transform maps each series onto its own range, keeping the order of its values.
    std::vector<std::size_t> order(n);
    for (std::size_t j = 0; j < n; ++j) order[j] = j;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return x[a] < x[b]; });
    EXPECT_NEAR(t[order.front()], x[order.front()], 6e-4);
    EXPECT_NEAR(t[order.back()], x[order.back()], 6e-4);
    for (std::size_t j = 1; j < n; ++j)
      ASSERT_GE(t[order[j]], t[order[j - 1]] - 1.1e-3) << "ring " << order[j] + 1;
    bool differs = false;
    for (std::size_t j = 0; j < n; ++j) differs = differs || std::fabs(t[j] - x[j]) > 0.01;
    changed += differs;
    // Residuals rescaled to the mean and standard deviation of the ratios, negatives set
    // to 0, worked out again from the measurements and curves on file.
    const std::vector<REAL>& g = o.curves[k].x;
    std::vector<double> e(n), q(n);
    for (std::size_t j = 0; j < n; ++j) {
      e[j] = t[j] - g[j];
      q[j] = t[j] / g[j];
    }
    auto mean_sd = [n](const std::vector<double>& v) {
      double m = 0.0, s = 0.0;
      for (double a : v) m += a;
      m /= static_cast<double>(n);
      for (double a : v) s += (a - m) * (a - m);
      return std::pair<double, double>(m, std::sqrt(s / static_cast<double>(n - 1)));
    };
    const auto [me, se] = mean_sd(e);
    const auto [mq, sq] = mean_sd(q);
    for (std::size_t j = 0; j < n; ++j) {
      const double want = std::max((e[j] - me) / se * sq + mq, 0.0);
      ASSERT_NEAR(o.indices[k].x[j], want, 2e-3 * (1.0 + sq / se)) << "ring " << j + 1;
    }
  }
  EXPECT_GT(changed, 0);
}

// nd013 by RCS, one curve of each kind: the age-dependent spline of the General menu, then
// after a redo a smoother, and after a second redo a growth model.
TEST(EngineE2E, Nd013RcsWithRedos) {
  const std::vector<e2e::Step> head = {
      {"process (/ to exit)", "nd013.rwl\n"}, {"[Q]uit", "1\n"},
      {"residual[S]", "r\n"},                 {"COMMON PERIOD only", "\n"},
      {"Opt <8> is default", "-2\n"},         {"hit <RET> for 10", "\n"},
      {"pith offset", "\n"},                  {"Robust is default", "\n"},
      {"0 to skip", "\n"},                    {">+9", "\n"},
      {"X.XXXX", "\n"},                       {"to exit)   ==>", "\n"}};
  const e2e::Step redo{"Different RCS detrending?", "t\n"};
  const std::string submenu = "(x to start over)  ==> ";
  struct Case {
    const char* what;
    std::vector<e2e::Step> steps;  // after the dialogue
    int redos;
  } cases[] = {
      {"age-dependent spline", {}, 0},
      {"friedman super smoother", {redo, {submenu, "-5\n"}, {"hit <RET> for 7", "\n"}}, 1},
      {"hugershoff growth function",
       {redo, {submenu, "-5\n"}, {"hit <RET> for 7", "\n"}, redo, {submenu, "7\n"}},
       2},
  };
  std::vector<std::vector<REAL>> regional;  // each case's curve by ring number
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::TempDir dir;
    e2e::copy_data("nd013.rwl", dir.path());
    std::vector<e2e::Step> steps = head;
    steps.insert(steps.end(), c.steps.begin(), c.steps.end());
    const auto r = e2e::converse(MVK_EXE_2019, dir.path(), steps, kDefaults, 120);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(ends_with(r.out, kNormalEnd));
    // Each redo shows the submenu and starts a first pass again.
    EXPECT_EQ(count(r.out, " Select RCS curve fit options:"), c.redos);
    EXPECT_EQ(count(r.out, " OKAY, LET US BEGIN:"), c.redos + 1);
    // The redo question of every pass before the last first pass (restart passes, which ask
    // it again, come after it).
    EXPECT_EQ(count(r.out.substr(0, r.out.rfind(" OKAY, LET US BEGIN:")), "Different RCS detrending?"),
              c.redos);
    const std::string log = e2e::read_file(dir / "nd013_out_vMorvakent_2019.txt");
    EXPECT_TRUE(e2e::has_lines(" CURVE FIT OPTION:\n REGIONAL CURVE STANDARDIZATION (RCS):  OPT   -2", log));
    EXPECT_EQ(count(log, kConstant), c.redos + 1);

    // The first-pass files hold the last pass only: one block per series.
    Outputs o;
    ASSERT_NO_FATAL_FAILURE(check_run(dir.path(), "nd013.rwl", {"nd013", "_STD_RAW_Ratios.txt"}, o));
    ASSERT_EQ(o.input.size(), 649u);
    expect_input_measurements(o);
    expect_ratios(o);
    // Every series is detrended by the one regional curve, by ring number (no pith offsets).
    std::vector<REAL> curve;
    for (const ReadSeries& s : o.curves)
      for (std::size_t j = 0; j < s.x.size(); ++j) {
        if (j == curve.size()) curve.push_back(s.x[j]);
        ASSERT_EQ(s.x[j], curve[j]) << s.id << " ring " << j + 1;
      }
    for (REAL v : curve) ASSERT_GT(v, 0.0f);
    // It follows the mean of the input's measurements by ring number (the mean value
    // function) over the ring numbers that at least 20 series reach.
    std::vector<double> sum, mvf, fit;
    std::vector<int> n;
    for (const InSeries& s : o.input)
      for (std::size_t j = 0; j < s.x.size(); ++j) {
        if (j == sum.size()) {
          sum.push_back(0.0);
          n.push_back(0);
        }
        sum[j] += s.x[j];
        ++n[j];
      }
    for (std::size_t j = 0; j < sum.size(); ++j)
      if (n[j] >= 20) {
        mvf.push_back(sum[j] / n[j]);
        fit.push_back(curve[j]);
      }
    ASSERT_GT(mvf.size(), 100u);
    double mm = 0.0, mf = 0.0, dev = 0.0;
    for (std::size_t j = 0; j < mvf.size(); ++j) {
      mm += mvf[j] / static_cast<double>(mvf.size());
      mf += fit[j] / static_cast<double>(mvf.size());
      dev += std::fabs(fit[j] - mvf[j]) / mvf[j] / static_cast<double>(mvf.size());
    }
    double sxy = 0.0, sxx = 0.0, syy = 0.0;
    for (std::size_t j = 0; j < mvf.size(); ++j) {
      sxy += (mvf[j] - mm) * (fit[j] - mf);
      sxx += (mvf[j] - mm) * (mvf[j] - mm);
      syy += (fit[j] - mf) * (fit[j] - mf);
    }
    EXPECT_GT(sxy / std::sqrt(sxx * syy), 0.9);
    EXPECT_LT(dev, 0.1);
    regional.push_back(curve);
  }
  ASSERT_EQ(regional.size(), 3u);
  EXPECT_NE(regional[0], regional[1]);
  EXPECT_NE(regional[1], regional[2]);
  EXPECT_NE(regional[0], regional[2]);
}

// The small data set of tests/reference/engine_std_ref.py written as a ring-width file and
// run with a fixed 20-year spline and with the mean, ratios and residuals, the arithmetic
// mean and no RBAR window: the column file's StdCrn is the first-pass chronology before the
// engine's mean adjustments (the reference's "crn"), StdSig its spread.
TEST(EngineE2E, SmallSetStandardChronologyAsWorkedOutIndependently) {
  const enginetest::Reference ref = enginetest::read_reference();
  ASSERT_EQ(ref.cases.size(), 4u);
  std::string rwl = "ENGREF Standard chronology reference data set\n"
                    "ENGREF Five series, the first alone for twelve years\n"
                    "ENGREF Ring widths in hundredths of a millimetre\n";
  for (const auto& s : ref.series) {
    std::vector<long> v;
    for (REAL x : s.x) v.push_back(std::lround(x * 100.0));
    v.push_back(999);
    for (std::size_t t = 0; t < v.size(); ++t) {
      const int y = s.first + static_cast<int>(t);
      if (t == 0 || y % 10 == 0) rwl += (t == 0 ? "" : "\n") + mvk::fmt::A(s.id, 8) + mvk::fmt::I(y, 4);
      rwl += mvk::fmt::I(static_cast<int>(v[t]), 6);
    }
    rwl += "\n";
  }
  for (const auto& rc : ref.cases) {
    SCOPED_TRACE(rc.name);
    e2e::TempDir dir;
    e2e::write_file(dir / "engref.rwl", rwl);
    const std::string kind = rc.iresid ? "s\nF\n" : "r\n";
    // Censoring by default, the curve, the arithmetic mean, no RBAR window, default convergence.
    ASSERT_NO_FATAL_FAILURE(run_to_end(
        dir.path(), "engref.rwl\n1\n" + kind + "\n" + std::to_string(rc.iopt) + "\n1\n0\n\n\n" + kDefaults));
    Outputs o;
    ASSERT_NO_FATAL_FAILURE(check_run(dir.path(), "engref.rwl",
              {"engref", rc.iresid ? "_STD_RAW_Resids.txt" : "_STD_RAW_Ratios.txt", false, false}, o));
    ASSERT_EQ(o.input.size(), ref.series.size());
    expect_input_measurements(o);
    if (!rc.iresid) expect_ratios(o);
    EXPECT_TRUE(e2e::has_lines(
        rc.iopt == 6 ? " HORIZONTAL LINE THROUGH MEAN:  OPT    6" : " SPLINE FILTER IN YEARS (FIXED) .GE. 10:  OPT   20",
        e2e::read_file(dir / "engref_out_vMorvakent_2019.txt")));
    const Columns& c = o.col;
    ASSERT_EQ(c.year.size(), static_cast<std::size_t>(rc.nyr));
    for (std::size_t y = 0; y < c.year.size(); ++y) {
      EXPECT_EQ(c.depth[y], static_cast<int>(rc.depth[y])) << c.year[y];
      EXPECT_NEAR(c.fields[StdCrn][y], rc.crn[y], 5.5e-4) << c.year[y];
      EXPECT_NEAR(c.fields[StdSig][y], rc.spread[y], 5.5e-4) << c.year[y];
    }
  }
}

}  // namespace
