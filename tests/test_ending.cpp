// The run's ending as the handlers of a library's exit see it: an exit() called during
// run_program ends the run through end_run and the process with its status, while after the
// run an exit (the program's own, from main) is left alone; PLplot's exit and abort handlers
// are its own again once the run is over. Each case ends a process, so each runs in a death
// test's child; the ending is printed on standard error for the child's output to be matched.
#include <gtest/gtest.h>
#include <plplotP.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <streambuf>

#include "console.hpp"
#include "datamodel.hpp"
#include "ending.hpp"

namespace {

// A whole run on a console that prints on standard error, with `step` as the run.
template <class F>
int run_on_stderr(F&& step) {
  std::istringstream in;
  mvk::Console con(in, std::cerr);
  return mvk::run_program(con, mvk::Build::interactive(), [&](mvk::OutFile&) { step(); });
}

TEST(LibraryExitDeathTest, AnExitDuringTheRunEndsItThroughItsEnding) {
  EXPECT_EXIT(run_on_stderr([] { std::exit(3); }), testing::ExitedWithCode(1),
              "\n A library the program uses ended it \\(exit status 3\\)\\.\n\n"
              " Abnormal termination of Morvakent_Version Morvakent_2019 \n\n Hit RETURN to Quit$");
  // About memory when errno says so, as a failed allocation leaves it.
  EXPECT_EXIT(run_on_stderr([] {
                errno = ENOMEM;
                std::exit(0);
              }),
              testing::ExitedWithCode(1),
              "\\(exit status 0\\)\\.\n\n Out of memory: [^\n]*\n Max Years\\) [^\n]*\n\n Abnormal termination");
}

// A buffer whose first read calls exit(): a library that exits while the ending waits for RETURN.
class ExitingInput : public std::streambuf {
 protected:
  int_type underflow() override { std::exit(5); }
};

// The run is out of the handlers' reach once its ending has started: an exit() during the
// ending (here while it waits for RETURN) is left alone, and the ending is not started again.
TEST(LibraryExitDeathTest, AnExitDuringTheEndingDoesNotStartItAgain) {
  EXPECT_EXIT(
      {
        ExitingInput exiting;
        std::istream in(&exiting);
        mvk::Console con(in, std::cerr);
        mvk::run_program(con, mvk::Build::interactive(), [](mvk::OutFile&) {});
      },
      testing::ExitedWithCode(5), "^\n Normal termination of Morvakent_Version Morvakent_2019 \n\n Hit RETURN to Quit$");
}

TEST(LibraryExitDeathTest, AnExitAfterTheRunIsLeftAlone) {
  EXPECT_EXIT(
      {
        run_on_stderr([] {});
        std::fputs("after the run\n", stderr);
        std::exit(7);
      },
      testing::ExitedWithCode(7), "Normal termination[^\n]*\n\n Hit RETURN to Quitafter the run\n$");
}

// With the run's handler still set, plexit would end the process silently with status 1
// (there is no run to end); PLplot's own prints its message and "Program aborted".
TEST(LibraryExitDeathTest, PlplotsExitIsItsOwnAfterTheRun) {
  EXPECT_EXIT(
      {
        run_on_stderr([] {});
        plexit("the exit after the run");
      },
      testing::ExitedWithCode(1), "the exit after the run\n.*Program aborted");
}

// With the run's handler still set, an abort about memory would end the process with status 1;
// PLplot's own prints its message and goes on.
TEST(LibraryExitDeathTest, PlplotsAbortIsItsOwnAfterTheRun) {
  EXPECT_EXIT(
      {
        run_on_stderr([] {});
        errno = ENOMEM;
        plabort("out of memory after the run");
        std::fputs("went on\n", stderr);
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "out of memory after the run, aborting operation\nwent on\n$");
}

}  // namespace
