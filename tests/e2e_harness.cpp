/*
 * Runs the program under test as a child process for the end-to-end tests, with its standard
 * output and error going to a ".stdout" file in the working folder. run() hands the whole input
 * over at once from a ".stdin" file; a Session instead keeps a pipe open so answers can be sent
 * one prompt at a time, and converse() drives a Session through a list of prompt and answer steps.
 * Every time limit goes through allowed(). Waiting for input and limiting memory read Linux's
 * /proc files and use prlimit. File helpers and line-by-line gtest assertions complete it.
 */
#include "e2e_harness.hpp"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "sanitizer_build.hpp"

namespace e2e {

namespace {
// A time limit as the tests state it, stretched for the sanitizer builds, whose programs run
// several times slower.
std::chrono::seconds allowed(int timeout_s) {
  // For example, a 120 s limit becomes 720 s under a sanitizer.
  constexpr int kSlowdown = kUnderSanitizer ? 6 : 1;
  return std::chrono::seconds(timeout_s * kSlowdown);
}
}  // namespace


TempDir::TempDir() {
  std::string templ = (fs::temp_directory_path() / "mvk_e2e_XXXXXX").string();
  // mkdtemp replaces the six X's in place and creates the folder, so the template string must be
  // writable.
  char* p = mkdtemp(templ.data());
  if (!p) throw std::runtime_error("mkdtemp failed");
  path_ = p;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing when removal fails.
  fs::remove_all(path_, ec);
}

namespace {
// This process's environment with the changes of run()'s env applied, ready for execve.
std::vector<std::string> changed_environment(const std::vector<std::string>& changes) {
  // The name is everything before '='; an entry without '=' is its own name.
  auto name_of = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  std::vector<std::string> env;
  // Drops each inherited entry named by any change, then appends only the changes holding '='; so
  // "FOO" alone removes FOO, while "FOO=1" replaces it.
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const bool changed = std::any_of(changes.begin(), changes.end(),
                                     [&](const std::string& c) { return name_of(c) == name_of(entry); });
    if (!changed) env.push_back(entry);
  }
  for (const std::string& c : changes)
    if (c.find('=') != std::string::npos) env.push_back(c);
  return env;
}
}  // namespace

RunResult run(const std::string& exe, const fs::path& dir, const std::string& input, int timeout_s,
              std::uint64_t address_space, const std::vector<std::string>& env) {
  // The input is complete before the program starts, and both files are removed once it ends.
  fs::path in = dir / ".stdin";
  fs::path out = dir / ".stdout";
  write_file(in, input);
  // Made before the fork: the child of a process with threads only calls what is safe there.
  const std::vector<std::string> env_strings = changed_environment(env);
  // The pointers refer into env_strings, which stays alive until execve in the child.
  std::vector<char*> envp;
  for (const std::string& e : env_strings) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    // Status 126 marks a setup step that failed in the child, 127 an exec that failed; either
    // reaches the caller as r.status.
    if (chdir(dir.c_str()) != 0) _exit(126);
    int fi = open(in.c_str(), O_RDONLY);
    int fo = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fi < 0 || fo < 0) _exit(126);
    // An address_space of 0 sets no limit; both soft and hard limits are set, so the program
    // cannot raise it.
    if (address_space != 0) {
      const rlimit lim{address_space, address_space};
      if (setrlimit(RLIMIT_AS, &lim) != 0) _exit(126);
    }
    dup2(fi, 0);
    dup2(fo, 1);
    // Output and error share one file, interleaved in the order they are written.
    dup2(fo, 2);
    close(fi);
    close(fo);
    char* const argv[] = {const_cast<char*>(exe.c_str()), nullptr};
    execve(exe.c_str(), argv, envp.data());
    _exit(127);
  }
  RunResult r;
  int st = 0;
  // Polls every 5 ms; past the deadline the child is killed and waited for, status -1 is returned,
  // and the output written so far is kept.
  auto deadline = std::chrono::steady_clock::now() + allowed(timeout_s);
  for (;;) {
    pid_t w = waitpid(pid, &st, WNOHANG);
    if (w == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &st, 0);
      r.status = -1;
      r.out = read_file(out);
      fs::remove(in);
      fs::remove(out);
      return r;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A child ended by a signal gives status -1 with the signal's number; a normal exit gives signal
  // 0.
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.signal = WIFSIGNALED(st) ? WTERMSIG(st) : 0;
  r.out = read_file(out);
  fs::remove(in);
  fs::remove(out);
  return r;
}

