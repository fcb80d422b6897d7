// Power spectra of the final chronologies and the spectrum file, on hand-made chronologies whose
// spectra tests/reference/powerfreq_ref.py works out independently.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e_harness.hpp"
#include "plot_samples.hpp"
#include "refdata.hpp"
#include "powerfreq.hpp"

namespace {

using mvk::REAL;
using plotsamples::menus_shown;

const char* const kStdHeader = " FREQUENCY   POWER_STD_CRN   POWER_SSF_CRN";
const char* const kRawHeader = " FREQUENCY   POWER_RAW_CRN   POWER_ADJ_CRN";

const refdata::Case& ref_case(const std::string& name) {
  static const std::vector<refdata::Case> all = refdata::cases("powerfreq_ref.txt");
  for (const auto& c : all)
    if (c.name() == name) return c;
  ADD_FAILURE() << "no reference case " << name;
  return all.front();
}

// Runs the spectrum step in a temporary folder on the data set of a reference case.
struct SpectrumRun {
  explicit SpectrumRun(const refdata::Case& c) : d(1100, 2) {
    d.ify = static_cast<int>(c.field(1));
    d.nyr = static_cast<int>(c.lines.size());
    d.ily = d.ify + d.nyr - 1;
    for (int y = 1; y <= d.nyr; ++y) {
      const auto& row = c.lines[static_cast<std::size_t>(y - 1)];
      d.depth[static_cast<std::size_t>(y - 1)] = static_cast<int>(row[1]);
      d.crnorig(y, 1) = static_cast<REAL>(row[2]);
      d.crnorig(y, 2) = static_cast<REAL>(row[3]);
      d.crnsf(y, 1) = static_cast<REAL>(row[4]);
      d.crnsf(y, 2) = static_cast<REAL>(row[3]);
    }
    opt.iopt = opt.ioptsave = static_cast<int>(c.field(2));
  }

  // Each plot's menu is answered by one line of `menus`.
  void run(const std::string& menus = "c\nc\n") {
    Cwd here(dir.path());
    CapturedConsole sc(menus);
    mvk::spectral_analysis(sc.con, pl, d, opt, fname, build);
    screen = sc.text();
  }
  std::vector<std::string> file() const { return e2e::split_lines(e2e::read_file(dir / "site_spectra.txt")); }

  struct Cwd {
    explicit Cwd(const std::filesystem::path& p) : old(std::filesystem::current_path()) {
      std::filesystem::current_path(p);
    }
    ~Cwd() { std::filesystem::current_path(old); }
    std::filesystem::path old;
  };

