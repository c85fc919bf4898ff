// scanNumber: one field of an entered line as a Single.
// Reads as far as the text can belong to a number and returns the value and the
// place just after the number and its type suffix; what follows is the caller's
// to check. Raises ErrorCode 6 (Overflow) or 13 (Type mismatch), nothing else.
#pragma once
#include <cstddef>
#include <string_view>

#include "arith/Single.h"

namespace qroot::console {

struct ScanResult {
  Single value;
  std::size_t stop;  // the place after the number, at most text.size()
};

ScanResult scanNumber(std::string_view text, std::size_t start);

}  // namespace qroot::console
