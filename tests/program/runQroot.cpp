// Spawns qroot with its standard input from a file or a pipe we feed, its
// standard output to a pipe, to a fault or to a file on a small file system
// of its own, and the environment given, and waits for it.
#include "tests/program/runQroot.h"

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>

#ifndef QROOT_BINARY
#error "QROOT_BINARY names the program under test"
#endif

namespace qroot::testing {

namespace {

// False when a write fails.
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// An unnamed file holding the bytes, at offset 0. qroot shares its offset, so
// after the run the offset tells how far qroot read.
int inputFile(const std::string& bytes) {
  const int fd = ::memfd_create("qroot-input", MFD_CLOEXEC);
  if (fd < 0) throw std::runtime_error("memfd_create");
  if (!writeAll(fd, bytes)) throw std::runtime_error("write");
  ::lseek(fd, 0, SEEK_SET);
  return fd;
}

void recordEnd(int status, ProcessRun& run) {
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
}

// The peak resident size of the process's memory since its exec. The
// ru_maxrss of wait4 would not do: it also counts the memory of this test
// process, which a child starts from until its exec.
long peakResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string field;
  while (status >> field) {
    if (field == "VmHWM:") {
      long kib = 0;
      status >> kib;
      return kib;
    }
  }
  return 0;
}

bool hasEnded(pid_t pid) {
  siginfo_t info{};
  ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
  return info.si_pid != 0;
}

// Writes a streamed standard input into the pipe, waits until qroot has read
// every byte of it, notes qroot's peak resident size and only then closes the
// pipe, before the end of input can end qroot. Should qroot end early, the
// rest of the input is dropped.
long feedInput(int fd, pid_t pid, const std::function<std::string_view()>& nextInput) {
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);  // a write to an ended qroot fails with EPIPE
  bool open = true;
  for (std::string_view piece = nextInput(); open && !piece.empty(); piece = nextInput())
    open = writeAll(fd, piece);
  for (int unread = 1; open && !hasEnded(pid);) {
    if (::ioctl(fd, FIONREAD, &unread) != 0 || unread == 0) break;
    ::usleep(1000);
  }
  const long peak = peakResidentKiB(pid);
  ::close(fd);
  return peak;
}

// Reads a descriptor to its end, into the run's output or the caller's sink.
void drain(int fd, const RunOptions& options, ProcessRun& run) {
  std::vector<char> buffer(std::size_t{1} << 16);
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    const std::string_view piece(buffer.data(), static_cast<std::size_t>(n));
    if (options.takeOutput) {
      options.takeOutput(piece);
    } else {
      run.output.append(piece);
    }
  }
}

// What the namespace child of a small-file-system run tells us first.
struct FileSystemReport {
  enum Step : int { Ran, Unshare, Private, Mount, Open, Spawn } failedStep = Ran;
  int error = 0;
  int status = 0;  // qroot's wait status, when it ran
};

[[noreturn]] void reportFailure(int reportFd, FileSystemReport::Step step) {
  FileSystemReport report;
  report.failedStep = step;
  report.error = errno;
  (void)::write(reportFd, &report, sizeof report);
  ::_exit(0);
}

bool writeProcFile(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return written;
}

// Without the privilege to make a mount namespace, a user namespace in which
// we are root gives it.
bool unshareMountNamespace(const std::string& uidMap, const std::string& gidMap) {
  if (::unshare(CLONE_NEWNS) == 0) return true;
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
  return writeProcFile("/proc/self/setgroups", "deny") && writeProcFile("/proc/self/uid_map", uidMap) &&
         writeProcFile("/proc/self/gid_map", gidMap);
}

// The child in its own mount namespace: mounts the small tmpfs, runs qroot
// with standard output a file on it, then sends the report and the file's
// bytes. The tmpfs goes away with the namespace when the child ends.
[[noreturn]] void runInMountNamespace(int reportFd, posix_spawn_file_actions_t* actions, char* const argv[],
                                      char* const envp[], const std::string& directory,
                                      const std::string& mountOptions, const std::string& uidMap,
                                      const std::string& gidMap) {
  if (!unshareMountNamespace(uidMap, gidMap)) reportFailure(reportFd, FileSystemReport::Unshare);
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    reportFailure(reportFd, FileSystemReport::Private);
  if (::mount("qroot-test", directory.c_str(), "tmpfs", 0, mountOptions.c_str()) != 0) {
    reportFailure(reportFd, FileSystemReport::Mount);
  }
  const std::string path = directory + "/output";
  const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (out < 0) reportFailure(reportFd, FileSystemReport::Open);
  posix_spawn_file_actions_adddup2(actions, out, 1);
  pid_t pid = 0;
  errno = posix_spawn(&pid, argv[0], actions, nullptr, argv, envp);
  if (errno != 0) reportFailure(reportFd, FileSystemReport::Spawn);
  FileSystemReport report;
  ::waitpid(pid, &report.status, 0);
  (void)::write(reportFd, &report, sizeof report);
  const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  char buffer[4096];
  for (ssize_t n = 0; (n = ::read(in, buffer, sizeof buffer)) > 0;) {
    if (::write(reportFd, buffer, static_cast<std::size_t>(n)) != n) break;
  }
  ::_exit(0);
}

