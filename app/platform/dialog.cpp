/*
 * Joins a TDialog to a Qt window, DialogWidget, which forwards keys, closing, moves, painting and
 * activation to the object. Ending runs through commands: Qt's accept and reject and the Escape
 * key send command 1 or 2, Find maps these to LibraryOk and LibraryCancel, and EndOrPass ends the
 * dialog or, for a page, tells the host. Execute runs a nested event loop until End is called,
 * while CreatePage makes a window inside the parent's.
 */
#include "app/platform/dialog.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>

#include "app/platform/answerer.h"
#include "app/platform/qt_keys.h"
#include "app/platform/ui_context.h"

namespace {

// The Qt side of a dialog: every event of interest goes to the object while
// it lives (a window closed and deleted later may outlive it).
class DialogWidget final : public QDialog {
 public:
  DialogWidget(TDialog& dialog, std::weak_ptr<int> life, QWidget* parent)
      : QDialog(parent), dialog_(dialog), life_(std::move(life)), page_(dialog.IsPage()) {
    setWindowTitle(QString::fromLatin1(dialog.ResourceName().c_str()));
    if (page_) {
      setWindowFlags(Qt::Widget);
      setProperty(kPageProperty, true);
    }
  }

  // Calls done directly, since accept and reject here only send a command and would not end exec
  // themselves.
  void End(int result) { QDialog::done(result); }

  // Qt's own ways of ending go through the commands.
  void accept() override {
    if (Alive()) dialog_.SendCommand(1);
  }
  void reject() override {
    if (Alive()) dialog_.SendCommand(2);
  }

 protected:
  // TDialog holds life_ and the widget has only a weak pointer to it, so it expires with the
  // object, before the TWindow base is destroyed.
  bool Alive() const { return !life_.expired(); }

  void keyPressEvent(QKeyEvent* event) override {
    if (!Alive()) return QDialog::keyPressEvent(event);
    const VirtualKeyPress press = VirtualKeyOf(*event);
    QWidget* focus = focusWidget();
    const bool ownFocus = !focus || focus == this;
    // A press without a virtual key is not offered to the dialog; the last argument is 1 for a
    // first press and 2 for an auto-repeat.
    if (press.key && dialog_.WindowKey(press.key, press.modifiers, ownFocus, event->isAutoRepeat() ? 2 : 1))
      event->accept();
    else if (page_)
      event->accept();  // a page's keys never reach its host's window
    else
      event->ignore();
  }
  void closeEvent(QCloseEvent* event) override {
    // The object decides; DestroyWindow or EndDialog take the window away.
    event->ignore();
    if (Alive()) dialog_.EvSysCommand(TDialog::kScClose);
  }
  void moveEvent(QMoveEvent* event) override {
    QDialog::moveEvent(event);
    if (Alive()) dialog_.EvWindowPosChanging(geometry());
  }
  void resizeEvent(QResizeEvent* event) override {
    QDialog::resizeEvent(event);
    if (Alive()) dialog_.EvWindowPosChanging(geometry());
  }
  void paintEvent(QPaintEvent* event) override {
    QDialog::paintEvent(event);
    if (!Alive()) return;
    QPainter painter(this);
    dialog_.EvPaint(painter);
  }
  bool event(QEvent* event) override {
    // Qt tells every widget of a window of its activation; a page is never
    // activated itself. Read from the widget: events still come while the
    // object is being destroyed.
    if (!Alive() || page_) return QDialog::event(event);
    if (event->type() == QEvent::WindowActivate) dialog_.EvActivate(true);
    else if (event->type() == QEvent::WindowDeactivate) dialog_.EvActivate(false);
    return QDialog::event(event);
  }

 private:
  TDialog& dialog_;
  std::weak_ptr<int> life_;
  const bool page_;
};

}  // namespace

TDialog::TDialog(TWindow* parent, const char* resourceName)
    : TWindow(parent), resourceName_(resourceName ? resourceName : "") {}

