#include "app/panels/list_of_objects.h"

#include <QWidget>

#include "app/platform/harbor.h"
#include "app/platform/owner_draw_list.h"
#include "app/scenewindow/kor_child.h"

TListOfObjects::TListOfObjects(TDockableDialog* host, int id, int mode, TKorChild* sceneWindow)
    : TDialogKorAModal(host, "ObjectsList", 0), sceneWindow_(sceneWindow), id_(id), mode_(mode), model_(sceneWindow) {
  model_.SetReady(false);
}

TListOfObjects::~TListOfObjects() = default;

QWidget* TListOfObjects::MakeWidget(QWidget* parentWidget) {
  QWidget* widget = TDialogKorAModal::MakeWidget(parentWidget);
  widget->resize(kWidth, kHeight);
  list_ = new TOwnerDrawList(this, id_, widget);
  list_->setGeometry(0, 0, kWidth, kHeight);
  return widget;
}

void TListOfObjects::SetupWindow() {
  TDialogKorAModal::SetupWindow();
  model_.SetReady(true);
  Update();
}

void TListOfObjects::Update() {
  if (!model_.Ready()) return;
  model_.Fill();
  if (!list_) return;
  list_->Clear();
  for (std::size_t i = 0; i < model_.Rows().Items.size(); ++i) list_->InsertRow(-1);
}

void TListOfObjects::ClearSelection() {
  model_.ClearSelection();
  if (list_) list_->ClearSelection();
}

void TListOfObjects::ShowLayerUnderCursor() {}
