// The chronology column and decadal files written from hand-made chronologies: every record
// checked column by column against values worked out by hand, all four header variants, the
// decadal file read back through the program's own index-layout reader, and a file that
// cannot be created.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <sstream>

#include "chronfiles.hpp"
#include "dialogue_helpers.hpp"
#include "e2e_harness.hpp"
#include "fmtio.hpp"
#include "loaddat.hpp"

namespace {

using mvk::REAL;

// The working directory moved to a folder for the life of the object.
class InDir {
 public:
  explicit InDir(const std::filesystem::path& p) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(p);
  }
  ~InDir() { std::filesystem::current_path(old_); }

 private:
  std::filesystem::path old_;
};

// Nine years from 1623 (not a multiple of 10), with depth-1 years at both ends of the span.
// Spreads are 0 where the depth is 1.
struct HandSet {
  mvk::SeriesData d{40, 4};
  HandSet() {
    const int depth[9] = {1, 1, 2, 4, 4, 9, 3, 1, 2};
    const REAL std1[9] = {0.950f, 1.012f, 1.105f, 0.874f, 1.230f, 0.998f, 1.047f, 0.661f, 1.500f};
    const REAL std2[9] = {0.0f, 0.0f, 0.100f, 0.200f, 0.322f, 0.450f, 0.150f, 0.0f, 0.080f};
    const REAL ssf1[9] = {0.961f, 1.020f, 1.090f, 0.880f, 1.210f, 1.003f, 1.040f, 0.700f, 1.480f};
    const REAL ssf2[9] = {0.0f, 0.0f, 0.060f, 0.300f, 0.250f, 0.270f, 0.120f, 0.0f, 0.110f};
    const REAL stb1[9] = {0.940f, 1.010f, 1.100f, 0.880f, 1.200f, 0.999f, 1.040f, 0.700f, 1.400f};
    const REAL stb2[9] = {0.955f, 1.015f, 1.080f, 0.890f, 1.190f, 1.001f, 1.030f, 0.720f, 1.380f};
    d.ify = 1623;
    d.ily = 1631;
    d.nyr = 9;
    for (int y = 1; y <= 9; ++y) {
      d.depth[y - 1] = depth[y - 1];
      d.crnorig(y, 1) = std1[y - 1];
      d.crnorig(y, 2) = std2[y - 1];
      d.crnsf(y, 1) = ssf1[y - 1];
      d.crnsf(y, 2) = ssf2[y - 1];
      d.crnstab(y, 1) = stb1[y - 1];
      d.crnstab(y, 2) = stb2[y - 1];
    }
    d.title[0] = mvk::fmt::A("SITE TITLE LINE ONE", 84) + "CEN4" + std::string(12, ' ');
    d.title[1] = mvk::fmt::A("SITE TITLE LINE TWO", 100);
    d.title[2] = mvk::fmt::A("SITE TITLE LINE THREE", 100);
  }
};

// The records of the hand set, worked out by hand: year, depth, StdCrn, SsfCrn, StdSig, SsfSig,
// StdSee = StdSig / sqrt(depth), SsfSee = SsfSig / sqrt(depth) (0.100 / sqrt 2 = 0.0707,
// 0.150 / sqrt 3 = 0.0866, 0.060 / sqrt 2 = 0.0424, 0.120 / sqrt 3 = 0.0693, ...).
const char* const kRows[9] = {
    "  1623     1    0.950   0.961   0.000   0.000   0.000   0.000",
    "  1624     1    1.012   1.020   0.000   0.000   0.000   0.000",
    "  1625     2    1.105   1.090   0.100   0.060   0.071   0.042",
    "  1626     4    0.874   0.880   0.200   0.300   0.100   0.150",
    "  1627     4    1.230   1.210   0.322   0.250   0.161   0.125",
    "  1628     9    0.998   1.003   0.450   0.270   0.150   0.090",
    "  1629     3    1.047   1.040   0.150   0.120   0.087   0.069",
    "  1630     1    0.661   0.700   0.000   0.000   0.000   0.000",
    "  1631     2    1.500   1.480   0.080   0.110   0.057   0.078",
};
const char* const kStab[9] = {"   0.940   0.955", "   1.010   1.015", "   1.100   1.080",
                              "   0.880   0.890", "   1.200   1.190", "   0.999   1.001",
                              "   1.040   1.030", "   0.700   0.720", "   1.400   1.380"};

