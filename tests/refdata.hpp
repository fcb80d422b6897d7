#pragma once
// Reader of the reference values the committed scripts in tests/reference/ write. A file holds
// named records, a name then its numbers ("bw_loc 1.0089"), and blocks that start with a line
// "case <name> <fields...>": the lines of numbers after it are the block's rows, a named line
// inside it ("coef ...", "ss ...") is a record of the block. Empty lines and lines starting
// with # are passed over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace refdata {

using Record = std::vector<double>;

std::string reference_path(const std::string& name);

// One "case" block.
struct Case {
  std::vector<std::string> head;  // the words of the "case" line after "case"
  std::vector<Record> lines;      // the lines of numbers, in file order
  std::map<std::string, Record> records;

  const std::string& name() const { return head.at(0); }
  // Field i of the "case" line (0 is the name) read as a number.
  double field(std::size_t i) const { return std::stod(head.at(i)); }
  // Column j of the rows.
  Record column(std::size_t j) const;
  // A named record of the block; a test failure when there is none.
  const Record& record(const std::string& key) const;
};

class File {
 public:
  // A missing file is a test failure.
  explicit File(const std::string& name);
  // A named record outside the blocks; a test failure when there is none.
  const Record& operator[](const std::string& key) const;
  double one(const std::string& key) const {
    const auto& v = (*this)[key];
    return v.empty() ? 0.0 : v[0];
  }
  template <typename T>
  std::vector<T> as(const std::string& key) const {
    const auto& v = (*this)[key];
    return std::vector<T>(v.begin(), v.end());
  }
  const std::vector<Case>& cases() const { return cases_; }

 private:
  std::map<std::string, Record> values_;
  std::vector<Case> cases_;
};

// Every "case" block of the file, in file order.
inline std::vector<Case> cases(const std::string& name) { return File(name).cases(); }

template <typename T>
std::vector<T> as(const Record& v) {
  return std::vector<T>(v.begin(), v.end());
}

// Element-wise comparison within a relative-or-absolute tolerance.
template <typename A, typename B>
void expect_close(const A& got, const B& want, double tol, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) {
    const double w = static_cast<double>(want[i]);
    const double scale = std::max(1.0, std::abs(w));
    EXPECT_NEAR(static_cast<double>(got[i]), w, tol * scale) << what << " [" << i << "]";
  }
}

}  // namespace refdata
