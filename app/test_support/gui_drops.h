#pragma once
// Drops and drags between controls as the window system delivers them, and
// a clipboard that holds text only.
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <string>

#include "app/views/drag_drop.h"

namespace gui {

// Text only on the clipboard: no format of ours.
inline void ClipboardText(const char* text) {
  auto* data = new QMimeData;
  data->setText(text);
  QGuiApplication::clipboard()->setMimeData(data);
}

// A drop of data on target; true when it was taken.
inline bool DropOn(QWidget* target, const QMimeData* data) {
  const QPointF at(20, 20);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

// Drags from source with the left button, the drag runner dropping on target.
inline void DragTo(QWidget* source, QWidget* target) {
  TDragDrop::SetDragRunner([target](QMimeData* data, QWidget*) {
    return DropOn(target, data) ? Qt::CopyAction : Qt::IgnoreAction;
  });
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), source->mapToGlobal(QPointF(10, 10)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(source, &press);
  const QPointF far(10 + 2 * QApplication::startDragDistance(), 10);
  QMouseEvent move(QEvent::MouseMove, far, source->mapToGlobal(far), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(source, &move);
  TDragDrop::SetDragRunner(nullptr);
}

}  // namespace gui
