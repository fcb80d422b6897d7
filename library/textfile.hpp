#pragma once
// A sequential text file written record by record (run log, result files). The file is
// flushed and closed when the object goes, also when the program ends by an exception.
#include <fstream>
#include <string>
#include <string_view>

namespace mvk {

class OutFile {
 public:
  OutFile() = default;
  explicit OutFile(const std::string& name) { open(name); }
  // Creates the file, or overwrites it when it exists. False when it cannot be opened.
  bool open(const std::string& name) {
    close();
    f_.open(name, std::ios::out | std::ios::trunc);
    name_ = name;
    return f_.is_open();
  }
  void close() {
    if (f_.is_open()) f_.close();
  }
  bool is_open() const { return f_.is_open(); }
  const std::string& name() const { return name_; }

  void put(std::string_view record) { f_ << record << '\n'; }
  void blank() { f_ << '\n'; }
  std::ofstream& os() { return f_; }

 private:
  std::ofstream f_;
  std::string name_;
};

}  // namespace mvk
