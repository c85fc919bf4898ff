// The real binary against faults of its surroundings: standard output that
// cannot be written or fills a file system, standard input that is empty,
// missing, no stream or one endless line. Each run ends normally with exit
// code 0 and the report or run that fits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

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
    EXPECT_EQ(run.inputRead, twoRootsInput.size()) << "the dialogue did not go on to its end";
  }
}

// The file system holds one page; refused entries make the dialogue a few
// pages long, so its first part reaches the file and every write after that
// fails with ENOSPC.
TEST(FaultInjection, StandardOutputOnAFullFileSystemDoesNotStopTheRun) {
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  RunOptions options;
  for (std::size_t i = 0; i < page / 8; ++i) options.input += "x\r";  // each refusal writes 26 bytes
  options.input += twoRootsInput;
  const ProcessRun piped = runQroot(options);
  ASSERT_GT(piped.output.size(), 2 * page);
  ASSERT_EQ(piped.exitCode, 0);
  ASSERT_EQ(piped.inputRead, options.input.size());

  options.stdoutKind = StandardOutput::SmallFileSystem;
  options.fileSystemBytes = page;
  const ProcessRun run = runQroot(options);
  if (!run.unavailable.empty()) GTEST_SKIP() << run.unavailable;
  std::printf("output of %zu bytes, of which %zu reached a file system of %zu bytes\n", piped.output.size(),
              run.output.size(), page);
  EXPECT_EQ(run.signal, 0) << "killed by a signal";
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.inputRead, options.input.size()) << "the dialogue did not go on to its end";
  EXPECT_GT(run.output.size(), 0U);
  EXPECT_LT(run.output.size(), piped.output.size()) << "the file system did not fill up";
  EXPECT_EQ(piped.output.substr(0, run.output.size()), run.output)
      << "the file holds no prefix of the output";
}

TEST(FaultInjection, StandardInputThatIsNoStreamEndsWithTheFittingReport) {
  struct Case {
    StandardInput kind;
    std::string message;
  };
  const Case cases[] = {
      {StandardInput::Empty, "Input past end of file"},
      {StandardInput::DevNull, "Input past end of file"},
#ifdef QROOT_CLOSED_INPUT_IS_EMPTY
      // A program under node, which opens /dev/null on a closed descriptor 0
      // before the program starts.
      {StandardInput::Closed, "Input past end of file"},
#else
      {StandardInput::Closed, "Device unavailable"},
#endif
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

// A run whose standard input is `size` bytes of 'x' and no carriage return,
// with its output checked as it comes: the prompt, then only bells, then the
// rest, kept.
struct EndlessLineRun {
  ProcessRun run;
  bool promptFirst = false;
  std::uint64_t bells = 0;
  std::string rest;
};

EndlessLineRun runEndlessLine(std::uint64_t size) {
  static const std::string chunk(std::size_t{1} << 16, 'x');
  const std::string prompt = "a = ";
  EndlessLineRun result;
  std::uint64_t left = size;
  std::string head;
  RunOptions options;
  options.stdinKind = StandardInput::Stream;
  options.nextInput = [&]() -> std::string_view {
    const std::size_t n = left < chunk.size() ? static_cast<std::size_t>(left) : chunk.size();
    left -= n;
    return {chunk.data(), n};
  };
  options.takeOutput = [&](std::string_view piece) {
    while (!piece.empty() && head.size() < prompt.size()) {
      head += piece.front();
      piece.remove_prefix(1);
      result.promptFirst = head == prompt;
    }
    if (result.rest.empty()) {
      const std::size_t bells = piece.find_first_not_of('\a');
      result.bells += bells == std::string_view::npos ? piece.size() : bells;
      piece.remove_prefix(bells == std::string_view::npos ? piece.size() : bells);
    }
    if (result.rest.size() < 4096) result.rest.append(piece);  // more than any report
  };
  result.run = runQroot(options);
  return result;
}

std::uint64_t longInputMiB() {
  const char* setting = std::getenv("QROOT_LONG_INPUT_MIB");
  return setting != nullptr ? std::strtoull(setting, nullptr, 10) : 16;
}

// The line holds 15 groups of 16 characters; the 16th group would make it 256
// long, so it and every group after it is refused with a bell. Memory must
// not grow with the input, and its end gives the end-of-input report.
TEST(FaultInjection, EndlessLineOnStandardInputKeepsMemoryFlat) {
  RunOptions shortLine;
  shortLine.input = "xxxx";
  const std::string shortOutput = runQroot(shortLine).output;
  ASSERT_EQ(shortOutput.substr(0, 4), "a = ");
  const std::string report = shortOutput.substr(4);

  const std::uint64_t mib = longInputMiB();
  ASSERT_GE(mib, 1U) << "QROOT_LONG_INPUT_MIB must be a number of MiB";
  const EndlessLineRun tiny = runEndlessLine(1024);
  const EndlessLineRun endless = runEndlessLine(mib << 20);
  std::printf("peak resident size %ld KiB after %llu MiB of input; %ld KiB after 1 KiB\n",
              endless.run.peakResidentKiB, static_cast<unsigned long long>(mib), tiny.run.peakResidentKiB);
  RecordProperty("peakResidentKiB", std::to_string(endless.run.peakResidentKiB));
  RecordProperty("tinyInputPeakResidentKiB", std::to_string(tiny.run.peakResidentKiB));

  for (const EndlessLineRun* run : {&tiny, &endless}) {
    EXPECT_TRUE(run->promptFirst);
    EXPECT_EQ(run->rest, report);
    EXPECT_EQ(run->run.exitCode, 0);
    EXPECT_EQ(run->run.signal, 0) << "killed by a signal";
  }
  EXPECT_EQ(tiny.bells, 1024 / 16 - 15);
  EXPECT_EQ(endless.bells, (mib << 20) / 16 - 15);
  ASSERT_GT(tiny.run.peakResidentKiB, 0) << "no peak resident size was read";
  EXPECT_LE(endless.run.peakResidentKiB, tiny.run.peakResidentKiB + 1024);
}

}  // namespace
}  // namespace qroot::testing
