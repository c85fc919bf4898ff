// Runs the real qroot binary as a process with chosen standard streams and
// environment, and collects what it wrote and how it ended.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qroot::testing {

struct ProcessRun {
  std::string output;         // standard output, when it was a pipe to us or a file on a small file system
  int exitCode = -1;          // -1 when the process did not exit normally
  int signal = 0;             // the signal that ended it, if any
  std::size_t inputRead = 0;  // StandardInput::Bytes: how many of the bytes qroot read
  long peakResidentKiB = 0;   // StandardInput::Stream: qroot's peak resident size once it had read all
  std::string unavailable;    // why the run could not be set up here, when it could not
};

// Stream: a pipe, written from a thread of its own with the pieces nextInput returns.
enum class StandardInput { Bytes, Empty, DevNull, Closed, Directory, Stream };
// SmallFileSystem: a file on a tmpfs of fileSystemBytes, mounted for the run alone.
enum class StandardOutput { Pipe, DevFull, BrokenPipe, SmallFileSystem };

struct RunOptions {
  std::string input;
  StandardInput stdinKind = StandardInput::Bytes;
  StandardOutput stdoutKind = StandardOutput::Pipe;
  std::vector<std::string> environment;              // NAME=value strings; nothing else is passed
  std::function<std::string_view()> nextInput;       // the next piece of a streamed input; empty at its end
  std::function<void(std::string_view)> takeOutput;  // when set, gets a piped output instead of output
  std::size_t fileSystemBytes = 0;
};

ProcessRun runQroot(const RunOptions& options);

}  // namespace qroot::testing
