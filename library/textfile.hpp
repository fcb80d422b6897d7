#pragma once
// A sequential text file written record by record (run log, result files). The file is
// flushed and closed when the object goes, also when the program ends by an exception; a
// write that failed is reported by check() and close(), or, for a file given to a console
// that goes without either, left with the console for the ending to report.
#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console.hpp"

namespace mvk {

class OutFile {
 public:
  OutFile() = default;
  explicit OutFile(const std::string& name) { open(name); }
  ~OutFile() { let_go(); }
  OutFile(const OutFile&) = delete;
  OutFile& operator=(const OutFile&) = delete;
  OutFile(OutFile&& o) noexcept { take(o); }
  OutFile& operator=(OutFile&& o) noexcept {
    if (this != &o) {
      let_go();
      take(o);
    }
    return *this;
  }

  // Creates the file, or overwrites it when it exists. False when it cannot be opened.
  bool open(const std::string& name) {
    let_go();
    f_.open(name, std::ios::out | std::ios::trunc);
    name_ = name;
    return f_.is_open();
  }
  // From now until the file is closed, everything written to it is on disk before con waits
  // for input (for as long as con exists), and a failed write is found by con.next_failure().
  void flush_at_prompts(Console& con) {
    leave_list();
    list_ = con.flush_list();
    if (auto l = list_.lock()) l->open.push_back(this);
  }
  // Writes out and closes the file; throws WriteFailure when anything written to it failed.
  void close() {
    if (!f_.is_open()) return;
    leave_list();
    f_.close();  // a failed final write-out sets failbit, as an earlier failed write has
    if (f_.fail()) throw failure();
  }
  // Throws WriteFailure (the file closed) when a write to the open file has failed so far;
  // called after each block a writer completes.
  void check() {
    if (f_.is_open() && f_.fail()) {
      release();
      throw failure();
    }
  }
  // Writes out the open file; when a write to it has failed, closes it and returns the
  // failure.
  std::optional<WriteFailure> write_out() {
    if (!f_.is_open()) return std::nullopt;
    f_.flush();
    if (!f_.fail()) return std::nullopt;
    release();
    return failure();
  }
  // Closes the file without looking at how its writes went (a run already ending, its
  // failures reported).
  void release() {
    leave_list();
    if (f_.is_open()) f_.close();
  }
  bool is_open() const { return f_.is_open(); }
  // The open file and all its writes so far good.
  bool good() const { return f_.is_open() && !f_.fail(); }
  const std::string& name() const { return name_; }
  // What the file is, for the message of a failed write ("Output file" unless told).
  void describe(const std::string& what) { what_ = what; }

  void put(std::string_view record) { f_ << record << '\n'; }
  void blank() { f_ << '\n'; }
  std::ofstream& os() { return f_; }

 private:
  WriteFailure failure() const { return WriteFailure{what_, name_}; }
  // Closes the file; a failed write of a file in a console's list stays with the console to
  // be reported when the run ends (the file goes as an exception ends the run).
  void let_go() {
    if (auto l = list_.lock())
      if (auto f = write_out()) l->unreported.push_back(*f);
    release();
  }
  // Takes over o's file and its place in its console's list.
  void take(OutFile& o) {
    f_ = std::move(o.f_);
    name_ = std::move(o.name_);
    what_ = std::move(o.what_);
    auto l = o.list_.lock();
    o.leave_list();
    if (l) {
      list_ = l;
      l->open.push_back(this);
    }
  }
  void leave_list() {
    if (auto l = list_.lock()) l->open.erase(std::remove(l->open.begin(), l->open.end(), this), l->open.end());
    list_.reset();
  }

  std::ofstream f_;
  std::string name_;
  std::string what_ = "Output file";
  std::weak_ptr<FlushList> list_;  // the console's list that writes the file out, if any
};

}  // namespace mvk
