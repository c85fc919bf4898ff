// The console's view of the machine: the few things that console/ and runtime/
// need from the system, supplied by platform/ (or by a fake in tests).
#pragma once
#include <cstdint>

#include "base/raiseError.h"

namespace qroot::console {

// One read of standard input: a byte, the end of the input, or a failure of the
// device behind it (already mapped onto the device error codes).
struct InputByte {
  enum class Kind : std::uint8_t { Byte, End, DeviceError };
  Kind kind;
  std::uint8_t byte = 0;
  ErrorCode error = ErrorCode::DeviceIOError;
};

class ConsoleDevices {
 public:
  virtual ~ConsoleDevices() = default;
  // Passes one byte to standard output by itself; a failed or short write is ignored.
  virtual void writeStandardOutput(std::uint8_t byte) = 0;
  // Blocks for the next byte of standard input.
  virtual InputByte readStandardInput() = 0;
};

}  // namespace qroot::console
