// The display: shows the screen model on a terminal, drawing only what changed,
// and puts the terminal back at the end. The escape sequences it sends are
// listed at the top of TerminalDisplay.cpp.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/ScreenModel.h"

namespace qroot::platform {

class TerminalDisplay {
 public:
  // Shows a screen of `rows` by `columns` on the terminal written through
  // `descriptor`, whose characters are in `charset` (as nl_langinfo(CODESET)
  // names it). Writes nothing yet.
  TerminalDisplay(int descriptor, int rows, int columns, const std::string& charset);

  // Brings the terminal up to the model: the Viewport's pending scrolls, then
  // the cells that differ from what the terminal shows, then the terminal's
  // cursor at the ConsoleCursor (the pending-wrap column C + 1 in column C).
  // Marks the model shown. One write for the whole frame.
  void show(console::ScreenModel& screen);

  // The cursor mark: an underline in overwrite mode, a block in insert mode.
  void showCursor(bool insertMode);
  // The cursor is to be hidden while the next frames draw; a frame that only
  // echoes at the cursor or only moves it leaves a visible cursor visible.
  void hideCursor();

  // The cursor hidden now, whatever the frames that follow.
  void concealCursor();
  // The bell (BEL), after the screen has been drawn.
  void ringBell(console::ScreenModel& screen);
  // The terminal was used by others (the program was stopped): the next show
  // draws everything again, with every setting anew.
  void forgetEverything();

  // For the end: whole-screen scrolling again, the terminal's default cursor
  // shape, the cursor visible, autowrap on. The cursor stays where the last
  // show put it: at the console cursor.
  void restore();
  // Every reset of restore, whatever the display changed: for a signal that
  // ends the run, where the display's state cannot be asked.
  static constexpr std::string_view fullRestore = "\0337\x1b[r\0338\x1b[0 q\x1b[?25h\x1b[?7h";

  // The bytes that show a cell byte (its glyph in the charset, or a stand-in).
  const std::string& glyphBytes(std::uint8_t character) const { return glyphs_[character]; }

 private:
  void drawRow(const console::ScreenModel& screen, int row);
  void scrollViewport(int lines);
  void moveTo(int row, int column);
  void defaultColours();
  void flush();

  int descriptor_;
  int rows_;
  int columns_;
  std::array<std::string, 256> glyphs_;
  // Whether a byte's glyph surely takes one cell: the cursor's column after it
  // is known, so the next cell needs no position of its own.
  std::array<bool, 256> narrow_{};

  // What the terminal shows, as far as this display drew it.
  std::vector<console::Cell> shown_;
  bool everythingUnknown_ = true;
  std::optional<console::ConsoleCursor> terminalCursor_;
  bool defaultColours_ = false;
  bool autowrapOff_ = false;
  bool scrollRegionSet_ = false;
  void hideAroundDrawing(std::size_t frameStart);

  std::optional<bool> cursorVisible_;
  bool wantVisible_ = true;
  bool frameDraws_ = false;  // the frame being built writes or erases cells
  int cursorShape_ = 0;      // 0: the terminal's default, as at start
  std::string out_;
};

}  // namespace qroot::platform
