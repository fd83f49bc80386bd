#pragma once
// The attributes panel's "Aspect" tab ("Attributs1"), a page of the panel:
// what the selected objects look like, by the kind of the selection: their
// material (button, load button, scale), the lights' colour, softness,
// power, spread and falloff, the camera's focal, focus, blur, level flag
// and stored settings, the box-only flag and, for every kind, the wireframe
// colour. Every change applies at once to every edited object; a field is
// stored only when its text differs from what the tab last wrote there, so
// an untouched rounded value is never written back.
#include <map>
#include <memory>
#include <string>

#include "app/panels/attributes_model.h"
#include "app/platform/dialog_kor.h"
#include "engine/foundation/colour.h"
#include "engine/foundation/draw_info.h"
#include "engine/materials/texture.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class TBoutonCouleur;
class TBoutonTexture;
class TKorChild;
class TKorUpDown;
class PanelTooltips;

class TAttributesAspect : public TDialogKorAModal {
 public:
  static constexpr const char* kPlaceholderName = "***Trash Texture***";

  TAttributesAspect(TWindow* panel, TKorChild* sceneWindow);
  ~TAttributesAspect() override;

  void UpdateSelection();
  int Kind() const { return kind_; }
  Texture& Thumbnail() { return *thumbnail_; }
  TBoutonTexture* MaterialButton() const { return button_; }
  const attributes::EditedObjects& Edited() const { return edited_; }
  PanelTooltips* Tooltips() const { return tips_; }

  CommandCall Find(int id, int code) override;
  void EvCommand(int id, int code, QWidget* control) override;
  // Enter: Load material; Escape: nothing.
  void CmOk() override { CmLoadMaterial(); }
  void CmCancel() override {}

  void CmLoadMaterial();
  void CmStoreCamera();
  // Before the material button opens its editor: with different materials
  // selected, 50021 asks to give them all the first one's; false (Cancel)
  // opens nothing.
  bool UnifyMaterials();

 protected:
  QWidget* MakeWidget(QWidget* parentWidget) override;
  void SetupWindow() override;

 private:
  QLineEdit* Field(int id) const;
  // Writes a field's text and remembers it as the tab's own.
  void SetField(int id, const std::string& text);
  // The fields of the kind whose text the user changed.
  attributes::Edits ChangedFields(std::initializer_list<int> ids) const;
  void Remember(const attributes::Edits& edits);
  void ApplyMaterialCommand(int id, int code, QWidget* control);
  void ApplyControl(int id, int code);
  // A click on a three-state box reads indeterminate: unchecked instead.
  bool SettleThreeState(int id);
  void FlashSelection();
  void LayOutLastRow();

  TKorChild* sceneWindow_;
  int kind_ = attributes::kKindMixed;
  int commonMaterial_ = -1;
  attributes::EditedObjects edited_;
  std::unique_ptr<Texture> thumbnail_;
  Texture placeholder_;
  CLR colour_;
  TBoutonTexture* button_ = nullptr;
  TBoutonCouleur* colourButton_ = nullptr;
  std::map<int, TKorUpDown*> spins_;
  std::map<int, std::string> written_;
  TDrawInfo info_;
  PanelTooltips* tips_ = nullptr;
  struct Saved {
    QRect edit, spin, label;
  } saved_;
};
