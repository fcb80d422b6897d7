#pragma once
// The text console every subsystem talks through: one record per line on the way out,
// one answer line at a time on the way in. Output is flushed before every read, the screen's
// and that of every result file created on the console.
#include <cerrno>
#include <cstddef>
#include <istream>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace mvk {

inline constexpr int kExitUnreadable = 255;  // an answer that cannot be read ends with -1
// Every other abnormal ending (a fatal message, a data set that cannot be processed, a result
// file that cannot be created or written, out of memory); a normal end and the user's own stop
// give 0. A failed result file found at any ending makes it this one.
inline constexpr int kExitAbnormal = 1;

// How a run ends, thrown from where it stops to the program's ending (end_run), which closes
// and looks at every result file, names the failed ones, then prints the ending's own lines and
// its termination. Nothing is printed where it is thrown, so that the failed files come first.
struct ProgramExit {
  enum class Kind {
    Stop,         // the user's own stop ("/", Q): its lines, no termination lines, no wait
    Normal,       // the run's end: "Normal termination"
    Abnormal,     // a condition the run cannot go on from: its lines, "Abnormal termination"
    Unreadable,   // an answer that cannot be read, or the end of the input at a question
    OutOfMemory,  // an allocation that failed: the out-of-memory lines
  };
  Kind kind = Kind::Stop;
  std::vector<std::string> lines;  // the ending's own lines ("" an empty one)
  // A message of the plotting library that ended the run, shown before the ending's lines.
  const char* library_message = nullptr;
  // The status a library gave exit() when it ended the program during the run, shown as the
  // ending's reason before the out-of-memory lines and the ending's lines.
  std::optional<int> library_exit = std::nullopt;

  // The status the kind of ending gives when no result file failed.
  int status() const {
    switch (kind) {
      case Kind::Stop:
      case Kind::Normal:
        return 0;
      case Kind::Unreadable:
        return kExitUnreadable;
      case Kind::Abnormal:
      case Kind::OutOfMemory:
        break;
    }
    return kExitAbnormal;
  }
};

class OutFile;

// A result file as its console keeps track of it, from its creation until a failure of its
// writes or its close has been named. Made when the file is created, so that closing it later
// (also while an exception unwinds the run, or when memory has run out) needs no memory.
struct FileEntry {
  std::string what;  // what the file is, as its creation names it
  std::string name;  // as given, shown through visible()
  const char* verb = "written";  // or "created"
  OutFile* file = nullptr;       // the open file; null once it is closed
  bool failed = false;           // a write, the write-out or the close failed
  unsigned long long dev = 0;    // the file created (device and inode), when it was
  unsigned long long ino = 0;
  FileEntry* prev = nullptr;
  FileEntry* next = nullptr;
};

// The result files of a console, in the order of their creation: the open ones, written out
// before every read of input, and the closed ones whose failure the ending has still to name.
// Linked through the entries themselves, which the list owns.
class FileList {
 public:
  FileList() { head_.prev = head_.next = &head_; }
  ~FileList();
  FileList(const FileList&) = delete;
  FileList& operator=(const FileList&) = delete;
  // Takes e into the list, at its end.
  void add(FileEntry* e);
  // Takes e out of the list and frees it.
  void drop(FileEntry* e);
  FileEntry* first() { return head_.next == &head_ ? nullptr : head_.next; }
  FileEntry* after(FileEntry* e) { return e->next == &head_ ? nullptr : e->next; }

 private:
  FileEntry head_;
};

// The files a run reads: the data file in hand, and in the batch the list file and the
// files its records name. An input is the file its name names when a result file is created
// (a file saved again under the name included): no result file is created over one of them,
// and a file that only took over the number of a removed input is none.
class InputFiles {
 public:
  // Keeps the name `name` as an input's for the rest of the run, when it names a file now.
  void hold(const std::string& name);
  // The data file in hand, in place of the one before it, when it names a file now.
  void hold_data(const std::string& name);
  // The held name that names, now, the file `name` names (the same file, also through a
  // link), or null. Ends the run as out of memory (std::bad_alloc) when the system had no
  // memory to look.
  const std::string* same_as(const std::string& name) const;

