// The real binary against faults of its surroundings: standard output that
// cannot be written, standard input that is empty, missing or no stream.
// Each run ends normally with exit code 0 and the report or run that fits.
#include <gtest/gtest.h>

#include "tests/program/runQroot.h"

namespace qroot::testing {
namespace {

const std::string twoRootsInput = "1\r3\r2\r";

TEST(FaultInjection, UnwritableStandardOutputDoesNotStopTheRun) {
  for (const StandardOutput kind : {StandardOutput::DevFull, StandardOutput::BrokenPipe}) {
    RunOptions options;
    options.input = twoRootsInput;
    options.stdoutKind = kind;
    const ProcessRun run = runQroot(options);
    EXPECT_EQ(run.signal, 0) << "killed by a signal";
    EXPECT_EQ(run.exitCode, 0);
  }
}

TEST(FaultInjection, StandardInputThatIsNoStreamEndsWithTheFittingReport) {
  struct Case {
    StandardInput kind;
    std::string message;
  };
  const Case cases[] = {
      {StandardInput::Empty, "Input past end of file"},
      {StandardInput::DevNull, "Input past end of file"},
      {StandardInput::Closed, "Device unavailable"},
      {StandardInput::Directory, "Device I/O error"},
  };
  for (const Case& c : cases) {
    RunOptions options;
    options.stdinKind = c.kind;
    const ProcessRun run = runQroot(options);
    const std::string expectedStart = "a = \r\n" + c.message + " in module QROOT    at address 0C5E:";
    EXPECT_EQ(run.output.substr(0, expectedStart.size()), expectedStart) << c.message;
    EXPECT_EQ(run.output.size(), expectedStart.size() + 6) << c.message;  // OOOO and CR LF
    EXPECT_EQ(run.exitCode, 0) << c.message;
  }
}

}  // namespace
}  // namespace qroot::testing
