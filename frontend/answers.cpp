/*
 * Reads typed answers for the option dialogue: single characters and integers with defaults, and
 * free-form numbers taken from the first item of a line. The asking routines end the program
 * through Console::stop(0) on a "/", while read_free_int and read_free_real hand Slash back to
 * their caller instead.
 */
#include "answers.hpp"

#include "datamodel.hpp"
#include "fmtio.hpp"

namespace mvk {

char first_char(const std::string& line) { return line.empty() ? ' ' : line[0]; }

char ask_char_default(Console& con, char dflt) {
  const std::string line = con.answer();
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return dflt;
  // Leading blanks are skipped first, so "  /" also ends the program.
  if (line[first] == '/') Console::stop(0);
  return line[first];
}

bool ask_int_default(Console& con, const std::string& dflt, int& v) {
  std::string ans = fmt::A(con.answer(), 10);
  // Unlike ask_char_default, only a "/" in the very first column ends the program; an answer such
  // as " /" goes on to be read as an integer.
  if (ans[0] == '/') Console::stop(0);
  // Only a wholly blank answer takes the default; " 5" is read as 5.
  if (ans.find_first_not_of(' ') == std::string::npos) ans = fmt::A(dflt, 10);
  std::string ansfmt(20, ' ');
  intfrm(ans, ansfmt);
  return read_intfrm(ans, ansfmt, v);
}

namespace {

// The first item of the next line that holds one; empty lines are passed over.
FreeRead first_item(Console& con, std::string& item) {
  // Reads line after line until one holds an item or carries a slash. A line with neither makes it
  // read the next one.
  for (;;) {
    const fmt::ListLine l = fmt::list_items(con.answer());
    if (!l.items.empty()) {
      if (l.items.front().null) return FreeRead::Bad;
      item = l.items.front().text;
      return FreeRead::Ok;
    }
    if (l.slash) return FreeRead::Slash;
  }
}

}  // namespace

FreeRead read_free_int(Console& con, int& v) {
  std::string item;
  FreeRead r = first_item(con, item);
  if (r != FreeRead::Ok) return r;
  return fmt::parse_int(item, v) ? FreeRead::Ok : FreeRead::Bad;
}

FreeRead read_free_real(Console& con, REAL& v) {
  std::string item;
  FreeRead r = first_item(con, item);
  if (r != FreeRead::Ok) return r;
  return fmt::parse_real(item, v) ? FreeRead::Ok : FreeRead::Bad;
}

FreeRead ask_free_int(Console& con, int& v) {
  FreeRead r = read_free_int(con, v);
  if (r == FreeRead::Slash) Console::stop(0);
  return r;
}

}  // namespace mvk
