/*
 * Builds the scatter dialog in code and turns its fields into one request. SetupWindow makes the
 * controls, binds them to their ids, and fills them from the saved settings and the bounds of the
 * current selection. EvCommand lets the count field follow the copies box. CmOk reads the controls
 * back by the same ids, runs the scatter on the document and then hands over to the base class.
 */
#include "app/scenewindow/scatter_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>
#include <string>

#include "app/platform/control_values.h"
#include "app/scenewindow/scatter.h"
#include "app/scenewindow/scene_document.h"

namespace {

struct Group {
  const char* check;
  const char* minimum;
  const char* maximum;
};
// Entry q belongs to kIdChecks[q] and kIdFields[q], so the order move, rotate, resize, twist must
// stay the same in all three tables.
constexpr Group kGroups[] = {
    {"Move copies between...", "Minimum position", "Maximum position"},
    {"Rotate copies between...", "Minimum angle", "Maximum angle"},
    {"Resize copies between...", "Minimum size", "Maximum size"},
    {"Twist copies between...", "Minimum twist angle", "Maximum twist angle"},
};

// A bound's group: X, Y and Z, each field after its label.
QGroupBox* Bounds(TWindow& dialog, const char* title, const int* ids) {
  auto* box = new QGroupBox(title);
  auto* layout = new QHBoxLayout(box);
  const char* axes[] = {"X", "Y", "Z"};
  for (int axis = 0; axis < 3; ++axis) {
    layout->addWidget(new QLabel(axes[axis]));
    auto* field = new QLineEdit;
    field->setMinimumWidth(70);
    // ids points at three ids in a row, X first; nothing here checks the length.
    dialog.Bind(field, ids[axis]);
    layout->addWidget(field, 1);
  }
  return box;
}

// A group without a title of its own: the check box heads it.
QVBoxLayout* Headed(TWindow& dialog, QVBoxLayout* column, int id, const char* text) {
  auto* frame = new QGroupBox;
  auto* layout = new QVBoxLayout(frame);
  auto* check = new QCheckBox(text);
  dialog.Bind(check, id);
  layout->addWidget(check, 0, Qt::AlignLeft);
  column->addWidget(frame);
  // This is the layout inside the frame, so rows the caller adds appear below the check box.
  return layout;
}

}  // namespace

TScatter::TScatter(TWindow* owner, SceneDocument& document)
    : TDialogKorChild(owner, "Scatter", 1165), document_(document) {}

CommandCall TScatter::Find(int id, int code) {
  // OK reaches this class's CmOk whatever the code is; other ids keep the base class's handling.
  if (id == 1) return [this] { CmOk(); };
  return TDialogKor::Find(id, code);
}

void TScatter::SetupWindow() {
  QWidget* w = Widget();
  w->setWindowTitle("Scatter objects");
  auto* layout = new QHBoxLayout(w);
  auto* column = new QVBoxLayout;
  layout->addLayout(column, 1);

  QVBoxLayout* generate = Headed(*this, column, kIdGenerate, "Generate copies");
  auto* countBox = new QGroupBox("Number of copies of selected objects to generate");
  auto* countLayout = new QHBoxLayout(countBox);
  auto* count = new QLineEdit;
  Bind(count, kIdCount);
  countLayout->addWidget(count);
  countLayout->addStretch(2);
  generate->addWidget(countBox);
  for (std::size_t q = 0; q < kIdChecks.size(); ++q) {
    QVBoxLayout* group = Headed(*this, column, kIdChecks[q], kGroups[q].check);
    auto* row = new QHBoxLayout;
    row->addWidget(Bounds(*this, kGroups[q].minimum, kIdFields[q].data()));
    // A row holds six ids, so skipping three lands on the maximum's X: for the move group that is
    // 109, after 10251 to 10253.
    row->addWidget(Bounds(*this, kGroups[q].maximum, kIdFields[q].data() + 3));
    group->addLayout(row);
  }

  auto* buttons = new QVBoxLayout;
  for (auto [id, text] : {std::pair{1, "OK"}, std::pair{2, "Cancel"}, std::pair{kIdHelp, "Help"}}) {
    auto* button = new QPushButton(text);
    button->setDefault(id == 1);
    Bind(button, id);
    buttons->addWidget(button);
  }
  buttons->addStretch();
  layout->addLayout(buttons);

  const ScatterSettings saved = SavedScatterSettings();
  // A saved count of 0 opens with the box clear and the count field disabled but showing 1.
  CheckControl(Control(kIdGenerate), saved.count != 0);
  EnableControl(count, saved.count != 0);
  for (std::size_t q = 0; q < kIdChecks.size(); ++q) CheckControl(Control(kIdChecks[q]), saved.enabled[q]);
  // An int takes at most 11 characters with its sign, so 16 hold it and the terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%d", saved.count != 0 ? saved.count : 1);
  count->setText(text);
  // Bounds are measured on the present selection at each opening and are not part of the saved
  // settings.
  const ScatterBounds bounds = SelectionBounds(*document_.SelectedObjects);
  for (std::size_t q = 0; q < kIdFields.size(); ++q)
    for (std::size_t axis = 0; axis < 3; ++axis) {
      SetControlText(Control(kIdFields[q][axis]), ScatterFieldText(bounds.minimum[q][axis]));
      SetControlText(Control(kIdFields[q][axis + 3]), ScatterFieldText(bounds.maximum[q][axis]));
    }
}

// Any click reads the box again, so the count field follows it without a case for the box's own
// id.
void TScatter::EvCommand(int id, int code, QWidget* control) {
  TDialogKor::EvCommand(id, code, control);
  // OK and Cancel end the dialog; the window may be gone by now.
  if (code == kBnClicked && HasWindow()) EnableControl(Control(kIdCount), ControlChecked(Control(kIdGenerate)));
}

void TScatter::CmOk() {
  ScatterRequest request;
  for (std::size_t q = 0; q < kIdFields.size(); ++q)
    for (std::size_t axis = 0; axis < 3; ++axis) {
      request.bounds.minimum[q][axis] = ReadScatterField(ControlText(Control(kIdFields[q][axis])));
      request.bounds.maximum[q][axis] = ReadScatterField(ControlText(Control(kIdFields[q][axis + 3])));
    }
  // The text is read as a number and then held to 0 through 10000, so 10001 becomes 10000 and -4
  // becomes 0.
  request.settings.count = HeldCopyCount(ReadCopyCount(ControlText(Control(kIdCount))));
  request.generate = ControlChecked(Control(kIdGenerate));
  for (std::size_t q = 0; q < kIdChecks.size(); ++q) request.settings.enabled[q] = ControlChecked(Control(kIdChecks[q]));
  ScatterSelection(document_, request);
  // This comes last because it ends the dialog, and the reads above need the controls to exist.
  TDialogKor::CmOk();
}
