// raiseError: the one way an operation raises a run-time error. It never returns
// to its caller: the error travels as a RaisedError to the one trap of the input
// statement (around the conversion of a field) or, anywhere else, to the
// program's top level, which reports it and ends the program.
#pragma once
#include "runtime/ErrorCode.h"

namespace qroot {

struct RaisedError {
  ErrorCode code;
};

[[noreturn]] inline void raiseError(ErrorCode code) { throw RaisedError{code}; }

}  // namespace qroot
