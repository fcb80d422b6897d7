#pragma once
// Runs a built program in a fresh temporary folder with a scripted standard input and
// compares what it prints and the files it writes with expected text, line by line.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace e2e {

namespace fs = std::filesystem;

// A temporary folder, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

struct RunResult {
  int status = -1;   // exit status, or -1 when the program was killed
  int signal = 0;    // the signal that ended the program, if one did
  std::string out;   // standard output and standard error, interleaved as written
};

// The address space process `pid` ("self" for this one) has mapped, in bytes; 0 when it
// cannot be read.
std::uint64_t mapped_bytes(const std::string& pid);

// Runs exe with cwd = dir and the given standard input; kills it after timeout_s seconds.
// A non-zero address_space (bytes) limits the address space the program may map. The program
// gets this process's environment changed by env: "NAME=value" sets NAME, a bare "NAME"
// removes it.
RunResult run(const std::string& exe, const fs::path& dir, const std::string& input,
              int timeout_s = 120, std::uint64_t address_space = 0,
              const std::vector<std::string>& env = {});

// A run of exe with cwd = dir whose standard input stays open, as at a terminal: answers are
// sent as the test goes, the output can be awaited, and the run can be ended by a signal.
// The program is killed if it still runs when the object goes.
class Session {
 public:
  Session(const std::string& exe, const fs::path& dir);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  void send(const std::string& text);
  // True once the output holds text; false after timeout_s seconds or when the program ends
  // without printing it.
  bool wait_for(const std::string& text, int timeout_s = 60);
  void signal(int sig);
  // True while the program waits in a read of its standard input with nothing left to read.
  bool waiting_for_input();
  // Limits the program's address space to what it has mapped now plus `extra` bytes: memory
  // it asks the system for beyond that is refused. False when the limit could not be set.
  bool limit_address_space(std::uint64_t extra);
  // Sends filler to every read of the program until the output written since the last
  // answer_at holds prompt, then sends answer to that read. False when the program ends or
  // timeout_s seconds pass first.
  bool answer_at(const std::string& prompt, const std::string& answer,
                 const std::string& filler = "\n", int timeout_s = 300);
  // The same with a deadline instead of a time allowed.
  bool answer_by(const std::string& prompt, const std::string& answer, const std::string& filler,
                 std::chrono::steady_clock::time_point deadline);
  // What the program has printed so far.
  std::string output() const;
  // True once the program has ended.
  bool ended() { return reap(false); }
  // Closes standard input and waits for the end (killing the program after timeout_s).
  RunResult finish(int timeout_s = 60);

 private:
  fs::path out_;
  int pid_ = -1;
  int to_child_ = -1;
  bool ended_ = false;
  int wait_status_ = 0;
  std::size_t mark_ = 0;  // output before this offset has been looked at by answer_at
  bool reap(bool block);
};

// One answer, typed when its question shows.
struct Step {
  std::string prompt;  // text that ends the question on the screen
  std::string answer;
};

// Runs exe with cwd = dir as a user at a terminal would: each step's answer is typed when its
// question has shown (after the previous step's), every read before it (the plot menus'
// "continue" among them) is answered with RETURN, then `rest` is typed and the run awaited.
// A question that never shows ends the run with status -1 and a note at the end of the output.
RunResult converse(const std::string& exe, const fs::path& dir, const std::vector<Step>& steps,
                   const std::string& rest, int timeout_s = 120);

// A file of the test data folder copied into dir (under the same name, or as_name).
void copy_data(const std::string& name, const fs::path& dir, const std::string& as_name = "");
std::string data_path(const std::string& name);

std::string read_file(const fs::path& p);
void write_file(const fs::path& p, const std::string& text);
std::vector<std::string> split_lines(const std::string& text);
// The files of dir, by name, sorted.
std::vector<std::string> list_files(const fs::path& dir);

// Line-by-line comparison that names the first differing line.
::testing::AssertionResult same_lines(const std::string& expected, const std::string& actual);
// The lines of expected are the first lines of actual (more may follow).
::testing::AssertionResult begins_with_lines(const std::string& expected, const std::string& actual);
// expected appears in actual as a run of consecutive whole lines.
::testing::AssertionResult has_lines(const std::string& expected, const std::string& actual);

}  // namespace e2e
