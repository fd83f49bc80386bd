#pragma once
// The unfolded palette of a palette button: a frameless popup of ours at
// the button's anchor, half its picture wide, the members at rest from the
// picture's left half and highlighted from its right half. Open, it takes
// every move and the release wherever the pointer is, and hands them to its
// bar's gadgets. Folding hides the window (it is made once and kept: the
// release that folds it runs inside its own handler).
#include <QPoint>

#include "app/platform/window.h"
#include "app/shell/bar_geometry.h"

class PaletteButtonGadget;
class TDoubleDockableControlBar;

class TUnfoldedGadget final : public TWindow {
 public:
  TUnfoldedGadget(TDoubleDockableControlBar& bar, PaletteButtonGadget& button);

  PaletteButtonGadget& Button() const { return button_; }
  TDoubleDockableControlBar& Bar() const { return bar_; }
  // Shows the window with its top-left corner at global (screen pixels).
  void Open(QPoint global);
  void Fold();
  bool IsOpen() const;
  // Repaints member k.
  void PaintCell(int k);
  // The member under a point of the window, or -1.
  int MemberAt(QPoint point) const;

 protected:
  QWidget* MakeWidget(QWidget* parentWidget) override;

 private:
  friend class PaletteWindow;
  // Qt closed the popup by itself (a press elsewhere, Escape): the palette
  // folds as on a release outside it.
  void ClosedBySystem();

  TDoubleDockableControlBar& bar_;
  PaletteButtonGadget& button_;
  bool folding_ = false;
};
