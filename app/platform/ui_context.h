#pragma once
// The seam between the program's logic and its windowing system. Message
// boxes and progress boxes reach the user only through the one installed
// UiContext: the headless one (standard error, cautious answers) unless the
// program installs its Qt context or a test installs a recorder. Callers never
// see which: they use MessageBoxRes and TProgres (message_box.h, progress.h).
#include <memory>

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

// One progress box on the screen while it lives.
class ProgressView {
 public:
  virtual ~ProgressView() = default;
  // value in the caller's units, 0..maximum; barEnd is where the filled
  // part of the bar ends, in pixels from the box's left edge.
  virtual void Update(float value, int barEnd) = 0;
};

class UiContext {
 public:
  virtual ~UiContext() = default;
  // Shows text in a box captioned caption with the buttons and icon of
  // flags; answers the button pressed.
  virtual int ShowMessageBox(const char* caption, const char* text, unsigned flags) = 0;
  // Opens a progress box; it closes when the view is destroyed.
  virtual std::unique_ptr<ProgressView> OpenProgress(const char* caption, float maximum) = 0;
};

// The headless context: a box prints its caption and text to standard error
// and answers CautiousAnswer; a progress box prints its caption once.
UiContext& HeadlessUiContext();

// The installed context (the headless one until another is installed).
UiContext& CurrentUiContext();
// Installs context (null: the headless one again); answers the previous one.
// The GUI thread installs it at start-up, or a test around its cases.
UiContext* InstallUiContext(UiContext* context);
