// qroot on a pseudo-terminal: the time from start to the first prompt, beside
// the minimal program, linked the same way, writing the same bytes on the same
// kind of terminal, for the dynamic and the static-pie link; and the bytes
// written to the terminal per character typed at the end of a line (a line of
// 200, wraps included) and per character of a paste (counters
// bytesPerCharacter), at an xterm and at a dumb terminal.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/linkedPrograms.h"

namespace {

// A program on a pseudo-terminal of 25 by 80, with the locale and TERM given.
struct OnPty {
  int master = -1;
  pid_t pid = -1;

  OnPty(const std::string& term, std::vector<std::string> arguments) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    std::vector<std::string> environment{"LC_ALL=C.UTF-8", "TERM=" + term};
    std::vector<char*> argv, envp;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    pid = ::forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) std::abort();
    if (pid == 0) {
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
  }
  ~OnPty() {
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

const std::string xterm = "xterm-256color";

// From the start of a process on a new pseudo-terminal to the prompt on it,
// qroot's time (the iteration time) and, run in turn with it so that both
// see the same load, the anchor's: the minimal program, linked as this qroot
// is, writing in one write the bytes that qroot writes up to its first key
// wait, the clear and the prompt among them. The clock stops when the last of
// those bytes has come, before the process is ended. Counters: the median
// times of both, and qroot's as a multiple of the minimal program's.
void BM_TimeToFirstPrompt(benchmark::State& state, bench::Link link) {
  const bench::LinkedPrograms& programs = bench::linkedPrograms(link);
  if (programs.qroot.empty()) {
    state.SkipWithError("this build does not link qroot that way");
    return;
  }
  std::string prompt;
  {
    OnPty qroot(xterm, {programs.qroot});
    prompt = qroot.readUntil("");
  }
  if (prompt.find("a =") == std::string::npos) state.SkipWithError("qroot wrote no prompt");
  const auto timed = [&prompt, &state](const std::vector<std::string>& arguments) {
    const auto start = std::chrono::steady_clock::now();
    OnPty program(xterm, arguments);
    if (program.readUntil(prompt).find(prompt) == std::string::npos)
      state.SkipWithError("the prompt did not come");
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  std::vector<double> qrootSeconds, anchorSeconds;
  for (auto _ : state) {
    anchorSeconds.push_back(timed({programs.anchor, prompt, "0", "whole"}));
    qrootSeconds.push_back(timed({programs.qroot}));
    state.SetIterationTime(qrootSeconds.back());
  }
  // Medians: a start now and then delayed by the machine's other work weighs nothing.
  const auto median = [](std::vector<double> seconds) {
    std::nth_element(seconds.begin(), seconds.begin() + static_cast<std::ptrdiff_t>(seconds.size() / 2),
                     seconds.end());
    return seconds[seconds.size() / 2];
  };
  state.counters["qrootMedianMilliseconds"] = 1000 * median(qrootSeconds);
  state.counters["minimalWriterMedianMilliseconds"] = 1000 * median(anchorSeconds);
  state.counters["timesMinimalWriter"] = median(qrootSeconds) / median(anchorSeconds);
}

void BM_BytesPerTypedCharacter(benchmark::State& state, const char* term) {
  OnPty qroot(term, {bench::builtQroot()});
  qroot.readUntil("a =");
  std::size_t bytes = 0, characters = 0;
  for (auto _ : state) {
    qroot.type("7");
    bytes += qroot.readUntil("7").size();
    ++characters;
    if (characters % 200 == 0) {  // a line of 200, within the line's 255 characters
      state.PauseTiming();
      qroot.type("\x15");  // Ctrl-U erases the line
      qroot.readUntil("", 20);
      state.ResumeTiming();
    }
  }
  state.counters["bytesPerCharacter"] = static_cast<double>(bytes) / static_cast<double>(characters);
}

void BM_BytesPerPastedCharacter(benchmark::State& state) {
  OnPty qroot(xterm, {bench::builtQroot()});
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

BENCHMARK_CAPTURE(BM_TimeToFirstPrompt, dynamic, bench::Link::dynamic)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_TimeToFirstPrompt, staticPie, bench::Link::staticPie)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
// A multiple of 200 characters: whole lines, each with its two wraps.
BENCHMARK_CAPTURE(BM_BytesPerTypedCharacter, xterm_256color, "xterm-256color")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(20000);
BENCHMARK_CAPTURE(BM_BytesPerTypedCharacter, dumb, "dumb")->Unit(benchmark::kMicrosecond)->Iterations(20000);
BENCHMARK(BM_BytesPerPastedCharacter)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
