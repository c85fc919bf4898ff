// Reading the entry: setupterm with an error return, so that a missing or
// unusable entry is an answer rather than an exit; the strings copied out and
// the entry freed again at once. tiparm needs no entry set up.
#include "platform/Terminfo.h"

#include <term.h>

#include <cctype>
#include <cstdlib>

namespace qroot::platform {

namespace {

// In the order of Capability.
constexpr const char* capabilityNames[capabilityCount] = {
    "cup",   "hpa", "csr", "ind",  "el",   "ed",  "clear", "sgr0", "op", "civis", "cnorm",
    "cvvis", "Ss",  "Se",  "smam", "rmam", "bel", "sc",    "rc",   "cr", "cud1",
};

// tigetstr answers (char*)-1 for a name that is no string capability.
bool validString(const char* string) { return string != nullptr && string != reinterpret_cast<char*>(-1); }

// An empty template, which stands for a missing capability, gives an empty string, as does a
// failed tiparm. The result is copied at once because tiparm's buffer is reused by its next call.
std::string filledIn(const std::string& capability, int first, int second = 0) {
  if (capability.empty()) return {};
  const char* filled = ::tiparm(capability.c_str(), first, second);
  return filled != nullptr ? std::string(filled) : std::string();
}

}  // namespace

const char* capabilityName(Capability capability) {
  return capabilityNames[static_cast<std::size_t>(capability)];
}

std::string withoutPadding(const char* capability) {
  std::string out;
  for (const char* p = capability; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* q = p + 2;
      while (std::isdigit(static_cast<unsigned char>(*q)) != 0 || *q == '.' || *q == '*' || *q == '/') ++q;
      // Only a closed, non-empty group is dropped: "ab$<5>c" becomes "abc", while "$<>" or an
      // unclosed "$<5" is kept as it stands. p stops on the '>' and the loop's own step passes it.
      if (*q == '>' && q > p + 2) {
        p = q;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

// Needs a setupterm that has just succeeded, since tigetstr and tigetflag read the current entry.
// Names the entry lacks stay empty strings, which is what has() tests. The strings must be copied
// before del_curterm frees the entry they point into.
Terminfo Terminfo::fromCurrentEntry() {
  Terminfo entry;
  for (std::size_t i = 0; i < capabilityCount; ++i) {
    const char* string = ::tigetstr(capabilityNames[i]);
    if (validString(string)) entry.strings_[i] = withoutPadding(string);
  }
  // tigetflag gives -1 for a name that is no boolean capability, so a plain test for non-zero
  // would take that as true.
  entry.automaticMargins_ = ::tigetflag("am") > 0;
  entry.newlineGlitch_ = ::tigetflag("xenl") > 0;
  ::del_curterm(cur_term);
  return entry;
}

Terminfo Terminfo::forTerminal(int descriptor) {
  const char* name = std::getenv("TERM");
  if (name == nullptr || *name == '\0') return teletype();
  int result = 0;
  // The null name makes setupterm read TERM itself, which the check above has found to be set and
  // not empty.
  if (::setupterm(nullptr, descriptor, &result) != 0 || result != 1) return teletype();
  return fromCurrentEntry();
}

std::optional<Terminfo> Terminfo::named(const std::string& name) {
  int result = 0;
  if (::setupterm(name.c_str(), -1, &result) != 0 || result != 1) return std::nullopt;
  return fromCurrentEntry();
}

Terminfo Terminfo::teletype() {
  Terminfo entry;
  entry.strings_[index(Capability::cr)].assign(1, '\r');
  entry.strings_[index(Capability::cud1)].assign(1, '\n');
  entry.strings_[index(Capability::bel)].assign(1, '\a');
  entry.automaticMargins_ = true;
  return entry;
}

Terminfo Terminfo::without(const std::vector<Capability>& removed) const {
  Terminfo entry = *this;
  for (const Capability capability : removed) entry.strings_[index(capability)].clear();
  return entry;
}

std::string Terminfo::cursorAddress(int row, int column) const {
  // Terminfo counts rows and columns from 0, and an entry whose terminal counts from 1 adds the
  // one itself with %i. Row 3, column 10 is passed as 2 and 9, which xterm's cup turns into ESC [
  // 3 ; 10 H.
  return filledIn((*this)[Capability::cup], row - 1, column - 1);
}

std::string Terminfo::columnAddress(int column) const {
  return filledIn((*this)[Capability::hpa], column - 1);
}

std::string Terminfo::scrollRegion(int top, int bottom) const {
  return filledIn((*this)[Capability::csr], top - 1, bottom - 1);
}

// The style is a number and no position, so it goes through unshifted.
std::string Terminfo::cursorStyle(int style) const { return filledIn((*this)[Capability::Ss], style); }

}  // namespace qroot::platform
