// The fixed-width record layer and the console: field rules, free-form answers, line input.
#include <gtest/gtest.h>

#include "console_capture.hpp"
#include "fmtio.hpp"

namespace fmt = mvk::fmt;

namespace {

TEST(FixedFields, IntegersRightJustifiedOrAsterisks) {
  struct Case {
    long long v;
    int w;
    const char* out;
  } cases[] = {
      {1, 4, "   1"}, {-10, 3, "-10"}, {12345, 4, "****"}, {-100, 3, "***"}, {0, 1, "0"}, {9000, 4, "9000"},
  };
  for (const auto& c : cases) EXPECT_EQ(fmt::I(c.v, c.w), c.out) << c.v << " in " << c.w;
}

TEST(FixedFields, RealsRoundedToTheirDecimals) {
  struct Case {
    double v;
    int w, d;
    const char* out;
  } cases[] = {
      {1.0, 8, 3, "   1.000"}, {-0.5, 7, 2, "  -0.50"}, {0.0004, 6, 3, " 0.000"},
      {-0.0004, 6, 3, " 0.000"},   // rounds to zero: no sign
      {0.5, 4, 3, ".500"},         // leading zero dropped to fit
      {123456.0, 6, 2, "******"},  // too wide
      {2.345, 5, 2, " 2.35"},
  };
  for (const auto& c : cases) EXPECT_EQ(fmt::F(c.v, c.w, c.d), c.out) << c.v;
  EXPECT_EQ(fmt::E(1234.56, 11, 4), " 0.1235E+04");
  EXPECT_EQ(fmt::E(-0.00012, 10, 3), "-0.120E-03");
  EXPECT_EQ(fmt::E(0.0, 9, 3), "0.000E+00");
}

TEST(FixedFields, TextWidthAndTabs) {
  EXPECT_EQ(fmt::A("abc", 5), "abc  ");
  EXPECT_EQ(fmt::A("abcdef", 3), "abc");
  EXPECT_EQ(fmt::tab(" x", 5), " x  ");
  EXPECT_EQ(fmt::tab(" x", 5).size(), 4u);
  EXPECT_EQ(fmt::rtrim("ab  "), "ab");
}

TEST(FixedFields, ReadingIgnoresBlanks) {
  int v = -1;
  EXPECT_TRUE(fmt::read_int(" 1 2", v));
  EXPECT_EQ(v, 12);
  EXPECT_TRUE(fmt::read_int("    ", v));
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(fmt::read_int(" -45", v));
  EXPECT_EQ(v, -45);
  EXPECT_FALSE(fmt::read_int(" 4x5", v));
  EXPECT_EQ(fmt::field("abcdef", 3, 2), "cd");
  EXPECT_EQ(fmt::field("ab", 3, 2), "");
  float f = 0;
  EXPECT_TRUE(fmt::read_real("  123", 2, f));  // no point: two implied decimals
  EXPECT_FLOAT_EQ(f, 1.23f);
  EXPECT_TRUE(fmt::read_real(" 1.5 ", 2, f));
  EXPECT_FLOAT_EQ(f, 1.5f);
  EXPECT_TRUE(fmt::read_real("1.5e2", 0, f));
  EXPECT_FLOAT_EQ(f, 150.0f);
  EXPECT_FALSE(fmt::read_real("1.5.2", 0, f));
}

// A real beyond the single-precision range does not read as a float; the test is made on the
// narrowed value, so a text above the largest float that rounds to it still reads. The
// largest float is (2 - 2^-23) 2^127 = 3.4028234663852886e38; halfway to the next power
// of two's place, 3.4028235677973366e38, and above round to infinity.
TEST(FreeForm, RealsBeyondTheSinglePrecisionRange) {
  constexpr float kMax = 3.4028234663852886e38f;
  struct Case {
    const char* text;
    bool reads;  // as a float
    float v;     // when it reads
  } cases[] = {
      {"1e39", false, 0},          {"3.5e38", false, 0},        {"1.0D40", false, 0},
      {"-1e39", false, 0},         {"1e400", false, 0},         {"3.4028236e38", false, 0},
      {"3.4028235e38", true, kMax}, {"-3.4028235e38", true, -kMax}, {"1e-50", true, 0.0f},
      {"3.4e38", true, 3.4e38f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    float f = 7.0f;
    EXPECT_EQ(fmt::parse_real(c.text, f), c.reads);
    EXPECT_EQ(f, c.reads ? c.v : 7.0f);  // unchanged when refused
    EXPECT_EQ(fmt::beyond_float(c.text), !c.reads);
    float g = 7.0f;
    EXPECT_EQ(fmt::read_real(std::string(" ") + c.text, 0, g), c.reads);
    double d = 0;
    EXPECT_EQ(fmt::parse_real(c.text, d), std::string(c.text) != "1e400");  // doubles hold the rest
  }
  // Not numbers at all are not beyond any range.
  for (const char* t : {"", "abc", "1e", "e39", "1.0Q40"}) EXPECT_FALSE(fmt::beyond_float(t)) << t;
  // Implied decimals apply before the narrowing: 1e39 hundredths is 1e37.
  float h = 0;
  EXPECT_TRUE(fmt::read_real("1e39", 2, h));
  EXPECT_FLOAT_EQ(h, 1e37f);
}

TEST(FreeForm, SeparatorsRepeatsNullsAndSlash) {
  auto l = fmt::list_items(" 3, 4  5,,2*7 3* x / 9");
  std::vector<std::string> texts;
  std::vector<bool> nulls;
  for (const auto& it : l.items) {
    texts.push_back(it.text);
    nulls.push_back(it.null);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"3", "4", "5", "", "7", "7", "", "", "", "x"}));
  EXPECT_EQ(nulls, (std::vector<bool>{false, false, false, true, false, false, true, true, true, false}));
  EXPECT_TRUE(l.slash);
  EXPECT_TRUE(fmt::list_items(",5").items.at(0).null);
  EXPECT_EQ(fmt::list_items("'a b',c").items.at(0).text, "a b");

