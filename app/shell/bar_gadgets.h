#pragma once
// The tool bars' buttons without a window: picture buttons (a strip of
// looks), double buttons (a second command by Ctrl, Shift, the right button
// or a 300 ms hold) and palette buttons (a family of commands that unfolds
// beside the button; the chosen member becomes its command). A gadget takes
// the bar's mouse events and answers, through its bar's effects, what to
// repaint, which commands to post, the hold timer and the palette to open.
// Gadgets start disabled; a disabled gadget shows look 3 and takes no click.
#include <vector>

#include "app/shell/bar_contents.h"
#include "app/shell/bar_geometry.h"

class GadgetBar;

// Keys held with a button.
enum GadgetKeys : unsigned { kKeysNone = 0, kKeyCtrl = 1, kKeyShift = 2 };

// Looks of a strip.
enum GadgetLook : int { kLookResting = 0, kLookHovered = 1, kLookPressed = 2, kLookDisabled = 3, kLookSecond = 4 };

inline constexpr int kPaletteCellWidth = 31;

class BarGadget {
 public:
  BarGadget(GadgetBar& bar, int index, const BarGadgetEntry& entry, const BarRect& bounds);
  virtual ~BarGadget() = default;
  BarGadget(const BarGadget&) = delete;
  BarGadget& operator=(const BarGadget&) = delete;

  GadgetClass Kind() const { return entry_.kind; }
  const BarGadgetEntry& Entry() const { return entry_; }
  int Index() const { return index_; }
  const BarRect& Bounds() const { return bounds_; }
  // The command it sends (a palette's: its current member's).
  int Command() const { return id_; }
  bool Enabled() const { return enabled_; }
  // A non-exclusive button's state.
  bool Down() const { return down_; }
  // Pressed by the mouse and released over it would send.
  bool Pressed() const { return pressed_; }

  // The idle enabling's answer; repaints when the gadget's picture changes.
  void SetEnabled(bool enabled);

  // Points in the bar's pixels.
  virtual void MouseEnter();
  virtual void MouseLeave();
  virtual void MouseMove(BarPoint point);
  virtual void LButtonDown(BarPoint point, unsigned keys);
  virtual void LButtonUp(BarPoint point, unsigned keys);
  virtual void RButtonDown(BarPoint point, unsigned keys);
  virtual void RButtonUp(BarPoint point, unsigned keys);

 protected:
  // A button's plain behaviour: the press takes the bar's capture, the press
  // follows the pointer in and out, the release over it activates.
  void BeginPress();
  void CancelPress();
  void ReleasePress(bool ownCommand);
  // Toggles a non-exclusive button and sends the command id; a command that
  // is not the gadget's own (a second command, a chosen member) is sent only
  // when its enabler enables it.
  void Activate(bool ownCommand);
  void Invalidate();
  virtual bool ShowsEnabling() const { return true; }

  GadgetBar& bar_;
  int id_;
  bool enabled_ = false, down_ = false, pressed_ = false;

 private:
  int index_;
  const BarGadgetEntry& entry_;
  BarRect bounds_;
};

class PictureGadget : public BarGadget {
 public:
  using BarGadget::BarGadget;
  int Look() const { return look_; }
  // The look to draw: 0 for a one-look strip, 3 while disabled.
  int PaintedLook() const;
  // A toggle's state set by the program (look and state together).
  void SetPressed(bool pressed);

  void MouseEnter() override;
  void MouseLeave() override;
  void LButtonDown(BarPoint point, unsigned keys) override;
  void LButtonUp(BarPoint point, unsigned keys) override;
  void RButtonUp(BarPoint point, unsigned keys) override;

 protected:
  bool ShowsEnabling() const override { return Entry().looks > 1; }
  int LeaveLook() const { return Down() ? kLookPressed : kLookResting; }
  int look_ = kLookResting;
};

class DoubleButtonGadget final : public PictureGadget {
 public:
  using PictureGadget::PictureGadget;
  int SecondCommand() const { return Entry().secondCommand; }
  void FireSecondCommand();
  void ShowSecondCommand();

  void LButtonDown(BarPoint point, unsigned keys) override;
  void LButtonUp(BarPoint point, unsigned keys) override;
  void RButtonDown(BarPoint point, unsigned keys) override;
};

class PaletteButtonGadget final : public BarGadget {
 public:
  PaletteButtonGadget(GadgetBar& bar, int index, const BarGadgetEntry& entry, const BarRect& bounds);

  int Members() const { return static_cast<int>(looks_.size()); }
  int Current() const { return current_; }
  int MemberCommand(int k) const { return Entry().members[static_cast<std::size_t>(k)]; }
  int MemberLook(int k) const { return looks_[static_cast<std::size_t>(k)]; }
  bool Unfolded() const { return unfolded_; }
  // The open palette's window size.
  BarPoint PaletteSize() const;

  // The strip's column to draw (31 wide, full height): a pressed button
  // shows its current member pressed, a released one no longer does.
  int PaintColumnX();

  void Unfold();
  void Fold();
  // Makes member index current, without repainting; an index outside the
  // members changes nothing.
  void SelectItem(int index);

  // The open palette's mouse, in its window's pixels: highlight and hint of
  // the member under the pointer; the release chooses it (or none) and folds.
  void PaletteMouseMove(BarPoint point);
  void PaletteButtonUp(BarPoint point);

  void MouseEnter() override;
  void MouseLeave() override;
  void LButtonDown(BarPoint point, unsigned keys) override;
  void LButtonUp(BarPoint point, unsigned keys) override;
  void RButtonDown(BarPoint point, unsigned keys) override;
  void RButtonUp(BarPoint point, unsigned keys) override;

 private:
  std::vector<int> looks_;
  int current_ = 0;
  bool unfolded_ = false;
};
