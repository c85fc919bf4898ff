// The modes and the end. The end's bytes are made again whenever what they
// depend on changes, before the bytes of that change reach the terminal, and
// what they undo is undone until the end itself: a signal at any point finds
// an end that undoes at least all that was sent.
#include "platform/DisplayModes.h"

namespace qroot::platform {

namespace {

// DECRQSS for DECSCUSR, and the form of Ss that says a terminal speaks it.
constexpr std::string_view cursorStyleQuestion = "\x1bP$q q\x1b\\";
constexpr std::string_view decscusr = "\x1b[%p1%d q";
// DECSTBM as csr: TerminalEnd fills it in for the height at the end.
constexpr std::string_view decstbm = "\x1b[%i%p1%d;%p2%dr";

}  // namespace

DisplayModes::DisplayModes(const Terminfo& terminal, int rows, bool addressesCells)
    : terminal_(terminal), addressesCells_(addressesCells), terminalRows_(rows) {
  using enum Capability;
  switchesAutowrap_ = terminal_.has(rmam) && terminal_.has(smam);
  wrapsAtLastColumn_ = terminal_.automaticMargins() && !switchesAutowrap_;
  usesScrollRegion_ =
      terminal_.has(csr) && terminal_.has(ind) && !(wrapsAtLastColumn_ && !terminal_.newlineGlitch());
  regionForAnyHeight_ = terminal_[csr] == decstbm;
  controlsVisibility_ = terminal_.has(civis) && terminal_.has(cnorm);
  shapesByStyle_ = terminal_.has(Ss) && terminal_.has(Se);
  veryVisibleInsert_ = !shapesByStyle_ && terminal_.has(cvvis) && terminal_.has(cnorm);
  canAskCursorStyle_ = addressesCells_ && shapesByStyle_ && terminal_[Ss] == decscusr;
  savesCursor_ = terminal_.has(sc) && terminal_.has(rc);
  remakeEnd();
}

void DisplayModes::beginFrame(std::string& out) {
  if (!switchesAutowrap_ || autowrapOff_) return;
  autowrapOff_ = true;
  remakeEnd();
  out += terminal_[Capability::rmam];
}

bool DisplayModes::setScrollRegion(std::string& out, int bottom) {
  if (scrollRegionSet_) return false;
  scrollRegionSet_ = regionUsed_ = true;
  remakeEnd();
  out += terminal_.scrollRegion(1, bottom);
  return true;
}

void DisplayModes::showCursor(std::string& out, bool insertMode) {
  using enum Capability;
  wantVisible_ = true;
  const std::size_t before = out.size();
  if (controlsVisibility_ && cursorVisible_ != true) {
    out += terminal_[cnorm];
    cursorVisible_ = true;
    veryVisible_ = false;
  }
  if (shapesByStyle_) {
    const int shape = insertMode ? 1 : 3;
    if (cursorShape_ != shape) {
      out += terminal_.cursorStyle(shape);
      cursorShape_ = shape;
    }
  } else if (veryVisibleInsert_ && veryVisible_ != insertMode) {
    out += terminal_[insertMode ? cvvis : cnorm];
    veryVisible_ = insertMode;
    visibilityChanged_ = true;
  }
  if (out.size() != before) remakeEnd();  // before the bytes are written
}

void DisplayModes::hideCursorNow(std::string& out) {
  wantVisible_ = false;
  if (!addressesCells_ || !controlsVisibility_ || cursorVisible_ == false) return;
  cursorVisible_ = false;
  visibilityChanged_ = true;
  remakeEnd();
  out += terminal_[Capability::civis];
}

std::string_view DisplayModes::hideForFrame(bool drewAfterMove) {
  // The cursor is hidden while cells are drawn away from it. A frame that
  // draws only where the cursor stands (an echo, even across the wrap to the
  // next row) and then moves it, or only moves it, shows nothing of the
  // cursor's path, so a visible cursor stays visible for it; a frame whose
  // cursor jumps and then draws hides it first.
  if (!controlsVisibility_ || wantVisible_ || cursorVisible_ != true || !drewAfterMove) return {};
  cursorVisible_ = false;
  visibilityChanged_ = true;
  remakeEnd();
  return terminal_[Capability::civis];
}

void DisplayModes::sendQuestion(std::string& out) {
  if (!questionDue_) return;
  out += cursorStyleQuestion;
  questionDue_ = false;
  questionSentAt_ = std::chrono::steady_clock::now();
}

void DisplayModes::cursorStyleAnswered(std::optional<int> style) {
  answered_ = true;
  foundStyle_ = style;
  remakeEnd();
}

void DisplayModes::shown(Shown now) {
  // The cursor matters to the end only where it cannot be saved and restored.
  if (savesCursor_) now.cursorRow = now.cursorColumn = 0;
  if (now == shown_) return;
  shown_ = now;
  remakeEnd();
}

void DisplayModes::terminalResized(std::string& out, int rows) {
  terminalRows_ = rows;
  shown_ = {};
  const bool wasSet = scrollRegionSet_;
  scrollRegionSet_ = false;  // the end still resets it (regionUsed_)
  remakeEnd();
  if (wasSet) out += terminal_.scrollRegion(1, rows);
}

void DisplayModes::forget() {
  autowrapOff_ = false;
  scrollRegionSet_ = false;
  cursorVisible_.reset();
  visibilityChanged_ = false;
  cursorShape_ = 0;
  veryVisible_ = false;
  shown_ = {};
  remakeEnd();
}

void DisplayModes::writeEnd(int descriptor) {
  end_.writeTo(descriptor);
  autowrapOff_ = scrollRegionSet_ = regionUsed_ = visibilityChanged_ = false;
  cursorVisible_ = true;
  cursorShape_ = 0;
  veryVisible_ = false;
  shown_ = {};
  remakeEnd();
}

std::string DisplayModes::styleAsFound() const {
  return foundStyle_ ? terminal_.cursorStyle(*foundStyle_) : terminal_[Capability::Se];
}

std::string DisplayModes::modesAsFound() const {
  using enum Capability;
  std::string bytes;
  if (cursorShape_ != 0) bytes += styleAsFound();
  if (visibilityChanged_) bytes += terminal_[cnorm];
  if (autowrapOff_) bytes += terminal_[smam];
  return bytes;
}

void DisplayModes::remakeEnd() {
  if (!addressesCells_) return;  // the plain presentation changes nothing
  using enum Capability;
  // The key line's row blanked in the default colours, and the whole screen's
  // scrolling, both of which move the cursor: it goes back where it stood.
  std::string moves;
  if (shown_.keyLineRow > 0) {
    moves =
        terminal_[sgr0] + terminal_[op] + terminal_.cursorAddress(shown_.keyLineRow, 1) +
        (terminal_.has(el) ? terminal_[el] : std::string(static_cast<std::size_t>(shown_.keyLineCells), ' '));
  }
  if (regionUsed_) moves += terminal_.scrollRegion(1, terminalRows_);
  std::string sameSize;
  if (!moves.empty()) {
    if (savesCursor_) {
      sameSize = terminal_[sc] + moves + terminal_[rc];
    } else {
      sameSize = moves;
      if (shown_.cursorRow > 0) sameSize += terminal_.cursorAddress(shown_.cursorRow, shown_.cursorColumn);
    }
  }
  const std::string modes = modesAsFound();
  sameSize += modes;
  // At another height what the terminal shows is not known: only the region
  // (for that height) and the modes.
  const std::string before = regionUsed_ && savesCursor_ ? terminal_[sc] : std::string();
  const std::string after = (regionUsed_ && savesCursor_ ? terminal_[rc] : std::string()) + modes;
  end_.update({sameSize, terminalRows_, !regionUsed_ || regionForAnyHeight_, before, regionUsed_, after});
}

}  // namespace qroot::platform
