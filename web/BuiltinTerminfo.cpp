// The built-in entry's lookups and the filling in of its parameters.
#include "web/BuiltinTerminfo.h"

#include <vector>

#include "web/xterm256colorEntry.h"

namespace qroot::web {

// A linear search in which the first entry of that name wins.
const char* builtinString(std::string_view name) {
  for (const EntryString& entry : xterm256colorStrings) {
    if (name == entry.name) return entry.value;
  }
  return nullptr;
}

bool builtinFlag(std::string_view name) {
  if (name == "am") return xterm256colorAutomaticMargins;
  if (name == "xenl") return xterm256colorNewlineGlitch;
  return false;
}

// One pass, left to right, over a value stack that starts empty on each call. With parameters 4
// and 9, "%i%p1%d;%p2%d" gives "5;10".
std::optional<std::string> filledIn(std::string_view capability, const std::array<int, 9>& parameters) {
  std::array<int, 9> p = parameters;
  std::vector<int> stack;
  std::string out;
  const auto pop = [&]() -> std::optional<int> {
    if (stack.empty()) return std::nullopt;
    const int top = stack.back();
    stack.pop_back();
    return top;
  };
  for (std::size_t i = 0; i < capability.size(); ++i) {
    if (capability[i] != '%') {
      out += capability[i];
      continue;
    }
    // A lone % at the end has no operator, so the whole result is refused, not cut short.
    if (++i == capability.size()) return std::nullopt;
    const char op = capability[i];
    if (op == '%') {
      out += '%';
    } else if (op == 'i') {  // the first two parameters counted from 1
      // Changes only the local copy, and only for a %p that comes later; values already pushed
      // stay as they were.
      ++p[0];
      ++p[1];
    } else if (op == 'p' && i + 1 < capability.size() && capability[i + 1] >= '1' &&
               capability[i + 1] <= '9') {
      // %p1 reads p[0]. The increment steps onto the digit, and the loop's own then passes it.
      // Without a digit 1 to 9, %p ends in the refusal below.
      stack.push_back(p[static_cast<std::size_t>(capability[++i] - '1')]);
    } else if (op == '{') {
      int value = 0;
      // Stops on the closing brace, which the outer loop then skips.
      while (++i < capability.size() && capability[i] >= '0' && capability[i] <= '9')
        value = value * 10 + (capability[i] - '0');
      if (i == capability.size() || capability[i] != '}') return std::nullopt;
      stack.push_back(value);
    } else if (op == 'd' || op == 'c') {
      const auto value = pop();
      if (!value) return std::nullopt;
      out += op == 'd' ? std::to_string(*value) : std::string(1, static_cast<char>(*value));
    } else if (op == '+' || op == '-') {
      // The top of the stack is the right operand: 7 pushed before 3 gives 4 for %-.
      const auto second = pop();
      const auto first = pop();
      if (!first || !second) return std::nullopt;
      stack.push_back(op == '+' ? *first + *second : *first - *second);
    } else {
      return std::nullopt;
    }
  }
  // Values left on the stack are ignored.
  return out;
}

}  // namespace qroot::web
