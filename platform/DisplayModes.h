// The terminal's modes as the display changes them, and their restore:
// autowrap, the scroll region, the cursor's visibility and shape (with the
// question for the style the terminal showed), and what the end must blank
// of the key line. It keeps the end's bytes current (TerminalEnd.h) with
// every change, so that the normal end and a signal write the same ones.
#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "platform/TerminalEnd.h"
#include "platform/Terminfo.h"

namespace qroot::platform {

class DisplayModes {
 public:
  // For a terminal that `terminal` describes (kept by reference), with
  // `rows` rows; `addressesCells` is false for the plain presentation, which
  // changes no mode.
  DisplayModes(const Terminfo& terminal, int rows, bool addressesCells);

  // What the entry allows, decided once.
  // am that cannot be switched off: a cell in the last column wraps.
  bool wrapsAtLastColumn() const { return wrapsAtLastColumn_; }
  // csr and ind, where writing a region's last cell is safe.
  bool usesScrollRegion() const { return usesScrollRegion_; }

  // A frame begins: autowrap off, where the entry can switch it.
  void beginFrame(std::string& out);
  // The Viewport's scroll region, rows 1 to `bottom`, unless it is set; true
  // when it was set now (csr homes the cursor).
  bool setScrollRegion(std::string& out, int bottom);
  bool scrollRegionSet() const { return scrollRegionSet_; }

  // The cursor mark for a key wait: an underline in overwrite mode, a block in
  // insert mode (as far as the terminal has cursor shapes), visible.
  void showCursor(std::string& out, bool insertMode);
  // Hidden while the next frames draw away from it (hideForFrame).
  void hideCursorWhileDrawing() { wantVisible_ = false; }
  // Hidden now, whatever the frames that follow.
  void hideCursorNow(std::string& out);
  // What goes at the start of a frame that made the cursor jump and then
  // drew (`drewAfterMove`): civis, if the cursor is to be hidden and shows.
  std::string_view hideForFrame(bool drewAfterMove);

  // The question for the cursor style (DECRQSS for DECSCUSR), asked only
  // where the entry's Ss is DECSCUSR's own.
  bool canAskCursorStyle() const { return canAskCursorStyle_; }
  void askCursorStyle(bool ask) { questionDue_ = ask && canAskCursorStyle_ && !questionSentAt_; }
  // The question, if it is due; it goes once.
  void sendQuestion(std::string& out);
  std::optional<std::chrono::steady_clock::time_point> cursorStyleAwaited() const {
    return answered_ ? std::nullopt : questionSentAt_;
  }
  void cursorStyleAnswered(std::optional<int> style);

  // What a frame leaves on the terminal: the row where a key line shows (0:
  // none), blanked by el or else by writing `keyLineCells` blanks; where the
  // cursor stands (for an entry without sc and rc). Told before the frame is
  // written where it draws a key line, and after it in any case.
  struct Shown {
    int keyLineRow = 0;
    int keyLineCells = 0;
    int cursorRow = 0;
    int cursorColumn = 0;
    bool operator==(const Shown&) const = default;
  };
  void shown(Shown now);
  // The terminal now has `rows` rows: the region is reset for them, and
  // what it shows is unknown until the next frame; the modes are kept.
  void terminalResized(std::string& out, int rows);
  // The terminal was put back and used by others (a stop): every mode as found.
  void forget();

  // The end that every way out writes.
  const TerminalEnd& end() const { return end_; }
  // The end, written; the modes are then as found.
  void writeEnd(int descriptor);

 private:
  // The bytes that put the cursor's style back as it was found.
  std::string styleAsFound() const;
  std::string modesAsFound() const;
  void remakeEnd();

  const Terminfo& terminal_;
  bool addressesCells_;
  bool switchesAutowrap_;    // rmam and smam
  bool wrapsAtLastColumn_;   // am that cannot be switched off
  bool usesScrollRegion_;    // csr and ind, where writing a region's last cell is safe
  bool regionForAnyHeight_;  // csr is DECSTBM's own: the end can make it for any height
  bool controlsVisibility_;  // civis and cnorm
  bool shapesByStyle_;       // Ss and Se
  bool veryVisibleInsert_;   // no Ss: cvvis for insert mode, cnorm back
  bool canAskCursorStyle_;   // Ss is DECSCUSR's
  bool savesCursor_;         // sc and rc

  int terminalRows_;
  bool autowrapOff_ = false;
  bool scrollRegionSet_ = false;
  bool regionUsed_ = false;  // set once: every end resets the region from then on
  std::optional<bool> cursorVisible_;
  bool visibilityChanged_ = false;  // civis or cvvis sent: every end sends cnorm from then on
  bool wantVisible_ = true;
  int cursorShape_ = 0;       // the Ss style sent; 0: the terminal's normal shape, as at start
  bool veryVisible_ = false;  // cvvis sent for insert mode
  bool questionDue_ = false;
  std::optional<std::chrono::steady_clock::time_point> questionSentAt_;
  bool answered_ = false;
  std::optional<int> foundStyle_;  // the cursor style the terminal reported

  // What the last frame left, as far as the end needs it (cursorRow 0: unknown).
  Shown shown_;
  TerminalEnd end_;
};

}  // namespace qroot::platform
