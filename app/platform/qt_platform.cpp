/*
 * Connects the program's platform seams to Qt: boxes, progress windows, help, timers, idle steps,
 * mouse capture and polled keys. InstallQtPlatform needs a live QApplication; it puts one event
 * filter on it and installs the context, the message handler and the hooks, which
 * UninstallQtPlatform takes out again. All of them share one PlatformState. Its pumping flag
 * matters most: while PumpEvents runs, the filter swallows the user's input and calls queued with
 * PostToGui are held back until the pump has ended.
 */
#include "app/platform/qt_platform.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QWindow>
#include <vector>

#include "app/platform/answerer.h"
#include "app/platform/clock.h"
#include "app/platform/gui_thread.h"
#include "app/platform/program_folder.h"
#include "app/platform/idle.h"
#include "app/platform/key_state.h"
#include "app/platform/message_box.h"
#include "app/platform/mouse_capture.h"
#include "app/platform/progress_window.h"
#include "app/platform/timers.h"
#include "app/platform/window.h"
#include "runtime/kor_message.h"

namespace {

// GUI thread only.
struct PlatformState {
  bool pumping = false;
  std::vector<std::function<void()>> deferred;  // queued calls that met a pump
  QTimer* timerDriver = nullptr;
  QTimer* idleWakeup = nullptr;  // the idle hook runs at least once a second
  QObject* idleWaker = nullptr;  // receives the repeats of the idle hook
  // Starts true, so the first idle step counts as following an event.
  bool eventCame = true;
  QObject* filter = nullptr;
  // A QPointer becomes null when the widget is destroyed, so a deleted holder ends the capture by
  // itself.
  QPointer<QWidget> capture;  // holds the mouse capture
  HelpOpener helpOpener;
  // What was installed before this platform, put back on uninstalling.
  UiContext* previousContext = nullptr;
  KorMessageHandler previousHook = nullptr;
};

PlatformState& State() {
  static PlatformState state;
  return state;
}

QtUiContext& Context() {
  static QtUiContext context;
  return context;
}

bool IsMouseInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
      return true;
    default:
      return false;
  }
}

// Shortcuts reach their receivers as events of their own, so blocking key presses alone would not
// be enough. Close is included to keep a window from being closed under a running operation.
bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::Close:
      return true;
    default:
      return IsMouseInput(type);
  }
}

// Whether the receiver of a mouse event lies outside the window of holder.
bool OutsideCapture(const QObject* receiver, const QWidget& holder) {
  const QWidget* top = holder.window();
  // The same mouse input is seen both at a QWindow and at a widget, so both kinds of receiver are
  // tested; other objects belong to no window and pass.
  if (receiver->isWidgetType()) return static_cast<const QWidget*>(receiver)->window() != top;
  if (!receiver->isWindowType()) return false;
  // Climbs to the topmost window, so that a native child inside the holder's window counts as
  // inside.
  const auto* window = static_cast<const QWindow*>(receiver);
  while (window->parent()) window = window->parent();
  return window != top->windowHandle();
}

// Records the polled keys as events pass; while a long loop pumps, swallows
// the user's input and close requests once the key state has seen them.
// The window system hands a key to the window (QWindow) first, which passes
// the same event on to its focus widget: the key is recorded there, once,
// and swallowing it there keeps it from every widget.
class KeyFilter final : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    PlatformState& state = State();
    const QEvent::Type type = event->type();
    // The repeats posted by IdleStep do not count as events; otherwise the hook's own wake-ups
    // would look like activity.
    if (watched != state.idleWaker) state.eventCame = true;
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && watched->isWindowType()) {
      const auto* key = static_cast<QKeyEvent*>(event);
      // A held key may repeat as pairs of release and press; recording those would make it seem
      // released for a moment.
      if (!key->isAutoRepeat()) Record(key->key(), type == QEvent::KeyPress);
    } else if (type == QEvent::ApplicationDeactivate) {
      // Keys let go while another application is active send no release here and would otherwise
      // stay down.
      ReleaseAllKeys();
    } else if (type == QEvent::WindowBlocked && state.capture && watched == state.capture->window()) {
      // A modal window above the holder takes the mouse back.
      state.capture = nullptr;
    }
    // Applies with or without a pump. Other widgets in the holder's own window still get their
    // mouse events.
    if (state.capture && IsMouseInput(type) && OutsideCapture(watched, *state.capture)) return true;
    return state.pumping && IsUserInput(type);
  }

 private:
  static void Record(int key, bool down) {
    switch (key) {
      case Qt::Key_Escape: SetKeyDown(Key::Escape, down); break;
      case Qt::Key_Space: SetKeyDown(Key::Space, down); break;
      case Qt::Key_Shift: SetKeyDown(Key::Shift, down); break;
      case Qt::Key_Control: SetKeyDown(Key::Ctrl, down); break;
      default: break;
    }
  }
};

