#include "fmtio.hpp"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace mvk::fmt {

namespace {

std::string stars(int w) { return std::string(w > 0 ? w : 0, '*'); }

std::string right(std::string s, int w) {
  if (static_cast<int>(s.size()) > w) return stars(w);
  return std::string(w - s.size(), ' ') + s;
}

std::string strip_blanks(std::string_view f) {
  std::string s;
  for (char c : f)
    if (c != ' ') s.push_back(c);
  return s;
}

}  // namespace

std::string I(long long v, int w) { return right(std::to_string(v), w); }

std::string F(double v, int w, int d) {
  if (!std::isfinite(v)) return stars(w);
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", d, v);
  std::string s = buf;
  // A value that rounds to zero is written without a sign.
  bool nonzero = false;
  for (char c : s)
    if (c >= '1' && c <= '9') nonzero = true;
  if (!nonzero && s[0] == '-') s.erase(0, 1);
  if (static_cast<int>(s.size()) > w) {
    if (s.rfind("0.", 0) == 0) s.erase(0, 1);
    else if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
  }
  return right(s, w);
}

std::string E(double v, int w, int d) {
  if (!std::isfinite(v)) return stars(w);
  std::string mant;
  int ex = 0;
  if (v == 0.0) {
    mant = "0." + std::string(d, '0');
  } else {
    char buf[64];
    // d significant digits, then shift the point in front of the first digit.
    std::snprintf(buf, sizeof buf, "%.*e", d > 0 ? d - 1 : 0, std::fabs(v));
    std::string s = buf;
    std::size_t epos = s.find('e');
    std::string digits;
    for (std::size_t i = 0; i < epos; ++i)
      if (std::isdigit(static_cast<unsigned char>(s[i]))) digits.push_back(s[i]);
    ex = std::atoi(s.c_str() + epos + 1) + 1;
    mant = "0." + digits.substr(0, d);
  }
  char eb[16];
  if (std::abs(ex) < 100) std::snprintf(eb, sizeof eb, "E%c%02d", ex < 0 ? '-' : '+', std::abs(ex));
  else std::snprintf(eb, sizeof eb, "%c%03d", ex < 0 ? '-' : '+', std::abs(ex));
  std::string s = (v < 0 ? "-" : "") + mant + eb;
  return right(s, w);
}

std::string G(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, " %.7g", v);
  return buf;
}

std::string A(std::string_view s, int w) {
  std::string r(s.substr(0, static_cast<std::size_t>(w > 0 ? w : 0)));
  r.resize(static_cast<std::size_t>(w > 0 ? w : 0), ' ');
  return r;
}

std::string tab(std::string_view s, int col) {
  std::string r(s);
  if (static_cast<int>(r.size()) < col - 1) r.resize(col - 1, ' ');
  return r;
}

std::string rtrim(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return std::string(s.substr(0, n));
}

