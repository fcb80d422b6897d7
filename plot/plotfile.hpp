#pragma once
// A plot file that PLplot writes as a result file of the run. PLplot writes a PostScript file
// through a C stream, rewinds it at the end to rewrite its header and closes it itself, without
// looking at how any of that went. Handed a stream of this kind (plsfile), it writes and seeks
// through the result file's own checked stream (an OutFile made by create_output), so that a
// failed write or close is found and named as for every other result file.
#include <cstdio>
#include <memory>

#include "textfile.hpp"

namespace mvk {

struct PlotStreamState;  // what the stream's callbacks share with its owner

class PlotFileStream final : private FileFeed {
 public:
  // A C stream (glibc's fopencookie) whose writes and seeks go to file, which is open and
  // stays open, and in place (not moved), while the stream is in use; the file drains the
  // stream whenever it is let go (by finish, by the run's ending, or as it goes). Throws
  // std::bad_alloc when it cannot be made.
  explicit PlotFileStream(OutFile& file);
  // The stream drained into the file, which it then forgets: should the stream still be open
  // (its user never closed it), the file is failed and later writes through the stream are
  // dropped.
  ~PlotFileStream();
  PlotFileStream(const PlotFileStream&) = delete;
  PlotFileStream& operator=(const PlotFileStream&) = delete;

  // The stream, for PLplot, which closes it (fclose).
  std::FILE* stream() const { return stream_; }

  // The end of the file once its user has closed the stream: closes the file, which ends the
  // run naming it when a write or a seek failed, the stream was never closed (writes lost) or
  // the file's own close failed; when one of them ran out of memory, the file is let go (and
  // named) and std::bad_alloc thrown, so that the run ends as out of memory.
  void finish();

 private:
  // What the stream still holds written into the file, which the stream then forgets; false
  // when the file misses some of it.
  bool drain() noexcept override;

  std::shared_ptr<PlotStreamState> state_;
  std::FILE* stream_ = nullptr;
};

}  // namespace mvk
