#pragma once
// The window base: an object of ours that owns an optional Qt window. The
// object lives as long as its owner keeps it; Create makes its window, a
// close destroys the window after the current event and leaves the object,
// which can make a fresh window later (HasWindow). Controls carry the
// system's resource ids (a control's object name is its id in decimal) and
// report to their parent window as EvCommand(id, code, control) through the
// per-class response tables (response_table.h).
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "app/platform/accelerators.h"
#include "app/platform/command_enabler.h"
#include "app/platform/response_table.h"
#include "app/platform/window_handle.h"

class QWidget;
struct MeasureItemStruct;
struct DrawItemStruct;

// Notification codes, as the system's controls send them.
enum NotificationCode : int {
  kBnClicked = 0,
  kEnChange = 0x300,
  kLbnSelChange = 1,
  kCbnSelChange = 1,
  // The trackbar codes of a user move.
  kTbLineUp = 0, kTbLineDown = 1, kTbPageUp = 2, kTbPageDown = 3, kTbThumbPosition = 4,
  kTbThumbTrack = 5, kTbTop = 6, kTbBottom = 7, kTbEndTrack = 8,
  // The program's own.
  kNotifyChanged = 5,
  kNotifyRebuild = 6025,
};

// The record a control sends with a notification (EvNotify): its window
// handle, id and code first; the record of each code derives from it.
struct NotifyHeader {
  WindowHandle from = kNoWindow;
  int id = 0;
  int code = 0;
};

// The property that marks a page's window.
inline constexpr char kPageProperty[] = "korPage";

class TWindow {
 public:
  explicit TWindow(TWindow* parent = nullptr);
  virtual ~TWindow();
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;

  TWindow* Parent() const { return parent_; }
  // Makes the window (shown) unless it exists; false when it cannot be made.
  virtual bool Create();
  bool HasWindow() const { return widget_ != nullptr; }
  QWidget* Widget() const { return widget_; }
  // The handle of the current window, kNoWindow without one. Each window
  // made gets a fresh one.
  WindowHandle Handle() const { return handle_; }
  // Destroys the window after the current event; the object stays.
  void DestroyWindow();

  // The control with resource id, or null. The controls of a page (a
  // dialog in the page form, dialog.h) are its own: the search stops there.
  QWidget* Control(int id) const;
  // Gives control the resource id and routes its notifications here.
  void Bind(QWidget* control, int id);

  // Runs command id now, as a control or menu would send it.
  void SendCommand(int id, int code = 0, QWidget* control = nullptr);
  // Queues it: it runs after the current event.
  void PostCommand(int id, int code = 0);
  // Where commands arrive: the response tables first (Find); a command
  // without a control that no table binds goes on to the parent window.
  virtual void EvCommand(int id, int code, QWidget* control);
  // The response-table look-up: own table, then the base's.
  virtual CommandCall Find(int id, int code);
  // A control's notification that wants an answer, with its record. 0 by
  // default; what another answer means, and which fields of data the
  // handler may change, depends on the code.
  virtual int EvNotify(int id, int code, NotifyHeader& data);
  // An owner-drawn control of id asks its owner for its row size and to
  // draw a row (owner_draw_list.h). Nothing by default.
  virtual void EvMeasureItem(int id, MeasureItemStruct& measure);
  virtual void EvDrawItem(int id, DrawItemStruct& draw);

  // Asks the route (this window, then its parents) whether command id may
  // run: never when nothing on the route handles it (Find), else as the
  // first enabler for it says, else yes. An enabler's text and check apply
  // either way.
  void EnableCommand(TCommandEnabler& enabler);
  // Whether this window or one of its parents handles command id (Find).
  bool RouteHandles(int id);
  // This class's enabler of enabler.Id(), if any: it calls Enable, SetCheck
  // or SetText.
  virtual void FindEnabler(TCommandEnabler& enabler);

  // Timers by id; SetTimer restarts a running id.
  void SetTimer(int id, int intervalMs);
  void KillTimer(int id);
  virtual void EvTimer(int id);

  // The accelerator table of this window (the main frame's).
  void SetAccelerators(std::span<const Accelerator> table) { accelerators_ = table; }
  std::span<const Accelerator> Accelerators() const { return accelerators_; }

 protected:
  // Makes the Qt window; the default is a plain widget.
  virtual QWidget* MakeWidget(QWidget* parentWidget);
  // Builds the controls once the window exists.
  virtual void SetupWindow() {}
  // Before the window goes.
  virtual void CleanupWindow() {}
  // The parent's window, or the main window, to own a new window.
  QWidget* OwnerWidget() const;
  // Makes the window without showing it.
  bool MakeWindow();
  // Forgets the window now (it was deleted by Qt or is about to be).
  void ForgetWindow();

 private:
  TWindow* parent_;
  QWidget* widget_ = nullptr;
  WindowHandle handle_ = kNoWindow;
  std::span<const Accelerator> accelerators_;
  // Queued calls check it: they never reach a destroyed object.
  std::shared_ptr<TWindow*> alive_;
};

// The application's main window (the frame): owner of boxes, target of the
// accelerators modeless dialogs forward. Null until the program sets it.
TWindow* MainWindow();
void SetMainWindow(TWindow* window);
