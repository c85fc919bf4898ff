// The terminal's key decoder on any byte sequence, with the typed characters
// behind it as the keyboard wires them. The first byte picks the erase
// character and the charset (UTF-8 or KOI8-R). Then the bytes are fed one by
// one; while a sequence is held, the byte after the fed one says by its low
// bit whether the short wait for the rest of the sequence runs out there.
// Checked: a byte outside a sequence gives its key at once or starts a
// sequence; a sequence ends in exactly one key; no typed character comes from
// inside a sequence or from one cut short by the wait; the wait leaves
// nothing held.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "console/LineEditor.h"
#include "platform/KeyDecoder.h"
#include "platform/TypedCharacters.h"
#include "tests/fuzz/fuzzCheck.h"

namespace {

using qroot::console::Key;
using qroot::console::KeyAction;
using qroot::platform::KeyDecoder;
using qroot::platform::TypedCharacters;

constexpr std::uint8_t eraseCharacters[] = {127, 8, 21, 0};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  TypedCharacters characters((data[0] & 4) != 0 ? "KOI8-R" : "UTF-8");
  KeyDecoder decoder(eraseCharacters[data[0] & 3]);

  // Each byte gives at most one key, and a key from inside a sequence ends it,
  // so no sequence gives more than one.
  for (std::size_t i = 1; i < size; ++i) {
    const bool wasHeld = decoder.pending();
    const std::optional<Key> key = decoder.feed(data[i]);
    if (!wasHeld) {
      QROOT_FUZZ_CHECK(key.has_value() != decoder.pending(), "byte %d neither a key nor a sequence's start",
                       data[i]);
    } else if (key) {
      QROOT_FUZZ_CHECK(key->action != KeyAction::Character, "a character %d from inside a sequence",
                       key->code);
      // Only Esc Esc goes on: the first was the Esc key, the second begins anew.
      QROOT_FUZZ_CHECK(!decoder.pending() || (key->action == KeyAction::EraseLine && key->code == 27),
                       "a key in the middle of a sequence");
    } else {
      QROOT_FUZZ_CHECK(decoder.pending(), "a sequence ended without a key");
    }
    if (key && key->action == KeyAction::Character && key->code >= 0x80) characters.feed(key->code);
    if (decoder.pending() && i + 1 < size && (data[++i] & 1) != 0) {
      const std::optional<Key> expired = decoder.expire();
      QROOT_FUZZ_CHECK(expired.has_value() && !decoder.pending(), "the wait left a sequence held");
      QROOT_FUZZ_CHECK(expired->action != KeyAction::Character, "a character from an unfinished sequence");
    }
  }
  if (decoder.pending()) {
    QROOT_FUZZ_CHECK(decoder.expire().has_value() && !decoder.pending(), "the wait left a sequence held");
  }
  return 0;
}