std::string upper(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

std::string_view field(std::string_view line, int col, int w) {
  if (col < 1) col = 1;
  std::size_t start = static_cast<std::size_t>(col - 1);
  if (start >= line.size()) return {};
  return line.substr(start, static_cast<std::size_t>(w));
}

bool read_int(std::string_view f, long long& v) {
  std::string s = strip_blanks(f);
  if (s.empty()) {
    v = 0;
    return true;
  }
  return parse_int(s, v);
}

bool read_int(std::string_view f, int& v) {
  long long t = 0;
  if (!read_int(f, t) || t < std::numeric_limits<int>::min() || t > std::numeric_limits<int>::max())
    return false;
  v = static_cast<int>(t);
  return true;
}

bool read_real(std::string_view f, int d, double& v) {
  std::string s = strip_blanks(f);
  if (s.empty()) {
    v = 0.0;
    return true;
  }
  if (!parse_real(s, v)) return false;
  // Without a decimal point the last d digits of the mantissa are decimals.
  if (s.find('.') == std::string::npos && d > 0) v /= std::pow(10.0, d);
  return true;
}

bool read_real(std::string_view f, int d, float& v) {
  double t = 0;
  if (!read_real(f, d, t)) return false;
  const float r = static_cast<float>(t);
  if (!std::isfinite(r)) return false;  // beyond the single-precision range
  v = r;
  return true;
}

ListLine list_items(std::string_view line, std::size_t max_items) {
  ListLine out;
  std::size_t i = 0, n = line.size();
  bool expect_value = true;  // a comma met while expecting a value is a null item
  auto is_sep = [](char c) { return c == ' ' || c == ',' || c == '/'; };
  while (i < n && out.items.size() < max_items) {
    char c = line[i];
    if (c == ' ') {
      ++i;
      continue;
    }
    if (c == '/') {
      out.slash = true;
      break;
    }
    if (c == ',') {
      if (expect_value) out.items.push_back({true, {}});
      expect_value = true;
      ++i;
      continue;
    }
    std::string tok;
    if (c == '\'' || c == '"') {
      char q = c;
      ++i;
      while (i < n) {
        if (line[i] == q) {
          if (i + 1 < n && line[i + 1] == q) {
            tok.push_back(q);
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        tok.push_back(line[i++]);
      }
      out.items.push_back({false, tok});
    } else {
      while (i < n && !is_sep(line[i])) tok.push_back(line[i++]);
      std::size_t star = tok.find('*');
      long long rep = 0;
      // Repeats that would take a line past a million items stay one text item, so a
      // damaged line cannot make a list of billions of items.
      constexpr long long kMaxItems = 1000000;
      if (star != std::string::npos && star > 0 && parse_int(tok.substr(0, star), rep) && rep > 0 &&
          rep <= kMaxItems - static_cast<long long>(out.items.size())) {
        std::string val = tok.substr(star + 1);
        for (long long r = 0; r < rep && out.items.size() < max_items; ++r) out.items.push_back({val.empty(), val});
      } else {
        out.items.push_back({false, tok});
      }
    }
    // One separator after a value: blanks, optionally one comma.
    while (i < n && line[i] == ' ') ++i;
    if (i < n && line[i] == ',') ++i;
    expect_value = true;  // a further comma now stands for a null item
  }
  return out;
}

bool parse_int(std::string_view s, long long& v) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  if (i == s.size()) return false;
  for (std::size_t k = i; k < s.size(); ++k)
    if (!std::isdigit(static_cast<unsigned char>(s[k]))) return false;
  std::string t(s);
  errno = 0;
  char* end = nullptr;
  long long r = std::strtoll(t.c_str(), &end, 10);
  if (errno != 0) return false;
  v = r;
  return true;
}

bool parse_int(std::string_view s, int& v) {
  long long t = 0;
  if (!parse_int(s, t) || t < std::numeric_limits<int>::min() || t > std::numeric_limits<int>::max())
    return false;
  v = static_cast<int>(t);
  return true;
}

namespace {

// A real in one of the Fortran forms into v; false when the text is not one. A value beyond
// the double range reads as an infinity.
bool real_text(std::string_view s, double& v) {
  // Fortran real forms: sign, digits with an optional point, optional exponent with E or D
  // (or a bare signed exponent after the digits).
  std::string t;
  std::size_t i = 0, n = s.size();
  if (i < n && (s[i] == '+' || s[i] == '-')) t.push_back(s[i++]);
  bool digits = false;
  while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) {
    t.push_back(s[i++]);
    digits = true;
  }
  if (i < n && s[i] == '.') {
    t.push_back(s[i++]);
    while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) {
      t.push_back(s[i++]);
      digits = true;
    }
  }
  if (!digits) return false;
  if (i < n) {
    char c = s[i];
    if (c == 'e' || c == 'E' || c == 'd' || c == 'D') ++i;
    else if (c != '+' && c != '-') return false;
    t.push_back('e');
    if (i < n && (s[i] == '+' || s[i] == '-')) t.push_back(s[i++]);
    bool ed = false;
    while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) {
      t.push_back(s[i++]);
      ed = true;
    }
    if (!ed || i != n) return false;
  }
  v = std::strtod(t.c_str(), nullptr);
  return true;
}

}  // namespace

bool parse_real(std::string_view s, double& v) {
  double t = 0;
  if (!real_text(s, t) || !std::isfinite(t)) return false;
  v = t;
  return true;
}

bool parse_real(std::string_view s, float& v) {
  double t = 0;
  if (!real_text(s, t)) return false;
  // Checked once narrowed: a value that rounds to the largest float is kept.
  const float r = static_cast<float>(t);
  if (!std::isfinite(r)) return false;
  v = r;
  return true;
}

bool beyond_float(std::string_view s) {
  double t = 0;
  return real_text(s, t) && !std::isfinite(static_cast<float>(t));
}

}  // namespace mvk::fmt
