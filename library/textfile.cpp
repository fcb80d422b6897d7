/*
 * Opens, closes and hands over output files, keeping each result file's entry in its console's
 * FileList in step with the stream. create adds an entry that points at the OutFile. let_go drops
 * that entry on a clean close, or leaves it marked failed for the run's ending. take re-points the
 * entry after a move. open, create, close and check all go through let_go.
 */
#include "textfile.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <new>
#include <utility>

namespace mvk {

bool OutFile::open(const std::string& name) {
  let_go();
  f_.open(name, std::ios::out | std::ios::trunc);
  name_ = name;
  return f_.is_open();
}

void OutFile::create(Console& con, const std::string& name, const std::string& what) {
  let_go();
  if (const std::string* input = con.inputs().same_as(name))
    throw ProgramExit{ProgramExit::Kind::Abnormal,
                      {"", " " + what + " not created: " + visible(name) + " would replace the input file " +
                               visible(*input)}};
  auto entry = std::make_unique<FileEntry>();
  entry->what = what;
  entry->name = name;
  name_ = name;
  const std::shared_ptr<FileList>& list = con.files();
  // A failed creation still enters the list, marked failed with the verb "created", so the run's
  // ending names the file.
  if (names_no_file(name) || !open_or_out_of_memory([&] {
        f_.open(name, std::ios::out | std::ios::trunc);
        return f_.is_open();
      })) {
    entry->verb = "created";
    entry->failed = true;
    list->add(entry.release());
    throw ProgramExit{ProgramExit::Kind::Abnormal, {}};
  }
  struct stat st {};
  if (::stat(name.c_str(), &st) == 0) {
    entry->dev = st.st_dev;
    entry->ino = st.st_ino;
  }
  entry->file = this;
  entry_ = entry.get();
  list->add(entry.release());
  list_ = list;
}

bool OutFile::let_go() noexcept {
  // The feed is drained before the close, so that what it still holds reaches the file and its
  // failure marks the stream failed.
  if (FileFeed* feed = std::exchange(feed_, nullptr); feed != nullptr && !feed->drain())
    f_.setstate(std::ios::failbit);
  if (!f_.is_open()) return true;
  f_.close();  // the final write-out or the close failing sets failbit, as an earlier failed write has
  const bool ok = !f_.fail();
  if (auto list = list_.lock()) {
    if (ok) {
      list->drop(entry_);
    } else {
      entry_->failed = true;  // the ending names it
      // The entry stays in the list for the ending, detached so that the list keeps no pointer to
      // this object.
      entry_->file = nullptr;
    }
  }
  entry_ = nullptr;
  list_.reset();
  return ok;
}

void OutFile::close() {
  if (!let_go()) failed_stop();
}

void OutFile::check() {
  if (!f_.is_open() || !f_.fail()) return;
  let_go();
  failed_stop();
}

void OutFile::failed_stop() { throw ProgramExit{ProgramExit::Kind::Abnormal, {}}; }

void OutFile::take(OutFile& o) noexcept {
  f_ = std::move(o.f_);
  name_ = std::move(o.name_);
  list_ = std::move(o.list_);
  entry_ = o.entry_;
  o.entry_ = nullptr;
  feed_ = std::exchange(o.feed_, nullptr);
  // The entry is pointed at the new owner only while its list still exists.
  if (entry_ != nullptr && !list_.expired()) entry_->file = this;
}

}  // namespace mvk
