#pragma once
// The class library's dialog: named by its resource name, its controls built
// in code by its class (SetupWindow) in the order the system lists them. Run
// modally by Execute (window-modal to its owner) or modelessly by Create.
// Qt's own dialog keys and close are routed here, never acted on: Enter
// presses the default button, Escape sends command 2, the close box is
// EvSysCommand(SC_CLOSE), then EvClose (modal: as Cancel).
//
// The page form (CreatePage): the window is a plain child of its parent
// window's, made hidden and placed and shown by that host; it is never
// activated. Its library OK and Cancel go to the host as commands 1 and 2,
// and no key leaves it: neither the host nor the frame sees a page's keys.
#include <memory>
#include <string>

#include "app/platform/window.h"

class QPainter;
class QRect;

class TDialog : public TWindow {
 public:
  static constexpr unsigned kScClose = 0xf060;

  TDialog(TWindow* parent, const char* resourceName);

  const std::string& ResourceName() const { return resourceName_; }
  // Runs the dialog modally; the id that ended it (kIdOk, kIdCancel...).
  // The installed answerer may cancel it unseen. -1 when no window can be
  // made.
  int Execute();
  bool IsModal() const { return modal_; }
  // Makes the window as a page of the parent window, hidden; false when the
  // parent has no window or the window cannot be made.
  bool CreatePage();
  bool IsPage() const { return page_; }
  // Dialogs that carry out work (the render pilot) run in batch mode too.
  virtual bool RunsWork() const { return false; }

  // Ends a modal dialog with result; closes a modeless one.
  void EndDialog(int result);

  // The library's OK and Cancel: end with kIdOk / kIdCancel; a page sends
  // them to its host instead.
  void LibraryOk() { EndOrPass(1); }
  void LibraryCancel() { EndOrPass(2); }

  CommandCall Find(int id, int code) override;

  // What the Qt window reports. A key that reached the dialog window:
  // dialogHasFocus when no control of it holds the focus; true when used.
  virtual bool WindowKey(int virtualKey, unsigned modifiers, bool dialogHasFocus, int repeat);
  virtual void EvClose();
  virtual void EvSysCommand(unsigned command);
  virtual void EvWindowPosChanging(const QRect& geometry);
  virtual void EvActivate(bool active);
  virtual void EvPaint(QPainter& painter);

 protected:
  QWidget* MakeWidget(QWidget* parentWidget) override;
  // The id of the default push button, 1 without one.
  int DefaultId() const;

 private:
  void EndOrPass(int result);

  std::string resourceName_;
  // Its windows hear of the object's end through it.
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
  bool modal_ = false;
  bool page_ = false;
};
