#include "app/panels/attributes.h"

#include <QWidget>

#include "app/platform/harbor.h"

TAttributes::TAttributes(TDockableDialog* host, TKorChild* sceneWindow, int tab)
    : TDialogKorAModal(host, "Attributs", 0), sceneWindow_(sceneWindow), tab_(tab == 1 ? 1 : 0) {}

TAttributes::~TAttributes() = default;

void TAttributes::SetCurrentTab(int tab) { tab_ = tab == 1 ? 1 : 0; }

QWidget* TAttributes::MakeWidget(QWidget* parentWidget) {
  QWidget* widget = TDialogKorAModal::MakeWidget(parentWidget);
  widget->resize(kWidth, kHeight);
  return widget;
}
