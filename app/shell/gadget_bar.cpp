/*
 * Lays a bar's gadgets end to end and passes mouse and hold timer events to the gadget concerned.
 * An open palette comes first and shuts out the bar's own mouse, then the gadget holding the
 * capture, then the one under the point. Gadgets answer by writing repaints, hints and commands
 * into the shared effects_, which each event method empties into its return value, so one event's
 * effects do not leak into the next.
 */
#include "app/shell/gadget_bar.h"

#include <algorithm>

namespace {

std::unique_ptr<BarGadget> MakeGadget(GadgetBar& bar, int index, const BarGadgetEntry& entry, const BarRect& bounds) {
  switch (entry.kind) {
    case GadgetClass::Double:
      return std::make_unique<DoubleButtonGadget>(bar, index, entry, bounds);
    case GadgetClass::Palette:
      return std::make_unique<PaletteButtonGadget>(bar, index, entry, bounds);
    case GadgetClass::Picture:
      break;
  }
  // Stands after the switch so that a kind outside the enumerators still yields a gadget.
  return std::make_unique<PictureGadget>(bar, index, entry, bounds);
}

}  // namespace

// contents is kept by reference and has to outlive the bar.
GadgetBar::GadgetBar(const BarContents& contents, Enabler enabler) : contents_(contents), enabler_(std::move(enabler)) {
  int along = 0;
  for (const BarGadgetEntry& entry : contents.gadgets) {
    const BarPoint size = GadgetSize(entry);
    // A second gadget 31 wide and 28 high, after one of the same size, gets {0, 28, 31, 56} in a
    // column and {31, 0, 62, 28} in a row.
    const BarRect bounds = contents.vertical ? BarRect{0, along, size.x, along + size.y}
                                             : BarRect{along, 0, along + size.x, size.y};
    along += contents.vertical ? size.y : size.x;
    size_.x = std::max(size_.x, bounds.right);
    size_.y = std::max(size_.y, bounds.bottom);
    // The size before the push is the gadget's own position, the index that At and Invalidate use.
    gadgets_.push_back(MakeGadget(*this, static_cast<int>(gadgets_.size()), entry, bounds));
  }
}

BarGadget* GadgetBar::Find(int command) {
  for (auto& gadget : gadgets_)
    if (gadget->Command() == command) return gadget.get();
  return nullptr;
}

BarGadget* GadgetBar::GadgetAt(BarPoint point) {
  for (auto& gadget : gadgets_)
    if (gadget->Bounds().Contains(point)) return gadget.get();
  return nullptr;
}

BarEffects GadgetBar::Take() {
  BarEffects taken = std::move(effects_);
  // A moved-from optional still holds a value, so without this reset an old hint or fold would be
  // handed out again.
  effects_ = BarEffects();
  return taken;
}

void GadgetBar::Invalidate(int gadget) {
  if (std::find(effects_.invalidated.begin(), effects_.invalidated.end(), gadget) == effects_.invalidated.end())
    effects_.invalidated.push_back(gadget);
}

void GadgetBar::ReleaseCapture(BarGadget* gadget) {
  if (capture_ == gadget) capture_ = nullptr;
}

void GadgetBar::SetOpenPalette(PaletteButtonGadget* palette) {
  palette_ = palette;
  if (palette) return;
  // The pointer may be anywhere now: the next move enters afresh.
  atMouse_ = nullptr;
  SetHint(0);
}

BarEffects GadgetBar::MouseMove(BarPoint point) {
  if (palette_) return Take();
  if (capture_) {
    // The holder gets moves outside its bounds too. Track is skipped, so atMouse_ keeps its
    // gadget.
    capture_->MouseMove(point);
    return Take();
  }
  Track(point);
  return Take();
}

void GadgetBar::Track(BarPoint point) {
  BarGadget* under = GadgetAt(point);
  if (under == atMouse_) return;
  // Leaving comes first: both calls can set the one hint, and the entered gadget's has to win.
  if (atMouse_) atMouse_->MouseLeave();
  atMouse_ = under;
  if (under) under->MouseEnter();
}

BarEffects GadgetBar::MouseLeave() {
  if (!palette_ && !capture_ && atMouse_) {
    atMouse_->MouseLeave();
    atMouse_ = nullptr;
  }
  return Take();
}

BarEffects GadgetBar::LButtonDown(BarPoint point, unsigned keys) {
  if (palette_) return Take();
  // A press can come without a move before it, so the gadget is entered here first.
  if (!capture_) Track(point);
  BarGadget* gadget = capture_ ? capture_ : GadgetAt(point);
  // The holder gets the press even if it was disabled after taking the capture.
  if (gadget && (gadget->Enabled() || capture_)) gadget->LButtonDown(point, keys);
  return Take();
}

BarEffects GadgetBar::LButtonUp(BarPoint point, unsigned keys) {
  if (!palette_ && capture_) capture_->LButtonUp(point, keys);
  return Take();
}

BarEffects GadgetBar::RButtonDown(BarPoint point, unsigned keys) {
  if (palette_ || capture_) return Take();
  Track(point);
  BarGadget* gadget = GadgetAt(point);
  if (gadget && gadget->Enabled()) gadget->RButtonDown(point, keys);
  return Take();
}

BarEffects GadgetBar::RButtonUp(BarPoint point, unsigned keys) {
  if (palette_ || capture_) return Take();
  BarGadget* gadget = GadgetAt(point);
  if (gadget && gadget->Enabled()) {
    if (auto* twofold = dynamic_cast<DoubleButtonGadget*>(gadget)) twofold->FireSecondCommand();
    // Its own release too, so that its look returns.
    gadget->RButtonUp(point, keys);
  }
  return Take();
}

BarEffects GadgetBar::Timer(int id) {
  if (id != kHoldTimerId) return Take();
  // A late tick finds no holder, and casting a null pointer gives null, so nothing happens.
  if (auto* palette = dynamic_cast<PaletteButtonGadget*>(capture_)) palette->Unfold();
  if (auto* twofold = dynamic_cast<DoubleButtonGadget*>(capture_)) twofold->ShowSecondCommand();
  return Take();
}

BarEffects GadgetBar::PaletteMouseMove(BarPoint point) {
  if (palette_) palette_->PaletteMouseMove(point);
  return Take();
}

BarEffects GadgetBar::PaletteButtonUp(BarPoint point) {
  if (palette_) palette_->PaletteButtonUp(point);
  return Take();
}

BarEffects GadgetBar::EnableGadgets() {
  for (auto& gadget : gadgets_) gadget->SetEnabled(CommandEnabled(gadget->Command()));
  return Take();
}

BarEffects GadgetBar::SetPressed(int command, bool pressed) {
  if (auto* picture = dynamic_cast<PictureGadget*>(Find(command))) picture->SetPressed(pressed);
  return Take();
}

std::vector<std::int32_t> GadgetBar::PaletteChoices() const {
  std::vector<std::int32_t> choices;
  for (const auto& gadget : gadgets_) {
    const auto* palette = dynamic_cast<const PaletteButtonGadget*>(gadget.get());
    choices.push_back(palette ? palette->Current() : -1);
  }
  return choices;
}

void GadgetBar::ApplyPaletteChoices(const std::vector<std::int32_t>& choices) {
  // Values are matched by position, so a list of another length is refused whole.
  if (choices.size() != gadgets_.size()) return;
  for (std::size_t i = 0; i < gadgets_.size(); ++i)
    if (auto* palette = dynamic_cast<PaletteButtonGadget*>(gadgets_[i].get())) palette->SelectItem(choices[i]);
}
