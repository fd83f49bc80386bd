/*
 * Turns the bar's mouse events into button state and leaves the outcome in the bar's effects:
 * commands to post, the hold timer, the palette to open or fold. A left press takes the capture,
 * MouseMove lets pressed_ follow the pointer, and the release gives the capture back and reaches
 * Activate if pressed_ still holds. Activate posts whatever id_ holds at that moment, so the
 * double and palette buttons set id_ before calling it. Picture and palette buttons add the looks
 * to draw on top of this base.
 */
#include "app/shell/bar_gadgets.h"

#include <algorithm>

#include "app/shell/gadget_bar.h"
#include "app/shell/palette_geometry.h"

namespace {
// A mask: either key alone is enough, since callers test it for non-zero.
constexpr unsigned kSecondKeys = kKeyCtrl | kKeyShift;
// Where a release from the palette lands on its button: outside it.
constexpr BarPoint kOutside{-1, -1};
}  // namespace

BarGadget::BarGadget(GadgetBar& bar, int index, const BarGadgetEntry& entry, const BarRect& bounds)
    : bar_(bar), id_(entry.command), index_(index), entry_(entry), bounds_(bounds) {}

void BarGadget::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (ShowsEnabling()) Invalidate();
}

void BarGadget::Invalidate() { bar_.Invalidate(index_); }

void BarGadget::MouseEnter() { bar_.SetHint(id_); }
void BarGadget::MouseLeave() { bar_.SetHint(0); }

// Without the capture a move changes nothing, so a button is not pressed by dragging onto it from
// elsewhere.
void BarGadget::MouseMove(BarPoint point) {
  if (bar_.CaptureHolder() != this) return;
  const bool over = bounds_.Contains(point);
  if (pressed_ && !over) {
    pressed_ = false;
    Invalidate();
  } else if (!pressed_ && over) {
    pressed_ = true;
    Invalidate();
  }
}

void BarGadget::LButtonDown(BarPoint, unsigned) { BeginPress(); }
void BarGadget::LButtonUp(BarPoint, unsigned) { ReleasePress(true); }
void BarGadget::RButtonDown(BarPoint, unsigned) {}
void BarGadget::RButtonUp(BarPoint, unsigned) {}

void BarGadget::BeginPress() {
  pressed_ = true;
  bar_.SetCapture(this);
  Invalidate();
}

void BarGadget::CancelPress() {
  if (!pressed_) return;
  pressed_ = false;
  Invalidate();
}

// The capture goes back in either case; a pointer that has left the button has already cleared
// pressed_, so nothing is toggled or sent.
void BarGadget::ReleasePress(bool ownCommand) {
  bar_.ReleaseCapture(this);
  if (pressed_) Activate(ownCommand);
}

void BarGadget::Activate(bool ownCommand) {
  if (entry_.type == ButtonType::NonExclusive) down_ = !down_;
  CancelPress();
  // CancelPress repaints only if a press was under way, and PaletteButtonUp comes here with
  // pressed_ already cleared, so the new state needs its own repaint.
  Invalidate();
  if (ownCommand ? enabled_ : bar_.CommandEnabled(id_)) bar_.Effects().commands.push_back(id_);
}

// Picture buttons.

int PictureGadget::PaintedLook() const {
  if (Entry().looks < 2) return kLookResting;
  // Being disabled hides look_ without changing it, so the kept look is back once the gadget is
  // enabled.
  return Enabled() ? look_ : kLookDisabled;
}

void PictureGadget::SetPressed(bool pressed) {
  look_ = pressed ? kLookPressed : kLookResting;
  Invalidate();
  down_ = pressed;
}

void PictureGadget::MouseEnter() {
  BarGadget::MouseEnter();
  look_ = Down() ? kLookPressed : kLookHovered;
  Invalidate();
}

void PictureGadget::MouseLeave() {
  BarGadget::MouseLeave();
  look_ = LeaveLook();
  Invalidate();
}

