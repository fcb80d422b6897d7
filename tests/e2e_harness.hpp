#pragma once
// Runs a built program in a fresh temporary folder with a scripted standard input and
// compares what it prints and the files it writes with expected text, line by line.
#include <gtest/gtest.h>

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
  std::string out;   // standard output and standard error, interleaved as written
};

// Runs exe with cwd = dir and the given standard input; kills it after timeout_s seconds.
RunResult run(const std::string& exe, const fs::path& dir, const std::string& input,
              int timeout_s = 120);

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
// expected appears in actual as a run of consecutive whole lines.
::testing::AssertionResult has_lines(const std::string& expected, const std::string& actual);

}  // namespace e2e
