#include "ending.hpp"

#include <plplot.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string_view>

#include "plottemplate.hpp"

namespace mvk {

namespace {

constexpr std::string_view kOutOfMemory[] = {
    "",
    " Out of memory: the memory for the program's capacities (Max Series and",
    " Max Years) or for the data set could not be allocated.",
};

// A record written in pieces, so that no string is made for it.
template <class Out>
void pieces(Out& out, std::initializer_list<std::string_view> parts) {
  for (std::string_view p : parts) out.os() << p;
  out.os() << '\n';
}

// " <what> could not be <verb>: <name>", the name as visible() shows it, written in place.
template <class Out>
void name_failure(Out& out, const FileEntry& e) {
  out.blank();
  for (std::string_view p : {" ", e.what.c_str(), " could not be ", e.verb, ": "}) out.os() << p;
  for (char c : e.name) out.os() << visible(c);
  out.os() << '\n';
}

// The termination line of the build.
template <class Out>
void termination_line(Out& out, const Build& b, bool normal) {
  if (b.batch)
    pieces(out, {normal ? " Normal termination of program Morvakent_" : " Abnormal termination of program Morvakent_ ",
                 b.vertag});
  else
    pieces(out, {normal ? " Normal" : " Abnormal", " termination of Morvakent_Version ", b.vertag});
}

// The ending's own lines: the plotting library's message, the exit status of a library that
// ended the program, the out-of-memory lines, the lines of the place that ended the run.
template <class Out>
void own_lines(Out& out, const ProgramExit& how) {
  if (how.library_message != nullptr) {
    out.blank();
    pieces(out, {" Error of the plotting library: ", how.library_message});
  }
  if (how.library_exit.has_value()) {
    char digits[16];  // written in place: no memory is needed
    const char* end = std::to_chars(digits, digits + sizeof digits, *how.library_exit).ptr;
    out.blank();
    pieces(out, {" A library the program uses ended it (exit status ", {digits, static_cast<std::size_t>(end - digits)},
                 ")."});
  }
  if (how.kind == ProgramExit::Kind::OutOfMemory)
    for (std::string_view l : kOutOfMemory) pieces(out, {l});
  for (const std::string& l : how.lines) pieces(out, {l});
}

// A failed entry named already by an earlier failed entry of the same name (a result file
// created again under the name after its first failure): each file is named once. The names
// themselves are compared, not as shown: two names that differ in a control byte are two.
bool named_before(FileList& files, const FileEntry& e) {
  for (FileEntry* o = files.first(); o != nullptr && o != &e; o = files.after(o))
    if (o->failed && o->name == e.name) return true;
  return false;
}

bool any_failed(FileList* files) {
  if (files == nullptr) return false;
  for (FileEntry* e = files->first(); e != nullptr; e = files->after(e))
    if (e->failed) return true;
  return false;
}

}  // namespace

int end_run(const RunEnd& r, const ProgramExit& how) noexcept {
  Console& con = r.con;
  FileList* files = r.con.known_files();
  OutFile& log = r.log;

  // 1. Every result file but the run log closed; the run log written out.
  if (files != nullptr) {
    for (FileEntry* e = files->first(); e != nullptr;) {
      FileEntry* next = files->after(e);
      if (e->file != nullptr && e->file != &log) e->file->let_go();
      e = next;
    }
  }
  if (log.is_open()) {
    log.os().flush();
    if (!log.good()) log.let_go();
  }
  int status = any_failed(files) ? kExitAbnormal : how.status();

  // 2. The failed files named in the run log, with the reason and the termination of an
  // ending that is not a normal one; the run log closed (its own failure is named on the
  // screen), then the failed files named on the screen, each once.
  if (log.is_open()) {
    if (files != nullptr)
      for (FileEntry* e = files->first(); e != nullptr; e = files->after(e))
        if (e->failed && !named_before(*files, *e)) name_failure(log, *e);
    if (status != 0) {
      own_lines(log, how);
      if (status == kExitAbnormal) {
        log.blank();
        termination_line(log, r.build, false);
      }
    }
    if (!log.let_go()) status = kExitAbnormal;  // a failed close, named on the screen
  }
  const bool abnormal = status == kExitAbnormal;
  if (files != nullptr) {
    for (FileEntry* e = files->first(); e != nullptr; e = files->after(e))
      if (e->failed && !named_before(*files, *e)) name_failure(con, *e);
    for (FileEntry* e = files->first(); e != nullptr;) {
      FileEntry* next = files->after(e);
      if (e->failed) files->drop(e);
      e = next;
    }
  }

  // 3. The ending's own lines, its termination lines, the one wait for RETURN.
  own_lines(con, how);
  if (status == 0 && how.kind == ProgramExit::Kind::Stop) {
    con.os().flush();
    return status;
  }
  con.blank();
  if (status != kExitUnreadable) {
    termination_line(con, r.build, !abnormal);
    con.blank();
  }
  con.stay(" Hit RETURN to Quit");
  con.wait_return();
  con.os().flush();
  // 4. The status.
  return status;
}

namespace {

// The run under way, for the plotting library's exit and abort handlers and the handler of a
// library's exit(), which are given nothing else.
const RunEnd* active_run = nullptr;

bool about_memory(const char* message) {
  constexpr std::string_view kWord = "memory";
  for (const char* p = message; *p != '\0'; ++p) {
    std::size_t i = 0;
    while (i < kWord.size() && p[i] != '\0' &&
           std::tolower(static_cast<unsigned char>(p[i])) == kWord[i])
      ++i;
    if (i == kWord.size()) return true;
  }
  return false;
}

// The run's end from inside a library, through end_run; the process ends with its status
// without returning into the library or unwinding through it. The run is taken out of
// active_run first, as run_program does before every other ending, so that nothing the ending
// does (a library's exit() or PLplot's handlers) can start the ending a second time.
[[noreturn]] void end_from_library(const ProgramExit& how) {
  const RunEnd* run = active_run;
  active_run = nullptr;
  const int status = run != nullptr ? end_run(*run, how) : kExitAbnormal;
  std::fflush(nullptr);
  std::_Exit(status);
}

[[noreturn]] void end_from_plot_library(const char* message, bool memory) {
  end_from_library(ProgramExit{memory ? ProgramExit::Kind::OutOfMemory : ProgramExit::Kind::Abnormal,
                               {}, message});
}

// PLplot's exit handler: the library cannot go on (often an allocation that failed), and
// returning would have it call plend and exit on its own, past the files and the run log.
int plot_library_exit(const char* message) {
  const char* text = message != nullptr ? message : "";
  end_from_plot_library(text, about_memory(text));
}

// PLplot's abort handler: PLplot gives up an operation and goes on. When memory ran out (a
// driver's file that could not be opened for want of it, while a plot begins), going on
// leaves its tables half made and crashes; the run ends here instead. Any other abort is
// PLplot's own business: it prints its message and goes on, as without the handler.
void plot_library_abort(const char* message) {
  const bool memory = errno == ENOMEM;
  const char* text = message != nullptr ? message : "";
  if (memory || about_memory(text)) end_from_plot_library(text, true);
}

// exit() called while a run is under way: by a library (PLplot's time library exits when its
// memory runs out while plinit sets it up), since the programs themselves end every run by
// returning its status from main. Registered with glibc's on_exit, which gives the status; it
// acts only while a run is active, so the programs' own return from main is untouched. The
// run ends through end_run (out of memory when errno says so, as the failed allocation left it)
// and the process with end_run's status, before the rest of the exit: the output the library
// printed is written out with the program's. Exit handlers registered after this one (such as
// the destructors of function-local statics first made during the run) have run by then;
// end_run uses none of them.
void library_exit(int status, void*) {
  const bool memory = errno == ENOMEM;
  if (active_run == nullptr) return;
  ProgramExit how{memory ? ProgramExit::Kind::OutOfMemory : ProgramExit::Kind::Abnormal, {}};
  how.library_exit = status;
  end_from_library(how);
}

// The run registered for the plotting library's exit and abort and for a library's exit()
// while it lasts. PLplot's handlers are PLplot's defaults again (a null handler is none) once
// the outermost run is over.
class ActiveRun {
 public:
  explicit ActiveRun(const RunEnd& r) : previous_(active_run) {
    static const bool exit_handled = on_exit(library_exit, nullptr) == 0;
    (void)exit_handled;
    active_run = &r;
    plsexit(plot_library_exit);
    plsabort(plot_library_abort);
  }
  ~ActiveRun() {
    leave();
    if (previous_ != nullptr) return;
    plsexit(nullptr);
    plsabort(nullptr);
  }
  ActiveRun(const ActiveRun&) = delete;
  ActiveRun& operator=(const ActiveRun&) = delete;
  // The run is no longer the one a library's exit() or PLplot's handlers end.
  void leave() { active_run = previous_; }

 private:
  const RunEnd* previous_;
};

// Holds the plotting library's module loader for the run; a set-up that failed ends the run,
// as out of memory when it failed for want of memory (errno, or libltdl's message), else as an
// error of the plotting library. Going on would crash at the first plot.
void hold_plot_loader() {
  errno = 0;
  const char* error = hold_driver_loader();
  if (error == nullptr) return;
  if (errno == ENOMEM || about_memory(error)) throw std::bad_alloc();
  throw ProgramExit{ProgramExit::Kind::Abnormal, {}, error};
}

}  // namespace

int run_program(Console& con, const Build& build, RunStep run) {
  OutFile log;
  const RunEnd end{con, build, log};
  ActiveRun active(end);
  // The run is out of active_run before its ending starts, whatever ends it.
  const auto ending = [&](const ProgramExit& how) {
    active.leave();
    return end_run(end, how);
  };
  try {
    hold_plot_loader();
    run(log);
    return ending(ProgramExit{ProgramExit::Kind::Normal, {}});
  } catch (const ProgramExit& e) {
    return ending(e);
  } catch (const std::bad_alloc&) {
    return ending(ProgramExit{ProgramExit::Kind::OutOfMemory, {}});
  }
}

}  // namespace mvk
