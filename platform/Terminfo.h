// The terminal's own description: the capabilities the display uses, read
// once from the terminfo entry that TERM names, through ncurses's low-level
// library (tinfo; none of curses' screen functions). Each capability is kept
// as the entry gives it, without its padding delays; parameterised ones are
// filled in with tiparm when they are used.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qroot::platform {

// The string capabilities the display may send, by their terminfo names.
// What each is used for is listed at the top of TerminalDisplay.cpp.
enum class Capability : std::uint8_t {
  cup,
  hpa,
  csr,
  ind,
  el,
  ed,
  clear,
  sgr0,
  op,
  civis,
  cnorm,
  cvvis,
  Ss,
  Se,
  smam,
  rmam,
  bel,
  sc,
  rc,
  cr,
  cud1,
};
inline constexpr std::size_t capabilityCount = static_cast<std::size_t>(Capability::cud1) + 1;

// The capability's terminfo name ("cup").
const char* capabilityName(Capability capability);

class Terminfo {
 public:
  // The entry that TERM names, set up for the terminal on `descriptor`. With
  // no usable entry (TERM unset or empty, an entry that is not installed, a
  // generic one, or no database), the plain teletype below.
  static Terminfo forTerminal(int descriptor);
  // The installed entry of that name; nothing when there is none.
  static std::optional<Terminfo> named(const std::string& name);
  // What is assumed of a terminal that has no usable entry: carriage return,
  // line feed, the bell and automatic margins, and no cursor addressing.
  static Terminfo teletype();

  // The same entry with some capabilities taken away.
  Terminfo without(const std::vector<Capability>& removed) const;

  bool has(Capability capability) const { return !strings_[index(capability)].empty(); }
  // The capability's bytes (empty when the entry lacks it); for the
  // parameterised ones, the template.
  const std::string& operator[](Capability capability) const { return strings_[index(capability)]; }
  // am: a character written in the last column moves the cursor on to the next row.
  bool automaticMargins() const { return automaticMargins_; }
  // xenl: ... unless the next character comes (the pending wrap, xterm's way).
  bool newlineGlitch() const { return newlineGlitch_; }

  // The parameterised capabilities, with rows and columns counted from 1.
  std::string cursorAddress(int row, int column) const;  // cup
  std::string columnAddress(int column) const;           // hpa
  std::string scrollRegion(int top, int bottom) const;   // csr
  std::string cursorStyle(int style) const;              // Ss (DECSCUSR's numbers)

 private:
  static std::size_t index(Capability capability) { return static_cast<std::size_t>(capability); }
  static Terminfo fromCurrentEntry();

  std::array<std::string, capabilityCount> strings_;
  bool automaticMargins_ = false;
  bool newlineGlitch_ = false;
};

// A capability's bytes without its padding ($<5>, $<2*/>): delays for
// hardware terminals on slow lines, which the terminals of today do not need.
std::string withoutPadding(const char* capability);

}  // namespace qroot::platform
