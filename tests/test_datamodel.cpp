// Text helpers and output-file naming of the data model.
#include <gtest/gtest.h>

#include <type_traits>

#include "answers.hpp"
#include "datamodel.hpp"
#include "fmtio.hpp"

namespace {

TEST(Intfrm, LeftJustifiesAndBuildsTheReadFormat) {
  struct Case {
    const char* in;
    const char* ans;
    const char* fmt;
  } cases[] = {
      {"  17      ", "17        ", "(i2)"},
      {"1234567890", "1234567890", "(i10)"},
      {"5         ", "5         ", "(i1)"},
      {"          ", "          ", "(i0)"},
      {"  1 2     ", "1         ", "(i2)"},  // keeps the first N characters after the lead
      {"-10       ", "-10       ", "(i3)"},
  };
  for (const auto& c : cases) {
    std::string ans = c.in, f(20, ' ');
    mvk::intfrm(ans, f);
    EXPECT_EQ(ans, c.ans) << "[" << c.in << "]";
    EXPECT_EQ(mvk::fmt::rtrim(f), c.fmt) << "[" << c.in << "]";
    EXPECT_EQ(f.size(), 20u);
  }
}

TEST(Intfrm, ReadsTheIntegerOrFails) {
  struct Case {
    const char* in;
    bool ok;
    int v;
  } cases[] = {{"  17", true, 17}, {"-10", true, -10}, {"  1 2", true, 1}, {"abc", false, 0}, {"    ", false, 0}};
  for (const auto& c : cases) {
    std::string ans = mvk::fmt::A(c.in, 10), f(20, ' ');
    mvk::intfrm(ans, f);
    int v = 0;
    EXPECT_EQ(mvk::read_intfrm(ans, f, v), c.ok) << c.in;
    if (c.ok) {
      EXPECT_EQ(v, c.v) << c.in;
    }
  }
}

TEST(Stringclean, SqueezesBlanksToTheLeft) {
  std::string s = "my data_out_vMorvakent_2019 .txt";
  s.resize(80, ' ');
  mvk::stringclean(s, 80);
  std::string expect = "mydata_out_vMorvakent_2019.txt";
  expect.resize(80, ' ');
  EXPECT_EQ(s, expect);
  // two blanks in a row are both removed
  std::string t = "a  b c    ";
  mvk::stringclean(t, 10);
  EXPECT_EQ(t, "abc       ");
  // a non-blank last character stays in place, leaving a copy of it in front
  std::string u = "a bc";
  mvk::stringclean(u, 4);
  EXPECT_EQ(u, "abcc");
}

TEST(OutputNames, BaseRunLogAndSpectrumNames) {
  struct Case {
    const char* fname;
    int nbase;
    const char* base;
  } cases[] = {{"site.rwl", 4, "site"}, {"site", 4, "site"}, {"a.b.c", 1, "a"}, {".hidden", 0, ""},
               {"my data.rwl   ", 7, "my data"}};
  for (const auto& c : cases) {
    EXPECT_EQ(mvk::base_length(c.fname), c.nbase) << c.fname;
    EXPECT_EQ(mvk::base_name(c.fname), c.base) << c.fname;
  }
  EXPECT_EQ(mvk::runlog_name("my data.rwl", "Morvakent_2019 "), "mydata_out_vMorvakent_2019.txt");
  EXPECT_EQ(mvk::runlog_name("ca533.rwl", "batch_ZOL"), "ca533_out_vbatch_ZOL.txt");
  EXPECT_EQ(mvk::output_name(".rwl", "_crns_col.txt"), "_crns_col.txt");
  EXPECT_EQ(mvk::spectrum_base("my data.rwl"), "my");
  EXPECT_EQ(mvk::spectrum_base(std::string(45, 'x')), std::string(40, 'x'));
}

TEST(SeriesData, SpanOfTheWholeSetInEntryNsPlusOne) {
  mvk::SeriesData d(20, 4);  // small capacities: 3 series at most
  d.ns = 3;
  d.iyrs(4, 1) = 1800;
  d.iyrs(4, 2) = 1850;
  d.derive_span();
  EXPECT_EQ(d.nyr, 51);
  EXPECT_EQ(d.rwsave.cols(), 5);
}

TEST(SeriesData, PaddingAndClearingCoverOnlyWhatADataSetUses) {
  mvk::SeriesData d(20, 4);
  // Nothing is written at allocation: the cells read as zero until a data set uses them.
  EXPECT_EQ(d.rwmat(20, 4), 0.0f);
  EXPECT_EQ(d.indmat(1, 1), 0.0f);
  // Two series of 3 and 5 years in a span of 6 years.
  d.ns = 2;
  for (int k = 1; k <= 2; ++k) {
    d.iyrs(k, 3) = k == 1 ? 3 : 5;
    for (int r = 1; r <= d.iyrs(k, 3); ++r) d.rwmat(r, k) = static_cast<float>(10 * k + r);
  }
  d.iyrs(3, 3) = 6;
  d.pad_series();
  for (int r = 1; r <= 6; ++r) {
    EXPECT_EQ(d.rwmat(r, 1), r <= 3 ? 10.0f + r : mvk::kEmpty) << r;
    EXPECT_EQ(d.rwmat(r, 2), r <= 5 ? 20.0f + r : mvk::kEmpty) << r;
  }
  EXPECT_EQ(d.rwmat(7, 1), 0.0f);  // past the span: untouched
  EXPECT_EQ(d.rwmat(1, 3), 0.0f);  // past the series: untouched
  // The next load starts from the empty marker wherever this data set wrote.
  d.clear_for_load();
  for (int k = 1; k <= 2; ++k)
    for (int r = 1; r <= 6; ++r) {
      EXPECT_EQ(d.rwmat(r, k), mvk::kEmpty);
      EXPECT_EQ(d.indmat(r, k), mvk::kEmpty);
    }
  EXPECT_EQ(d.rwmat(20, 4), 0.0f);
}

TEST(SeriesData, IsMovedNotCopied) {
  static_assert(!std::is_copy_constructible_v<mvk::SeriesData>);
  static_assert(std::is_nothrow_move_constructible_v<mvk::SeriesData>);
  mvk::SeriesData a(10, 3);
  a.rwmat(2, 2) = 5.0f;
  mvk::SeriesData b = std::move(a);
  EXPECT_EQ(b.rwmat(2, 2), 5.0f);
  EXPECT_EQ(b.maxyrs, 10);
}

}  // namespace
