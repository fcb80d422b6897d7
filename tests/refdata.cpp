/*
 * Parses a reference file line by line into file-level named records and "case" blocks, reporting
 * test failures instead of throwing when something is missing. File's constructor sorts each line
 * by its first word: blanks and # lines are skipped, "case" opens a block, a number starts a row
 * of the latest block, and any other word names a record, stored in the latest block or, before
 * any block, at file level. Lookups of absent keys fail the test and return a shared empty record.
 */
#include "refdata.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace refdata {

namespace {

// The word read as a number when the whole of it is one.
bool as_number(const std::string& word, double& v) {
  char* end = nullptr;
  v = std::strtod(word.c_str(), &end);
  // strtod must use up every character, so "1.5x" or an empty word fails and becomes a record name
  // instead.
  return !word.empty() && end == word.c_str() + word.size();
}

Record numbers(std::istringstream& ls) {
  Record v;
  double d;
  while (ls >> d) v.push_back(d);
  return v;
}

}  // namespace

std::string reference_path(const std::string& name) {
  return std::string(MVK_TEST_DATA) + "/../reference/" + name;
}

Record Case::column(std::size_t j) const {
  Record c;
  c.reserve(lines.size());
  for (const auto& row : lines) c.push_back(row.at(j));
  return c;
}

const Record& Case::record(const std::string& key) const {
  static const Record none;
  auto it = records.find(key);
  EXPECT_TRUE(it != records.end()) << "no record " << key << " in case " << name();
  return it == records.end() ? none : it->second;
}

File::File(const std::string& name) {
  std::ifstream in(reference_path(name));
  EXPECT_TRUE(in.good()) << "missing reference file " << name;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    std::string word;
    if (!(ls >> word) || word[0] == '#') continue;
    double first;
    if (word == "case") {
      Case c;
      while (ls >> word) c.head.push_back(word);
      EXPECT_FALSE(c.head.empty()) << name << ": a case line without a name";
      cases_.push_back(std::move(c));
    } else if (as_number(word, first)) {
      EXPECT_FALSE(cases_.empty()) << name << ": numbers before the first case line";
      if (cases_.empty()) continue;
      Record row{first};
      for (double d : numbers(ls)) row.push_back(d);
      cases_.back().lines.push_back(std::move(row));
    } else {
      (cases_.empty() ? values_ : cases_.back().records)[word] = numbers(ls);
    }
  }
}

const Record& File::operator[](const std::string& key) const {
  static const Record none;
  auto it = values_.find(key);
  EXPECT_TRUE(it != values_.end()) << "no reference record " << key;
  return it == values_.end() ? none : it->second;
}

}  // namespace refdata
