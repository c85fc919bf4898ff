// A whole run of qroot with a three-line dialogue, both standard streams
// redirected, as a process; beside it a minimal program that reads the same
// input byte by byte and writes the same bytes with one write per byte. Both
// read one file and write to /dev/null.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#ifndef QROOT_BINARY
#error "QROOT_BINARY and WRITE_BYTES_BINARY name the programs"
#endif

namespace {

const char* const dialogueInput = "1\r3\r2\r";
const char* const dialogueOutput =
    "a = 1\r\nb = 3\r\nc = 2\r\n\r\nD =  9   - 4 *  1  *  2  =  1 \r\n"
    "x = (-3  +-  1 ) /  2 \r\nx1 = -1 \r\nx2 = -2 \r\n";

std::string inputPath() {
  static const std::string path = [] {
    char name[] = "/tmp/qroot-bench-XXXXXX";
    const int fd = ::mkstemp(name);
    const std::string bytes = dialogueInput;
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    ::close(fd);
    return std::string(name);
  }();
  return path;
}

void runProcess(benchmark::State& state, char* const* argv) {
  char* const environment[] = {nullptr};
  const std::string input = inputPath();
  for (auto _ : state) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv, environment) != 0) std::abort();
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the process failed");
  }
}

void BM_QrootDialogue(benchmark::State& state) {
  char binary[] = QROOT_BINARY;
  char* argv[] = {binary, nullptr};
  runProcess(state, argv);
}

void BM_MinimalWriterSameBytes(benchmark::State& state) {
  char binary[] = WRITE_BYTES_BINARY;
  std::string bytes = dialogueOutput;
  char entries[] = "3";
  char* argv[] = {binary, bytes.data(), entries, nullptr};
  runProcess(state, argv);
}

BENCHMARK(BM_QrootDialogue)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MinimalWriterSameBytes)->Unit(benchmark::kMicrosecond);

}  // namespace
