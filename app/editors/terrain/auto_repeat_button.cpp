#include "app/editors/terrain/auto_repeat_button.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "app/platform/message_box.h"
#include "app/platform/timers.h"
#include "app/platform/window.h"

TAutoRepeatButton::TAutoRepeatButton(TWindow& page, int id, const char* caption, TerrainEditorState* data,
                                     TerrainToolAction action, QWidget* parentWidget)
    : QPushButton(QString::fromLatin1(caption ? caption : ""), parentWidget),
      data_(data),
      action_(action),
      handle_(NewWindowHandle()) {
  // Enter stays the editor's OK, never this button's click.
  setAutoDefault(false);
  page.Bind(this, id);
  SetupWindow();
}

TAutoRepeatButton::~TAutoRepeatButton() { KillTimers(handle_); }

bool TAutoRepeatButton::Repeating() const { return TimerRunning(handle_, kTimerId); }

void TAutoRepeatButton::SetupWindow() {
  const QByteArray caption = text().toLatin1();
  const RepeatCaptionBase split = SplitRepeatCaption(std::string_view(caption.constData(), caption.size()));
  if (!split.dotsFound) ShowMessage("", "Missing ... in button caption", kMbOk);
  baseCaption_ = split.base;
}

void TAutoRepeatButton::SetCaption(int k) { setText(QString::fromLatin1(RepeatCaption(baseCaption_, k).c_str())); }

void TAutoRepeatButton::Run(int n) {
  if (running_ || !action_) return;
  running_ = true;
  QPointer<TAutoRepeatButton> self(this);
  action_(data_, n, 0.0f);
  if (self) running_ = false;
}

void TAutoRepeatButton::mousePressEvent(QMouseEvent* event) {
  QPushButton::mousePressEvent(event);
  if (event->button() != Qt::LeftButton) return;
  lastPos_ = event->position().toPoint();
  // Shown pressed before a long first step.
  repaint();
  SetTimer(handle_, kTimerId, kRepeatMs, [self = QPointer<TAutoRepeatButton>(this)] {
    if (self) self->EvTimer();
  });
  Run(0);
  repeatCount_ = 1;
}

void TAutoRepeatButton::mouseMoveEvent(QMouseEvent* event) {
  lastPos_ = event->position().toPoint();
  QPushButton::mouseMoveEvent(event);
}

void TAutoRepeatButton::EvTimer() {
  // Steps never overlap: a tick inside a step (a box's loop) is dropped.
  if (running_ || !rect().contains(lastPos_)) return;
  SetCaption(repeatCount_);
  const int n = repeatCount_++;
  Run(n);
}

void TAutoRepeatButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    lastPos_ = event->position().toPoint();
    KillTimer(handle_, kTimerId);
    SetCaption(repeatCount_);
  }
  QPushButton::mouseReleaseEvent(event);
}

void TAutoRepeatButton::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Space) {
    QPushButton::keyPressEvent(event);
    return;
  }
  event->accept();
  // The key's first press is a press of the button: it takes the undo
  // snapshot, so the auto-repeats that follow never lose earlier work.
  const bool first = !event->isAutoRepeat();
  repeatCount_ = 1;
  SetCaption(repeatCount_);
  Run(first ? 0 : repeatCount_);
}

void TAutoRepeatButton::StopRepeating() {
  KillTimer(handle_, kTimerId);
  if (isDown()) setDown(false);
}

void TAutoRepeatButton::showEvent(QShowEvent* event) {
  QPushButton::showEvent(event);
  if (watched_ != window()) {
    if (watched_) watched_->removeEventFilter(this);
    watched_ = window();
    watched_->installEventFilter(this);
  }
}

// Qt ends the implicit grab of a hidden or disabled button, and a modal
// window above takes the mouse: no release would come.
void TAutoRepeatButton::hideEvent(QHideEvent* event) {
  QPushButton::hideEvent(event);
  StopRepeating();
}

void TAutoRepeatButton::changeEvent(QEvent* event) {
  QPushButton::changeEvent(event);
  if (event->type() == QEvent::EnabledChange && !isEnabled()) StopRepeating();
}

bool TAutoRepeatButton::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::WindowBlocked && watched == watched_) StopRepeating();
  return QPushButton::eventFilter(watched, event);
}
