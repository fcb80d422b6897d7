/*
 * Reads a series' values with an edit-descriptor format in two stages. FormatParser turns the
 * format text into a flat list of operations, with repeat counts unrolled and groups copied out,
 * and marks where the last top-level group starts. read_edit_format walks that list over the
 * records, keeping a column position and a scale factor. Each time the list runs out before n
 * values are stored, it starts a new record at the mark.
 */
#include "editfmt.hpp"

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "fmtio.hpp"
#include "records.hpp"

namespace mvk {

namespace {

// One operation of the unrolled format: skip serves both X and TR, back is TL and tab is T.
struct Op {
  enum Kind { data, skip, back, tab, slash, colon, scale } kind;
  int w = 0;  // field width, skip count, tab column or scale factor
  int d = 0;  // decimals of a data field
};

// The format expanded to one pass of operations (repeat counts unrolled), with the place
// where a new record starts again when the pass is used up.
class FormatParser {
 public:
  explicit FormatParser(std::string_view s) : s_(s) {}

  bool parse() {
    skip_blanks();
    if (i_ >= s_.size() || s_[i_] != '(') return false;
    ++i_;
    return list(0);
  }
  std::vector<Op> ops;
  std::size_t revert = 0;

 private:
  // Unrolling nested repeats multiplies counts, as in 9999(9999F8.3); parsing fails once this many
  // operations are held.
  static constexpr std::size_t kMaxOps = 100000;

  void skip_blanks() {
    while (i_ < s_.size() && s_[i_] == ' ') ++i_;
  }
  char peek() {
    skip_blanks();
    return i_ < s_.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(s_[i_]))) : '\0';
  }
  bool number(int& v) {
    skip_blanks();
    std::size_t b = i_;
    long long r = 0;
    while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) {
      r = r * 10 + (s_[i_] - '0');
      if (r > 1000000) return false;
      ++i_;
    }
    if (i_ == b) return false;
    v = static_cast<int>(r);
    return true;
  }
  bool add(Op op, int times) {
    for (int t = 0; t < times; ++t) {
      if (ops.size() >= kMaxOps) return false;
      ops.push_back(op);
    }
    return true;
  }

  // Items of a group up to its closing parenthesis.
  bool list(int depth) {
    if (depth > 20) return false;
    for (;;) {
      char c = peek();
      if (c == ',') {
        ++i_;
        continue;
      }
      if (c == ')') {
        ++i_;
        return true;
      }
      if (c == '\0') return false;
      int sign = 1;
      // A sign is accepted only before a scale factor with digits, as in -2P; any other signed
      // item fails.
      const bool is_signed = c == '-' || c == '+';
      if (is_signed) {
        sign = c == '-' ? -1 : 1;
        ++i_;
      }
      int rep = 1;
      bool has_rep = number(rep);
      if (is_signed && !has_rep) return false;
      c = peek();
      if (c == '\0') return false;
      ++i_;
      if (is_signed && c != 'P') return false;
      // A count of 0 is refused except before P (0P) and X (0X, which skips nothing).
      if (has_rep && rep < 1 && c != 'P' && c != 'X') return false;
      switch (c) {
        case '(': {
          std::size_t start = ops.size();
          if (!list(depth + 1)) return false;
          // The recursive call has written the group once; its operations are appended rep-1 more
          // times, so 2(F8.3,1X) becomes F,X,F,X. Each top-level group moves revert, so the last
          // one is where reading resumes.
          std::vector<Op> seg(ops.begin() + static_cast<std::ptrdiff_t>(start), ops.end());
          for (int t = 1; t < rep; ++t)
            for (const Op& op : seg)
              if (!add(op, 1)) return false;
          if (depth == 0) revert = start;
          break;
        }
        case 'I': {
          int w = 0, m = 0;
          if (!number(w) || w < 1) return false;
          if (peek() == '.') {
            ++i_;
            if (!number(m)) return false;
          }
          if (!add({Op::data, w, 0}, rep)) return false;
          break;
        }
        case 'F':
        case 'E':
        case 'D':
        case 'G': {
          int w = 0, d = 0;
          if (!number(w) || w < 1 || peek() != '.') return false;
          ++i_;
          if (!number(d)) return false;
          if (c == 'E' && peek() == 'E') {
            ++i_;
            int e = 0;
            if (!number(e)) return false;
          }
          if (!add({Op::data, w, d}, rep)) return false;
          break;
        }
        case 'X':
          // One skip of rep columns rather than rep operations, so 5X is a single move.
          if (!add({Op::skip, has_rep ? rep : 1, 0}, 1)) return false;
          break;
        case 'T': {
          Op::Kind k = Op::tab;
          if (peek() == 'L') k = Op::back, ++i_;
          else if (peek() == 'R') k = Op::skip, ++i_;
          int n = 0;
          if (!number(n) || has_rep) return false;
          if (!add({k, n, 0}, 1)) return false;
          break;
        }
        case '/':
          if (!add({Op::slash, 0, 0}, rep)) return false;
          break;
        case ':':
          if (!add({Op::colon, 0, 0}, 1)) return false;
          break;
        case 'P':
          if (!has_rep) return false;
          if (!add({Op::scale, sign * rep, 0}, 1)) return false;
          break;
        // BN, BZ, S, SP and SS are accepted and change nothing.
        case 'B':
          if (peek() != 'N' && peek() != 'Z') return false;
          ++i_;
          break;
        case 'S':
          if (peek() == 'P' || peek() == 'S') ++i_;
          break;
        // Any other descriptor, such as A or quoted text, fails the whole format.
        default:
          return false;
      }
    }
  }

  std::string_view s_;
  std::size_t i_ = 0;
};

