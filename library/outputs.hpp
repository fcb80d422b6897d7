#pragma once
// Creating a result file of a run: a file that cannot be created ends the run as one that
// cannot be written does, never with a silent run without it.
#include <string>

#include "console.hpp"
#include "textfile.hpp"

namespace mvk {

// Creates (or overwrites) the file `name` as `file`, a result file of con's run: written out
// before every wait for input while it stays open, and named by the run's ending should its
// creation, a write or its close fail (OutFile::create, check and close).
inline void create_output(Console& con, OutFile& file, const std::string& name,
                          const std::string& what = "Output file") {
  file.create(con, name, what);
}

// Why `name`, typed for a new result file of con's run (a saved plot), is refused before
// anything is created, or empty when it is not: it names an input of the run ("<name> would
// replace the input file <input>"), a result file the run has open ("<name> would replace the
// result file <file> the run is writing"), or a file that cannot be opened for writing
// ("<name> cannot be opened for writing"; a name with a NUL byte names none). Names are shown
// through visible(). Looks only: no file is created, opened for good or changed. An open that
// failed for want of memory throws std::bad_alloc.
std::string refused_result(Console& con, const std::string& name);

// A warning about a result file, on the screen and in the run log when it is open, each
// after an empty line: the screen's line may still hold a prompt, and the warning starts a
// line of its own.
inline void warn_output(Console& con, OutFile& log, const std::string& text) {
  con.blank();
  con.put(text);
  if (!log.is_open()) return;
  log.blank();
  log.put(text);
}

}  // namespace mvk
