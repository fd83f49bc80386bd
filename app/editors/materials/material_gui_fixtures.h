#pragma once
// What the material controls' GUI tests share: the notices a dialog hears,
// a labelled place for a control, drops as the window system delivers them.
#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <QMimeData>
#include <ostream>

#include "app/editors/materials/material_button.h"
#include "app/editors/materials/material_picture.h"
#include "app/editors/materials/material_test_fixtures.h"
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

// The harness host of a material button (the first window that opens an
// editor until the summary of materials exists): it counts what reaches the
// button's parent.
class EditorHost final : public TDialog {
 public:
  static constexpr int kButton = 10601;
  EditorHost() : TDialog(nullptr, "MaterialEditorHost") {
    material = VeinedMaterial(1);
    material.SetName("Granite");
  }
  Texture material;
  std::vector<Told> told;
  void EvCommand(int id, int code, QWidget* control) override {
    if (code != TImageTexture::kBlockNotice) told.push_back({id, code});
    TDialog::EvCommand(id, code, control);
  }
  int Refreshes() const { return static_cast<int>(std::count(told.begin(), told.end(), Told{0, 0})); }
  TBoutonTexture* Button() const { return gui::Find<TBoutonTexture>(*this, kButton); }
  TTexture* Open(int command = 1000) {
    Button()->SendCommand(command);
    told.clear();
    return Button()->Editor();
  }

 protected:
  void SetupWindow() override {
    Widget()->resize(130, 140);
    material_gui::Place(*this, Widget(), kButton, "Object material", {10, 30, 106, 106});
    new TBoutonTexture(&material, kButton, "Object material", this);
  }
};

inline void SetText(QWidget* edit, const std::string& text) {
  static_cast<QLineEdit*>(edit)->setText(QString::fromLatin1(text.c_str()));
}

}  // namespace material_gui
