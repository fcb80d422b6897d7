#pragma once
// A sequential text file written record by record (run log, result files). The file is
// flushed and closed when the object goes, also when the program ends by an exception.
#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "console.hpp"

namespace mvk {

class OutFile {
 public:
  OutFile() = default;
  explicit OutFile(const std::string& name) { open(name); }
  ~OutFile() { close(); }
  OutFile(const OutFile&) = delete;
  OutFile& operator=(const OutFile&) = delete;
  OutFile(OutFile&& o) noexcept { take(o); }
  OutFile& operator=(OutFile&& o) noexcept {
    if (this != &o) {
      close();
      take(o);
    }
    return *this;
  }

  // Creates the file, or overwrites it when it exists. False when it cannot be opened.
  bool open(const std::string& name) {
    close();
    f_.open(name, std::ios::out | std::ios::trunc);
    name_ = name;
    return f_.is_open();
  }
  // From now until the file is closed, everything written to it is on disk before con waits
  // for input (for as long as con exists).
  void flush_at_prompts(Console& con) {
    leave_list();
    list_ = con.flush_list();
    if (auto l = list_.lock()) l->push_back(&f_);
  }
  void close() {
    leave_list();
    if (f_.is_open()) f_.close();
  }
  bool is_open() const { return f_.is_open(); }
  const std::string& name() const { return name_; }

  void put(std::string_view record) { f_ << record << '\n'; }
  void blank() { f_ << '\n'; }
  std::ofstream& os() { return f_; }

 private:
  // Takes over o's file and its place in its console's list.
  void take(OutFile& o) {
    f_ = std::move(o.f_);
    name_ = std::move(o.name_);
    auto l = o.list_.lock();
    o.leave_list();
    if (l) {
      list_ = l;
      l->push_back(&f_);
    }
  }
  void leave_list() {
    if (auto l = list_.lock()) l->erase(std::remove(l->begin(), l->end(), &f_), l->end());
    list_.reset();
  }

  std::ofstream f_;
  std::string name_;
  std::weak_ptr<FlushList> list_;  // the console's list that writes the file out, if any
};

}  // namespace mvk
