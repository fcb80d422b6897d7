#pragma once
// Creating a result file of a run: a file that cannot be created ends the run with a message
// naming it and a failure status, never a silent run without it. A file whose writes fail
// later throws WriteFailure with the same description (OutFile::check and close).
#include <string>

#include "console.hpp"
#include "textfile.hpp"

namespace mvk {

// Creates (or overwrites) the file `name` as `file`, written out before every wait for input
// while it stays open. On failure writes a blank line and " <what> could not be created:
// <name>" and stops with the failure status.
inline void create_output(Console& con, OutFile& file, const std::string& name,
                          const std::string& what = "Output file") {
  file.describe(what);
  if (file.open(name)) {
    file.flush_at_prompts(con);
    return;
  }
  con.blank();
  con.put(" " + what + " could not be created: " + name);
  Console::stop(kExitAbnormal);
}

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
