// A libvterm terminal for the tests: cells, cursor, the cursor properties it
// was sent, and what it answers (to DECRQSS for DECSCUSR, for one).
#pragma once
#include <string>

extern "C" {
#include <vterm.h>
}

#include "console/ScreenModel.h"

namespace qroot::testing {

// A libvterm terminal with the cursor properties it was sent.
class Emulator {
 public:
  Emulator(int rows, int columns, bool utf8) : vt_(vterm_new(rows, columns)) {
    vterm_set_utf8(vt_, utf8 ? 1 : 0);
    screen_ = vterm_obtain_screen(vt_);
    static const VTermScreenCallbacks callbacks = [] {
      VTermScreenCallbacks c{};
      c.bell = [](void* user) {
        ++static_cast<Emulator*>(user)->bells;
        return 1;
      };
      c.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
        auto* self = static_cast<Emulator*>(user);
        if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible = value->boolean != 0;
        if (prop == VTERM_PROP_CURSORSHAPE) self->cursorShape = value->number;
        if (prop == VTERM_PROP_CURSORBLINK) self->cursorBlink = value->boolean != 0;
        return 1;
      };
      return c;
    }();
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    vterm_screen_reset(screen_, 1);
  }
  ~Emulator() { vterm_free(vt_); }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
  // What the terminal has answered since the last call.
  std::string answers() {
    std::string bytes(vterm_output_get_buffer_current(vt_), '\0');
    bytes.resize(vterm_output_read(vt_, bytes.data(), bytes.size()));
    return bytes;
  }
  // The terminal made smaller or larger, as a window is.
  void resize(int rows, int columns) { vterm_set_size(vt_, rows, columns); }

  // The character of a cell (1-based), a blank for an empty one.
  char32_t at(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
  }
  bool inDefaultColours(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) && VTERM_COLOR_IS_DEFAULT_BG(&cell.bg);
  }
  std::u32string row(int row, int columns) const {
    std::u32string text;
    for (int column = 1; column <= columns; ++column) text += at(row, column);
    return text;
  }
  console::ConsoleCursor cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return {pos.row + 1, pos.col + 1};
  }

  bool cursorVisible = true;
  int cursorShape = 0;
  bool cursorBlink = false;
  int bells = 0;

 private:
  VTerm* vt_;
  VTermScreen* screen_;
};

}  // namespace qroot::testing
