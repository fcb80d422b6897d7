#pragma once
// Reading the records of a data file: one line per record, whatever its line end.
#include <istream>
#include <string>

namespace mvk {

// Reads the next record without its line end (LF or CR LF). False at end of file.
inline bool read_record(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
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
