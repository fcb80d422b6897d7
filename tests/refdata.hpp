#pragma once
// Reference values written by the committed scripts in tests/reference/ (one record per
// line: a key, then its numbers).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace refdata {

inline std::string reference_path(const std::string& name) {
  return std::string(MVK_TEST_DATA) + "/../reference/" + name;
}

class File {
 public:
  explicit File(const std::string& name) {
    std::ifstream in(reference_path(name));
    EXPECT_TRUE(in.good()) << "missing reference file " << name;
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream ls(line);
      std::string key;
      if (!(ls >> key)) continue;
      std::vector<double> v;
      double d;
      while (ls >> d) v.push_back(d);
      values_[key] = v;
    }
  }
  const std::vector<double>& operator[](const std::string& key) const {
    static const std::vector<double> none;
    auto it = values_.find(key);
    EXPECT_TRUE(it != values_.end()) << "no reference record " << key;
    return it == values_.end() ? none : it->second;
  }
  double one(const std::string& key) const {
    const auto& v = (*this)[key];
    return v.empty() ? 0.0 : v[0];
  }
  template <typename T>
  std::vector<T> as(const std::string& key) const {
    const auto& v = (*this)[key];
    return std::vector<T>(v.begin(), v.end());
  }

 private:
  std::map<std::string, std::vector<double>> values_;
};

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
