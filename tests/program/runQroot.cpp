// Spawns qroot with its standard input from a file and its standard output to
// a pipe (or to a fault), the environment given, and waits for it.
#include "tests/program/runQroot.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#ifndef QROOT_BINARY
#error "QROOT_BINARY names the program under test"
#endif

namespace qroot::testing {

namespace {

std::string inputFile(const std::string& bytes) {
  char path[] = "/tmp/qroot-input-XXXXXX";
  const int fd = ::mkstemp(path);
  if (fd < 0) throw std::runtime_error("mkstemp");
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) throw std::runtime_error("write");
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return path;
}

}  // namespace

ProcessRun runQroot(const RunOptions& options) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);

  std::string inputPath;
  switch (options.stdinKind) {
    case StandardInput::Bytes:
    case StandardInput::Empty:
      inputPath = inputFile(options.stdinKind == StandardInput::Bytes ? options.input : std::string());
      posix_spawn_file_actions_addopen(&actions, 0, inputPath.c_str(), O_RDONLY, 0);
      break;
    case StandardInput::DevNull:
      posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
      break;
    case StandardInput::Closed: posix_spawn_file_actions_addclose(&actions, 0); break;
    case StandardInput::Directory:
      posix_spawn_file_actions_addopen(&actions, 0, "/", O_RDONLY | O_DIRECTORY, 0);
      break;
  }

  int pipeFds[2] = {-1, -1};
  if (::pipe(pipeFds) != 0) throw std::runtime_error("pipe");
  if (options.stdoutKind == StandardOutput::DevFull) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
  } else {
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  }
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  if (options.stdoutKind == StandardOutput::BrokenPipe) ::close(pipeFds[0]);

  std::vector<char*> envp;
  for (const std::string& entry : options.environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  char binary[] = QROOT_BINARY;
  char* argv[] = {binary, nullptr};

  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, binary, &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  if (spawned != 0) throw std::runtime_error("posix_spawn");

  ProcessRun run;
  if (options.stdoutKind != StandardOutput::BrokenPipe) {
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
      if (n <= 0) break;
      run.output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  if (!inputPath.empty()) ::unlink(inputPath.c_str());
  return run;
}

}  // namespace qroot::testing
