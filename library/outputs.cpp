#include "outputs.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mvk {

namespace {

// The folder a new file of this name would be made in.
std::string folder_of(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

// True when the file can be opened for writing, without making or changing one: an existing
// file opens for writing as it stands (not truncated; a FIFO without a reader does not open);
// a name that names none yet needs a folder that takes a new file.
bool openable(const std::string& name) {
  if (names_no_file(name)) return false;
  int fd = -1;
  if (open_or_out_of_memory([&] {
        fd = ::open(name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        return fd >= 0;
      })) {
    ::close(fd);
    return true;
  }
  if (errno != ENOENT) return false;
  const std::string folder = folder_of(name);
  struct stat st {};
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// The result file of the run, open now, that `name` names (the same file or a link to it).
const FileEntry* open_result(Console& con, const std::string& name) {
  FileList* files = con.known_files();
  struct stat st {};
  if (files == nullptr || names_no_file(name) || ::stat(name.c_str(), &st) != 0) return nullptr;
  for (FileEntry* e = files->first(); e != nullptr; e = files->after(e))
    if (e->file != nullptr && e->dev == st.st_dev && e->ino == st.st_ino) return e;
  return nullptr;
}

}  // namespace

std::string refused_result(Console& con, const std::string& name) {
  if (const std::string* input = con.inputs().same_as(name))
    return visible(name) + " would replace the input file " + visible(*input);
  if (const FileEntry* open = open_result(con, name))
    return visible(name) + " would replace the result file " + visible(open->name) + " the run is writing";
  if (!openable(name)) return visible(name) + " cannot be opened for writing";
  return {};
}

}  // namespace mvk
