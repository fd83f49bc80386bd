#pragma once
// A tool bar of the main frame: a gadget window of ours (margins 0, the
// gadgets abutting in a row or a column, what does not fit clipped) in a
// QDockWidget of the harbour, with a thin grip at its leading end as title
// bar and its caption as window title. It docks only on its own two edges.
// The window hands its mouse, the hold timer and the open palette's mouse to
// the gadgets' logic and carries out the effects: repaints, commands posted
// to the frame as menu commands, the timer, the status bar's hint, the
// palette shown or hidden.
#include <QDockWidget>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include "app/platform/window.h"
#include "app/shell/bar_contents.h"
#include "app/shell/gadget_bar.h"

class TUnfoldedGadget;

class TDoubleDockableControlBar final : public TWindow {
 public:
  // parent: the frame, where commands go and which enables them.
  TDoubleDockableControlBar(TWindow* parent, const BarContents& contents);
  ~TDoubleDockableControlBar() override;

  // Makes the dock and its gadget window, hidden until the harbour places it.
  bool Build() { return MakeWindow(); }
  // Made with the window; null before.
  QDockWidget* Dock() const { return dock_; }
  GadgetBar& Gadgets() { return gadgets_; }
  const GadgetBar& Gadgets() const { return gadgets_; }
  // The edges it docks on: its default first.
  DockLocation DefaultEdge() const { return gadgets_.Contents().edge; }
  DockLocation OtherEdge() const;
  bool DocksAt(int location) const { return location == DefaultEdge() || location == OtherEdge(); }

  // Where the hints go: the command's (0 clears).
  void SetHintSink(std::function<void(int command)> sink) { hint_ = std::move(sink); }

  // The idle enabling, through the frame's route.
  void EnableGadgets();
  // A toggle button set by the program (130).
  void SetPressed(int command, bool pressed);
  // Carries out what the gadgets answered to an event.
  void Apply(const BarEffects& effects);

  // The palette window of gadget, once it has been unfolded (null before).
  TUnfoldedGadget* Palette(int gadget) const;
  // The gadget's rectangle in the bar window.
  static QRect GadgetRect(const BarGadget& gadget) { return RectOf(gadget.Bounds()); }
  static QRect RectOf(const BarRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }
  // A mouse position as the gadgets take it: a point just left of or above
  // the window is outside it.
  static BarPoint PointAt(const QPointF& p) {
    return {static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y()))};
  }

  void EvTimer(int id) override;

 protected:
  QWidget* MakeWidget(QWidget* parentWidget) override;

 private:
  void Unfold(const PaletteOpening& opening);

  GadgetBar gadgets_;
  QPointer<QDockWidget> dock_;
  std::function<void(int)> hint_;
  std::map<int, std::unique_ptr<TUnfoldedGadget>> palettes_;
};
