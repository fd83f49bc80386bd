/*
 * Puts a one-line editor over a list row and writes the typed name straight into the caller's
 * buffer. SetupWindow fills the edit and hangs a key filter on it, and the filter turns the
 * closing keys into CloseWindow calls. CloseWindow is the only place that stores the text, so
 * name_ must stay valid for as long as the box is open.
 */
#include "app/panels/label_edit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>
#include <algorithm>
#include <cstring>

#include "app/panels/latin1_validator.h"
#include "app/platform/frame_accelerators.h"
#include "app/scenewindow/scene_document.h"

namespace {

// Enter, Tab and Escape end the rename before the edit or the dialog
// machinery sees them.
class CloseKeys final : public QObject {
 public:
  explicit CloseKeys(TLabelEdit& box) : QObject(nullptr), box_(box) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Tab:
      case Qt::Key_Backtab: box_.CloseWindow(1); return true;
      case Qt::Key_Escape: box_.CloseWindow(2); return true;
      default: return false;
    }
  }

 private:
  TLabelEdit& box_;
};

}  // namespace

TLabelEdit::TLabelEdit(TWindow* parent, QWidget* list, char* name, QRect box, SceneDocument* scene, int size)
    : TWindow(parent), list_(list), name_(name), box_(box), scene_(scene), size_(std::max(size, 1)) {}

QWidget* TLabelEdit::MakeWidget(QWidget*) {
  auto* widget = new QWidget(list_);
  widget->setObjectName("LabelEditor");
  widget->setAutoFillBackground(true);
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, Qt::white);
  widget->setPalette(palette);
  return widget;
}

void TLabelEdit::SetupWindow() {
  QWidget* widget = Widget();
  widget->setGeometry(box_);
  auto* edit = new QLineEdit(widget);
  Bind(edit, kEditId);
  edit->setFrame(false);
  // One byte of the buffer is kept for the terminating zero, so a size of 24 allows 23 characters.
  edit->setMaxLength(size_ - 1);
  edit->setValidator(new Latin1Validator(edit));
  edit->setProperty(kKeepsDialogKeys, true);
  edit->setGeometry(0, 0, box_.width(), box_.height());
  edit->setText(QString::fromLatin1(name_, static_cast<int>(strnlen(name_, static_cast<std::size_t>(size_)))));
  edit->selectAll();
  auto* keys = new CloseKeys(*this);
  keys->setParent(edit);
  edit->installEventFilter(keys);
  edit->setFocus();
}

QLineEdit* TLabelEdit::Edit() const { return Widget() ? Widget()->findChild<QLineEdit*>() : nullptr; }

void TLabelEdit::CloseWindow(int result) {
  QLineEdit* edit = Edit();
  // Without an edit, as before Create, nothing is stored and Closed does not run.
  if (!edit) return;
  if (result != 2) {
    const QByteArray text = edit->text().toLatin1().left(size_ - 1);
    // Clearing all size_ bytes first wipes the tail of a longer old name. At most size_ - 1 bytes
    // are copied after that, so the buffer stays zero-terminated.
    std::memset(name_, 0, static_cast<std::size_t>(size_));
    std::memcpy(name_, text.constData(), static_cast<std::size_t>(text.size()));
    if (scene_) {
      scene_->NotifyChange(20);
      scene_->Scene.modified = 1;
    }
  }
  DestroyWindow();
  if (Closed) Closed();
}
