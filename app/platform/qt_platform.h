#pragma once
// The Qt context behind the headless calls: message boxes over QMessageBox,
// the progress window, event pumping that runs no command, the wait cursor,
// help through the desktop's browser, the screen's metrics and the beep; an
// application event filter records the polled keys; the timers run on one
// QTimer; the korrt message hook shows its boxes on the GUI thread. Needs a
// QApplication.
#include <functional>
#include <string>

#include "app/platform/ui_context.h"

class QtUiContext final : public UiContext {
 public:
  int ShowMessageBox(const char* caption, const char* text, unsigned flags) override;
  std::unique_ptr<ProgressView> OpenProgress(const ProgressBox& box) override;
  void PumpEvents() override;
  void ShowWaitCursor(bool wait) override;
  bool OpenHelp(int context, HelpBook book) override;
  ScreenMetrics Metrics() const override;
  void Beep() override;
};

// What a beep does instead of the sound (tests count them); null: the sound.
void SetBeepHook(std::function<void()> hook);

// Installs the Qt context, the key filter, the timer driver and the message
// hook; UninstallQtPlatform puts the headless ones back.
void InstallQtPlatform();
void UninstallQtPlatform();

// The step the event loop takes when its queue empties (idle.h), for tests.
void RunIdleNow();

// How a found help page is opened: the desktop's browser unless a test
// records it (null: the browser again).
using HelpOpener = std::function<bool(const std::string& path)>;
void SetHelpOpener(HelpOpener opener);
