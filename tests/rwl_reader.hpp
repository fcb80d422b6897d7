#pragma once
// The series of a real decadal ring-width file from tests/data, for tests that need real
// growth curves before the front end's readers are at hand.
#include <fstream>
#include <string>
#include <vector>

#include "fmtio.hpp"
#include "real.hpp"

namespace rwl {

// Every series of the file in millimetres: its values up to its end marker (999 for
// hundredths, -9999 for thousandths). Lines whose value fields are not integers (header
// lines) are passed over.
inline std::vector<std::vector<mvk::REAL>> read(const std::string& file) {
  std::ifstream in(std::string(MVK_TEST_DATA) + "/" + file);
  std::vector<std::vector<mvk::REAL>> series;
  std::vector<long long> raw;
  std::string line;
  while (std::getline(in, line)) {
    std::vector<long long> vals;
    bool ok = true;
    for (int k = 0; k < 10 && ok; ++k) {
      const std::string_view f = mvk::fmt::field(line, 13 + 6 * k, 6);
      if (f.find_first_not_of(" \r") == std::string_view::npos) break;
      long long v = 0;
      ok = mvk::fmt::read_int(f, v);
      vals.push_back(v);
    }
    if (!ok) continue;
    for (long long v : vals) {
      if (v == 999 || v == -9999) {
        const mvk::REAL scale = v == 999 ? 0.01f : 0.001f;
        std::vector<mvk::REAL> s;
        for (long long r : raw) s.push_back(static_cast<mvk::REAL>(r) * scale);
        series.push_back(s);
        raw.clear();
        break;
      }
      raw.push_back(v);
    }
  }
  return series;
}

}  // namespace rwl