// A chronology as the decadal file holds it: the first line labelled 1623, its first value in
// slot 4 after three fillers; the second line labelled 1630, filled up with fillers.
std::string block(const std::string& tag, const std::string& values1, const std::string& values2) {
  const std::string fill = "9990  0";
  std::string b = mvk::fmt::A("SITE TITLE LINE ONE", 84) + "CEN4" + std::string(12, ' ') + "\n" +
                  mvk::fmt::A("SITE TITLE LINE TWO", 82) + tag + std::string(12, ' ') + "\n" +
                  mvk::fmt::A("SITE TITLE LINE THREE", 82) + tag + std::string(12, ' ') + "\n";
  b += "site.r1623" + fill + fill + fill + values1 + "  " + tag + "\n";
  b += "site.r1630" + values2;
  for (int i = 0; i < 8; ++i) b += fill;
  return b + "  " + tag + "\n";
}

std::string expected_decadal(bool raw_adj, bool stabilised) {
  std::string t = block(raw_adj ? "rawcrn" : "stdcrn",
                        " 950  11012  11105  2 874  41230  4 998  91047  3", " 661  11500  2") +
                  block(raw_adj ? "adjcrn" : "ssfcrn",
                        " 961  11020  11090  2 880  41210  41003  91040  3", " 700  11480  2");
  if (stabilised)
    t += block(raw_adj ? "rawstb" : "stdstb", " 940  11010  11100  2 880  41200  4 999  91040  3",
               " 700  11400  2") +
         block(raw_adj ? "adjstb" : "ssfstb", " 955  11015  11080  2 890  41190  41001  91030  3",
               " 720  11380  2");
  return t;
}

struct Variant {
  int iopt, nrbar;
  const char* header;
};
const Variant kVariants[] = {
    {6, 0, "  Year  SSize  StdCrn  SsfCrn  StdSig  SsfSig  StdSee  SsfSee"},
    {-2, 51, "  Year  SSize  StdCrn  SsfCrn  StdSig  SsfSig  StdSee  SsfSee  StdStb  SsfStb"},
    {0, 0, "  Year  SSize  RawCrn  AdjCrn  RawSig  AdjSig  RawSee  AdjSee"},
    {0, 25, "  Year  SSize  RawCrn  AdjCrn  RawSig  AdjSig  RawSee  AdjSee  RawStb  AdjStb"},
};

TEST(ChronologyFiles, ColumnAndDecadalFilesOfEveryHeaderVariant) {
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(testing::Message() << "iopt " << v.iopt << " nrbar " << v.nrbar);
    HandSet h;
    mvk::OutFile log;  // closed: the run log of a run that has none
    mvk::RunOptions opt;
    opt.iopt = v.iopt;
    opt.nrbar = v.nrbar;
    e2e::TempDir dir;
    std::string screen;
    {
      InDir in(dir.path());
      auto r = drive("", [&](mvk::Console& con) {
        mvk::write_chronology_files(con, log, h.d, opt, mvk::fmt::A("site.rwl", 50));
      });
      EXPECT_FALSE(r.stopped);
      screen = r.out;
    }
    EXPECT_EQ(screen, "");
    const bool stab = v.nrbar >= 1;
    std::string col = std::string(v.header) + "\n";
    for (int y = 0; y < 9; ++y) col += std::string(kRows[y]) + (stab ? kStab[y] : "") + "\n";
    EXPECT_TRUE(e2e::same_lines(col, e2e::read_file(dir / "site_crns_col.txt")));
    EXPECT_TRUE(e2e::same_lines(expected_decadal(v.iopt == 0, stab),
                                e2e::read_file(dir / "site_crns_tuc.txt")));
    // Title lines 2 and 3 keep the last tag written.
    const std::string last = v.iopt == 0 ? (stab ? "adjstb" : "adjcrn") : (stab ? "ssfstb" : "ssfcrn");
    EXPECT_EQ(h.d.title[1].substr(82, 6), last);
    EXPECT_EQ(h.d.title[2].substr(82, 6), last);
    EXPECT_EQ(h.d.title[0].substr(84, 4), "CEN4");
  }
}