 private:
  struct FileId {
    unsigned long long dev = 0;
    unsigned long long ino = 0;
    bool operator==(const FileId&) const = default;
  };
  struct FileIdHash {
    std::size_t operator()(const FileId& id) const noexcept;
  };
  // The file `name` names now, when there is one.
  static std::optional<FileId> identify(const std::string& name);
  // The absolute path `name` leads to, every link resolved, when there is one.
  static std::optional<std::string> canonical(const std::string& name);
  // Where a file saved under `name` would lie, when `name` is itself a symbolic link: its
  // folder's canonical path and its own last part.
  static std::optional<std::string> own_place(const std::string& name);
  // True when the held name names, now, the file `out`.
  static bool names(const std::string& held, const FileId& out) { return identify(held) == out; }

  // Each held name once; the nodes stay where they are, and the maps point at them. The maps
  // find a result's candidates by the file a name named when held and by the paths it led to
  // then, so that a check costs the same however many names are held; each candidate is
  // confirmed by its name at the check.
  std::unordered_set<std::string> kept_;
  std::unordered_multimap<FileId, const std::string*, FileIdHash> by_id_;
  std::unordered_multimap<std::string, const std::string*> by_path_;
  std::optional<std::string> data_;  // looked at by its name at every check
};

// A name that holds a NUL byte names no file: the system would take it only up to the NUL.
inline bool names_no_file(std::string_view name) { return name.find('\0') != std::string_view::npos; }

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
  // Waits for RETURN; end of input counts as RETURN. Needs no memory.
  void wait_return();
  // An answer that cannot be read as what the question asks for, or the end of the input:
  // ends the run with its message, the wait for RETURN and status -1 (255).
  [[noreturn]] static void unreadable();
  // Ends the run as `kind` says, with the ending's own lines: Kind::Stop the user's own stop,
  // Kind::Abnormal a condition the run cannot go on from (then the abnormal termination).
  [[noreturn]] static void stop(ProgramExit::Kind kind, std::vector<std::string> lines = {});

  // The result files created on this console (create_output), the list made with the first.
  // Shared with the files themselves, so that a file that outlives its console finds the list
  // gone.
  const std::shared_ptr<FileList>& files() {
    if (!files_) files_ = std::make_shared<FileList>();
    return files_;
  }
  // The list when a result file has been created on this console, else null.
  FileList* known_files() const { return files_.get(); }
  // The run's inputs, which its result files may not replace.
  InputFiles& inputs() { return inputs_; }

 private:
  // One raw line of input; false at the end of the input or on a read error. A line that cannot
  // be held for want of memory throws std::bad_alloc.
  bool read_raw(std::string& raw);
  // Writes out the screen and every open result file, so that a run ended by an interrupt
  // or a closed terminal at any prompt loses nothing it has written.
  void write_out();

  std::istream& in_;
  std::ostream& out_;
  std::shared_ptr<FileList> files_;  // made with the first result file: a console needs no memory
  InputFiles inputs_;
};

// Opens a file by open(), which gives true when the file opened; an open that failed for want
// of memory (errno ENOMEM) throws std::bad_alloc, so that the run ends as out of memory rather
// than with a file reported missing, unreadable or not created.
template <class Open>
bool open_or_out_of_memory(Open&& open) {
  errno = 0;
  if (open()) return true;
  if (errno == ENOMEM) throw std::bad_alloc();
  return false;
}

// TAB expansion and carriage-return removal of one raw input line.
std::string clean_input_line(std::string_view raw);

// Text from a file as it may be shown on the screen or in the run log: every control
// character (escape sequences included) shown as "?", so that a data file cannot drive the
// user's terminal.
std::string visible(std::string_view text);
// One character as visible() shows it.
inline char visible(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c; }

}  // namespace mvk
