#pragma once
// What the material controls' GUI tests share: the notices a dialog hears,
// a labelled place for a control, drops as the window system delivers them.
#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <ostream>

#include "app/editors/materials/material_picture.h"
#include "app/platform/dialog.h"
#include "app/test_support/gui_harness.h"

namespace material_gui {

struct Told {
  int id, code;
  bool operator==(const Told&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Told& t) {
  return out << "(" << t.id << ", " << t.code << ")";
}

// A placeholder bound to id at `at`, with its label above.
inline void Place(TDialog& dialog, QWidget* w, int id, const char* label, QRect at) {
  auto* text = new QLabel(label, w);
  text->setGeometry(at.x(), at.y() - 22, 110, 16);
  auto* placeholder = new QWidget(w);
  placeholder->setGeometry(at);
  dialog.Bind(placeholder, id);
}

// Lets the running render end and its blocks arrive.
inline void Finish(TImageTexture& picture) {
  picture.WaitForPreviewThread();
  gui::Pump();
}

inline bool DropOn(QWidget* target, const QMimeData* data) {
  const QPointF at(20, 20);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

}  // namespace material_gui
