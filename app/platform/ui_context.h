#pragma once
// The seam between the program's logic and its windowing system. Message
// boxes and progress boxes reach the user only through the one installed
// UiContext: the headless one (standard error, cautious answers) unless the
// program installs its Qt context or a test installs a recorder. Callers never
// see which: they use MessageBoxRes and TProgres (message_box.h, progress.h).
#include <memory>
#include <string>

#include "app/platform/help.h"
#include "app/platform/screen_metrics.h"

// The buttons and icon of a box, as the system's callers pass them.
enum MessageBoxFlags : unsigned {
  kMbOk = 0x0,
  kMbOkCancel = 0x1,
  kMbAbortRetryIgnore = 0x2,
  kMbYesNoCancel = 0x3,
  kMbYesNo = 0x4,
  kMbRetryCancel = 0x5,
  kMbButtonsMask = 0xf,
  kMbIconError = 0x10,
  kMbIconQuestion = 0x20,
  kMbIconWarning = 0x30,
  kMbIconInformation = 0x40,
  kMbIconMask = 0xf0,
  kMbDefButton1 = 0x000,
  kMbDefButton2 = 0x100,
  kMbDefButton3 = 0x200,
  kMbDefButtonMask = 0xf00,
  kMbTaskModal = 0x2000,
};

// The button pressed.
enum MessageBoxAnswer : int {
  kIdOk = 1,
  kIdCancel = 2,
  kIdAbort = 3,
  kIdRetry = 4,
  kIdIgnore = 5,
  kIdYes = 6,
  kIdNo = 7,
};

// The most cautious button of a box: Cancel where there is one, else No,
// else OK (Abort for abort-retry-ignore). A box nobody can see answers this.
MessageBoxAnswer CautiousAnswer(unsigned flags);

// Where a progress box stands, in screen pixels, and what it shows.
struct ProgressBox {
  std::string caption;  // at most 24 characters
  float maximum = 0;
  int left = 0, top = 0, right = 0, bottom = 0;
  int textHeight = 0;
};

// One progress box on the screen while it lives.
class ProgressView {
 public:
  virtual ~ProgressView() = default;
  // value in the caller's units, 0..maximum; the filled part of the bar now
  // ends at screen x barEnd (fillFrom: where this call's filling starts).
  virtual void Update(float value, int fillFrom, int barEnd) = 0;
};

class UiContext {
 public:
  virtual ~UiContext() = default;
  // Shows text in a box captioned caption with the buttons and icon of
  // flags; answers the button pressed.
  virtual int ShowMessageBox(const char* caption, const char* text, unsigned flags) = 0;
  // Opens a progress box; it closes when the view is destroyed.
  virtual std::unique_ptr<ProgressView> OpenProgress(const ProgressBox& box) = 0;

  // The rest has the headless behaviour unless a context overrides it.
  // Handles pending events without running commands (key_state.h).
  virtual void PumpEvents() {}
  // The hourglass over the program's windows, or the arrow again.
  virtual void ShowWaitCursor(bool /*wait*/) {}
  // Opens the help page of context; false when none could be shown. The
  // headless context prints the page it would open.
  virtual bool OpenHelp(int context, HelpBook book);
  virtual ScreenMetrics Metrics() const { return ScreenMetrics(); }
  virtual void Beep() {}
};

// The headless context: a box prints its caption and text to standard error
// and answers CautiousAnswer; a progress box prints its caption once; help
// prints the page it would open.
UiContext& HeadlessUiContext();

// The installed context (the headless one until another is installed).
UiContext& CurrentUiContext();
// Installs context (null: the headless one again); answers the previous one.
// The GUI thread installs it at start-up, or a test around its cases.
UiContext* InstallUiContext(UiContext* context);
