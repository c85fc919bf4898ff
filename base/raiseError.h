// The few names that every layer of the program shares: the run-time error
// codes and raiseError, the one way an operation raises one.
#pragma once
#include <cstdint>

namespace qroot {

// The 8-bit run-time error code that an operation raises when it cannot go on.
// Its message is the MessageTable entry 0x1000 + code.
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

// raiseError never returns to its caller: the error travels as a RaisedError
// to the one trap of the input statement (around the conversion of a field)
// or, anywhere else, to the running program's top level, which reports it and
// ends the program.
struct RaisedError {
  ErrorCode code;
};

[[noreturn]] inline void raiseError(ErrorCode code) { throw RaisedError{code}; }

}  // namespace qroot
