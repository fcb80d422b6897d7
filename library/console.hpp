#pragma once
// The text console every subsystem talks through: one record per line on the way out,
// one answer line at a time on the way in. Output is flushed before every read, the screen's
// and that of every output file the console was given to keep written out.
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace mvk {

// Thrown to end the program; the main program catches it and returns the status, so every
// file object on the way out is flushed and closed by its destructor.
struct ProgramExit {
  int status = 0;
};

inline constexpr int kExitUnreadable = 255;  // an answer that cannot be read ends with -1
// Every other abnormal ending (a fatal message, a data set that cannot be processed, a result
// file that cannot be created or written); a normal end and the user's own stop give 0. A
// failed write found at any ending makes it this one.
inline constexpr int kExitAbnormal = 1;

// A result file that could not be created or written (disk full, I/O error): what the file
// is (as its creation names it) and its name. The main programs report it and end with the
// failure status.
struct WriteFailure {
  std::string what;
  std::string name;
  std::string verb = "written";  // or "created"
  // The line that reports it: " <what> could not be <verb>: <name>".
  std::string message() const { return " " + what + " could not be " + verb + ": " + name; }
};

class OutFile;

// The result files a console writes out before every read, and the failed writes of files
// that were closed without a look (a run ended by an exception closes its files on the way
// out) for the ending to report. Shared with the files themselves, so a file that outlives
// its console (an engine's file kept open across calls) simply finds the list gone.
struct FlushList {
  std::vector<OutFile*> open;
  std::vector<WriteFailure> unreported;
};

class Console {
 public:
  Console(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

  std::ostream& os() { return out_; }

  // One output record: the text and a line end.
  void put(std::string_view record);
  // An empty record.
  void blank();
  // A prompt: the text padded to column 49, then "==> " in columns 50-53, no line end.
  void prompt(std::string_view text);
  // Text with no line end (a record that stays on its line).
  void stay(std::string_view text);

  // Reads one input line: carriage returns dropped, TABs expanded to the next multiple of
  // 8 columns. False at end of input or on a read error.
  bool get_line(std::string& line);
  // Reads the answer to a question; end of input ends the program as an unreadable answer.
  std::string answer();
  // The answer to a question with a default: a wholly blank line takes the default, any other
  // line is kept as typed (leading blanks included).
  std::string answer_or(std::string_view def);
  // Waits for RETURN; end of input counts as RETURN.
  void wait_return();
  // An answer that cannot be read as what the question asks for: message, wait, exit -1.
  [[noreturn]] void unreadable();
  // Ends the program with the given status.
  [[noreturn]] static void stop(int status) { throw ProgramExit{status}; }

  // The list of output files written out before every read of input, so that a run ended
  // by an interrupt or a closed terminal at any prompt loses nothing it has written. A file
  // adds itself and takes itself off when it closes (OutFile::flush_at_prompts).
  std::weak_ptr<FlushList> flush_list() const { return files_; }
  // The next failed write not yet reported: a file closed without a look after a failed
  // write, or an open file of the list whose writes (written out now) have failed, which is
  // then closed. Every ending of a run asks until there is none, so none passes silently.
  std::optional<WriteFailure> next_failure();
  // Throws the next failed write not yet reported, if there is one.
  void check_files() {
    if (auto f = next_failure()) throw *f;
  }

 private:
  std::istream& in_;
  std::ostream& out_;
  std::shared_ptr<FlushList> files_ = std::make_shared<FlushList>();
};

// TAB expansion and carriage-return removal of one raw input line.
std::string clean_input_line(std::string_view raw);

// Text from a file as it may be shown on the screen or in the run log: every control
// character (escape sequences included) shown as "?", so that a data file cannot drive the
// user's terminal.
std::string visible(std::string_view text);

}  // namespace mvk
