#include "console.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <limits>
#include <utility>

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

FileList::~FileList() {
  // Open files that outlive the list keep their entries out of its reach (OutFile).
  for (FileEntry* e = first(); e != nullptr;) {
    FileEntry* next = after(e);
    delete e;
    e = next;
  }
}

void FileList::add(FileEntry* e) {
  e->prev = head_.prev;
  e->next = &head_;
  head_.prev->next = e;
  head_.prev = e;
}

void FileList::drop(FileEntry* e) {
  e->prev->next = e->next;
  e->next->prev = e->prev;
  delete e;
}

std::optional<InputFiles::Input> InputFiles::identify(const std::string& name) {
  struct stat st {};
  if (names_no_file(name) || ::stat(name.c_str(), &st) != 0) return std::nullopt;
  return Input{st.st_dev, st.st_ino, name};
}

void InputFiles::hold(const std::string& name) {
  if (auto in = identify(name)) kept_.push_back(std::move(*in));
}

void InputFiles::hold_data(const std::string& name) { data_ = identify(name); }

const std::string* InputFiles::same_as(const std::string& name) const {
  const std::optional<Input> out = identify(name);
  if (!out) return nullptr;  // a file that does not exist yet is no input
  const auto same = [&](const Input& in) { return in.dev == out->dev && in.ino == out->ino; };
  if (data_ && same(*data_)) return &data_->name;
  for (const Input& in : kept_)
    if (same(in)) return &in.name;
  return nullptr;
}

void Console::write_out() {
  // The files first: once the prompt shows, everything the run has written is on disk.
  if (files_)
    for (FileEntry* e = files_->first(); e != nullptr; e = files_->after(e))
      if (e->file != nullptr) e->file->os().flush();
  out_.flush();
}

bool Console::read_raw(std::string& raw) {
  // std::getline swallows a failed allocation (a long answer with no memory left for it) and
  // only sets badbit, which would read as the end of the input: with badbit among the stream's
  // exceptions it throws std::bad_alloc on, and a read error proper stays the end of input.
  if (in_.bad()) return false;
  struct Mask {
    std::istream& in;
    std::ios::iostate was;
    ~Mask() { in.exceptions(was); }
  } mask{in_, in_.exceptions()};
  in_.exceptions(mask.was | std::ios::badbit);
  try {
    return static_cast<bool>(std::getline(in_, raw));
  } catch (const std::ios_base::failure&) {
    return false;
  }
}

bool Console::get_line(std::string& line) {
  write_out();
  std::string raw;
  if (!read_raw(raw)) {
    line.clear();
    return false;
  }
  line = clean_input_line(raw);
  return true;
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
  write_out();
  in_.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
}

std::string visible(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = visible(c);
  return s;
}

void Console::unreadable() {
  throw ProgramExit{ProgramExit::Kind::Unreadable,
                    {"", " Error reading the answer: it is not what the question asks for, or input has ended.",
                     " Program stopped."}};
}

void Console::stop(ProgramExit::Kind kind, std::vector<std::string> lines) {
  throw ProgramExit{kind, std::move(lines)};
}

}  // namespace mvk
