// The chronology options dialogue driven in process: the five questions, their defaults,
// refused answers and run-log lines.
#include <gtest/gtest.h>

#include "chronopts.hpp"
#include "dialogue_helpers.hpp"
#include "dialogue_screens.hpp"

namespace {

using namespace dlg;

struct Result {
  Drive drive;
  mvk::RunOptions opt;
  std::string log;
};

// Seeds convtol, keepfit, sfrescale and diffspline with values other than the dialogue's defaults,
// so the tests can see which of them the dialogue overwrites (the defaults test expects 0.0001,
// false, true, true).
Result options(const std::string& input) {
  Result r;
  r.opt.convtol = 9.0f;
  r.opt.keepfit = true;
  r.opt.sfrescale = false;
  r.opt.diffspline = false;
  dlg::Log log;
  // The run log is gathered in a separate log object and copied into the result as text after the
  // dialogue returns.
  r.drive = drive(input, [&](mvk::Console& con) { mvk::chronology_options(con, log.file(), r.opt); });
  r.log = log.text();
  return r;
}

// Five empty lines answer the mean, window, stabilisation, criterion and tweak questions in that
// order, so every option comes out at its default.
TEST(ChronologyOptions, EmptyAnswersTakeEveryDefault) {
  auto r = options("\n\n\n\n\n");
  EXPECT_FALSE(r.drive.stopped);
  EXPECT_TRUE(e2e::same_lines(kMean + kWindow + kStab + kConv + kTweaks, r.drive.out));
  EXPECT_EQ(r.opt.imean, 2);
  EXPECT_EQ(r.opt.nrbar, 51);
  EXPECT_EQ(r.opt.istab, 1);
  EXPECT_EQ(r.opt.convtol, 0.0001f);
  EXPECT_TRUE(r.opt.cvtweak);
  EXPECT_TRUE(r.opt.crnmean1);
  EXPECT_TRUE(r.opt.cvmedian);
  EXPECT_FALSE(r.opt.keepfit);
  EXPECT_TRUE(r.opt.sfrescale);
  EXPECT_TRUE(r.opt.diffspline);
  EXPECT_TRUE(
      e2e::same_lines("\n"
                      " TUKEY ROBUST BIWEIGHT MEAN CHRONOLOGY CALCULATED:      2\n"
                      "\n"
                      " RUNNING RBAR WINDOW WIDTH FOR VARIANCE STABILIZATION:    51\n" +
                          kLogTweaksYes,
                      r.log));
}

// "3" is refused and the mean question is asked again; "12" is accepted as mean 1. The window
// answer 0 removes the stabilisation question, so four lines remain for the last questions.
TEST(ChronologyOptions, MeanMethodLooksAtTheFirstCharacterOnly) {
  auto r = options("3\n12\n0\n\n\n");
  EXPECT_TRUE(e2e::same_lines(kMean + "\n Mean index choice not admissible\n" + kMean + kWindow +
                                  "\n Running RBAR variance stabilization skipped\n" + kConv +
                                  kTweaks,
                              r.drive.out));
  EXPECT_EQ(r.opt.imean, 1);
  EXPECT_TRUE(
      e2e::has_lines("\n NON-ROBUST ARITHMETIC MEAN CHRONOLOGY CALCULATED:      1\n", r.log));
  EXPECT_EQ(options(" 1\n0\n\n\n").opt.imean, 1);  // leading blanks: read as typed
  EXPECT_EQ(options("   \n0\n\n\n").opt.imean, 2);  // a wholly blank answer is the default
}

// Even widths are raised by one, nonzero widths below 25 are refused with a message, non-numeric
// or fractional answers only show the question again, and 0 skips stabilisation.
TEST(ChronologyOptions, RbarWindow) {
  const std::string refused = "\n Running RBAR window width must be .ge. 25\n";
  struct Case {
    const char* answers;  // window answers, ending with the accepted one
    int nrbar;
    std::string screen;  // what the window questions show
  } cases[] = {
      {"50\n", 51, kWindow + "\n Running RBAR window width increased to make it odd:    51\n"},
      {"25\n", 25, kWindow},
      {"24\n-5\n101\n", 101, kWindow + refused + kWindow + refused + kWindow},
      {" 31\n", 31, kWindow},  // leading blank: read as typed, not "51" over it
      {"abc\n1.5\n99\n", 99, kWindow + kWindow + kWindow},
      {"0\n", 0, kWindow + "\n Running RBAR variance stabilization skipped\n"},
  };
  for (const auto& c : cases) {
    // The stabilisation question is asked only for an accepted width of 25 or more, so its empty
    // answer is added to the input only then.
    const bool stab = c.nrbar >= 25;  // the stabilisation question follows
    auto r = options(std::string("\n") + c.answers + (stab ? "\n" : "") + "\n\n");
    EXPECT_FALSE(r.drive.stopped) << c.answers;
    EXPECT_EQ(r.opt.nrbar, c.nrbar) << c.answers;
    EXPECT_EQ(r.opt.istab, stab ? 1 : 0) << c.answers;
    EXPECT_TRUE(
        e2e::same_lines(kMean + c.screen + (stab ? kStab : "") + kConv + kTweaks, r.drive.out))
        << c.answers;
    // The log prints the width right-justified in five columns, so 51 appears as "   51" and 0 as
    // "    0".
    const std::string num = std::to_string(c.nrbar);
    EXPECT_TRUE(e2e::has_lines("\n RUNNING RBAR WINDOW WIDTH FOR VARIANCE STABILIZATION: " +
                                   std::string(5 - num.size(), ' ') + num + "\n",
                               r.log))
        << c.answers;
  }
}

// The asked column counts how often the stabilisation question is shown: each refused answer ("9",
// "-9", "2", "x", "-1") shows it once more before the accepted value is stored.
TEST(ChronologyOptions, StabilisationCodes) {
  struct Case {
    const char* answers;
    int istab;
    int asked;
  } cases[] = {
      {"0\n", 0, 1},
      {"1\n", 1, 1},
      {" 15\n", 15, 1},  // leading blank: read as typed
      {"  15\n", 15, 1},  // not the engine's rule, which reads "0 1" here
      {"10\n", 10, 1},
      {"9\n-9\n-10\n", -10, 3},
      {"2\nx\n-1\n250\n", 250, 4},
  };
  for (const auto& c : cases) {
    // Two empty lines take the default mean and window 51, so the stabilisation question follows.
    auto r = options(std::string("\n\n") + c.answers + "\n\n");
    EXPECT_EQ(r.opt.istab, c.istab) << c.answers;
    std::string screen = kMean + kWindow;
    for (int i = 0; i < c.asked; ++i) screen += kStab;
    EXPECT_TRUE(e2e::same_lines(screen + kConv + kTweaks, r.drive.out)) << c.answers;
    EXPECT_EQ(r.log.find("STABILIZATION OPTION"), std::string::npos);  // the engine logs it
  }
}

// Menu choice 1 gives 0.0005 and 2 gives 0.0001. Choice 3 asks for an own value (kOwn), and an own
// value that cannot be read as a single-precision number shows the menu again.
TEST(ChronologyOptions, ConvergenceCriterion) {
  struct Case {
    const char* answers;
    float convtol;
    std::string screen;
  } cases[] = {
      {"1\n", 0.0005f, kConv},
      {"2\n", 0.0001f, kConv},
      {"3x\n0.002\n", 0.002f, kConv + kOwn},
      {"3\n\n-1\n", -1.0f, kConv + kOwn},  // an empty line is passed over; no range check
      {"3\n0, 5\n", 0.0f, kConv + kOwn},   // the first item is taken
      {"3\nabc\n1\n", 0.0005f, kConv + kOwn + kConv},
      // Beyond the single-precision range: invalid, the menu is shown again.
      {"3\n3.5e38\n3\n0.003\n", 0.003f, kConv + kOwn + kConv + kOwn},
      {"3\n1e39\n2\n", 0.0001f, kConv + kOwn + kConv},
      {"3\n/\n", 0.0001f, kConv + kOwn},  // "/" leaves the default
      {"7\nq\n\n", 0.0001f, kConv + kConv + kConv},
  };
  for (const auto& c : cases) {
    // "\n0\n" takes the default mean and window 0, so the criterion menu comes straight after the
    // skipped message.
    auto r = options(std::string("\n0\n") + c.answers + "\n");
    EXPECT_FALSE(r.drive.stopped) << c.answers;
    EXPECT_FLOAT_EQ(r.opt.convtol, c.convtol) << c.answers;
    EXPECT_TRUE(e2e::same_lines(
        kMean + kWindow + "\n Running RBAR variance stabilization skipped\n" + c.screen + kTweaks,
        r.drive.out))
        << c.answers;
  }
}

// "q" is refused with a message and the question repeats; "N" then turns off cvtweak, crnmean1 and
// cvmedian together, and the log records the original criteria.
TEST(ChronologyOptions, ConvergenceTweaks) {
  auto y = options("\n0\n\nyes\n");
  EXPECT_TRUE(y.opt.cvtweak);
  auto n = options("\n0\n\nq\nN\n");
  EXPECT_FALSE(n.opt.cvtweak);
  EXPECT_FALSE(n.opt.crnmean1);
  EXPECT_FALSE(n.opt.cvmedian);
  EXPECT_TRUE(e2e::has_lines(kTweaks.substr(1) + "\n Answer not entered as y or n\n" + kTweaks,
                             n.drive.out));
  EXPECT_TRUE(
      e2e::same_lines("\n"
                      " TUKEY ROBUST BIWEIGHT MEAN CHRONOLOGY CALCULATED:      2\n"
                      "\n"
                      " RUNNING RBAR WINDOW WIDTH FOR VARIANCE STABILIZATION:     0\n"
                      "\n"
                      " ORIGINAL CONVERGENCE CRITERIA USED - MAY BE SLOWER TO CONVERGE\n"
                      "\n"
                      " FOR SPLINE AND FRIEDMAN FLEXIBLE CURVE FITS A COUNT-WEIGHTED CONVERGENCE "
                      "CRITERION IS USED.\n"
                      "  REDUCES THE CHANCES OF EXCESSIVE SIGNAL FREE ITERATIONS.\n",
                      n.log));
}

// A slash ends the run at once with status 0, and the screen stops at the question where it was
// typed.
TEST(ChronologyOptions, SlashAtAnyQuestionEndsTheRunWithoutAMessage) {
  struct Case {
    const char* input;
    std::string screen;
  } cases[] = {
      {"/\n", kMean},
      {"\n/\n", kMean + kWindow},
      {"\n\n/\n", kMean + kWindow + kStab},
      {"\n0\n/\n", kMean + kWindow + "\n Running RBAR variance stabilization skipped\n" + kConv},
      {"\n0\n\n/\n",
       kMean + kWindow + "\n Running RBAR variance stabilization skipped\n" + kConv + kTweaks},
  };
  for (const auto& c : cases) {
    auto r = options(c.input);
    EXPECT_TRUE(r.drive.stopped) << c.input;
    EXPECT_EQ(r.drive.status, 0);
    EXPECT_TRUE(e2e::same_lines(c.screen, r.drive.out)) << c.input;
  }
}

}  // namespace
