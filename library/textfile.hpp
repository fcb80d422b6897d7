#pragma once
// A sequential text file written record by record (run log, result files). A result file is
// created on a console (create_output), which keeps track of it: written out before every read
// of input, and closed and looked at by the run's ending if it is still open then. A failed
// write is found by check() and close(), which end the run, or, when the file goes while the
// run unwinds, kept with the console for the ending to name. Closing a file needs no memory.
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "console.hpp"

namespace mvk {

// What writes into a result file through a way of its own (the C stream PLplot writes a saved
// plot through): drained into the file whenever the file is let go, so that nothing it still
// holds is lost and a failure of its own fails the file, whatever closes the file.
class FileFeed {
 public:
  // Writes out into the file what the feed still holds; false when the file misses some of
  // what was written to the feed (a failed write, or a writer that never finished). Needs no
  // memory.
  virtual bool drain() noexcept = 0;

 protected:
  ~FileFeed() = default;
};

class OutFile {
 public:
  OutFile() = default;
  // A file of its own, known to no console (a test's run log).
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

  // Creates the file, or overwrites it when it exists, known to no console. False when it
  // cannot be opened.
  bool open(const std::string& name);
  // Creates the file as a result file of con's run, `what` naming it in a failure's message;
  // the file open before is let go first, its own failure kept under its own name. Ends the run
  // (the file named as one that could not be created) when it cannot be created (a name that
  // holds a NUL byte cannot), or with std::bad_alloc when the system had no memory to create it.
  // A name that is one of the run's inputs (con.inputs()) is not touched: the run ends with a
  // line that names the file and the input.
  void create(Console& con, const std::string& name, const std::string& what);
  // Writes out and closes the file; a failed write or close ends the run, the file named.
  void close();
  // Ends the run, the file closed and named, when a write to it has failed so far; called
  // after each block a writer completes.
  void check();
  // Writes out and closes the file, its console told when its writes or its close failed;
  // true when they all went through. Its feed is drained into it first. Needs no memory.
  bool let_go() noexcept;
  // The feed that writes into the file from now on (null: none), drained when it is let go.
  void feed_from(FileFeed* feed) { feed_ = feed; }

  bool is_open() const { return f_.is_open(); }
  // The open file and all its writes so far good.
  bool good() const { return f_.is_open() && !f_.fail(); }
  const std::string& name() const { return name_; }

  void put(std::string_view record) { f_ << record << '\n'; }
  void blank() { f_ << '\n'; }
  std::ofstream& os() { return f_; }

 private:
  // The run's end after a failed write or close of the file, closed by now: its console's
  // ending names it (a file known to no console, a test's own, is named nowhere).
  [[noreturn]] static void failed_stop();
  // Takes over o's file and its place in its console's list; needs no memory.
  void take(OutFile& o) noexcept;

  std::ofstream f_;
  std::string name_;
  std::weak_ptr<FileList> list_;  // the console's list, for a result file
  FileEntry* entry_ = nullptr;    // its entry there while the file is open
  FileFeed* feed_ = nullptr;      // what writes into the file besides its own stream
};

}  // namespace mvk