Session::Session(const std::string& exe, const fs::path& dir) : out_(dir / ".stdout") {
  // An answer sent after the program has gone is a failed write, not the end of the tests.
  std::signal(SIGPIPE, SIG_IGN);
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[1]);
    if (chdir(dir.c_str()) != 0) _exit(126);
    int fo = open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fo < 0) _exit(126);
    // The child reads its input from the pipe; the parent keeps only the write end.
    dup2(fds[0], 0);
    dup2(fo, 1);
    dup2(fo, 2);
    close(fds[0]);
    close(fo);
    execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // With no read end left in the parent, writing after the program has ended fails instead of
  // blocking once the pipe is full.
  close(fds[0]);
  pid_ = pid;
  to_child_ = fds[1];
}

Session::~Session() {
  // Closing the write end gives the program end of file on its input.
  if (to_child_ >= 0) close(to_child_);
  if (!ended_) {
    kill(pid_, SIGKILL);
    // A blocking wait after the kill collects the child's status.
    reap(true);
  }
  std::error_code ec;
  fs::remove(out_, ec);
}

// Once ended_ is set, wait_status_ keeps the status and waitpid is not called again for the same
// process.
bool Session::reap(bool block) {
  if (ended_) return true;
  if (waitpid(pid_, &wait_status_, block ? 0 : WNOHANG) == pid_) ended_ = true;
  return ended_;
}

void Session::send(const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    // write may take part of the text, so the loop continues from done; a result of 0 or less, as
    // after the program has gone, throws.
    ssize_t n = write(to_child_, text.data() + done, text.size() - done);
    if (n <= 0) throw std::runtime_error("write to the program failed");
    done += static_cast<std::size_t>(n);
  }
}

