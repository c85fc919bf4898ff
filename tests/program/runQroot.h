// Runs the real qroot binary as a process with chosen standard streams and
// environment, and collects what it wrote and how it ended.
#pragma once
#include <string>
#include <vector>

namespace qroot::testing {

struct ProcessRun {
  std::string output;  // standard output, when it was a pipe to us
  int exitCode = -1;   // -1 when the process did not exit normally
  int signal = 0;      // the signal that ended it, if any
};

enum class StandardInput { Bytes, Empty, DevNull, Closed, Directory };
enum class StandardOutput { Pipe, DevFull, BrokenPipe };

struct RunOptions {
  std::string input;
  StandardInput stdinKind = StandardInput::Bytes;
  StandardOutput stdoutKind = StandardOutput::Pipe;
  std::vector<std::string> environment;  // NAME=value strings; nothing else is passed
};

ProcessRun runQroot(const RunOptions& options);

}  // namespace qroot::testing
