#include "app/platform/window.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include "app/platform/controls.h"
#include "app/platform/gui_thread.h"
#include "app/platform/timers.h"

namespace {
TWindow* mainWindow = nullptr;
}  // namespace

TWindow* MainWindow() { return mainWindow; }
void SetMainWindow(TWindow* window) { mainWindow = window; }

TWindow::TWindow(TWindow* parent) : parent_(parent), alive_(std::make_shared<TWindow*>(this)) {}

TWindow::~TWindow() {
  *alive_ = nullptr;
  if (mainWindow == this) mainWindow = nullptr;
  if (widget_) {
    QWidget* widget = widget_;
    ForgetWindow();
    delete widget;
  }
}

QWidget* TWindow::MakeWidget(QWidget* parentWidget) { return new QWidget(parentWidget); }

QWidget* TWindow::OwnerWidget() const {
  if (parent_ && parent_->Widget()) return parent_->Widget();
  if (mainWindow && mainWindow != this) return mainWindow->Widget();
  return nullptr;
}

bool TWindow::MakeWindow() {
  if (widget_) return true;
  widget_ = MakeWidget(OwnerWidget());
  if (!widget_) return false;
  handle_ = NewWindowHandle();
  // Qt may delete the window with its parent: the object then has none.
  QObject::connect(widget_, &QObject::destroyed, [alive = alive_, widget = widget_] {
    if (*alive && (*alive)->widget_ == widget) (*alive)->ForgetWindow();
  });
  SetupWindow();
  return true;
}

bool TWindow::Create() {
  if (!MakeWindow()) return false;
  widget_->show();
  return true;
}

void TWindow::ForgetWindow() {
  if (!widget_) return;
  QObject::disconnect(widget_, &QObject::destroyed, nullptr, nullptr);
  KillTimers(handle_);
  widget_ = nullptr;
  handle_ = kNoWindow;
}

void TWindow::DestroyWindow() {
  if (!widget_) return;
  CleanupWindow();
  QWidget* widget = widget_;
  ForgetWindow();
  // As the system does: the activation goes back to the owner, not to
  // whichever window the platform picks next.
  if (widget->isActiveWindow() && widget->parentWidget()) widget->parentWidget()->window()->activateWindow();
  widget->hide();
  widget->deleteLater();
}

namespace {

// Qt's own order (each level's children, then their subtrees), not entering
// pages.
QWidget* FindControl(const QWidget& parent, const QString& name) {
  const QObjectList& children = parent.children();
  for (QObject* child : children)
    if (child->isWidgetType() && child->objectName() == name) return static_cast<QWidget*>(child);
  for (QObject* child : children) {
    if (!child->isWidgetType() || child->property(kPageProperty).toBool()) continue;
    if (QWidget* found = FindControl(*static_cast<QWidget*>(child), name)) return found;
  }
  return nullptr;
}

}  // namespace

QWidget* TWindow::Control(int id) const {
  if (!widget_) return nullptr;
  return FindControl(*widget_, QString::number(id));
}

void TWindow::Bind(QWidget* control, int id) {
  control->setObjectName(QString::number(id));
  auto notify = [alive = alive_, id, control](int code) {
    if (*alive) (*alive)->EvCommand(id, code, control);
  };
  if (auto* list = dynamic_cast<TListBox*>(control)) {
    list->SetNotify(notify);
  } else if (auto* slider = dynamic_cast<THSlider*>(control)) {
    slider->SetNotify(notify);
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    QObject::connect(button, &QAbstractButton::clicked, [notify] { notify(kBnClicked); });
  } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    // Also for text set by code: handlers test the dialog's Ready flag.
    QObject::connect(edit, &QLineEdit::textChanged, [notify] { notify(kEnChange); });
  } else if (auto* text = qobject_cast<QPlainTextEdit*>(control)) {
    QObject::connect(text, &QPlainTextEdit::textChanged, [notify] { notify(kEnChange); });
  } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
    // activated: the user's choices only, never a change by code.
    QObject::connect(combo, &QComboBox::activated, [notify] { notify(kCbnSelChange); });
  }
}

void TWindow::SendCommand(int id, int code, QWidget* control) { EvCommand(id, code, control); }

void TWindow::PostCommand(int id, int code) {
  PostToGui([alive = alive_, id, code] {
    if (*alive) (*alive)->EvCommand(id, code, nullptr);
  });
}

CommandCall TWindow::Find(int, int) { return {}; }

int TWindow::EvNotify(int, int, NotifyHeader&) { return 0; }

void TWindow::EvMeasureItem(int, MeasureItemStruct&) {}
void TWindow::EvDrawItem(int, DrawItemStruct&) {}

bool TWindow::RouteHandles(int id) {
  for (TWindow* w = this; w; w = w->parent_)
    if (w->Find(id, 0)) return true;
  return false;
}

void TWindow::EvCommand(int id, int code, QWidget* control) {
  if (CommandCall call = Find(id, code)) {
    call();
    return;
  }
  if (!control && parent_) parent_->EvCommand(id, code, nullptr);
}

void TWindow::FindEnabler(TCommandEnabler&) {}

void TWindow::EnableCommand(TCommandEnabler& enabler) {
  // An item is live only when something on the route carries its command
  // out; an enabler then says when. Without a handler it stays grey, though
  // its enabler still gives it its text and check.
  const bool handled = RouteHandles(enabler.Id());
  for (TWindow* w = this; w && !enabler.Handled(); w = w->parent_) w->FindEnabler(enabler);
  if (!handled || !enabler.Handled()) enabler.Enable(handled);
}

void TWindow::SetTimer(int id, int intervalMs) {
  if (!widget_) return;
  ::SetTimer(handle_, id, intervalMs, [alive = alive_, id] {
    if (*alive) (*alive)->EvTimer(id);
  });
}

void TWindow::KillTimer(int id) { ::KillTimer(handle_, id); }

void TWindow::EvTimer(int) {}
