/*
 * Lays out a four by three grid of edit fields and ties it both ways to the selected objects.
 * UpdateSelection takes the selection into edited_ and writes the twelve texts; EvCommand applies
 * the text of the field that changed to those same objects, then keys cameras and tells the scene
 * window. The two share ready_, which is on only while the fields show a non-empty selection. A
 * command that arrives after the selection has moved on refreshes the fields instead of applying.
 */
#include "app/panels/attributes_coords.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "app/panels/panel_tooltips.h"
#include "app/platform/frame_accelerators.h"
#include "app/scenewindow/kor_child.h"
#include "app/views/draw_thread.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/camera_view.h"

namespace {

using namespace attributes;

// Columns lie 36 pixels apart, which leaves 2 between fields. Row tops run 2, 44, 86, 128, so the
// last field ends at 128 + 16 + 19 = 163, inside the page's 175.
constexpr int kFieldWidth = 34, kFieldHeight = 19, kRowHeight = 42;
constexpr int kColumns[3] = {3, 39, 75};

}  // namespace

TAttributesCoords::TAttributesCoords(TWindow* panel, TKorChild* sceneWindow)
    : TDialogKorAModal(panel, "Attributs2", 0), sceneWindow_(sceneWindow) {}

QWidget* TAttributesCoords::MakeWidget(QWidget* parentWidget) {
  QWidget* page = TDialogKorAModal::MakeWidget(parentWidget);
  page->resize(120, 175);
  static constexpr const char* kRows[4] = {"Position", "Rotation", "Size", "Twist"};
  // The twist row shows slant 3, 2, 1 from left to right.
  static constexpr int kRowIds[4][3] = {{10019, 10020, 10021}, {10022, 10023, 10024}, {10025, 10026, 10027},
                                        {10070, 10069, 10068}};
  for (int row = 0; row < 4; ++row) {
    const int top = 2 + row * kRowHeight;
    auto* label = new QLabel(QString::fromLatin1(kRows[row]), page);
    label->setGeometry(3, top, 100, 14);
    for (int column = 0; column < 3; ++column) {
      auto* edit = new QLineEdit(page);
      edit->setGeometry(kColumns[column], top + 16, kFieldWidth, kFieldHeight);
      edit->setMaxLength(kFieldLength);
      edit->setProperty(kKeepsDialogKeys, true);
      Bind(edit, kRowIds[row][column]);
    }
    if (row < 3) {
      auto* line = new QFrame(page);
      line->setFrameShape(QFrame::HLine);
      line->setFrameShadow(QFrame::Sunken);
      line->setGeometry(2, top + kRowHeight - 5, 110, 2);
    }
  }
  return page;
}

void TAttributesCoords::SetupWindow() {
  TDialogKorAModal::SetupWindow();
  tips_ = PanelTooltips::Install(Widget(), [](int id, QPoint) { return CoordTip(id); }, true);
  UpdateSelection();
}

// Takes a position from 0 to 11 in coords::kIds, not a control id.
QLineEdit* TAttributesCoords::Field(int index) const {
  return qobject_cast<QLineEdit*>(Control(coords::kIds[static_cast<std::size_t>(index)]));
}

void TAttributesCoords::UpdateSelection() {
  if (!HasWindow() || !sceneWindow_) return;
  // Off before any setText below, so that a change notice raised by the refill is not applied to
  // the objects as typing.
  ready_ = false;
  info_.scene = &sceneWindow_->Scene;
  info_.camera = GetActiveCamera(&info_);
  edited_.Take(*sceneWindow_->SelectedObjects);
  for (int i = 0; i < 12; ++i) Field(i)->setEnabled(!edited_.Empty());
  if (edited_.Empty()) return;  // the fields keep their texts, and edits stay off
  const std::array<std::string, 12> texts = CoordTexts(RunningCoords(edited_.Objects()));
  for (int i = 0; i < 12; ++i) Field(i)->setText(QString::fromLatin1(texts[static_cast<std::size_t>(i)].c_str()));
  ready_ = true;
}

void TAttributesCoords::EvCommand(int id, int code, QWidget* control) {
  if (CommandCall call = Find(id, code)) call();
  if (code != 0 && code != 1 && code != kNotifyChanged && code != kEnChange) return;
  if (!ready_ || !sceneWindow_) return;
  // The typed text was meant for the objects taken earlier, so it is dropped and the fields are
  // filled from the present selection.
  if (!edited_.InStep(*sceneWindow_->SelectedObjects)) {
    UpdateSelection();
    return;
  }
  (void)control;
  TEnableDrawMainThread parked;
  TPaysage& scene = sceneWindow_->Scene;
  // Marked before the text is looked at: an emptied field moves nothing yet still counts as a
  // change.
  scene.modified = 1;
  bool applied = false;
  if (const int index = coords::IndexOf(id); index >= 0) {
    const std::string text = Field(index)->text().left(kFieldLength).toLatin1().toStdString();
    applied = ApplyCoordField(id, text, edited_.Objects(), info_);
  }
  // Comes after the field is applied, so that a camera's key at the current time holds the new
  // values.
  KeyCameras(edited_.Objects(), info_, scene.currentTime);
  if (applied) sceneWindow_->ComputeSelectionBox();
  if (code == kEnChange) sceneWindow_->RedrawViews(false);
  sceneWindow_->NotifyChange(10);
}
