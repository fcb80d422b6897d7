// The stream PLplot writes a saved plot through (PlotFileStream): its writes and seeks go to a
// result file, and what they met reaches the file once the stream is closed, so that the
// file's own close ends the run naming it. The callbacks throw nothing into the C library.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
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
    stream.settle();
  }
  EXPECT_TRUE(file.good());
  file.close();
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
    stream.settle();
    EXPECT_FALSE(file.good());
    file.close();
    ADD_FAILURE() << "the close must end the run";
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

// Memory that runs out in a write: nothing is thrown through the C library; the file is
// failed and std::bad_alloc thrown once the stream is closed, so that the run ends as out of
// memory with the file named.
TEST(PlotFileStream, OutOfMemoryInAWriteIsThrownAfterTheStreamIsClosed) {
  e2e::TempDir dir;
  mvk::OutFile file((dir / "p.ps").string());
  std::ostream& os = file.os();
  std::streambuf* own = os.rdbuf();
  NoMemory none;
  os.rdbuf(&none);
  os.exceptions(std::ios::badbit);  // the stream hands the buffer's exception on
  mvk::PlotFileStream stream(file);
  std::fputs("%!PS", stream.stream());
  EXPECT_NE(std::fflush(stream.stream()), 0);  // the write reported an error, nothing thrown
  std::fclose(stream.stream());
  os.exceptions(std::ios::goodbit);
  EXPECT_THROW(stream.settle(), std::bad_alloc);
  EXPECT_TRUE(os.fail());
  os.rdbuf(own);  // the file's own buffer again (its state cleared), closed with the file
}

// A stream its user never closed: its writes are lost, so the file is failed. Once the owner
// has gone, the stream writes nothing more into the file (nor into the memory it had).
TEST(PlotFileStream, AStreamLeftOpenFailsTheFileAndOutlivesItHarmlessly) {
  e2e::TempDir dir;
  const std::string name = (dir / "p.ps").string();
  mvk::OutFile file(name);
  std::FILE* f = nullptr;
  {
    mvk::PlotFileStream stream(file);
    f = stream.stream();
    std::fputs("held in the stream's buffer", f);
    stream.settle();
    EXPECT_TRUE(file.os().fail());
  }
  std::fputs(" and more", f);
  EXPECT_NE(std::fclose(f), 0);  // its writes dropped, reported as failed
  EXPECT_FALSE(file.let_go());
  EXPECT_EQ(e2e::read_file(name), "");
}

}  // namespace
