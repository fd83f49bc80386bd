#pragma once
// A tool bar's gadgets without a window: laid out abutting in a row (or a
// column), margins 0; the bar hands them its mouse (with the capture a press
// takes), the hold timer's ticks and the open palette's mouse, and answers
// each event with its effects. Commands that are not a gadget's own (second
// commands, chosen members) ask the enabler given at construction.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/shell/bar_contents.h"
#include "app/shell/bar_gadgets.h"

// The hold timer on the bar window.
inline constexpr int kHoldTimerId = 123;
inline constexpr int kHoldTimerMs = 300;

enum class HoldTimer { Unchanged, Start, Stop };

struct PaletteOpening {
  int gadget = -1;
  BarPoint anchor;  // the palette's top-left corner, in the bar's pixels
  BarPoint size;
  bool operator==(const PaletteOpening&) const = default;
};

// What one event asks of the bar window, in the order it happened.
struct BarEffects {
  std::vector<int> invalidated;  // gadgets to repaint, each once
  bool updateNow = false;        // paint the bar at once
  std::vector<int> commands;     // to post as menu commands
  HoldTimer timer = HoldTimer::Unchanged;
  std::optional<int> hint;       // the status bar's hint command; 0 clears it
  std::optional<PaletteOpening> unfold;
  std::optional<int> fold;        // the gadget whose palette closes
  std::vector<int> paletteCells;  // members of the open palette to repaint
};

class GadgetBar {
 public:
  using Enabler = std::function<bool(int command)>;
  GadgetBar(const BarContents& contents, Enabler enabler);

  const BarContents& Contents() const { return contents_; }
  int Count() const { return static_cast<int>(gadgets_.size()); }
  BarGadget& At(int index) { return *gadgets_[static_cast<std::size_t>(index)]; }
  const BarGadget& At(int index) const { return *gadgets_[static_cast<std::size_t>(index)]; }
  // The first gadget sending command (the background pieces share 2117: by
  // index), or null.
  BarGadget* Find(int command);
  BarGadget* GadgetAt(BarPoint point);
  // The gadgets' extent.
  BarPoint Size() const { return size_; }
  BarGadget* CaptureHolder() const { return capture_; }
  PaletteButtonGadget* OpenPalette() const { return palette_; }

  BarEffects MouseMove(BarPoint point);
  // The pointer left the bar window.
  BarEffects MouseLeave();
  BarEffects LButtonDown(BarPoint point, unsigned keys);
  BarEffects LButtonUp(BarPoint point, unsigned keys);
  BarEffects RButtonDown(BarPoint point, unsigned keys);
  BarEffects RButtonUp(BarPoint point, unsigned keys);
  // A tick of timer id (only the hold timer means anything).
  BarEffects Timer(int id);
  // The open palette's mouse, in the palette window's pixels.
  BarEffects PaletteMouseMove(BarPoint point);
  BarEffects PaletteButtonUp(BarPoint point);

  // The idle enabling: each gadget asks the enabler for its command.
  BarEffects EnableGadgets();
  // A toggle set by the program; nothing when no picture button sends command.
  BarEffects SetPressed(int command, bool pressed);

  // Field 20's values: each palette's current member, -1 for other gadgets.
  std::vector<std::int32_t> PaletteChoices() const;
  // Restores them (no repaint); another count than the gadgets' changes
  // nothing, and an index outside a palette's members leaves it.
  void ApplyPaletteChoices(const std::vector<std::int32_t>& choices);

  // For the gadgets.
  BarEffects& Effects() { return effects_; }
  void SetCapture(BarGadget* gadget) { capture_ = gadget; }
  void ReleaseCapture(BarGadget* gadget);
  void SetHint(int command) { effects_.hint = command; }
  bool CommandEnabled(int command) const { return enabler_ && enabler_(command); }
  // The palette of gadget takes the mouse (open) or gives it back (null).
  void SetOpenPalette(PaletteButtonGadget* palette);
  void Invalidate(int gadget);

 private:
  BarEffects Take();
  // Leaves the gadget the pointer was over and enters the one it is over.
  void Track(BarPoint point);

  const BarContents& contents_;
  Enabler enabler_;
  std::vector<std::unique_ptr<BarGadget>> gadgets_;
  BarPoint size_;
  BarGadget* capture_ = nullptr;
  BarGadget* atMouse_ = nullptr;
  PaletteButtonGadget* palette_ = nullptr;
  BarEffects effects_;
};
