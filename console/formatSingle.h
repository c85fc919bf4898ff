// formatSingle: the printed text of a Single, a pure function of its bits.
// A sign position (blank, or "-" for a negative non-zero value), then at most
// seven significant digits, positional (123.456, .001) or with an exponent
// (1.234568E+07); 2 to 13 bytes, all ASCII.
#pragma once
#include <cstddef>
#include <string_view>

#include "arith/Single.h"

namespace qroot::console {

struct NumberText {
  char bytes[13];
  std::size_t length;
  std::string_view view() const { return std::string_view(bytes, length); }
};

NumberText formatSingle(Single value);

}  // namespace qroot::console
