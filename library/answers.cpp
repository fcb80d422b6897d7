/*
 * Turns answer lines into values: single characters, fixed-width integers and free-form items.
 * Fixed-width integers are read either as they stand or through a built "(iN)" format.
 * next_free_item pulls lines from any LineSource until one yields a first item; read_free feeds it
 * console answers and parses the item as an int or a REAL. The rules passed in decide defaults,
 * whether empty lines are skipped and whether a leading slash stops the program.
 */
#include "answers.hpp"

#include <algorithm>

#include "fmtio.hpp"

namespace mvk {

namespace {

bool is_blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

bool parse_item(std::string_view s, int& v) { return fmt::parse_int(s, v); }
bool parse_item(std::string_view s, REAL& v) { return fmt::parse_real(s, v); }

LineSource console_lines(Console& con) {
  return [&con](std::string& line) {
    // The source always reports a line, so a console read never yields FreeRead::End.
    line = con.answer();  // an answer that cannot be read ends the program there
    return true;
  };
}

template <typename T>
FreeRead read_free_value(Console& con, const FreeRules& r, T& v, std::string* text) {
  const FreeItem item = next_free_item(console_lines(con), r);
  if (item.kind != FreeRead::Ok) return item.kind;
  if (text) *text = item.text;
  T t{};
  // On a parse failure v keeps its old value, while text already holds the item.
  if (!parse_item(item.text, t)) {
    if (r.must_read) con.unreadable();
    return FreeRead::Bad;
  }
  v = t;
  return FreeRead::Ok;
}

}  // namespace

char answer_char(std::string_view line, const CharRules& r) {
  // Without skip_blanks only the first column counts: a blank there, or an empty line, gives the
  // default.
  const std::size_t at = r.skip_blanks ? line.find_first_not_of(' ') : 0;
  if (at >= line.size() || line[at] == ' ') return r.dflt;
  return line[at];
}

char read_char(Console& con, const CharRules& r) {
  const char c = answer_char(con.answer(), r);
  if (r.slash_stops && c == '/') Console::stop(ProgramExit::Kind::Stop);
  return c;
}

bool answer_int(std::string_view line, const IntRules& r, int& v) {
  std::string ans = fmt::A(line, r.width);
  // A wholly blank answer takes the default. Otherwise default_over_blank puts the default's
  // characters over the front when the answer begins with a blank: width 4, " 5  " and default "1"
  // give "15  ".
  if (is_blank(ans)) ans = fmt::A(r.dflt, r.width);
  else if (r.default_over_blank && ans[0] == ' ')
    ans.replace(0, std::min(r.dflt.size(), ans.size()), r.dflt.substr(0, ans.size()));
  // The as_typed path left-justifies the answer and builds "(iN)", N being its count of non-blank
  // characters: "  42" becomes "42  " with "(i2)".
  if (!r.as_typed) return fmt::read_int(ans, v);
  std::string ansfmt(20, ' ');
  intfrm(ans, ansfmt);
  return read_intfrm(ans, ansfmt, v);
}

bool read_int_answer(Console& con, const IntRules& r, int& v) {
  const std::string line = con.answer();
  if (r.slash_stops && !line.empty() && line[0] == '/') Console::stop(ProgramExit::Kind::Stop);
  if (answer_int(line, r, v)) return true;
  if (r.must_read) con.unreadable();
  return false;
}

void intfrm(std::string& ans, std::string& fmt) {
  const std::size_t n = ans.size();
  std::size_t lead = 0;
  while (lead < n && ans[lead] == ' ') ++lead;
  // An all-blank answer gives "(i0)", which read_intfrm rejects.
  if (lead == n) lead = 0;  // all blank
  std::size_t count = 0;
  for (char c : ans)
    if (c != ' ') ++count;
  if (lead > 0) {
    for (std::size_t i = 0; i < count; ++i) ans[i] = ans[lead + i];
    for (std::size_t i = count; i < n; ++i) ans[i] = ' ';
  }
  std::string f = "(i" + std::to_string(count) + ")";
  // The format string keeps at least its former length, padded with blanks.
  std::size_t width = fmt.size() < f.size() ? f.size() : fmt.size();
  fmt = f;
  fmt.resize(width, ' ');
}

bool read_intfrm(const std::string& ans, const std::string& fmt, int& v) {
  // The format is "(iN)": N columns of ans hold the number.
  int width = 0;
  if (fmt.size() < 4 || fmt[0] != '(' || (fmt[1] != 'i' && fmt[1] != 'I')) return false;
  std::size_t close = fmt.find(')');
  if (close == std::string::npos || !fmt::parse_int(fmt.substr(2, close - 2), width)) return false;
  if (width <= 0) return false;
  std::string_view f = fmt::field(ans, 1, width);
  // A blank field is rejected before read_int.
  if (is_blank(f)) return false;
  return fmt::read_int(f, v);
}

FreeItem free_item(std::string_view line) {
  // Only the first item is wanted: the rest of the line is not looked at.
  const fmt::ListLine l = fmt::list_items(line, 1);
  // With no item, a line ended by a slash is told apart from an empty one.
  if (l.items.empty()) return {l.slash ? FreeRead::Slash : FreeRead::Empty, {}};
  if (l.items.front().null) return {FreeRead::Null, {}};
  return {FreeRead::Ok, l.items.front().text};
}

FreeItem next_free_item(const LineSource& next_line, const FreeRules& r) {
  std::string line;
  for (;;) {
    if (!next_line(line)) return {FreeRead::End, {}};
    FreeItem item = free_item(line);
    // Empty lines are skipped only when the rules ask. A slash stops the program through
    // Console::stop when slash_stops is set; otherwise it comes back to the caller.
    if (item.kind == FreeRead::Empty && r.skip_empty) continue;
    if (item.kind == FreeRead::Slash && r.slash_stops) Console::stop(ProgramExit::Kind::Stop);
    return item;
  }
}

FreeRead read_free(Console& con, const FreeRules& r, int& v, std::string* text) {
  return read_free_value(con, r, v, text);
}

FreeRead read_free(Console& con, const FreeRules& r, REAL& v) {
  return read_free_value(con, r, v, nullptr);
}

}  // namespace mvk
