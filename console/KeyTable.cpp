// Looking keys up in the key table. The bytes (redirected input's, and the
// keyboard's outside sequences) are looked up in two arrays that the table
// fills at compile time; the sequences, a few per second at most, by going
// through the rows.
#include "console/KeyTable.h"

#include <iterator>
#include <optional>

namespace qroot::console {

namespace {

constexpr KeyAction anyOtherKey = std::rbegin(keyTable::rows)->action;

constexpr bool resetsFollowTheAction() {
  for (const KeyRow& a : keyTable::rows) {
    for (const KeyRow& b : keyTable::rows) {
      if (a.action == b.action && a.resets != b.resets) return false;
    }
  }
  return true;
}
static_assert(resetsFollowTheAction(), "every row with the same action switches insert mode alike");

constexpr std::uint8_t heldBit(Modifier modifier) {
  return static_cast<std::uint8_t>(1u << static_cast<unsigned>(modifier));
}

constexpr Key keyOf(const KeyRow& row, const KeyForm& form, unsigned name) {
  unsigned code = 0;
  if (form.code != 0) {
    code = form.code + (name - form.first);
  } else if (form.form == Form::Code || form.form == Form::Byte) {
    code = name;
  }
  return Key{row.action, static_cast<std::uint8_t>(code)};
}

// Every byte's key by the forms of one kind without a modifier, over `keys`:
// the rows from the last, so that the first row with a byte wins.
constexpr std::array<Key, 256> filled(std::array<Key, 256> keys, Form kind) {
  for (auto row = std::rbegin(keyTable::rows); row != std::rend(keyTable::rows); ++row) {
    for (auto form = row->forms.rbegin(); form != row->forms.rend(); ++form) {
      if (form->form != kind || (form->held & heldBit(Modifier::None)) == 0) continue;
      for (unsigned name = form->first; name <= form->last; ++name) keys[name] = keyOf(*row, *form, name);
    }
  }
  return keys;
}

constexpr std::array<Key, 256> anyOther() {
  std::array<Key, 256> keys{};
  keys.fill(Key{anyOtherKey});
  return keys;
}

constexpr std::array<Key, 256> codeKeys = filled(anyOther(), Form::Code);
constexpr std::array<Key, 256> keyboardByteKeys = filled(codeKeys, Form::Byte);

std::optional<Key> find(Form kind, std::uint16_t name, Modifier modifier) {
  for (const KeyRow& row : keyTable::rows) {
    for (const KeyForm& form : row.forms) {
      if (form.form == kind && name >= form.first && name <= form.last &&
          (form.held & heldBit(modifier)) != 0)
        return keyOf(row, form, name);
    }
  }
  return std::nullopt;
}

}  // namespace

Key keyFor(const TerminalKey& key) {
  const bool byte = key.form == Form::Code || key.form == Form::Byte;
  if (byte && key.name > 255) return Key{anyOtherKey};
  if (byte && key.modifier == Modifier::None) {
    return (key.form == Form::Byte ? keyboardByteKeys : codeKeys)[key.name];
  }
  if (key.form == Form::Byte) {
    if (const auto found = find(Form::Byte, key.name, key.modifier)) return *found;
    return keyFor({Form::Code, key.name, key.modifier});
  }
  return find(key.form, key.name, key.modifier).value_or(Key{anyOtherKey});
}

Key keyForByte(std::uint8_t byte) { return codeKeys[byte]; }

}  // namespace qroot::console
