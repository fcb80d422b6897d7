// The one reader of typed answers: answer lines against what each set of rules makes of
// them, worked out by hand from the rules (blank lines, "/", leading blanks, null items,
// repeat counts, fixed integer fields and the intfrm reading).
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "answers.hpp"
#include "console_capture.hpp"

namespace {

using mvk::CharRules;
using mvk::FreeRead;
using mvk::FreeRules;
using mvk::IntRules;

// What one read on a console did: its result, or the status it ended the program with.
template <typename T>
struct Outcome {
  std::optional<T> result;
  int status = -1;  // exit status when the read ended the program
  std::string rest;  // input left unread
};

template <typename T, typename Read>
Outcome<T> on_console(const std::string& input, Read read) {
  CapturedConsole cc(input);
  Outcome<T> o;
  try {
    o.result = read(cc.con);
  } catch (const mvk::ProgramExit& e) {
    o.status = e.status();
  }
  std::string line;
  while (std::getline(cc.in, line)) o.rest += line + "\n";
  return o;
}

const CharRules kDialogueChar{.dflt = '2'};
const CharRules kMenuDigit{.dflt = '1', .slash_stops = false};

TEST(CharAnswer, EachRuleSetReadsTheLine) {
  struct Case {
    const char* line;
    char dialogue;  // dflt '2', leading blanks passed over
    char column;    // column 1 as typed
    char menu;      // dflt '1', "/" not special
  } cases[] = {
      {"", '2', ' ', '1'},      {"   ", '2', ' ', '1'}, {" 1", '1', ' ', '1'},
      {"12", '1', '1', '1'},    {"  yes", 'y', ' ', 'y'}, {"/", '/', '/', '/'},
      {" /x", '/', ' ', '/'},   {"m ", 'm', 'm', 'm'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mvk::answer_char(c.line, kDialogueChar), c.dialogue) << "[" << c.line << "]";
    EXPECT_EQ(mvk::answer_char(c.line, mvk::kColumnOne), c.column) << "[" << c.line << "]";
    EXPECT_EQ(mvk::answer_char(c.line, kMenuDigit), c.menu) << "[" << c.line << "]";
  }
}

TEST(CharAnswer, SlashEndsTheProgramOnlyWhereTheRulesSaySo) {
  struct Case {
    const char* input;
    CharRules rules;
    int status;  // -1: no stop
    char c;
  } cases[] = {
      {"/\n", kDialogueChar, 0, 0},
      {"  /\n", kDialogueChar, 0, 0},  // the first character typed
      {"/\n", mvk::kColumnOne, -1, '/'},
      {" /\n", mvk::kColumnOne, -1, ' '},
      {"/\n", kMenuDigit, -1, '/'},
      {"", kDialogueChar, mvk::kExitUnreadable, 0},  // input has ended
  };
  for (const auto& c : cases) {
    auto o = on_console<char>(c.input, [&](mvk::Console& con) { return mvk::read_char(con, c.rules); });
    EXPECT_EQ(o.status, c.status) << c.input;
    if (c.status == -1) {
      EXPECT_EQ(o.result, c.c) << c.input;
    }
  }
}

TEST(IntAnswer, DialogueIntegersAreReadAsTypedAndFourColumnFieldsIgnoreBlanks) {
  const IntRules dialogue = mvk::dialogue_int("51");
  struct Case {
    const char* line;
    std::optional<int> dialogue;  // nullopt: refused
    std::optional<int> field4;
    std::optional<int> width2;
  } cases[] = {
      {"", 51, 0, 0},
      {"     ", 51, 0, 0},               // only a wholly blank answer takes the default
      {" 31", 31, 31, 3},                // leading blank: read as typed, not 51 over it
      {"12 3", 12, 123, 12},             // as typed: (i3) over "12 "; the field drops blanks
      {" 1 2", 1, 12, 1},                // (i2) over "1 " once the lead is gone
      {"-10", -10, -10, -1},
      {"12345", 12345, 1234, 12},        // the field's columns only
      {"1234567890", 1234567890, 1234, 12},
      {"9999999999", std::nullopt, 9999, 99},  // past the int range
      {"12345678901", 1234567890, 1234, 12},   // ten columns
      {"abc", std::nullopt, std::nullopt, std::nullopt},
      {"1.5", std::nullopt, std::nullopt, std::nullopt},
      {"7x", std::nullopt, std::nullopt, std::nullopt},
      {"/", std::nullopt, std::nullopt, std::nullopt},
      {"5       x", 5, 5, 5},  // what lies past the columns read is not looked at
  };
  for (const auto& c : cases) {
    struct {
      IntRules rules;
      std::optional<int> want;
    } modes[] = {{dialogue, c.dialogue}, {mvk::kField4, c.field4}, {IntRules{.width = 2}, c.width2}};
    for (const auto& m : modes) {
      int v = -777;
      const bool ok = mvk::answer_int(c.line, m.rules, v);
      EXPECT_EQ(ok, m.want.has_value()) << "[" << c.line << "] width " << m.rules.width;
      EXPECT_EQ(v, m.want.value_or(-777)) << "[" << c.line << "] width " << m.rules.width;
    }
  }
}

// The engine's menu rule: a blank column 1 of an answer that is not wholly blank gets the
// default written over it, then the answer is read as typed.
TEST(IntAnswer, DefaultOverABlankFirstColumn) {
  auto rules = [](std::string_view dflt) {
    IntRules r = mvk::dialogue_int(dflt);
    r.default_over_blank = true;
    return r;
  };
  struct Case {
    const char* line;
    const char* dflt;
    std::optional<int> want;  // nullopt: refused
  } cases[] = {
      {"", "0", 0},
      {"    ", "0", 0},
      {" 15", "0", 15},    // "015"
      {"  15", "0", 1},    // "0 15": (i3) over "0 1"
      {"15", "0", 15},     // column 1 not blank: as typed
      {" x", "0", std::nullopt},  // "0x"
      {" 5", "8", 85},
      {" 5", "51", 51},    // the whole default over the first two columns
  };
  for (const auto& c : cases) {
    int v = -777;
    const bool ok = mvk::answer_int(c.line, rules(c.dflt), v);
    EXPECT_EQ(ok, c.want.has_value()) << "[" << c.line << "] default " << c.dflt;
    EXPECT_EQ(v, c.want.value_or(-777)) << "[" << c.line << "] default " << c.dflt;
  }
}

TEST(IntAnswer, SlashAndUnreadableAnswersOnTheConsole) {
  struct Case {
    const char* input;
    IntRules rules;
    int status;  // -1: no stop
    bool ok;
    int v;
  } cases[] = {
      {"/\n", mvk::dialogue_int("8"), 0, false, 0},
      {"/5\n", mvk::dialogue_int("8"), 0, false, 0},
      {" /\n", mvk::dialogue_int("8"), -1, false, 0},  // "/" counts in column 1 only
      {"\n", mvk::dialogue_int("8"), -1, true, 8},
      {"x\n", mvk::dialogue_int("8"), -1, false, 0},  // refused, the caller asks again
      {"x\n", mvk::kField4, mvk::kExitUnreadable, false, 0},
      {"/\n", mvk::kField4, mvk::kExitUnreadable, false, 0},
      {"\n", mvk::kField4, -1, true, 0},
  };
  for (const auto& c : cases) {
    int v = 0;
    auto o = on_console<bool>(c.input,
                              [&](mvk::Console& con) { return mvk::read_int_answer(con, c.rules, v); });
    EXPECT_EQ(o.status, c.status) << c.input;
    if (c.status != -1) continue;
    EXPECT_EQ(o.result, c.ok) << c.input;
    EXPECT_EQ(v, c.v) << c.input;
  }
}

TEST(FreeAnswer, FirstItemOfALine) {
  struct Case {
    const char* line;
    FreeRead kind;
    const char* text;
  } cases[] = {
      {"", FreeRead::Empty, ""},
      {"    ", FreeRead::Empty, ""},
      {"/", FreeRead::Slash, ""},
      {"  / 5", FreeRead::Slash, ""},  // "/" before any item ends the items
      {"5 /", FreeRead::Ok, "5"},
      {"  12,13", FreeRead::Ok, "12"},
      {",5", FreeRead::Null, ""},
      {" , 5", FreeRead::Null, ""},
      {"3*7, 2", FreeRead::Ok, "7"},  // repeat count
      {"2*, 4", FreeRead::Null, ""},  // repeated null items
      {"0*5", FreeRead::Ok, "0*5"},   // no repeat: the item as typed
      {"'ab c' x", FreeRead::Ok, "ab c"},
      {"Q", FreeRead::Ok, "Q"},
  };
  for (const auto& c : cases) {
    const mvk::FreeItem item = mvk::free_item(c.line);
    EXPECT_EQ(item.kind, c.kind) << "[" << c.line << "]";
    EXPECT_EQ(item.text, c.text) << "[" << c.line << "]";
  }
}

TEST(FreeAnswer, IntegersByRuleSet) {
  const FreeRules plain{}, stops{.slash_stops = true}, no_skip{.skip_empty = false},
      must{.must_read = true};
  struct Case {
    const char* input;
    const FreeRules& rules;
    int status;  // -1: no stop
    FreeRead kind;
    int v;             // the value after the read (it starts at -1)
    const char* rest;  // input left unread
  } cases[] = {
      {"\n  \n7\nx\n", plain, -1, FreeRead::Ok, 7, "x\n"},  // empty lines passed over
      {"\n7\n", no_skip, -1, FreeRead::Empty, -1, "7\n"},
      {"/\n", plain, -1, FreeRead::Slash, -1, ""},
      {"\n/\n", stops, 0, FreeRead::Slash, -1, ""},
      {" ,5\n", stops, -1, FreeRead::Null, -1, ""},
      {"abc\n", plain, -1, FreeRead::Bad, -1, ""},
      {"1.5\n", plain, -1, FreeRead::Bad, -1, ""},
      {"abc\n", must, mvk::kExitUnreadable, FreeRead::Bad, -1, ""},
      {",5\n", must, -1, FreeRead::Null, -1, ""},  // a null item is no unreadable answer
      {"/\n", must, -1, FreeRead::Slash, -1, ""},
      {"4*12 3\n", must, -1, FreeRead::Ok, 12, ""},
      {"-8,9\n", plain, -1, FreeRead::Ok, -8, ""},
      {"\n\n", plain, mvk::kExitUnreadable, FreeRead::Ok, -1, ""},  // input ends first
  };
  for (const auto& c : cases) {
    int v = -1;
    std::string text = "unset";
    auto o = on_console<FreeRead>(c.input, [&](mvk::Console& con) { return mvk::read_free(con, c.rules, v, &text); });
    EXPECT_EQ(o.status, c.status) << c.input;
    EXPECT_EQ(v, c.v) << c.input;
    EXPECT_EQ(o.rest, c.rest) << c.input;
    if (c.status != -1) continue;
    EXPECT_EQ(o.result, c.kind) << c.input;
    // The item as typed comes back with a number and with an item that is not one.
    if (c.kind == FreeRead::Ok || c.kind == FreeRead::Bad)
      EXPECT_NE(text, "unset") << c.input;
    else
      EXPECT_EQ(text, "unset") << c.input;
  }
}

TEST(FreeAnswer, RealsKeepTheValueUnlessOneIsRead) {
  struct Case {
    const char* input;
    FreeRead kind;
    float v;
  } cases[] = {
      {"0.002\n", FreeRead::Ok, 0.002f}, {"2.5e1\n", FreeRead::Ok, 25.0f}, {"1d-1\n", FreeRead::Ok, 0.1f},
      {"0, 5\n", FreeRead::Ok, 0.0f},    {"e5\n", FreeRead::Bad, 9.0f},    {"2*\n", FreeRead::Null, 9.0f},
      // Beyond the single-precision range: not an answer, the value stays.
      {"1e39\n", FreeRead::Bad, 9.0f},   {"3.5e38\n", FreeRead::Bad, 9.0f}, {"1.0D40\n", FreeRead::Bad, 9.0f},
  };
  for (const auto& c : cases) {
    mvk::REAL v = 9.0f;
    auto o = on_console<FreeRead>(c.input, [&](mvk::Console& con) { return mvk::read_free(con, {}, v); });
    EXPECT_EQ(o.result, c.kind) << c.input;
    EXPECT_FLOAT_EQ(v, c.v) << c.input;
  }
}

TEST(FreeAnswer, LinesOfAFileAsSource) {
  const std::vector<std::string> lines = {"", "   ", "AB12 1950", ",", "/", "", "  "};
  std::size_t next = 0;
  const mvk::LineSource source = [&](std::string& line) {
    if (next == lines.size()) return false;
    line = lines[next++];
    return true;
  };
  const FreeRead want[] = {FreeRead::Ok, FreeRead::Null, FreeRead::Slash, FreeRead::End, FreeRead::End};
  for (FreeRead w : want) EXPECT_EQ(mvk::next_free_item(source, {}).kind, w);
  next = 0;
  EXPECT_EQ(mvk::next_free_item(source, {}).text, "AB12");
  next = 5;  // an empty line, as an answer of its own
  EXPECT_EQ(mvk::next_free_item(source, {.skip_empty = false}).kind, FreeRead::Empty);
}

}  // namespace
