#pragma once
// Fixed-width records: every console and file field of the program is written and read
// through these routines, so field widths live at the call and their rules live here.
#include <string>
#include <string_view>
#include <vector>

namespace mvk::fmt {

// Integer in a right-justified field of width w; a value too wide becomes w asterisks.
std::string I(long long v, int w);
// Fixed-point real in a field of width w with d decimals (asterisks when too wide; a
// leading zero before the point is dropped when that is what makes the value fit).
std::string F(double v, int w, int d);
// Exponent form 0.dddE+xx in width w with d digits (asterisks when too wide).
std::string E(double v, int w, int d);
// Free-form number: a blank, then the value's significant digits in a general form.
std::string G(double v);
// Text cut or blank-padded to exactly w characters.
std::string A(std::string_view s, int w);
// The text padded with blanks so that what follows starts in column col (1-based).
std::string tab(std::string_view s, int col);
// Blanks repeated n times.
inline std::string X(int n) { return std::string(n > 0 ? n : 0, ' '); }

std::string rtrim(std::string_view s);
std::string upper(std::string_view s);

// Field of width w starting at column col (1-based) of a line; missing columns are blanks.
std::string_view field(std::string_view line, int col, int w);
// Fixed-width integer field; blanks are ignored, an all-blank field reads 0.
bool read_int(std::string_view field, long long& v);
bool read_int(std::string_view field, int& v);
// Fixed-width real field with d implied decimals (used when the field has no point);
// blanks are ignored, an all-blank field reads 0. The float form refuses a value beyond the
// single-precision range.
bool read_real(std::string_view field, int d, double& v);
bool read_real(std::string_view field, int d, float& v);

// Free-form input: items separated by blanks or commas, "r*c" repeats c r times, "r*" gives
// r null items (which leave their variables as they were), "/" ends the input.
struct ListItem {
  bool null = false;
  std::string text;
};
struct ListLine {
  std::vector<ListItem> items;
  bool slash = false;  // a "/" ended the line's items
};
// At most max_items items are taken (the rest of the line is not looked at).
ListLine list_items(std::string_view line, std::size_t max_items = static_cast<std::size_t>(-1));
// One free-form integer or real item. A real beyond the range of its type does not read.
bool parse_int(std::string_view s, long long& v);
bool parse_int(std::string_view s, int& v);
bool parse_real(std::string_view s, double& v);
bool parse_real(std::string_view s, float& v);
// True when s is a real in a form parse_real reads whose value is beyond the single-precision
// range (it becomes an infinity as a float).
bool beyond_float(std::string_view s);

}  // namespace mvk::fmt
