#include "console.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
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

std::size_t InputFiles::FileIdHash::operator()(const FileId& id) const noexcept {
  const std::hash<unsigned long long> h;
  return h(id.ino) ^ (h(id.dev) * 0x9e3779b97f4a7c15ULL);
}

std::optional<InputFiles::FileId> InputFiles::identify(const std::string& name) {
  struct stat st {};
  if (names_no_file(name) || !open_or_out_of_memory([&] { return ::stat(name.c_str(), &st) == 0; }))
    return std::nullopt;
  return FileId{st.st_dev, st.st_ino};
}

std::optional<std::string> InputFiles::canonical(const std::string& name) {
  if (names_no_file(name)) return std::nullopt;
  char* resolved = nullptr;
  if (!open_or_out_of_memory([&] { return (resolved = ::realpath(name.c_str(), nullptr)) != nullptr; }))
    return std::nullopt;
  const std::unique_ptr<char, decltype(&std::free)> owned(resolved, &std::free);
  return std::string(resolved);
}

std::optional<std::string> InputFiles::own_place(const std::string& name) {
  struct stat st {};
  if (names_no_file(name) || !open_or_out_of_memory([&] { return ::lstat(name.c_str(), &st) == 0; }) ||
      !S_ISLNK(st.st_mode))
    return std::nullopt;
  // A link's last part is a name proper (not "." or ".." or empty), so the folder before it holds it.
  const std::size_t slash = name.rfind('/');
  std::optional<std::string> place =
      canonical(slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash));
  if (!place) return std::nullopt;
  if (place->back() != '/') *place += '/';
  *place += name.substr(slash == std::string::npos ? 0 : slash + 1);
  return place;
}

void InputFiles::hold(const std::string& name) {
  if (kept_.contains(name)) return;
  const std::optional<FileId> id = identify(name);
  if (!id) return;  // a name that names no file is no input
  std::optional<std::string> path = canonical(name);
  std::optional<std::string> place = own_place(name);
  const std::string* held = &*kept_.insert(name).first;
  by_id_.emplace(*id, held);
  if (path) by_path_.emplace(std::move(*path), held);
  if (place) by_path_.emplace(std::move(*place), held);
}

void InputFiles::hold_data(const std::string& name) {
  data_.reset();
  if (identify(name)) data_ = name;
}

const std::string* InputFiles::same_as(const std::string& name) const {
  const std::optional<FileId> out = identify(name);
  if (!out) return nullptr;  // a file that does not exist yet is no input
  if (data_ && names(*data_, *out)) return &*data_;
  // A held name whose file is still in place, or reached through another name (a link).
  for (auto [at, end] = by_id_.equal_range(*out); at != end; ++at)
    if (names(*at->second, *out)) return at->second;
  // A file saved again under a held name has a number of its own: it is found by its path.
  if (by_path_.empty()) return nullptr;
  if (const std::optional<std::string> path = canonical(name))
    for (auto [at, end] = by_path_.equal_range(*path); at != end; ++at)
      if (names(*at->second, *out)) return at->second;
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
