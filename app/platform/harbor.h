#pragma once
// The harbour: the main frame's four dock areas, where bars and panels dock
// along an edge or float in a small captioned window of their own. Docks
// move by Qt's title bar; while the lock predicate holds (read at each
// press), a press or double click on it starts nothing.
//
// TDockableDialog carries one panel window in a dock that cannot be closed
// (hiding it is the program's command). It sizes itself for its location
// (dock_layout.h) when inserted, when the user moves it and when asked.
#include <QPoint>
#include <functional>
#include <optional>

#include "app/platform/dock_layout.h"
#include "app/platform/window.h"

class QDockWidget;
class QMainWindow;
class TDockableDialog;

class THarbor {
 public:
  explicit THarbor(QMainWindow* frame);
  ~THarbor();
  THarbor(const THarbor&) = delete;
  THarbor& operator=(const THarbor&) = delete;

  QMainWindow* Frame() const { return frame_; }
  // Docks dock at location (DockSite) and shows it: at an edge after the
  // docks already there, floating with its window's corner at where
  // (screen coordinates). With below, at below's edge under it instead.
  void Insert(QDockWidget* dock, int location, QPoint where = {}, QDockWidget* below = nullptr);
  // Takes dock out of the harbour; it is hidden, not destroyed.
  void Remove(QDockWidget* dock);
  // To another location, as Insert.
  void Move(QDockWidget* dock, int location, QPoint where = {});
  // The same for a panel, made first when it has no window; it then takes
  // its size for the location.
  void Insert(TDockableDialog& panel, int location, QPoint where = {}, TDockableDialog* below = nullptr);
  void Remove(TDockableDialog& panel);
  void Move(TDockableDialog& panel, int location, QPoint where = {});
  // Where dock is: its edge, kSiteFloating when it floats or is not in the
  // harbour (Contains tells them apart).
  int Location(const QDockWidget* dock) const;
  bool Contains(const QDockWidget* dock) const;

  // Whether the docks are locked; null: never.
  void SetLock(std::function<bool()> locked) { locked_ = std::move(locked); }
  bool Locked() const { return locked_ && locked_(); }

 private:
  friend class HarborLock;
  void Place(QDockWidget* dock, int location, QPoint where, QDockWidget* below);
  QMainWindow* frame_;
  std::function<bool()> locked_;
  class HarborLock* lock_;
};

class TDockableDialog : public TWindow {
 public:
  // A dock of harbor, captioned title, for the panel window set next.
  TDockableDialog(TWindow* parent, THarbor& harbor, const char* title);
  ~TDockableDialog() override;

  // The panel it carries; made with the dockable's window.
  void SetDialog(TWindow* dialog) { dialog_ = dialog; }
  TWindow* Dialog() const { return dialog_; }
  // A tall panel fills a side of the frame but for 260 pixels.
  void SetTallAtSide(bool tall) { tallAtSide_ = tall; }
  THarbor& GetHarbor() const { return harbor_; }
  QDockWidget* Dock() const;
  // Makes the dock and its panel, hidden until the harbour places it.
  bool MakeDock() { return MakeWindow(); }

  // What the harbour gives the panel at location; with dim, its size with
  // a floating frame around it.
  PanelSize ComputeSize(int location, std::optional<PanelSize> dim = std::nullopt) const;
  // Resizes the panel for location (dim: a new floating size first).
  void Layout(int location, std::optional<PanelSize> dim = std::nullopt);
  PanelSize FloatSize() const { return state_.floatSize; }
  // The panel window's size.
  PanelSize Size() const;

 protected:
  QWidget* MakeWidget(QWidget* parentWidget) override;
  void SetupWindow() override;

 private:
  DockPanelState State() const;
  // The panel's new size, told to the dock area around it.
  void Apply(PanelSize size, int location);

  THarbor& harbor_;
  const char* title_;
  TWindow* dialog_ = nullptr;
  bool tallAtSide_ = false;
  DockPanelState state_;
};
