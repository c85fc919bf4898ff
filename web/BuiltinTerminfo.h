// The page's terminal has no terminfo database: its entry, xterm-256color, is
// built in (xterm256colorEntry.h), and the parameters of its capabilities are
// filled in here, as the terminfo library's tiparm does for the operators
// these capabilities use.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace qroot::web {

// The name of the built-in entry.
inline constexpr std::string_view builtinEntryName = "xterm-256color";

// The entry's string capability of that name, as the entry gives it; nothing
// when it lacks one.
const char* builtinString(std::string_view name);
// The entry's flag (am, xenl).
bool builtinFlag(std::string_view name);

// The capability with its parameters %p1 to %p9 filled in. The operators
// understood: %% %d %c %i %pN %{N} %+ %-; nothing for any other, or for a
// stack used up.
std::optional<std::string> filledIn(std::string_view capability, const std::array<int, 9>& parameters);

}  // namespace qroot::web
