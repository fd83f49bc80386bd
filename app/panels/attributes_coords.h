#pragma once
// The attributes panel's "Numerics" tab ("Attributs2"), a page of the
// panel: position, rotation, size and twist of the selected objects as
// twelve fields, blank where the objects differ; a typed number applies at
// once to every edited object, each keeping its other values.
#include "app/panels/attributes_model.h"
#include "app/platform/dialog_kor.h"
#include "engine/foundation/draw_info.h"

class QLineEdit;
class TKorChild;
class PanelTooltips;

class TAttributesCoords : public TDialogKorAModal {
 public:
  TAttributesCoords(TWindow* panel, TKorChild* sceneWindow);

  void UpdateSelection();
  const attributes::EditedObjects& Edited() const { return edited_; }
  PanelTooltips* Tooltips() const { return tips_; }

  void EvCommand(int id, int code, QWidget* control) override;
  // Enter and Escape keep the tab open.
  void CmOk() override {}
  void CmCancel() override {}

 protected:
  QWidget* MakeWidget(QWidget* parentWidget) override;
  void SetupWindow() override;

 private:
  QLineEdit* Field(int index) const;
  TKorChild* sceneWindow_;
  attributes::EditedObjects edited_;
  TDrawInfo info_;
  PanelTooltips* tips_ = nullptr;
  bool ready_ = false;
};
