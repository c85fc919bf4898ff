// ErrorCode: the 8-bit run-time error code that an operation raises when it
// cannot go on. Its message is the MessageTable entry 0x1000 + code.
#pragma once
#include <cstdint>

namespace qroot {

enum class ErrorCode : std::uint8_t {
  IllegalFunctionCall = 5,
  Overflow = 6,
  OutOfMemory = 7,
  DivisionByZero = 11,
  TypeMismatch = 13,
  DeviceTimeout = 24,
  DeviceFault = 25,
  OutOfPaper = 27,
  DeviceIOError = 57,
  InputPastEndOfFile = 62,
  DeviceUnavailable = 68,
  PermissionDenied = 70,
  DiskNotReady = 71,
  DiskMediaError = 72,
};

}  // namespace qroot
