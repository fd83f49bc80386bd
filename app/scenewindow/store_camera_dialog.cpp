/*
 * Runs the dialog that stores the scene camera under a name. SetupWindow builds the widgets and
 * fills the list from the scene; OK and Delete then pass the name to the stored-camera functions,
 * which change the scene. The list shows a copy of the names, so it must be kept in step by hand,
 * and both ways of closing rebuild the camera menu.
 */
#include "app/scenewindow/store_camera_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>

#include "app/scenewindow/kor_child.h"
#include "app/scenewindow/stored_cameras.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/camera.h"

namespace {

constexpr int kSelectedLength = 100;

// The edit and the list have no ids of their own. They are found by type inside the widget bound
// to kIdNames, which therefore must hold just one of each.
QLineEdit* EditOf(const TWindow& dialog) {
  QWidget* box = dialog.Control(TStoreCamera::kIdNames);
  return box ? box->findChild<QLineEdit*>() : nullptr;
}

QListWidget* ListOf(const TWindow& dialog) {
  QWidget* box = dialog.Control(TStoreCamera::kIdNames);
  return box ? box->findChild<QListWidget*>() : nullptr;
}

// Keeps the list sorted without regard to case, as the names are added.
void AddSorted(QListWidget* list, const QString& name) {
  // Because of <= 0 an equal name goes after those already there: "ALPHA" added to "Alpha", "beta"
  // lands in row 1.
  int row = 0;
  while (row < list->count() && QString::compare(list->item(row)->text(), name, Qt::CaseInsensitive) <= 0) ++row;
  list->insertItem(row, name);
}

}  // namespace

TStoreCamera::TStoreCamera(TKorChild* owner) : TDialogKorChild(owner, "StoreCamera", 1180), child_(*owner) {}

CommandCall TStoreCamera::Find(int id, int code) {
  switch (id) {
    case 1: return [this] { CmOk(); };
    case 2: return [this] { CmCancel(); };
    case kIdDelete: return [this] { CmDelete(); };
    // Other ids, Help among them, are left to the base class.
    default: return TDialogKor::Find(id, code);
  }
}

void TStoreCamera::SetupWindow() {
  QWidget* w = Widget();
  w->setWindowTitle("Store new camera");
  auto* layout = new QHBoxLayout(w);
  auto* group = new QGroupBox("List of available cameras");
  auto* groupLayout = new QVBoxLayout(group);
  auto* prompt =
      new QLabel("Please type a name for the new camera, or select an existing camera from the following list :");
  prompt->setWordWrap(true);
  groupLayout->addWidget(prompt);
  auto* row = new QHBoxLayout;
  auto* names = new QWidget;
  auto* namesLayout = new QVBoxLayout(names);
  namesLayout->setContentsMargins(0, 0, 0, 0);
  namesLayout->setSpacing(0);
  auto* edit = new QLineEdit;
  auto* list = new QListWidget;
  namesLayout->addWidget(edit);
  namesLayout->addWidget(list);
  Bind(names, kIdNames);
  // Passing edit as the context ends the connection when the edit is destroyed, so the captured
  // pointer is not used after that.
  QObject::connect(list, &QListWidget::itemClicked, edit, [edit](QListWidgetItem* item) { edit->setText(item->text()); });
  row->addWidget(names, 1);
  auto* remove = new QPushButton("Delete");
  Bind(remove, kIdDelete);
  row->addWidget(remove, 0, Qt::AlignTop);
  groupLayout->addLayout(row, 1);
  layout->addWidget(group, 1);

  auto* buttons = new QVBoxLayout;
  for (auto [id, text] : {std::pair{1, "OK"}, std::pair{2, "Cancel"}, std::pair{kIdHelp, "Help"}}) {
    auto* button = new QPushButton(text);
    if (id == 1) button->setDefault(true);
    Bind(button, id);
    buttons->addWidget(button);
  }
  buttons->addStretch();
  layout->addLayout(buttons);

  if (TArray<TCamera>* stored = child_.Scene.storedCameras)
    for (int k = 0; k < stored->GetItemsInContainer(); ++k) {
      const TCamera& camera = stored->At(k);
      // strnlen stops at the array's end, since a name that fills it has no terminator.
      AddSorted(list, QString::fromLocal8Bit(camera.name, static_cast<int>(strnlen(camera.name, sizeof camera.name))));
    }
  edit->setText(QString::fromStdString(ProposedCameraName(child_.Scene)));
  edit->setFocus();
}

void TStoreCamera::CmDelete() {
  QListWidget* list = ListOf(*this);
  QListWidgetItem* item = list ? list->currentItem() : nullptr;
  if (!item || !item->isSelected()) return;
  // Goes back to the local 8-bit form the names were read from, so that the comparison with the
  // stored bytes can match.
  const std::string name = item->text().left(kSelectedLength).toLocal8Bit().toStdString();
  // The row goes only after the camera has gone. A refused question or the last remaining camera
  // leaves the list as it was.
  if (!DeleteStoredCamera(child_.Scene, name)) return;
  // takeItem hands the item over to the caller, which has to delete it.
  delete list->takeItem(list->row(item));
  if (list->count()) list->setCurrentRow(0);
}

void TStoreCamera::CmOk() {
  QLineEdit* edit = EditOf(*this);
  // Storing comes first so that the rebuilt menu includes the new camera. Without an edit the name
  // is empty.
  StoreSceneCamera(child_.Scene, edit ? edit->text().toLocal8Bit().toStdString() : std::string());
  child_.BuildCameraMenu();
  child_.UpdateMainViewCaption();
  TDialogKor::CmOk();
}

void TStoreCamera::CmCancel() {
  child_.BuildCameraMenu();
  TDialogKor::CmCancel();
}