void PictureGadget::LButtonDown(BarPoint point, unsigned keys) {
  look_ = kLookPressed;
  Invalidate();
  BarGadget::LButtonDown(point, keys);
}

void PictureGadget::LButtonUp(BarPoint point, unsigned keys) {
  BarGadget::LButtonUp(point, keys);
  // Must follow the base release, which may flip down_: a non-exclusive button that was up is down
  // by now, and LeaveLook gives 2 instead of 0.
  look_ = LeaveLook();
  Invalidate();
  bar_.Effects().updateNow = true;
}

// Sends nothing; for a double button this takes off the second look that RButtonDown put on.
void PictureGadget::RButtonUp(BarPoint point, unsigned keys) {
  BarGadget::RButtonUp(point, keys);
  look_ = LeaveLook();
  Invalidate();
  bar_.Effects().updateNow = true;
}

// Double buttons.

void DoubleButtonGadget::FireSecondCommand() {
  // Activate both checks and posts id_, so the second command stands in for the first just for
  // this call.
  const int first = id_;
  id_ = SecondCommand();
  Activate(false);
  id_ = first;
}

void DoubleButtonGadget::ShowSecondCommand() {
  look_ = kLookSecond;
  Invalidate();
}

void DoubleButtonGadget::LButtonDown(BarPoint point, unsigned keys) {
  bar_.Effects().timer = HoldTimer::Start;
  PictureGadget::LButtonDown(point, keys);
}

void DoubleButtonGadget::LButtonUp(BarPoint point, unsigned keys) {
  // The hold is over either way.
  bar_.Effects().timer = HoldTimer::Stop;
  // look_ doubles as the memory of the hold: once ShowSecondCommand has set look 4, a release
  // without keys still takes the second command.
  if (!(keys & kSecondKeys) && look_ != kLookSecond) {
    PictureGadget::LButtonUp(point, keys);
    return;
  }
  const int first = id_;
  id_ = SecondCommand();
  ReleasePress(false);
  id_ = first;
  look_ = LeaveLook();
  Invalidate();
  bar_.Effects().updateNow = true;
}

void DoubleButtonGadget::RButtonDown(BarPoint, unsigned) { ShowSecondCommand(); }

// Palette buttons.

PaletteButtonGadget::PaletteButtonGadget(GadgetBar& bar, int index, const BarGadgetEntry& entry, const BarRect& bounds)
    : BarGadget(bar, index, entry, bounds), looks_(entry.members.size(), kLookResting) {}

BarPoint PaletteButtonGadget::PaletteSize() const {
  return PaletteWindowSize(Entry().palettePicture.width, Entry().palettePicture.height);
}

// The strip holds one block of members per look. With 3 members, current 1 and look 2 the column
// is 31 + 3 * 31 * 2 = 217. Painting also updates the stored look, while the disabled look is just
// drawn.
int PaletteButtonGadget::PaintColumnX() {
  int& look = looks_[static_cast<std::size_t>(current_)];
  if (Pressed()) look = kLookPressed;
  else if (look == kLookPressed) look = kLookResting;
  const int shown = Enabled() ? look : kLookDisabled;
  return current_ * kPaletteCellWidth + Members() * kPaletteCellWidth * shown;
}

void PaletteButtonGadget::Unfold() {
  if (unfolded_) return;
  bar_.Effects().timer = HoldTimer::Stop;
  bar_.Effects().unfold = PaletteOpening{Index(), PaletteAnchor(Bounds()), PaletteSize()};
  unfolded_ = true;
  // The palette takes the mouse from the bar, so the drag that opened it
  // goes on inside it.
  bar_.ReleaseCapture(this);
  bar_.SetOpenPalette(this);
  pressed_ = false;
  // PaletteMouseMove takes a look other than resting as already highlighted, so a leftover pressed
  // look would leave that member without its hint.
  for (int& look : looks_)
    if (look == kLookPressed) look = kLookResting;
  Invalidate();
}