  mvk::SeriesData d;
  mvk::RunOptions opt;
  mvk::Build build;
  mvk::Plotter pl = plotsamples::null_plotter();
  e2e::TempDir dir;
  std::string fname = "site.rwl";
  std::string screen;
};

double number(const std::string& row, std::size_t col, std::size_t width) {
  return std::stod(row.substr(col - 1, width));
}

// The well-replicated years, their lag count as the rule gives it (a third, a fifth beyond
// 1000 values) and the frequencies up to 0.1, counted by hand.
struct Expect {
  const char* name;
  int nspec, nfreq, nf10;
  const char* header;
};

void PrintTo(const Expect& e, std::ostream* os) { *os << e.name; }

class SpectrumCases : public testing::TestWithParam<Expect> {};

TEST_P(SpectrumCases, EstimatesOverTheWellReplicatedYearsAndTheFileColumnByColumn) {
  const Expect& e = GetParam();
  const refdata::Case& c = ref_case(e.name);
  ASSERT_EQ(static_cast<int>(c.field(3)), e.nspec);
  SpectrumRun r(c);
  r.run();
  // The second plot shows the frequencies up to 0.1: its x range ends there. With frequency
  // 0 alone it is left out (and that is told), and the range is the first plot's, to 0.5.
  const bool low_drawn = e.nf10 >= 2;
  EXPECT_EQ(menus_shown(r.screen), low_drawn ? 2 : 1) << r.screen;
  EXPECT_EQ(r.screen.find(" Spectrum plots of fewer than two frequencies are left out\n") == std::string::npos,
            low_drawn);
  const int last = low_drawn ? e.nf10 : e.nfreq;
  EXPECT_FLOAT_EQ(r.pl.plt6.xmax, static_cast<REAL>(last - 1) / static_cast<REAL>(2 * (e.nfreq - 1)));

  const std::vector<std::string> f = r.file();
  ASSERT_EQ(static_cast<int>(f.size()), 1 + e.nfreq);
  EXPECT_EQ(f[0], e.header);
  const auto& freq = c.record("freq");
  const auto& pstd = c.record("pstd");
  const auto& pssf = c.record("pssf");
  ASSERT_EQ(static_cast<int>(freq.size()), e.nfreq);
  for (int j = 1; j <= e.nfreq; ++j) {
    const std::string& row = f[static_cast<std::size_t>(j)];
    const std::size_t i = static_cast<std::size_t>(j - 1);
    ASSERT_EQ(row.size(), 39u) << row;
    // Fields of 9, 14 and 16 columns, each with 5 decimals.
    char want[16];
    std::snprintf(want, sizeof want, "%9.5f", freq[i]);
    EXPECT_EQ(row.substr(0, 9), want) << "row " << j;
    EXPECT_EQ(row[3], '.');
    EXPECT_EQ(row[17], '.');
    EXPECT_EQ(row[33], '.');
    EXPECT_EQ(row[9], ' ');
    EXPECT_EQ(row[23], ' ');
    EXPECT_NEAR(number(row, 10, 14), pstd[i], 2e-5 + 1e-4 * std::abs(pstd[i])) << "row " << j;
    EXPECT_NEAR(number(row, 24, 16), pssf[i], 2e-5 + 1e-4 * std::abs(pssf[i])) << "row " << j;
  }
  EXPECT_EQ(f[1].substr(0, 9), "  0.00000");
  EXPECT_EQ(f.back().substr(0, 9), "  0.50000");
}

INSTANTIATE_TEST_SUITE_P(
    Spectra, SpectrumCases,
    testing::Values(
        // depth below 5 at the start, inside the span and at the end; 75 years remain
        Expect{"gaps", 75, 26, 6, kStdHeader},
        // curve-fit code 0: Raw/Adj header
        Expect{"raw300", 300, 101, 21, kRawHeader},
        // more than 1000 years: a fifth of them as lags
        Expect{"long1001", 1001, 201, 41, kStdHeader},
        // the fewest years that give estimates: 3 lags
        Expect{"nine", 9, 4, 1, kStdHeader}),
    [](const testing::TestParamInfo<Expect>& i) { return std::string(i.param.name); });

// Fewer than 9 well-replicated years give no estimates: the screen and the file say so, no plot
// is drawn and no value is written.
TEST(Spectra, TooFewWellReplicatedYearsAreReportedNotEstimated) {
  struct Few {
    const char* name;
    int nspec;
  };
  for (const Few& k : {Few{"eight", 8}, Few{"none", 0}}) {
    SCOPED_TRACE(k.name);
    SpectrumRun r(ref_case(k.name));
    r.run("");
    const std::string note = " No power spectra: " + std::to_string(k.nspec) +
                             " years have a sample depth of 5 or more, at least 9 are needed";
    EXPECT_EQ(r.screen, "\n" + note + "\n");
    EXPECT_EQ(menus_shown(r.screen), 0);
    EXPECT_EQ(r.pl.dev.pages, 0);
    const std::vector<std::string> f = r.file();
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0], kStdHeader);
    EXPECT_EQ(f[1], note);
  }
}

// The legends and the header follow the user's curve-fit code: iopt as the run loop put it
// back, or ioptsave in the batch build, where iopt still holds the engine's code.
TEST(Spectra, LegendsAndHeaderFollowTheUsersCurveFitCode) {
  struct Case {
    bool batch;
    int iopt, ioptsave;
    const char* header;
    const char* kind;  // STD/SSF or RAW/ADJ
  };
  for (const Case& k : {Case{false, 6, 6, kStdHeader, "STD SSF"}, Case{false, 0, 0, kRawHeader, "RAW ADJ"},
                        Case{true, 6, 0, kRawHeader, "RAW ADJ"}, Case{true, 0, 5, kStdHeader, "STD SSF"}}) {
    SCOPED_TRACE(std::string(k.kind) + (k.batch ? " batch" : " interactive"));
    SpectrumRun r(ref_case("gaps"));
    if (k.batch) r.build = mvk::Build::batch_build();
    r.opt.iopt = k.iopt;
    r.opt.ioptsave = k.ioptsave;
    const std::string full = (r.dir / "full.ps").string(), low = (r.dir / "low.ps").string();
    r.run("s\n" + full + "\nc\ns\n" + low + "\nc\n");
    EXPECT_EQ(r.file().at(0), k.header);
    const std::string a(k.kind, 3), b(k.kind + 4, 3);
    const std::string ps_full = plotsamples::read_all(full), ps_low = plotsamples::read_all(low);
    EXPECT_NE(ps_full.find(plotsamples::ps_string(a + " Power Spectrum")), std::string::npos);
    EXPECT_NE(ps_full.find(plotsamples::ps_string(b + " Power Spectrum")), std::string::npos);
    EXPECT_NE(ps_low.find(plotsamples::ps_string(a + " >10Yr Spectrum")), std::string::npos);
    EXPECT_NE(ps_low.find(plotsamples::ps_string(b + " >10Yr Spectrum")), std::string::npos);
  }
}

}  // namespace