  int i = 0;
  float r = 0;
  EXPECT_TRUE(fmt::parse_int("-12", i));
  EXPECT_EQ(i, -12);
  EXPECT_FALSE(fmt::parse_int("1.5", i));
  EXPECT_FALSE(fmt::parse_int("99999999999", i));
  EXPECT_TRUE(fmt::parse_real("1.d2", r));
  EXPECT_FLOAT_EQ(r, 100.0f);
  EXPECT_TRUE(fmt::parse_real(".25", r));
  EXPECT_FLOAT_EQ(r, 0.25f);
  EXPECT_FALSE(fmt::parse_real("abc", r));
}

TEST(ConsoleInput, CarriageReturnsDroppedTabsExpandedOutputFlushedFirst) {
  EXPECT_EQ(mvk::clean_input_line("ab\tc\r"), "ab      c");
  EXPECT_EQ(mvk::clean_input_line("12345678\tx"), "12345678        x");
  EXPECT_EQ(mvk::clean_input_line("\t"), "        ");

  CapturedConsole screen("first\r\nsecond\n");
  mvk::Console& con = screen.con;
  con.prompt(" Question");
  EXPECT_EQ(screen.text(), " Question" + std::string(40, ' ') + "==> ");
  std::string line;
  ASSERT_TRUE(con.get_line(line));
  EXPECT_EQ(line, "first");
  EXPECT_EQ(con.answer(), "second");
  con.wait_return();  // end of input counts as RETURN
  EXPECT_FALSE(con.get_line(line));
}

TEST(ConsoleInput, DefaultOnlyForAWhollyBlankAnswer) {
  CapturedConsole screen("\n   \n 5\n");
  mvk::Console& con = screen.con;
  EXPECT_EQ(con.answer_or("1"), "1");
  EXPECT_EQ(con.answer_or("1"), "1");
  EXPECT_EQ(con.answer_or("1"), " 5");  // a leading blank does not let the default in
}

TEST(ConsoleInput, EndOfInputAtAQuestionEndsWithFailureStatus) {
  bool went_on = false;
  const Drive r = run_whole("", [&](mvk::Console& con, mvk::OutFile&) {
    con.answer();
    went_on = true;
  });
  EXPECT_FALSE(went_on) << "answer() returned at end of input";
  EXPECT_EQ(r.status, mvk::kExitUnreadable);
  EXPECT_EQ(r.out,
            "\n Error reading the answer: it is not what the question asks for, or input has ended.\n"
            " Program stopped.\n\n Hit RETURN to Quit");
}

}  // namespace