const char* stepName(FileSystemReport::Step step) {
  switch (step) {
    case FileSystemReport::Unshare: return "making a mount namespace";
    case FileSystemReport::Private: return "making the mounts private";
    case FileSystemReport::Mount: return "mounting a tmpfs";
    case FileSystemReport::Open: return "opening the output file";
    case FileSystemReport::Spawn: return "spawning qroot";
    case FileSystemReport::Ran: break;
  }
  return "running qroot";
}

void runOnSmallFileSystem(const RunOptions& options, posix_spawn_file_actions_t* actions, char* const argv[],
                          char* const envp[], ProcessRun& run) {
  char directory[] = "/tmp/qroot-fs-XXXXXX";
  if (::mkdtemp(directory) == nullptr) throw std::runtime_error("mkdtemp");
  const std::string mountOptions = "size=" + std::to_string(options.fileSystemBytes) + ",mode=0700";
  const std::string uidMap = "0 " + std::to_string(::getuid()) + " 1";
  const std::string gidMap = "0 " + std::to_string(::getgid()) + " 1";
  int reportFds[2] = {-1, -1};
  if (::pipe2(reportFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");

  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork");
  if (child == 0) {
    ::close(reportFds[0]);
    runInMountNamespace(reportFds[1], actions, argv, envp, directory, mountOptions, uidMap, gidMap);
  }
  ::close(reportFds[1]);
  FileSystemReport report;
  auto* reportBytes = reinterpret_cast<char*>(&report);
  std::size_t got = 0;
  while (got < sizeof report) {
    const ssize_t n = ::read(reportFds[0], reportBytes + got, sizeof report - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got == sizeof report && report.failedStep == FileSystemReport::Ran) {
    drain(reportFds[0], options, run);
    recordEnd(report.status, run);
  }
  ::close(reportFds[0]);
  ::waitpid(child, nullptr, 0);
  ::rmdir(directory);
  if (got != sizeof report) throw std::runtime_error("the namespace child ended without a report");
  if (report.failedStep == FileSystemReport::Open || report.failedStep == FileSystemReport::Spawn) {
    throw std::runtime_error(std::string(stepName(report.failedStep)) + ": " + std::strerror(report.error));
  }
  if (report.failedStep != FileSystemReport::Ran) {
    run.unavailable = std::string("a small file system cannot be mounted here (") +
                      stepName(report.failedStep) + ": " + std::strerror(report.error) + ")";
  }
}

}  // namespace

ProcessRun runQroot(const RunOptions& options) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);

  int inputFd = -1;
  int inputPipe[2] = {-1, -1};
  switch (options.stdinKind) {
    case StandardInput::Bytes:
    case StandardInput::Empty:
      inputFd = inputFile(options.stdinKind == StandardInput::Bytes ? options.input : std::string());
      posix_spawn_file_actions_adddup2(&actions, inputFd, 0);
      break;
    case StandardInput::DevNull:
      posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
      break;
    case StandardInput::Closed: posix_spawn_file_actions_addclose(&actions, 0); break;
    case StandardInput::Directory:
      posix_spawn_file_actions_addopen(&actions, 0, "/", O_RDONLY | O_DIRECTORY, 0);
      break;
    case StandardInput::Stream:
      if (::pipe2(inputPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
      posix_spawn_file_actions_adddup2(&actions, inputPipe[0], 0);
      break;
  }

  std::vector<char*> envp;
  for (const std::string& entry : options.environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  char binary[] = QROOT_BINARY;
#ifdef QROOT_EMULATOR
  char emulator[] = QROOT_EMULATOR;  // a foreign build's qroot runs under qemu, as its tests do
  char* argv[] = {emulator, binary, nullptr};
#else
  char* argv[] = {binary, nullptr};
#endif

  ProcessRun run;
  const auto finishInput = [&] {
    if (inputFd >= 0) {
      run.inputRead = static_cast<std::size_t>(::lseek(inputFd, 0, SEEK_CUR));
      ::close(inputFd);
    }
  };
  if (options.stdoutKind == StandardOutput::SmallFileSystem) {
    if (options.stdinKind == StandardInput::Stream)
      throw std::runtime_error("a streamed input needs a pipe out");
    runOnSmallFileSystem(options, &actions, argv, envp.data(), run);
    posix_spawn_file_actions_destroy(&actions);
    finishInput();
    return run;
  }

  int outputPipe[2] = {-1, -1};
  if (::pipe2(outputPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  if (options.stdoutKind == StandardOutput::DevFull) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
  } else {
    posix_spawn_file_actions_adddup2(&actions, outputPipe[1], 1);
  }
  if (options.stdoutKind == StandardOutput::BrokenPipe) ::close(outputPipe[0]);

  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(outputPipe[1]);
  if (inputPipe[0] >= 0) ::close(inputPipe[0]);
  if (spawned != 0) throw std::runtime_error("posix_spawn");

  std::thread feeder;
  if (options.stdinKind == StandardInput::Stream) {
    feeder = std::thread([&] { run.peakResidentKiB = feedInput(inputPipe[1], pid, options.nextInput); });
  }
  if (options.stdoutKind != StandardOutput::BrokenPipe) {
    drain(outputPipe[0], options, run);
    ::close(outputPipe[0]);
  }
  if (feeder.joinable()) feeder.join();
  int status = 0;
  ::waitpid(pid, &status, 0);
  recordEnd(status, run);
  finishInput();
  return run;
}

}  // namespace qroot::testing
