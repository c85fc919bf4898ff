// The printed text of a Single, worked out the slow and obvious way: the exact
// decimal expansion of its value as a digit string (big integers), rounded half
// up at the seventh digit on that string, trailing zeros dropped, and the form
// chosen by the positional rule. Shares nothing with formatSingle.
#pragma once
#include <cstdint>
#include <string>

namespace qroot::reference {

// Sign position and body, for any bit pattern.
std::string formatSingleReference(std::uint32_t bits);

}  // namespace qroot::reference
