// The stream PLplot writes a saved plot through (PlotFileStream): its writes and seeks go to a
// result file, and what they met reaches the file whenever the file is let go (by the stream's
// finish, by the run's ending, or as the file goes), so that the file's close ends the run
// naming it. The callbacks throw nothing into the C library.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <streambuf>
#include <string>

#include "console_capture.hpp"
#include "e2e_harness.hpp"
#include "outputs.hpp"
#include "plotfile.hpp"
#include "textfile.hpp"

namespace {

TEST(PlotFileStream, WritesAndSeeksGoToTheFileAsToAPlainOne) {
  e2e::TempDir dir;
  const std::string name = (dir / "p.ps").string();
  CapturedConsole sc;
  mvk::OutFile file;
  mvk::create_output(sc.con, file, name, "Plot file");
  {
    mvk::PlotFileStream stream(file);
    std::FILE* f = stream.stream();
    ASSERT_EQ(std::fputs("%!HEADER-PLACEHOLDER\nbody of the file\n", f), 1);
    EXPECT_EQ(std::ftell(f), 38);
    ASSERT_EQ(std::fseek(f, 0, SEEK_END), 0);
    EXPECT_EQ(std::ftell(f), 38);
    std::rewind(f);  // as the PostScript driver rewrites its header
    EXPECT_EQ(std::ftell(f), 0);
    ASSERT_GE(std::fputs("%!HEADER", f), 0);
    ASSERT_EQ(std::fseek(f, 2, SEEK_CUR), 0);
    ASSERT_GE(std::fputs("X", f), 0);
    EXPECT_EQ(std::fclose(f), 0);
    stream.finish();
  }
  EXPECT_FALSE(file.is_open());
  EXPECT_EQ(e2e::read_file(name), "%!HEADER-PXACEHOLDER\nbody of the file\n");
}

// Every write fails (ENOSPC): the failure is handed to the file, whose close ends the run,
// the file named once by the ending as every other result file that failed.
TEST(PlotFileStream, AFailedWriteEndsTheRunWhenTheFileIsClosed) {
  const Drive r = run_whole("", [](mvk::Console& con, mvk::OutFile&) {
    mvk::OutFile file;
    mvk::create_output(con, file, "/dev/full", "Plot file");
    mvk::PlotFileStream stream(file);
    const std::string page(100000, 'x');  // more than the buffers hold
    std::fputs(page.c_str(), stream.stream());
    std::rewind(stream.stream());
    std::fputs("%!", stream.stream());
    std::fclose(stream.stream());
    stream.finish();
    ADD_FAILURE() << "the finish must end the run";
  });
  EXPECT_EQ(r.status, mvk::kExitAbnormal);
  const std::string line = " Plot file could not be written: /dev/full\n";
  EXPECT_NE(r.out.find(line), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find(line), r.out.rfind(line));
  EXPECT_NE(r.out.find(" Abnormal termination"), std::string::npos);
}

// A buffer whose every write runs out of memory.
class NoMemory : public std::streambuf {
 protected:
  std::streamsize xsputn(const char*, std::streamsize) override { throw std::bad_alloc(); }
  int_type overflow(int_type) override { throw std::bad_alloc(); }
};

// Memory that runs out in a write: nothing is thrown through the C library; the stream's
// finish lets the file go failed (named by the ending) and throws std::bad_alloc, so that the
// run ends as out of memory with the file named.
TEST(PlotFileStream, OutOfMemoryInAWriteEndsTheRunAsOutOfMemoryNamingTheFile) {
  e2e::TempDir dir;
  const std::string name = (dir / "p.ps").string();
  NoMemory none;
  const Drive r = run_whole("", [&](mvk::Console& con, mvk::OutFile&) {
    mvk::OutFile file;
    mvk::create_output(con, file, name, "Plot file");
    std::ostream& os = file.os();
    std::streambuf* own = os.rdbuf(&none);
    os.exceptions(std::ios::badbit);  // the stream hands the buffer's exception on
    mvk::PlotFileStream stream(file);
    std::fputs("%!PS", stream.stream());
    EXPECT_NE(std::fflush(stream.stream()), 0);  // the write reported an error, nothing thrown
    std::fclose(stream.stream());
    os.exceptions(std::ios::goodbit);
    os.rdbuf(own);  // the file's own buffer again (its state cleared)
    stream.finish();
    ADD_FAILURE() << "the finish must end the run";
  });
  EXPECT_EQ(r.status, mvk::kExitAbnormal);
  EXPECT_NE(r.out.find(" Plot file could not be written: " + name + "\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" Out of memory"), std::string::npos) << r.out;
}

// A stream its user never closed (PLplot's drawing cut short by its exit handler, which ends
// the run from inside the drawing): whatever lets the file go (the run's ending here) drains
// what the stream still holds into the file and fails the file, which the ending names. Once
// the owner has gone, the stream writes nothing more into the file (nor into the memory it had).
TEST(PlotFileStream, AStreamLeftOpenIsDrainedAndFailsTheFileWhateverLetsItGo) {
  e2e::TempDir dir;
  const std::string name = (dir / "p.ps").string();
  std::FILE* f = nullptr;
  std::unique_ptr<mvk::OutFile> file;
  std::unique_ptr<mvk::PlotFileStream> stream;
  const Drive r = run_whole("", [&](mvk::Console& con, mvk::OutFile&) {
    file = std::make_unique<mvk::OutFile>();
    mvk::create_output(con, *file, name, "Plot file");
    stream = std::make_unique<mvk::PlotFileStream>(*file);
    f = stream->stream();
    std::fputs("%!PS held in the stream's buffer", f);
    mvk::Console::stop(mvk::ProgramExit::Kind::Abnormal, {"", " cut short"});
  });
  EXPECT_EQ(r.status, mvk::kExitAbnormal);
  EXPECT_NE(r.out.find(" Plot file could not be written: " + name + "\n"), std::string::npos) << r.out;
  EXPECT_EQ(e2e::read_file(name), "%!PS held in the stream's buffer");
  stream.reset();
  std::fputs(" and more", f);
  EXPECT_NE(std::fclose(f), 0);  // its writes dropped, reported as failed
  EXPECT_EQ(e2e::read_file(name), "%!PS held in the stream's buffer");
}

// The same as the stream goes before the file: the file is failed, with what the stream held.
TEST(PlotFileStream, AStreamLeftOpenFailsTheFileAsItGoes) {
  e2e::TempDir dir;
  const std::string name = (dir / "p.ps").string();
  mvk::OutFile file(name);
  std::FILE* f = nullptr;
  {
    mvk::PlotFileStream stream(file);
    f = stream.stream();
    std::fputs("held in the stream's buffer", f);
  }
  EXPECT_TRUE(file.os().fail());
  std::fputs(" and more", f);
  EXPECT_NE(std::fclose(f), 0);  // its writes dropped, reported as failed
  EXPECT_FALSE(file.let_go());
  EXPECT_EQ(e2e::read_file(name), "held in the stream's buffer");
}

}  // namespace
