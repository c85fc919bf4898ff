// The display: shows the screen model on a terminal, drawing only what changed,
// with the sequences of the terminal's own terminfo entry, and puts the
// terminal back at the end. Its glyphs come from the terminal's charset
// (TerminalCharset.h), its cursor moves from what it knows of the terminal's
// cursor (TerminalCursor.h), and the modes it changes, with the end that
// undoes them, are DisplayModes.h. A terminal that cannot address its cursor gets
// the plain presentation (PlainDisplay.h) instead. The capabilities it uses
// are listed at the top of TerminalDisplay.cpp.
#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "console/ScreenModel.h"
#include "platform/DisplayModes.h"
#include "platform/PlainDisplay.h"
#include "platform/TerminalCharset.h"
#include "platform/TerminalCursor.h"
#include "platform/Terminfo.h"

namespace qroot::platform {

class TerminalDisplay {
 public:
  // Shows a screen of `rows` by `columns` on the terminal written through
  // `descriptor`, which `terminal` describes and whose characters are in
  // `charset`, which outlives this. Writes nothing yet.
  TerminalDisplay(int descriptor, int rows, int columns, const TerminalCharset& charset,
                  const Terminfo& terminal);
  TerminalDisplay(const TerminalDisplay&) = delete;  // its modes refer to its entry
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;

  // Brings the terminal up to the model: on the first frame the terminal's
  // clear, then the Viewport's pending scrolls, then the cells that differ
  // from what the terminal shows, then the terminal's cursor at the
  // ConsoleCursor (the pending-wrap column C + 1 in column C). Marks the
  // model shown. One write for the whole frame.
  void show(console::ScreenModel& screen);

  // The cursor mark for a key wait: an underline in overwrite mode, a block
  // in insert mode (as far as the terminal has cursor shapes).
  void showCursor(bool insertMode);
  // The cursor is to be hidden while the next frames draw; a frame that only
  // echoes at the cursor (across a wrap too) and then moves it leaves a
  // visible cursor visible.
  void hideCursorWhileDrawing() { modes_.hideCursorWhileDrawing(); }
  // The cursor hidden now, whatever the frames that follow.
  void hideCursorNow();
  // The bell, after the screen has been drawn.
  void ringBell(console::ScreenModel& screen);
  // The terminal was used by others (the program was stopped, and the end
  // put it back): the next show draws everything again, with every mode anew.
  void forgetEverything();
  // Shows the screen after the terminal lost it (a continue, a resize), the
  // cursor as the last key wait left it: its mark in that wait's shape, or
  // hidden once the wait was over.
  void redraw(console::ScreenModel& screen);
  // The terminal now has `rows` by `columns`: the next show clears it and
  // draws the screen anew, the modes as they are. Where the terminal is
  // smaller than the screen it shows a window of it that holds the cursor's
  // cell: the rows that end at the cursor's row and the columns that end at
  // its column (each from the first where they fit), and nothing that would
  // wrap or overprint.
  void resize(int rows, int columns);

  // The question for the cursor style that the terminal shows (DECRQSS for
  // DECSCUSR), so that the end can put it back. Only a terminal whose entry's
  // Ss is DECSCUSR's own speaks that family and can be asked.
  bool canAskCursorStyle() const { return modes_.canAskCursorStyle(); }
  // Whether the question goes out with the next frame; it goes once.
  void askCursorStyle(bool ask) { modes_.askCursorStyle(ask); }
  // When the question went out, while no answer has come.
  std::optional<std::chrono::steady_clock::time_point> cursorStyleAwaited() const {
    return modes_.cursorStyleAwaited();
  }
  // The terminal's answer, read among the keys: the style it showed, which
  // the end puts back; none where it could not tell.
  void cursorStyleAnswered(std::optional<int> style) { modes_.cursorStyleAnswered(style); }

  // The end, after what is pending has been written: the key line's row
  // blanked, whole-screen scrolling again (for the terminal's height at that
  // moment), the cursor visible at the console cursor in its style as found
  // (Ss with the style the terminal reported, or the entry's Se), autowrap on.
  void restore();
  // Those bytes, kept current for a signal that ends or stops the process:
  // the same as restore writes for the same state.
  const TerminalEnd& end() const { return modes_.end(); }

  // Whether the terminal shows the cells where they stand (it can address
  // its cursor); otherwise it gets the plain presentation.
  bool addressesCells() const { return !plain_; }

 private:
  bool openingClear();
  // What is known of the cells and the cursor, forgotten; the modes kept.
  void forgetCells();
  // What the end needs of the frame just made.
  DisplayModes::Shown frameShown(const console::ScreenModel& screen) const;
  // The window of the screen that the terminal shows, placed so that it holds
  // the cursor's cell.
  void placeWindow(console::ConsoleCursor cursor);
  bool windowed() const { return windowRows_ < rows_ || windowColumns_ < columns_; }
  void drawRow(const console::ScreenModel& screen, int row);
  void drawGlyph(int row, int column, std::uint8_t character);
  void scrollViewport(int lines);
  // The terminal's cursor to the cell that shows the screen's `row`, `column`.
  void moveTo(int row, int column);
  const console::Cell& shownCell(int row, int column) const {
    return shown_[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns_) +
                  static_cast<std::size_t>(column - 1)];
  }
  void moved();
  void drew();
  void defaultColours();
  void flush();

  int descriptor_;
  int rows_;  // the screen's
  int columns_;
  int terminalRows_;  // the terminal's, which may differ after a resize
  int terminalColumns_;
  int windowTop_ = 1;   // the screen's row on the terminal's first row
  int windowLeft_ = 1;  // the screen's column on the terminal's first column
  int windowRows_;
  int windowColumns_;
  Terminfo terminal_;
  const TerminalCharset& charset_;
  std::optional<PlainDisplay> plain_;
  DisplayModes modes_;  // refers to terminal_
  // What the entry allows, as the modes decided it.
  bool wrapsAtLastColumn_;  // am that cannot be switched off
  bool usesScrollRegion_;   // csr and ind, where writing a region's last cell is safe

  // What the terminal shows, as far as this display drew it.
  std::vector<console::Cell> shown_;
  bool everythingUnknown_ = true;
  bool opened_ = false;  // the opening clear is done
  TerminalCursor cursor_;
  bool defaultColours_ = false;
  bool markShown_ = false;       // a key wait of the line editor shows the cursor; the end's does not
  bool markInsertMode_ = false;  // the mark's shape at the last key wait
  bool movedInFrame_ = false;    // the frame being built has made the cursor jump
  bool drewAfterMove_ = false;   // ... and then written or erased cells
  std::string out_;
};

}  // namespace qroot::platform
