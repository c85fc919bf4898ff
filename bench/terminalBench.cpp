// qroot on a pseudo-terminal: the time from start to the first prompt, and the
// bytes written to the terminal per character typed at the end of a line and
// per character of a paste (counters bytesPerCharacter).
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

namespace {

struct QrootOnPty {
  int master = -1;
  pid_t pid = -1;

  QrootOnPty() {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid = ::forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) std::abort();
    if (pid == 0) {
      char binary[] = QROOT_BINARY;
      char* argv[] = {binary, nullptr};
      char locale[] = "LC_ALL=C.UTF-8";
      char* envp[] = {locale, nullptr};
      ::execve(binary, argv, envp);
      ::_exit(127);
    }
  }
  ~QrootOnPty() {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::close(master);
  }
  // Reads until `text` has come, or until nothing comes for `quietMilliseconds`.
  std::string readUntil(const std::string& text, int quietMilliseconds = 200) {
    std::string got;
    while (text.empty() || got.find(text) == std::string::npos) {
      pollfd fd{master, POLLIN, 0};
      if (::poll(&fd, 1, quietMilliseconds) <= 0) break;
      char buffer[4096];
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
  }
  void type(const std::string& keys) {
    if (::write(master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) std::abort();
  }
};

void BM_TimeToFirstPrompt(benchmark::State& state) {
  for (auto _ : state) {
    QrootOnPty qroot;
    qroot.readUntil("a =");
  }
}

void BM_BytesPerTypedCharacter(benchmark::State& state) {
  QrootOnPty qroot;
  qroot.readUntil("a =");
  std::size_t bytes = 0, characters = 0;
  for (auto _ : state) {
    qroot.type("7");
    bytes += qroot.readUntil("7").size();
    ++characters;
    if (characters % 200 == 0) {  // stay well inside the line's 255 characters
      qroot.type("\x15");         // Ctrl-U erases the line
      state.PauseTiming();
      qroot.readUntil("", 20);
      state.ResumeTiming();
    }
  }
  state.counters["bytesPerCharacter"] = static_cast<double>(bytes) / static_cast<double>(characters);
}

void BM_BytesPerPastedCharacter(benchmark::State& state) {
  QrootOnPty qroot;
  qroot.readUntil("a =");
  const std::string paste(100, '5');
  std::size_t bytes = 0, characters = 0;
  for (auto _ : state) {
    qroot.type(paste);
    bytes += qroot.readUntil("", 50).size();
    characters += paste.size();
    state.PauseTiming();
    qroot.type("\x15");
    qroot.readUntil("", 20);
    state.ResumeTiming();
  }
  state.counters["bytesPerCharacter"] = static_cast<double>(bytes) / static_cast<double>(characters);
}

BENCHMARK(BM_TimeToFirstPrompt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BytesPerTypedCharacter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BytesPerPastedCharacter)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