QWidget* TDialog::MakeWidget(QWidget* parentWidget) {
  auto* widget = new DialogWidget(*this, life_, parentWidget);
  // Execute uses the widget after it is closed and deletes it itself, so closing must not.
  widget->setAttribute(Qt::WA_DeleteOnClose, false);
  return widget;
}

bool TDialog::CreatePage() {
  if (HasWindow()) return IsPage();
  if (!Parent() || !Parent()->HasWindow()) return false;
  // Set before MakeWindow because DialogWidget copies IsPage in its constructor; a failure takes
  // it back.
  page_ = true;
  if (!MakeWindow()) {
    page_ = false;
    return false;
  }
  return true;
}

void TDialog::EndOrPass(int result) {
  if (page_ && HasWindow()) {
    Parent()->SendCommand(result);
    return;
  }
  EndDialog(result);
}

int TDialog::Execute() {
  // Asked before the window is made: the batch answerer refuses a dialog unless RunsWork is true,
  // and Execute then answers kIdCancel.
  if (Answerer* answerer = CurrentAnswerer(); answerer && !answerer->RunDialog(resourceName_.c_str(), RunsWork()))
    return kIdCancel;
  if (HasWindow()) return -1;
  modal_ = true;
  if (!MakeWindow()) {
    modal_ = false;
    return -1;
  }
  auto* widget = static_cast<DialogWidget*>(Widget());
  // Windows disables only the owner of a modal dialog.
  widget->setWindowModality(widget->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
  const int result = widget->exec();
  modal_ = false;
  // Clean-up runs while the widget still exists; the local pointer then deletes it last.
  CleanupWindow();
  ForgetWindow();
  delete widget;
  return result;
}

void TDialog::EndDialog(int result) {
  if (!HasWindow()) return;
  // Ending exec leaves the window to Execute's clean-up, whereas a modeless dialog goes through
  // DestroyWindow and result is unused.
  if (modal_) static_cast<DialogWidget*>(Widget())->End(result);
  else DestroyWindow();
}

CommandCall TDialog::Find(int id, int code) {
  static const ResponseTable<TDialog> table = {
      ResponseTable<TDialog>::Command(1, &TDialog::LibraryOk),
      ResponseTable<TDialog>::Command(2, &TDialog::LibraryCancel),
  };
  return table.Find(this, id, code);
}

int TDialog::DefaultId() const {
  if (!Widget()) return 1;
  for (QPushButton* button : Widget()->findChildren<QPushButton*>()) {
    bool ok = false;
    // A button's object name holds its id as decimal text: a default button named 7 gives 7, one
    // whose name is no number is passed over.
    const int id = button->objectName().toInt(&ok);
    if (button->isDefault() && ok) return id;
  }
  return 1;
}

bool TDialog::WindowKey(int key, unsigned modifiers, bool, int) {
  if (modifiers & (kModCtrl | kModAlt)) return false;
  if (key == kVkReturn) {
    const int id = DefaultId();
    // An enabled button is clicked as if by the mouse, and a disabled one uses up the key without
    // effect. With no control of that id the command is sent directly, so a dialog without buttons
    // gets command 1.
    if (auto* button = qobject_cast<QPushButton*>(Control(id)); button && button->isEnabled()) button->click();
    else if (!Control(id)) SendCommand(id, kBnClicked);
    return true;
  }
  if (key == kVkEscape) {
    SendCommand(2, kBnClicked);
    return true;
  }
  return false;
}

void TDialog::EvClose() {
  if (modal_) SendCommand(2, kBnClicked);
  else DestroyWindow();
}

void TDialog::EvSysCommand(unsigned command) {
  if (command == kScClose) EvClose();
}

void TDialog::EvWindowPosChanging(const QRect&) {}

void TDialog::EvActivate(bool) {}

void TDialog::EvPaint(QPainter&) {}
