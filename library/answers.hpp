#pragma once
// The one reader of typed answers. Every question reads its answer line through here, by
// the rules it names: what a wholly blank line means (a default, no answer, the next line),
// what a "/" does (ends the program or is handed back), whether leading blanks count, and
// whether an answer that does not read ends the program. Free-form items are those of
// fmt::list_items: blanks or commas between items, "r*c" repeat counts, null items, "/".
#include <functional>
#include <string>
#include <string_view>

#include "console.hpp"
#include "real.hpp"

namespace mvk {

// ---- One-character answers.

struct CharRules {
  char dflt = ' ';          // the answer of a blank line
  bool skip_blanks = true;  // leading blanks are passed over; false: column 1 is the answer
                            // (a blank there reads dflt)
  bool slash_stops = true;  // a "/" answer ends the program (status 0)
};

// Column 1 as typed, a blank for an empty line; a "/" is an answer like any other.
inline constexpr CharRules kColumnOne{' ', false, false};

// The answer character of a line (slash_stops is not applied).
char answer_char(std::string_view line, const CharRules& r);
// Reads one answer line and returns its character.
char read_char(Console& con, const CharRules& r);

// ---- Integers in the first columns of the answer.

struct IntRules {
  int width = 4;               // columns of the answer that hold the number
  std::string_view dflt = {};  // read in place of a wholly blank answer
  bool slash_stops = false;    // a "/" in column 1 ends the program (status 0)
  bool as_typed = false;       // read with the format intfrm builds: the number starts at the
                               // first non-blank and a blank field is refused; false: blanks
                               // anywhere are ignored and a blank field reads 0
  bool must_read = false;      // an answer that does not read ends the program as unreadable
  bool default_over_blank = false;  // a blank column 1 of an answer that is not wholly blank
                                    // gets the default written over its first columns
};

// The option dialogue's integer with a default: ten columns read as typed (an answer with
// leading blanks is not blank, so " 5" reads 5), "/" ends the program.
constexpr IntRules dialogue_int(std::string_view dflt) { return {10, dflt, true, true, false}; }
// An integer in the first four columns, blanks ignored; an answer that does not read ends
// the program.
inline constexpr IntRules kField4{4, {}, false, false, true};

// Reads the integer of a line (slash_stops and must_read are not applied); false when it
// does not read as one. v changes only when it does.
bool answer_int(std::string_view line, const IntRules& r, int& v);
// Reads one answer line as an integer.
bool read_int_answer(Console& con, const IntRules& r, int& v);

// Left-justifies an integer answer and builds its read format "(iN)", N the count of its
// non-blank characters.
void intfrm(std::string& ans, std::string& fmt);
// Reads an integer from an answer with the format that intfrm built; false on a read error.
bool read_intfrm(const std::string& ans, const std::string& fmt, int& v);

// ---- Free-form answers: the first item of the line.

// What the first item of an answer was.
enum class FreeRead {
  Ok,     // a value that reads as asked
  Bad,    // an item that does not read as asked
  Null,   // a null item (",", "r*")
  Slash,  // a "/" before any item
  Empty,  // no item at all (only when empty lines are not passed over)
  End,    // the lines ran out (line sources other than the console)
};

struct FreeRules {
  bool skip_empty = true;    // a line without items (and without "/") is passed over
  bool slash_stops = false;  // a "/" before any item ends the program (status 0)
  bool must_read = false;    // an item that does not read ends the program as unreadable
};

struct FreeItem {
  FreeRead kind = FreeRead::Empty;  // Ok: an item, its text not yet read as a number
  std::string text;
};

// The first free-form item of one line: Ok, Null, Slash or Empty.
FreeItem free_item(std::string_view line);

// A source of lines: false when there are no more.
using LineSource = std::function<bool(std::string&)>;
// The first item of the next line from next_line (by r's skip_empty and slash_stops rules).
FreeItem next_free_item(const LineSource& next_line, const FreeRules& r);

// Reads the first item of an answer as an integer or a real. v changes only with Ok; text,
// when given, receives the item as typed (Ok and Bad).
FreeRead read_free(Console& con, const FreeRules& r, int& v, std::string* text = nullptr);
FreeRead read_free(Console& con, const FreeRules& r, REAL& v);

}  // namespace mvk