bool has_data(const std::vector<Op>& ops, std::size_t from) {
  for (std::size_t k = from; k < ops.size(); ++k)
    if (ops[k].kind == Op::data) return true;
  return false;
}

}  // namespace

EditRead read_edit_format(std::istream& in, std::string_view format, REAL* x, int n) {
  FormatParser p(format);
  // With no data operation from revert on, reversion would only consume records without storing
  // anything, so such a format is refused. The check comes before n is looked at, so even n < 1
  // can report a bad format.
  if (!p.parse() || !has_data(p.ops, 0) || !has_data(p.ops, p.revert)) return EditRead::bad_format;
  if (n < 1) return EditRead::ok;
  std::string rec;
  if (!read_record(in, rec)) return EditRead::end_of_file;
  std::size_t pos = 0;
  int scale = 0;
  int count = 0;
  std::size_t i = 0;
  for (;;) {
    // For example, (10F8.3) with n = 25 has revert 0. The first two records give ten values each,
    // the third gives five, and the sixth data operation there returns ok.
    if (i == p.ops.size()) {
      if (count == n) return EditRead::ok;
      if (!read_record(in, rec)) return EditRead::end_of_file;
      pos = 0;
      i = p.revert;
      continue;
    }
    const Op& op = p.ops[i++];
    switch (op.kind) {
      case Op::data: {
        if (count == n) return EditRead::ok;
        // A record shorter than the field gives a shorter or empty field; pos may also run past
        // the record's end after skips.
        std::string f = pos < rec.size() ? rec.substr(pos, static_cast<std::size_t>(op.w)) : std::string();
        pos += static_cast<std::size_t>(op.w);
        double v = 0;
        if (!fmt::read_real(f, op.d, v)) return EditRead::read_error;
        bool exponent = f.find_first_of("eEdD") != std::string::npos;
        // The scale factor applies only to fields without an exponent: under 2P a field read as
        // 1.5 becomes 0.015. The factor stays in force across new records.
        if (scale != 0 && !exponent) v *= std::pow(10.0, -scale);
        const REAL r = static_cast<REAL>(v);
        if (!std::isfinite(r)) return EditRead::read_error;  // beyond the single-precision range
        x[count++] = r;
        break;
      }
      case Op::slash:
        // A "/" met after the last needed value ends reading even at end of file.
        if (!read_record(in, rec)) return count == n ? EditRead::ok : EditRead::end_of_file;
        pos = 0;
        break;
      case Op::colon:
        if (count == n) return EditRead::ok;
        break;
      case Op::skip:
        pos += static_cast<std::size_t>(op.w);
        break;
      case Op::back:
        pos = pos > static_cast<std::size_t>(op.w) ? pos - static_cast<std::size_t>(op.w) : 0;
        break;
      case Op::tab:
        pos = op.w > 1 ? static_cast<std::size_t>(op.w - 1) : 0;
        break;
      case Op::scale:
        scale = op.w;
        break;
    }
  }
}

}  // namespace mvk