// The queue has emptied: one idle step, and a wake-up for the next one while
// the hook wants more.
void IdleStep() {
  PlatformState& state = State();
  // The application's main loop is level 1; a higher level means a loop run inside it, such as a
  // dialog's.
  const bool nested = QThread::currentThread()->loopLevel() > 1 || QApplication::activeModalWidget() ||
                      QApplication::activePopupWidget() || state.pumping;
  // Read and cleared before the step runs, so events that arrive during the step count for the
  // next one.
  const bool eventCame = std::exchange(state.eventCame, false);
  // The posted event keeps the dispatcher from staying blocked, and aboutToBlock comes again once
  // it is handled. Without an installed platform there is no waker, and a step from RunIdleNow is
  // not repeated.
  if (RunIdleStep(eventCame, nested) && state.idleWaker)
    QCoreApplication::postEvent(state.idleWaker, new QEvent(QEvent::User));
}

// Installed as the hook for changed timers: a single one-shot QTimer serves all the program's
// timers by waiting for the earliest one due.
void ArmTimerDriver() {
  QTimer* driver = State().timerDriver;
  if (!driver) return;
  const auto due = NextTimerDue();
  // A test clock fires the timers itself as it advances.
  if (!due || !SystemClockInstalled()) {
    driver->stop();
    return;
  }
  // An overdue timer waits 0, not a negative time: due at 500 with the clock at 700 fires at the
  // next turn of the event loop.
  const std::int64_t wait = std::max<std::int64_t>(*due - Now(), 0);
  // The cap of 1 << 30 milliseconds, about 12 days, keeps the 64-bit wait within the int that
  // QTimer takes.
  driver->start(static_cast<int>(std::min<std::int64_t>(wait, 1 << 30)));
}

unsigned FlagsOf(KorMessageKind kind) {
  switch (kind) {
    case KorMessageKind::Error: return kMbOk | kMbIconError;
    case KorMessageKind::Warning: return kMbOk | kMbIconWarning;
    default: return kMbOk | kMbIconInformation;
  }
}

// The libraries' boxes: at once on the GUI thread; another thread queues the
// box there and goes on, since waiting for the GUI thread could deadlock.
void MessageHook(const char* caption, const char* text, KorMessageKind kind) {
  // Copied because the caller goes on after a queued box and its strings may be gone when the box
  // is shown; null becomes an empty text.
  std::string c = caption ? caption : "", t = text ? text : "";
  if (OnGuiThread()) {
    ShowMessage(c.c_str(), t.c_str(), FlagsOf(kind));
    return;
  }
  PostToGui([c = std::move(c), t = std::move(t), kind] { ShowMessage(c.c_str(), t.c_str(), FlagsOf(kind)); });
}

struct ButtonOf {
  int answer;
  QMessageBox::StandardButton button;
};
// Read in both directions: StandardButtonOf finds the button of an answer, AnswerOf the answer of
// a button. A button offered by ButtonsOf needs its row here, or its answer is lost.
constexpr ButtonOf kButtonsOf[] = {
    {kIdOk, QMessageBox::Ok},       {kIdCancel, QMessageBox::Cancel}, {kIdAbort, QMessageBox::Abort},
    {kIdRetry, QMessageBox::Retry}, {kIdIgnore, QMessageBox::Ignore}, {kIdYes, QMessageBox::Yes},
    {kIdNo, QMessageBox::No},
};

