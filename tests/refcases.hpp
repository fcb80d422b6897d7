#pragma once
// Reader of the committed reference files in tests/reference: blocks that start with a
// line "case <name> <fields...>" followed by a fixed number of lines of numbers.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace refcases {

struct Case {
  std::vector<std::string> head;           // the words of the "case" line after "case"
  std::vector<std::vector<double>> lines;  // the number lines that follow
};

inline std::string path(const std::string& file) {
  return std::string(MVK_TEST_DATA) + "/../reference/" + file;
}

// Every case of the file, each with `nlines` number lines; empty when the file is missing.
inline std::vector<Case> read(const std::string& file, int nlines) {
  std::ifstream in(path(file));
  std::vector<Case> cases;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream hs(line);
    std::string word;
    hs >> word;
    if (word != "case") continue;
    Case c;
    while (hs >> word) c.head.push_back(word);
    for (int k = 0; k < nlines && std::getline(in, line); ++k) {
      std::istringstream ls(line);
      std::vector<double> v;
      double d;
      while (ls >> d) v.push_back(d);
      c.lines.push_back(std::move(v));
    }
    cases.push_back(std::move(c));
  }
  return cases;
}

template <typename T>
std::vector<T> as(const std::vector<double>& v) {
  return std::vector<T>(v.begin(), v.end());
}

}  // namespace refcases
