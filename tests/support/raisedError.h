// Which error an action raised: its ErrorCode as a number, or 0 when it
// raised none.
#pragma once
#include <functional>

#include "base/raiseError.h"

namespace qroot::testing {

inline int raisedBy(const std::function<void()>& action) {
  try {
    action();
  } catch (const RaisedError& error) {
    return static_cast<int>(error.code);
  }
  return 0;
}

}  // namespace qroot::testing
