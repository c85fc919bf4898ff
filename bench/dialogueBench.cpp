// A whole run of qroot with a three-line dialogue, both standard streams
// redirected, as a process; beside it a minimal program, linked the same way,
// that reads the same input byte by byte and writes the same bytes with one
// write per byte. Both read one file and write to /dev/null, and both run as
// copies (linkedPrograms.h). The qroot benchmarks run the two in turn, so that
// both see the same load, and give qroot's median as a multiple of the
// minimal program's: for the two roots of 1, 3, 2, and for the error end that
// a = 0 comes to (its report is the run's one throw), each for the dynamic
// and the static-pie link.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "bench/linkedPrograms.h"

namespace {

struct Dialogue {
  const char* input;
  const char* output;  // what qroot writes for it
};

const Dialogue twoRoots{"1\r3\r2\r",
                        "a = 1\r\nb = 3\r\nc = 2\r\n\r\nD =  9   - 4 *  1  *  2  =  1 \r\n"
                        "x = (-3  +-  1 ) /  2 \r\nx1 = -1 \r\nx2 = -2 \r\n"};
const Dialogue errorEnd{"0\r3\r2\r",
                        "a = 0\r\nb = 3\r\nc = 2\r\n\r\nD =  9   - 4 *  0  *  2  =  9 \r\n"
                        "\r\nOverflow in module QROOT    at address 0C5E:017D\r\n"};

// A file holding `bytes`, for the process's standard input.
std::string inputFile(const std::string& bytes) {
  char name[] = "/tmp/qroot-bench-XXXXXX";
  const int fd = ::mkstemp(name);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
  ::close(fd);
  return name;
}

// One run of the program to its end; false if it failed.
bool runOnce(char* const* argv, const std::string& input) {
  char* const environment[] = {nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv, environment) != 0) std::abort();
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double secondsOfOneRun(char* const* argv, const std::string& input, benchmark::State& state) {
  const auto start = std::chrono::steady_clock::now();
  if (!runOnce(argv, input)) state.SkipWithError("the process failed");
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> seconds) {
  const auto middle = seconds.begin() + static_cast<std::ptrdiff_t>(seconds.size() / 2);
  std::nth_element(seconds.begin(), middle, seconds.end());
  return *middle;
}

// A command line: the program and its arguments.
struct CommandLine {
  std::vector<std::string> arguments;
  std::vector<char*> argv;
  explicit CommandLine(std::vector<std::string> words) : arguments(std::move(words)) {
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
  }
  CommandLine(const CommandLine&) = delete;  // argv points into it
  CommandLine& operator=(const CommandLine&) = delete;
};

// qroot's time is the iteration time; the counters hold the medians of both
// and qroot's as a multiple of the minimal program's, which writes the same
// bytes after reading the three entries.
void BM_Qroot(benchmark::State& state, const Dialogue& dialogue, bench::Link link) {
  const bench::LinkedPrograms& programs = bench::linkedPrograms(link);
  if (programs.qroot.empty()) {
    state.SkipWithError("this build does not link qroot that way");
    return;
  }
  const CommandLine qroot({programs.qroot});
  const CommandLine anchor({programs.anchor, dialogue.output, "3"});
  const std::string input = inputFile(dialogue.input);
  std::vector<double> qrootSeconds, anchorSeconds;
  for (auto _ : state) {
    anchorSeconds.push_back(secondsOfOneRun(anchor.argv.data(), input, state));
    qrootSeconds.push_back(secondsOfOneRun(qroot.argv.data(), input, state));
    state.SetIterationTime(qrootSeconds.back());
  }
  ::unlink(input.c_str());
  state.counters["qrootMedianMicroseconds"] = 1e6 * median(qrootSeconds);
  state.counters["minimalWriterMedianMicroseconds"] = 1e6 * median(anchorSeconds);
  state.counters["timesMinimalWriter"] = median(qrootSeconds) / median(anchorSeconds);
}

void BM_MinimalWriterSameBytes(benchmark::State& state, bench::Link link) {
  if (bench::linkedPrograms(link).anchor.empty()) {
    state.SkipWithError("this build does not link that way");
    return;
  }
  const CommandLine anchor({bench::linkedPrograms(link).anchor, twoRoots.output, "3"});
  const std::string input = inputFile(twoRoots.input);
  for (auto _ : state) {
    if (!runOnce(anchor.argv.data(), input)) state.SkipWithError("the process failed");
  }
  ::unlink(input.c_str());
}

void BM_QrootDialogue(benchmark::State& state, bench::Link link) { BM_Qroot(state, twoRoots, link); }
void BM_QrootErrorEndDialogue(benchmark::State& state, bench::Link link) { BM_Qroot(state, errorEnd, link); }

BENCHMARK_CAPTURE(BM_QrootDialogue, dynamic, bench::Link::dynamic)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_QrootDialogue, staticPie, bench::Link::staticPie)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_QrootErrorEndDialogue, dynamic, bench::Link::dynamic)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_QrootErrorEndDialogue, staticPie, bench::Link::staticPie)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_MinimalWriterSameBytes, dynamic, bench::Link::dynamic)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MinimalWriterSameBytes, staticPie, bench::Link::staticPie)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