TEST(ChronologyFiles, ChronologyIdIsTheFirstSixCharactersOfTheName) {
  EXPECT_EQ(mvk::chronology_id(mvk::fmt::A("site.rwl", 50)), "site.r  ");
  EXPECT_EQ(mvk::chronology_id(mvk::fmt::A("ab.rw", 50)), "ab.rw   ");
  EXPECT_EQ(mvk::chronology_id(mvk::fmt::A("ca533long.rwl", 50)), "ca533l  ");
}

// The decadal file read back as a data file in the index layout: every chronology a series
// with the chronology id, the data set's years and the values to the file's 0.001.
TEST(ChronologyFiles, DecadalFileReadsBackThroughTheIndexLayout) {
  HandSet h;
  mvk::OutFile log;  // closed: the run log of a run that has none
  mvk::RunOptions opt;
  opt.iopt = 6;
  opt.nrbar = 51;
  e2e::TempDir dir;
  {
    InDir in(dir.path());
    drive("", [&](mvk::Console& con) {
      mvk::write_chronology_files(con, log, h.d, opt, mvk::fmt::A("site.rwl", 50));
    });
  }
  std::ifstream unit(dir / "site_crns_tuc.txt");
  mvk::SeriesData back(40, 8);
  int ierr = -1;
  auto r = drive("2\n", [&](mvk::Console& con) {
    ierr = mvk::loaddat(con, mvk::Build{40, 8, "Morvakent_2019 ", false}, back, unit,
                        "site_crns_tuc.txt");
  });
  ASSERT_FALSE(r.stopped) << r.out;
  ASSERT_EQ(ierr, 0) << r.out;
  ASSERT_EQ(back.ns, 4);
  const mvk::Matrix<REAL>* src[4] = {&h.d.crnorig, &h.d.crnsf, &h.d.crnstab, &h.d.crnstab};
  const int col[4] = {1, 1, 1, 2};
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(back.serid[k - 1], "site.r  ");
    EXPECT_EQ(back.iyrs(k, 1), 1623);
    EXPECT_EQ(back.iyrs(k, 2), 1631);
    for (int y = 1; y <= 9; ++y) EXPECT_NEAR(back.rwmat(y, k), (*src[k - 1])(y, col[k - 1]), 0.0005f) << y;
  }
}

// The failure goes to the run's ending, which names the file and ends the run abnormally.
TEST(ChronologyFiles, FileThatCannotBeCreatedStopsWithItsName) {
  HandSet h;
  mvk::RunOptions opt;
  e2e::TempDir dir;
  InDir in(dir.path());
  bool went_on = false;
  const Drive r = run_whole("", [&](mvk::Console& con, mvk::OutFile& log) {
    mvk::write_chronology_files(con, log, h.d, opt, mvk::fmt::A("nodir/site.rwl", 50));
    went_on = true;
  });
  EXPECT_FALSE(went_on) << "the run went on without its file";
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "\n Output file could not be created: nodir/site_crns_col.txt\n"
            "\n Abnormal termination of Morvakent_Version Morvakent_2019 \n\n Hit RETURN to Quit");
}

}  // namespace
