// Reads the entry with setupterm and strnames, the names of every standard
// string capability, plus the extended cursor styles. (term.h's capability
// macros, `columns` and `lines` among them, keep those names out of here.)
#include "tests/support/listedSequences.h"

#include <term.h>

#include <algorithm>
#include <cstdlib>

#include "platform/Terminfo.h"

namespace qroot::testing {

namespace {

// tigetstr answers null for a capability the entry lacks and (char*)-1 for a name that is no
// string capability; neither may be read as text.
bool validString(const char* string) { return string != nullptr && string != reinterpret_cast<char*>(-1); }

// The entry's strings as the display keeps them: without their padding.
std::string unpadded(const char* capability) { return platform::withoutPadding(capability); }

// With a place for its result, setupterm returns on failure instead of ending the process. Success
// leaves the entry in cur_term, which the caller must free with del_curterm.
bool setUp(const std::string& name) {
  int result = 0;
  return ::setupterm(name.c_str(), -1, &result) == 0 && result == 1;
}

}  // namespace

std::vector<std::string> listedSequences(const std::string& name, int screenRows, int screenColumns,
                                         const std::vector<std::string>& removed) {
  std::vector<std::string> listed;
  if (!setUp(name)) return listed;
  const auto kept = [&](const char* capability) {
    return std::find(removed.begin(), removed.end(), capability) == removed.end();
  };
  for (const char* const* capability = strnames; *capability != nullptr; ++capability) {
    const char* string = ::tigetstr(*capability);
    // A '%' marks a string with parameters, which is never sent as it stands; the loops below fill
    // in the ones wanted.
    if (validString(string) && std::string(string).find('%') == std::string::npos && kept(*capability))
      listed.push_back(unpadded(string));
  }
  // Each result is copied into a std::string at once, since the next tiparm call may overwrite its
  // buffer. A capability with one parameter ignores `second`.
  const auto filled = [&](const char* capability, int first, int second) {
    const char* string = ::tigetstr(capability);
    if (validString(string) && kept(capability)) listed.push_back(unpadded(::tiparm(string, first, second)));
  };
  for (int row = 0; row < screenRows; ++row) {
    for (int column = 0; column < screenColumns; ++column) filled("cup", row, column);
  }
  for (int column = 0; column < screenColumns; ++column) filled("hpa", column, 0);
  // Only regions from the top line to the last row or the one above: bottoms 23 and 24 for 25
  // rows, counted from 0.
  for (int bottom = screenRows - 2; bottom < screenRows; ++bottom) filled("csr", 0, bottom);
  for (int style = 0; style <= 6; ++style) filled("Ss", style, 0);
  const char* se = ::tigetstr("Se");
  if (validString(se) && kept("Se")) listed.push_back(unpadded(se));
  ::del_curterm(cur_term);
  // An empty string would match everywhere in firstUnlistedControl and advance it by 0 bytes, so
  // its loop would never end.
  listed.erase(std::remove(listed.begin(), listed.end(), std::string()), listed.end());
  // The longest first: where one listed string begins another, the longer is meant.
  std::sort(listed.begin(), listed.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  return listed;
}

std::string cursorStyleQuestionFor(const std::string& style) {
  return style == "\x1b[%p1%d q" ? "\x1bP$q q\x1b\\" : "";
}

std::vector<std::string> withCursorStyleQuestion(std::vector<std::string> listed, const std::string& style) {
  const std::string question = cursorStyleQuestionFor(style);
  if (!question.empty()) listed.insert(listed.begin(), question);
  return listed;
}

std::string firstUnlistedControl(const std::string& bytes, const std::vector<std::string>& listed) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    // Unsigned, so that bytes from 0x80 up count as text and not as negative values below 0x20.
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte >= 0x20 && byte != 0x7F) {
      ++at;
      continue;
    }
    // The first match wins, so the order of `listed` decides between strings that begin alike. A
    // sequence cut off at the end of `bytes` matches only if its shorter form is listed too.
    const auto match = std::find_if(listed.begin(), listed.end(), [&](const std::string& string) {
      return bytes.compare(at, string.size(), string) == 0;
    });
    if (match == listed.end()) {
      // Up to 16 bytes of context: from 4 for a control at 20, from 0 for one at 5.
      const std::size_t from = at >= 16 ? at - 16 : 0;
      return "byte " + std::to_string(at) + " of " + std::to_string(bytes.size()) + ": " +
             hex(bytes.substr(from, at - from)) + "[" + hex(bytes.substr(at, 12)) + "]";
    }
    at += match->size();
  }
  return {};
}

std::string capabilityOf(const std::string& name, const std::string& capability) {
  if (!setUp(name)) return {};
  const char* string = ::tigetstr(capability.c_str());
  // Copied before del_curterm frees the entry that `string` points into.
  std::string out = validString(string) ? unpadded(string) : std::string();
  ::del_curterm(cur_term);
  return out;
}

bool entryInstalled(const std::string& name) {
  if (!setUp(name)) return false;
  ::del_curterm(cur_term);
  return true;
}

std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : bytes) {
    // A negative char would index outside `digits`; as unsigned, 0x1B gives "1B ".
    const auto byte = static_cast<unsigned char>(c);
    out += digits[byte >> 4];
    out += digits[byte & 15];
    out += ' ';
  }
  return out;
}

}  // namespace qroot::testing