bool Session::wait_for(const std::string& text, int timeout_s) {
  auto deadline = std::chrono::steady_clock::now() + allowed(timeout_s);
  for (;;) {
    // The program's state is checked before its output is read, so output written before it exited
    // is still searched before returning false.
    const bool gone = reap(false);
    if (read_file(out_).find(text) != std::string::npos) return true;
    if (gone || std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void Session::signal(int sig) { kill(pid_, sig); }

bool Session::waiting_for_input() {
  if (reap(false)) return false;
  int pending = 0;
  // FIONREAD on the write end counts bytes the program has not read yet; any left means it has not
  // taken the last answer.
  if (ioctl(to_child_, FIONREAD, &pending) != 0 || pending != 0) return false;
  // The system call the program sleeps in, its number then its arguments: read() on
  // descriptor 0, by the platform's own number for read.
  std::ifstream sc("/proc/" + std::to_string(pid_) + "/syscall");
  std::string call, fd;
  sc >> call >> fd;
  // The file's first field is the call number in decimal and the second the first argument in hex;
  // a running process gives "running", which never matches.
  return call == std::to_string(SYS_read) && fd == "0x0";
}

std::uint64_t mapped_bytes(const std::string& pid) {
  std::ifstream status("/proc/" + pid + "/status");
  std::string key;
  std::uint64_t kib = 0;
  while (status >> key && key != "VmSize:") status.ignore(1 << 12, '\n');
  if (!(status >> kib)) return 0;
  return kib * 1024;
}

bool Session::limit_address_space(std::uint64_t extra) {
  if (reap(false)) return false;
  const std::uint64_t mapped = mapped_bytes(std::to_string(pid_));
  if (mapped == 0) return false;
  // For example, 50 MiB mapped with 1 MiB extra lets the program grow by only 1 MiB more.
  const rlimit lim{mapped + extra, mapped + extra};
  return prlimit(pid_, RLIMIT_AS, &lim, nullptr) == 0;
}

bool Session::answer_at(const std::string& prompt, const std::string& answer,
                        const std::string& filler, int timeout_s) {
  return answer_by(prompt, answer, filler, std::chrono::steady_clock::now() + allowed(timeout_s));
}

bool Session::answer_by(const std::string& prompt, const std::string& answer, const std::string& filler,
                        std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    if (reap(false) || std::chrono::steady_clock::now() > deadline) return false;
    // Only a program that waits has written all it will before this read.
    if (waiting_for_input()) {
      const std::string out = read_file(out_);
      // The search starts at mark_, so a prompt already answered is not matched again.
      const auto at = out.find(prompt, mark_);
      if (at != std::string::npos) {
        mark_ = at + prompt.size();
        send(answer);
        return true;
      }
      // Keeps the last prompt.size() characters searchable, so a match that starts there and
      // finishes in later output is still found; for example, 100 characters and a 5-character
      // prompt give mark_ 95. std::max never moves mark_ back.
      mark_ = std::max(mark_, out.size() > prompt.size() ? out.size() - prompt.size() : 0);
      // The filler answers whatever other question is waiting, e.g. taking its default with a line
      // end.
      send(filler);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

std::string Session::output() const { return read_file(out_); }

RunResult converse(const std::string& exe, const fs::path& dir, const std::vector<Step>& steps,
                   const std::string& rest, int timeout_s) {
  Session s(exe, dir);
  // One deadline covers every step and the rest together.
  const auto deadline = std::chrono::steady_clock::now() + allowed(timeout_s);
  auto gone = [&](const std::string& note) {
    // Gives the program 5 s to end, then forces status -1 and appends the note to its output.
    RunResult r = s.finish(5);
    r.status = -1;
    r.out += "\n[converse: " + note + "]\n";
    return r;
  };
  try {
    for (const Step& step : steps) {
      if (s.answer_by(step.prompt, step.answer, "\n", deadline)) continue;
      return gone(std::string(s.ended() ? "ended" : "timed out") + " before \"" + step.prompt + "\"");
    }
  } catch (const std::runtime_error&) {
    return gone("the program stopped reading");
  }
  try {
    s.send(rest);
  } catch (const std::runtime_error&) {
    // The program ended before the rest was needed: its own status tells how.
  }
  const auto left = std::chrono::duration_cast<std::chrono::seconds>(deadline - std::chrono::steady_clock::now());
  // At least 1 s is left for the program to finish.
  return s.finish(std::max(1, static_cast<int>(left.count())));
}

RunResult Session::finish(int timeout_s) {
  // Closing first lets a program still reading reach end of file and end by itself.
  if (to_child_ >= 0) close(to_child_);
  to_child_ = -1;
  auto deadline = std::chrono::steady_clock::now() + allowed(timeout_s);
  while (!reap(false)) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      reap(true);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  RunResult r;
  r.status = WIFEXITED(wait_status_) ? WEXITSTATUS(wait_status_) : -1;
  r.signal = WIFSIGNALED(wait_status_) ? WTERMSIG(wait_status_) : 0;
  r.out = read_file(out_);
  return r;
}

std::string data_path(const std::string& name) { return std::string(MVK_TEST_DATA) + "/" + name; }

void copy_data(const std::string& name, const fs::path& dir, const std::string& as_name) {
  // An empty as_name keeps the data file's own name; an existing copy is overwritten.
  fs::copy_file(data_path(name), dir / (as_name.empty() ? name : as_name),
                fs::copy_options::overwrite_existing);
}

std::string read_file(const fs::path& p) {
  // Binary mode keeps '\r'; a file that cannot be opened gives an empty string.
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

void write_file(const fs::path& p, const std::string& text) {
  std::ofstream f(p, std::ios::binary);
  f << text;
}

// Only '\n' splits, so '\r' stays in a line; "a\n\nb" gives "a", "", "b", a final '\n' adds no
// empty line, and "" gives none.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string cur;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

std::vector<std::string> list_files(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // Sorted, so the result does not depend on the directory's order.
  std::sort(names.begin(), names.end());
  return names;
}

::testing::AssertionResult same_lines(const std::string& expected, const std::string& actual) {
  // Because a final line end adds no line, "a" and "a\n" compare equal; the first differing line
  // is reported by its 1-based number.
  auto e = split_lines(expected), a = split_lines(actual);
  std::size_t n = std::min(e.size(), a.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (e[i] != a[i])
      return ::testing::AssertionFailure() << "line " << i + 1 << " differs:\n  expected: [" << e[i]
                                           << "]\n  actual:   [" << a[i] << "]\n--- whole output ---\n"
                                           << actual;
  }
  if (e.size() != a.size())
    return ::testing::AssertionFailure() << "expected " << e.size() << " lines, got " << a.size()
                                         << "\n--- whole output ---\n" << actual;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult begins_with_lines(const std::string& expected, const std::string& actual) {
  const auto e = split_lines(expected);
  auto a = split_lines(actual);
  if (a.size() < e.size())
    return ::testing::AssertionFailure() << "expected at least " << e.size() << " lines, got " << a.size()
                                         << "\n--- whole output ---\n" << actual;
  // Only as many leading lines of actual as expected holds are compared.
  a.resize(e.size());
  std::string head;
  for (const auto& l : a) head += l + "\n";
  return same_lines(expected, head);
}

::testing::AssertionResult has_lines(const std::string& expected, const std::string& actual) {
  auto e = split_lines(expected), a = split_lines(actual);
  // Looks for expected's lines as one consecutive run anywhere in actual; an empty expected always
  // matches.
  if (e.empty()) return ::testing::AssertionSuccess();
  for (std::size_t s = 0; s + e.size() <= a.size(); ++s) {
    bool ok = true;
    for (std::size_t i = 0; i < e.size() && ok; ++i) ok = a[s + i] == e[i];
    if (ok) return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "lines not found:\n" << expected << "\n--- in output ---\n" << actual;
}

}  // namespace e2e
