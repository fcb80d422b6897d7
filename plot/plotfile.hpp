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

class PlotFileStream {
 public:
  // A C stream (glibc's fopencookie) whose writes and seeks go to file, which is open and
  // stays open, and in place (not moved), while the stream is in use. Throws std::bad_alloc
  // when it cannot be made.
  explicit PlotFileStream(OutFile& file);
  // The stream forgets the file: should it still be open (its user never closed it), later
  // writes through it are dropped.
  ~PlotFileStream();
  PlotFileStream(const PlotFileStream&) = delete;
  PlotFileStream& operator=(const PlotFileStream&) = delete;

  // The stream, for PLplot, which closes it (fclose).
  std::FILE* stream() const { return stream_; }

  // Once the stream has been closed: hands what its writes and seeks met to the file. Sets the
  // file's failbit when one of them failed or the stream was never closed (writes lost), so
  // that the file's close() ends the run naming it; then throws std::bad_alloc when one of
  // them ran out of memory, so that the run ends as out of memory (the file named with it).
  void settle();

 private:
  std::shared_ptr<PlotStreamState> state_;
  std::FILE* stream_ = nullptr;
};

}  // namespace mvk