// An unknown set of buttons gives a lone Ok.
QMessageBox::StandardButtons ButtonsOf(unsigned flags) {
  switch (flags & kMbButtonsMask) {
    case kMbOkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case kMbAbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case kMbYesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case kMbYesNo: return QMessageBox::Yes | QMessageBox::No;
    case kMbRetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    default: return QMessageBox::Ok;
  }
}

QMessageBox::Icon IconOf(unsigned flags) {
  switch (flags & kMbIconMask) {
    case kMbIconError: return QMessageBox::Critical;
    case kMbIconQuestion: return QMessageBox::Question;
    case kMbIconWarning: return QMessageBox::Warning;
    case kMbIconInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

QMessageBox::StandardButton StandardButtonOf(int answer) {
  for (const ButtonOf& b : kButtonsOf)
    if (b.answer == answer) return b.button;
  return QMessageBox::Ok;
}

int AnswerOf(int button) {
  for (const ButtonOf& b : kButtonsOf)
    if (b.button == button) return b.answer;
  // A result that is none of the table's buttons. The box's flags are not known here, so 0 is
  // passed in their place.
  return CautiousAnswer(0);
}

}  // namespace

// False while no application object exists.
bool OnGuiThread() { return qApp && QThread::currentThread() == qApp->thread(); }

// The flag is a plain bool written by the GUI thread, so it may only be asked there.
bool InsidePumpEvents() { return State().pumping; }

// Can be called from any thread while the application object lives. The call is queued even on the
// GUI thread, so it never runs before PostToGui has returned.
void PostToGui(std::function<void()> call) {
  QMetaObject::invokeMethod(
      qApp,
      [call = std::move(call)] {
        // Keeps the call from running in the middle of the operation that is pumping; PumpEvents
        // posts it again afterwards.
        if (State().pumping) State().deferred.push_back(call);
        else call();
      },
      Qt::QueuedConnection);
}

int QtUiContext::ShowMessageBox(const char* caption, const char* text, unsigned flags) {
  // Also for callers that reach the context directly: no box is shown while
  // an answerer is installed.
  if (Answerer* answerer = CurrentAnswerer()) return answerer->AnswerBox(caption, text, flags);
  QWidget* owner = MainWindow() ? MainWindow()->Widget() : nullptr;
  QMessageBox box(IconOf(flags), QString::fromLatin1(caption ? caption : ""), QString::fromLatin1(text ? text : ""),
                  ButtonsOf(flags), owner);
  box.setDefaultButton(StandardButtonOf(DefaultButton(flags)));
  box.setWindowModality(Qt::ApplicationModal);
  // exec runs an event loop of its own, so timers and queued calls go on while the box is open,
  // and idle steps are reported as nested.
  return AnswerOf(box.exec());
}

std::unique_ptr<ProgressView> QtUiContext::OpenProgress(const ProgressBox& box) {
  return std::make_unique<ProgressWindow>(box);
}

void QtUiContext::PumpEvents() {
  PlatformState& state = State();
  // A handler run by the pump may ask for another. Only the outer one clears the flag and releases
  // the deferred calls.
  if (state.pumping) return;
  state.pumping = true;
  // Handles what is pending and returns without waiting. User input is not excluded here, since it
  // has to reach KeyFilter, which records the polled keys before swallowing it.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  state.pumping = false;
  std::vector<std::function<void()>> deferred;
  deferred.swap(state.deferred);
  // Posted in their old order, not called here: they run once control is back in an event loop, or
  // are deferred again if the operation's next pump meets them first.
  for (auto& call : deferred) PostToGui(std::move(call));
}

// Qt stacks override cursors, so each true needs a false of its own; a false with nothing on the
// stack does nothing.
void QtUiContext::ShowWaitCursor(bool wait) {
  if (wait) QApplication::setOverrideCursor(Qt::WaitCursor);
  else if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

bool QtUiContext::OpenHelp(int context, HelpBook book) {
  const std::string path = HelpPagePath(ProgramFolder(), context, book);
  if (!QFileInfo::exists(QString::fromLocal8Bit(path.c_str()))) {
    const std::string text = "No help is installed: the page " + path + " is missing.";
    ShowMessage(ProgramTitle(), text.c_str(), kMbOk | kMbIconInformation);
    return false;
  }
  // An installed opener takes the place of the desktop's. Either one is reached only for a page
  // that exists, and its result is returned.
  if (State().helpOpener) return State().helpOpener(path);
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromLocal8Bit(path.c_str())));
}

