#pragma once
// Reading the records of a data file: one line per record, whatever its line end.
#include <istream>
#include <string>

#include "console.hpp"

namespace mvk {

// Reads the next record as it stands in the file, without its line end (LF or CR LF).
// False at end of file.
inline bool read_raw_record(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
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