void PaletteButtonGadget::Fold() {
  if (!unfolded_) return;
  bar_.Effects().fold = Index();
  unfolded_ = false;
  bar_.SetOpenPalette(nullptr);
  Invalidate();
}

void PaletteButtonGadget::SelectItem(int index) {
  if (index < 0 || index >= Members()) return;
  current_ = index;
  id_ = MemberCommand(index);
}

void PaletteButtonGadget::PaletteMouseMove(BarPoint point) {
  const std::optional<int> hit = PaletteHitTest(point, Members(), PaletteSize().y);
  if (!hit) bar_.SetHint(0);
  else if (looks_[static_cast<std::size_t>(*hit)] != kLookResting) return;
  else bar_.SetHint(MemberCommand(*hit));
  // Collects the cells to repaint, each once even if several moves come before the list is
  // emptied. Going from member 0 to 2 adds 0, then 2.
  std::vector<int>& cells = bar_.Effects().paletteCells;
  for (int k = 0; k < Members(); ++k) {
    int& look = looks_[static_cast<std::size_t>(k)];
    if (look == kLookResting) continue;
    look = kLookResting;
    if (std::find(cells.begin(), cells.end(), k) == cells.end()) cells.push_back(k);
  }
  if (hit) {
    looks_[static_cast<std::size_t>(*hit)] = kLookPressed;
    if (std::find(cells.begin(), cells.end(), *hit) == cells.end()) cells.push_back(*hit);
  }
}

void PaletteButtonGadget::PaletteButtonUp(BarPoint point) {
  if (!unfolded_) return;
  const std::optional<int> hit = PaletteHitTest(point, Members(), PaletteSize().y);
  // Stages an ordinary release: the capture is taken so that LButtonUp can give it back, and
  // current_ is set first because LButtonUp derives id_ from it. With no member hit, the palette
  // folds and the command stays as it was.
  bar_.SetCapture(this);
  if (hit) current_ = *hit;
  pressed_ = false;
  // Folds and moves the command to the current member, sending nothing.
  LButtonUp(kOutside, kKeysNone);
  if (hit) Activate(false);
}

void PaletteButtonGadget::MouseEnter() {
  BarGadget::MouseEnter();
  looks_[static_cast<std::size_t>(current_)] = Down() ? kLookPressed : kLookHovered;
  Invalidate();
}

void PaletteButtonGadget::MouseLeave() {
  BarGadget::MouseLeave();
  looks_[static_cast<std::size_t>(current_)] = kLookResting;
  Invalidate();
}

void PaletteButtonGadget::LButtonDown(BarPoint point, unsigned keys) {
  looks_[static_cast<std::size_t>(current_)] = kLookPressed;
  Invalidate();
  // With a key held the palette opens at once, and no press or timer is started.
  if (keys & kSecondKeys) {
    bar_.Effects().updateNow = true;
    Unfold();
    return;
  }
  BarGadget::LButtonDown(point, keys);
  bar_.Effects().timer = HoldTimer::Start;
}

void PaletteButtonGadget::RButtonDown(BarPoint point, unsigned) { LButtonDown(point, kKeyCtrl); }

void PaletteButtonGadget::LButtonUp(BarPoint point, unsigned keys) {
  bar_.Effects().timer = HoldTimer::Stop;
  Fold();
  // Before the base release, which may post id_: a short click sends the current member's command.
  id_ = MemberCommand(current_);
  looks_[static_cast<std::size_t>(current_)] = kLookResting;
  Invalidate();
  BarGadget::LButtonUp(point, keys);
}

// A right press has unfolded the palette and left pressed_ false, so this folds it without
// sending.
void PaletteButtonGadget::RButtonUp(BarPoint point, unsigned keys) { LButtonUp(point, keys); }
