#pragma once
// The tab control of dialogs and pages: a row of tabs over a framed display
// area, the size of the dialog control it stands for. Its owner hears of a
// user's change through EvNotify: first kTcnSelChanging, whose non-zero
// answer keeps the old tab (the selection still reads the old one), then
// kTcnSelChange; a key pressed on it is kTcnKeyDown before it acts. Changes
// made by code (SetSel) tell nobody. The owner places its pages over the
// display area (AdjustRect) as siblings raised above the control.
#include <QRect>
#include <QWidget>

#include "app/platform/window.h"

class QTabBar;

constexpr int kTcnKeyDown = -550, kTcnSelChange = -551, kTcnSelChanging = -552;
struct NmTcKeyDown : NotifyHeader {
  int virtualKey = 0;
  unsigned modifiers = 0;
};

class TTabControl : public QWidget {
 public:
  // Control resourceId of owner, made in parentWidget (the owner's window
  // when null) and bound to the owner.
  TTabControl(TWindow& owner, int resourceId, QWidget* parentWidget = nullptr);

  // Appends a tab; its index.
  int Add(const char* text);
  int GetCount() const;
  // The selected tab, -1 with none.
  int GetSel() const;
  // Selects index (ignored out of range) without notifying.
  void SetSel(int index);
  // Removes tab index (ignored out of range) without notifying.
  void Delete(int index);

  // larger false: the display area of a window rectangle (given in the
  // coordinates of the control's parent); true: the window rectangle whose
  // display area rect is.
  QRect AdjustRect(bool larger, const QRect& rect) const;

  QTabBar* Bar() const { return bar_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class TabBar;
  // A user's move to index: asked, changed, told. False when refused.
  bool UserSelect(int index);
  bool KeyDown(int virtualKey, unsigned modifiers);
  // The display area inside the control's own rectangle.
  QRect DisplayArea() const;

  TWindow& owner_;
  int id_;
  QTabBar* bar_;
};
