#include "plotfile.hpp"

#include <sys/types.h>

#include <ios>
#include <new>
#include <ostream>

namespace mvk {

// What the stream's callbacks share with its owner. The stream keeps a reference of its own,
// dropped by its close, so that neither outliving the other leaves a callback without it.
struct PlotStreamState {
  OutFile* file = nullptr;     // null once the owner has gone
  bool failed = false;         // a write or a seek failed
  bool out_of_memory = false;  // one of them ran out of memory
  bool closed = false;         // the stream has been closed
};

namespace {

using Shared = std::shared_ptr<PlotStreamState>;

PlotStreamState& state_of(void* cookie) { return **static_cast<Shared*>(cookie); }

// The callbacks are called from C code (glibc, on PLplot's behalf): nothing may be thrown
// through it. A failure is kept for the file to find when it drains the stream; once one is
// met, everything after it is dropped, so the file never holds writes made after a lost one.
ssize_t write_to_file(void* cookie, const char* buf, std::size_t size) noexcept {
  PlotStreamState& s = state_of(cookie);
  if (s.file == nullptr || s.failed || s.out_of_memory) return 0;
  try {
    std::ostream& os = s.file->os();
    os.write(buf, static_cast<std::streamsize>(size));
    if (os) return static_cast<ssize_t>(size);
    s.failed = true;
  } catch (const std::bad_alloc&) {
    s.out_of_memory = true;
  } catch (...) {
    s.failed = true;
  }
  return 0;  // an error, as fopencookie's write function reports one
}

int seek_in_file(void* cookie, off64_t* offset, int whence) noexcept {
  PlotStreamState& s = state_of(cookie);
  if (s.file == nullptr || s.failed || s.out_of_memory) return -1;
  try {
    std::ios::seekdir dir;
    switch (whence) {
      case SEEK_SET: dir = std::ios::beg; break;
      case SEEK_CUR: dir = std::ios::cur; break;
      case SEEK_END: dir = std::ios::end; break;
      default: s.failed = true; return -1;
    }
    std::ostream& os = s.file->os();
    os.seekp(static_cast<std::streamoff>(*offset), dir);  // writes out what is held first
    const std::streamoff at = os.tellp();
    if (os && at >= 0) {
      *offset = static_cast<off64_t>(at);
      return 0;
    }
    s.failed = true;
  } catch (const std::bad_alloc&) {
    s.out_of_memory = true;
  } catch (...) {
    s.failed = true;
  }
  return -1;
}

// The file itself is written out and closed by its owner, which looks at how that went.
int close_stream(void* cookie) noexcept {
  auto* shared = static_cast<Shared*>(cookie);
  PlotStreamState& s = **shared;
  s.closed = true;
  const bool bad = s.failed || s.out_of_memory;
  delete shared;  // only a reference dropped: needs no memory
  return bad ? -1 : 0;
}

}  // namespace

PlotFileStream::PlotFileStream(OutFile& file) : state_(std::make_shared<PlotStreamState>()) {
  auto cookie = std::make_unique<Shared>(state_);
  cookie_io_functions_t io{};
  io.write = write_to_file;
  io.seek = seek_in_file;
  io.close = close_stream;
  stream_ = fopencookie(cookie.get(), "w", io);
  if (stream_ == nullptr) throw std::bad_alloc();  // it fails only for want of memory
  cookie.release();  // the stream's now, dropped by its close
  state_->file = &file;
  file.feed_from(this);
}

PlotFileStream::~PlotFileStream() {
  OutFile* file = state_->file;
  if (file == nullptr) return;  // drained already, as the file was let go
  file->feed_from(nullptr);
  if (!drain()) file->os().setstate(std::ios::failbit);
}

bool PlotFileStream::drain() noexcept {
  PlotStreamState& s = *state_;
  // A stream still open holds what its user wrote last (PLplot's drawing cut short): that goes
  // into the file too, and the file is failed all the same. The stream then forgets the file:
  // later writes through a stream left open are dropped.
  if (!s.closed) std::fflush(stream_);
  s.file = nullptr;
  return s.closed && !s.failed && !s.out_of_memory;
}

void PlotFileStream::finish() {
  OutFile& file = *state_->file;
  if (state_->out_of_memory) {
    file.let_go();  // failed, and named by the ending
    throw std::bad_alloc();
  }
  file.close();
}

}  // namespace mvk
