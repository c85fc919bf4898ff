// What a terminfo entry lets a program send, read through tinfo on the test's
// side: for checking every control byte that a display wrote against the
// entry's own strings.
#pragma once
#include <cstdlib>
#include <string>
#include <vector>

namespace qroot::testing {

// The strings of the installed entry `name`: every string capability without
// parameters, and the cursor addresses (cup, hpa), scroll regions (csr) and
// cursor styles (Ss) that a screen of `rows` by `columns` may fill in, all
// without padding. The capabilities named in `removed` are left out. Empty
// when the entry is not installed.
std::vector<std::string> listedSequences(const std::string& name, int rows, int columns,
                                         const std::vector<std::string>& removed = {});

// The one question a program may send beyond its entry's strings: DECRQSS
// for DECSCUSR, the cursor's style, where the entry's Ss is DECSCUSR's own
// (so that the terminal speaks that family). Empty for any other Ss.
std::string cursorStyleQuestionFor(const std::string& style);

// `listed` with the cursor style's question put first, where the entry's Ss
// (`style`) allows it.
std::vector<std::string> withCursorStyleQuestion(std::vector<std::string> listed, const std::string& style);

// The first control byte (C0, DEL) of `bytes` that is not part of one of the
// `listed` strings standing there, shown with its place and the bytes
// around it; empty when there is none.
std::string firstUnlistedControl(const std::string& bytes, const std::vector<std::string>& listed);

// One string capability of the installed entry, without padding; empty when
// the entry lacks it.
std::string capabilityOf(const std::string& name, const std::string& capability);

// Whether the entry is installed.
bool entryInstalled(const std::string& name);

// In a test or its SetUp: a test that needs a terminfo entry the machine
// lacks is skipped, saying why; in CI (CI=true), where the project's
// dependencies are installed, it fails.
#define QROOT_NEED_TERMINFO_ENTRY(name)                                                                  \
  do {                                                                                                   \
    if (!::qroot::testing::entryInstalled(name)) {                                                       \
      const char* ci = std::getenv("CI");                                                                \
      if (ci != nullptr && std::string(ci) == "true")                                                    \
        FAIL() << "no terminfo entry " << (name) << " (CI=true)";                                        \
      GTEST_SKIP() << "no terminfo entry " << (name) << " on this machine (ncurses-base, ncurses-term)"; \
    }                                                                                                    \
  } while (false)

// The bytes in hex, for failure messages.
std::string hex(const std::string& bytes);

}  // namespace qroot::testing