ScreenMetrics QtUiContext::Metrics() const {
  ScreenMetrics metrics;
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen the defaults of ScreenMetrics stand.
  if (!screen) return metrics;
  metrics.width = screen->geometry().width();
  metrics.height = screen->geometry().height();
  const int caption = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
  metrics.clientWidth = screen->availableGeometry().width();
  // The room left inside a maximized window: an available height of 1040 with a title bar of 24
  // gives 1016.
  metrics.clientHeight = screen->availableGeometry().height() - caption;
  metrics.logicalDpi = static_cast<int>(screen->logicalDotsPerInchX());
  metrics.fontHeight = QFontMetrics(QApplication::font()).height();
  metrics.paletteDisplay = screen->depth() <= 8;
  metrics.frameWidth = QApplication::style()->pixelMetric(QStyle::PM_DockWidgetFrameWidth);
  metrics.smallCaption = caption;
  return metrics;
}

namespace {
std::function<void()>& BeepHook() {
  static std::function<void()> hook;
  return hook;
}
}  // namespace

void SetBeepHook(std::function<void()> hook) { BeepHook() = std::move(hook); }

void QtUiContext::Beep() {
  if (BeepHook()) BeepHook()();
  else QApplication::beep();
}

void InstallQtPlatform() {
  PlatformState& state = State();
  // The filter also marks the platform as installed. A second installation would otherwise save
  // this platform's own context and handler as the previous ones.
  if (state.filter) return;
  state.filter = new KeyFilter;
  qApp->installEventFilter(state.filter);
  state.timerDriver = new QTimer;
  state.timerDriver->setSingleShot(true);
  QObject::connect(state.timerDriver, &QTimer::timeout, [] { FireDueTimers(Now()); });
  SetTimersChangedHook(ArmTimerDriver);
  state.idleWaker = new QObject;
  state.idleWakeup = new QTimer;
  // Each tick wakes the dispatcher, which announces that it is about to block once the queue is
  // empty again; that runs IdleStep even when nothing else happens.
  state.idleWakeup->start(1000);
  // The waker is the connection's context object, so deleting it on uninstalling also ends the
  // connection.
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, state.idleWaker,
                   IdleStep);
  state.previousContext = InstallUiContext(&Context());
  state.previousHook = KorSetMessageHandler(MessageHook);
}

void UninstallQtPlatform() {
  PlatformState& state = State();
  if (!state.filter) return;
  state.capture = nullptr;
  // The handlers and the hook go first, so that nothing calls in while the objects behind them are
  // deleted.
  KorSetMessageHandler(state.previousHook);
  InstallUiContext(state.previousContext);
  SetTimersChangedHook(nullptr);
  delete state.idleWakeup;
  state.idleWakeup = nullptr;
  delete state.idleWaker;
  state.idleWaker = nullptr;
  delete state.timerDriver;
  state.timerDriver = nullptr;
  qApp->removeEventFilter(state.filter);
  delete state.filter;
  state.filter = nullptr;
}

// Uses up the event flag like a regular step and may post a repeat.
void RunIdleNow() { IdleStep(); }

// Replaces an earlier holder without telling it; null ends the capture.
void SetMouseCapture(QWidget* holder) { State().capture = holder; }

void ReleaseMouseCapture(const QWidget* holder) {
  // Only the current holder can release: a late call from an earlier one leaves the new capture
  // alone.
  if (State().capture == holder) State().capture = nullptr;
}

QWidget* MouseCapture() { return State().capture; }

// An empty opener brings back the desktop's.
void SetHelpOpener(HelpOpener opener) { State().helpOpener = std::move(opener); }
