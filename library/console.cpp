#include "console.hpp"

#include <algorithm>

#include "fmtio.hpp"
#include "textfile.hpp"

namespace mvk {

void Console::put(std::string_view record) {
  out_ << record << '\n';
}

void Console::blank() { out_ << '\n'; }

void Console::prompt(std::string_view text) {
  out_ << fmt::tab(text, 50) << "==> ";
}

void Console::stay(std::string_view text) { out_ << text; }

std::string clean_input_line(std::string_view raw) {
  std::string s;
  s.reserve(raw.size());
  for (char c : raw) {
    if (c == '\r') continue;
    if (c == '\t') {
      std::size_t next = (s.size() / 8 + 1) * 8;
      s.append(next - s.size(), ' ');
    } else {
      s.push_back(c);
    }
  }
  return s;
}

bool Console::get_line(std::string& line) {
  // The files first: once the prompt shows, everything the run has written is on disk.
  for (OutFile* f : files_->open) f->os().flush();
  out_.flush();
  std::string raw;
  if (!std::getline(in_, raw)) {
    line.clear();
    return false;
  }
  line = clean_input_line(raw);
  return true;
}

std::optional<WriteFailure> Console::next_failure() {
  std::vector<WriteFailure>& told = files_->unreported;
  if (!told.empty()) {
    WriteFailure f = told.front();
    told.erase(told.begin());
    return f;
  }
  const std::vector<OutFile*> open = files_->open;  // a failed file leaves the list
  for (OutFile* f : open)
    if (auto failure = f->write_out()) return failure;
  return std::nullopt;
}

std::string Console::answer() {
  std::string line;
  if (!get_line(line)) unreadable();
  return line;
}

std::string Console::answer_or(std::string_view def) {
  std::string line = answer();
  if (line.find_first_not_of(' ') == std::string::npos) return std::string(def);
  return line;
}

void Console::wait_return() {
  std::string line;
  get_line(line);
}

std::string visible(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return s;
}

void Console::unreadable() {
  blank();
  put(" Error reading the answer: it is not what the question asks for, or input has ended.");
  put(" Program stopped.");
  blank();
  stay(" Hit RETURN to Quit");
  wait_return();
  out_.flush();
  throw ProgramExit{kExitUnreadable};
}

}  // namespace mvk
