#pragma once
// Reading the records of a data file: one line per record, whatever its line ends.
#include <istream>
#include <string>

#include "console.hpp"

namespace mvk {

// Reads the next record as it stands in the file, without its line end. A record ends at a
// line feed, a carriage return and line feed, or a carriage return alone, in any mix within
// one file (data-bank files come with all three, and CR CR LF, which leaves an empty record
// between its two ends). False at end of file.
inline bool read_raw_record(std::istream& in, std::string& line) {
  using traits = std::istream::traits_type;
  line.clear();
  const std::istream::sentry ok(in, true);
  if (!ok) return false;
  std::streambuf& buf = *in.rdbuf();
  for (;;) {
    const traits::int_type c = buf.sbumpc();
    if (traits::eq_int_type(c, traits::eof())) {
      // A last record without a line end is a record; nothing at all is the end of the file.
      in.setstate(line.empty() ? std::ios::eofbit | std::ios::failbit : std::ios::eofbit);
      return !line.empty();
    }
    const char ch = traits::to_char_type(c);
    if (ch == '\n') return true;
    if (ch == '\r') {
      if (traits::eq_int_type(buf.sgetc(), traits::to_int_type('\n'))) buf.sbumpc();
      return true;
    }
    line.push_back(ch);
  }
}

// Reads the next record as the readers see it: line end dropped and every TAB counted as
// blanks up to the next multiple of 8 columns. False at end of file.
inline bool read_record(std::istream& in, std::string& line) {
  if (!read_raw_record(in, line)) return false;
  if (line.find('\t') != std::string::npos) line = clean_input_line(line);
  return true;
}

// The record cut or blank-padded to exactly w characters.
inline std::string record_field(const std::string& line, std::size_t w) {
  std::string r = line.substr(0, w);
  r.resize(w, ' ');
  return r;
}

// Back to the first record of the file.
inline void rewind(std::istream& in) {
  in.clear();
  in.seekg(0);
}

}  // namespace mvk
