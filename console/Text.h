// Text: a byte string with a length and no terminator, in code page 866.
#pragma once
#include <string_view>

namespace qroot {

using Text = std::string_view;

}  // namespace qroot
