#pragma once
// The "Transparency" tab of the material editor: amount, blur, refraction,
// flare, clearness and the two colours of the transparency block, the
// material's Fuzzy and Additive flags, and the underlying material (a
// button and its scale in the clearness group's place). Beside its own
// controls it hosts the variable sub-page (the function and the two
// filters) while transparency is variable, an empty one below it
// otherwise.
#include <QPointer>

#include "app/editors/materials/material_page.h"
#include "app/editors/materials/material_variable_pages.h"

class TBoutonCouleur;
struct CLR;

// Transparency is uniform: nothing to edit.
class TTransparenceUniforme final : public TUniformSubPage {
 public:
  TTransparenceUniforme(Texture* material, TWindow* parent, TTexture* editor);
};

// The function and the two filters that make amount and blur vary.
class TTransparenceVariable final : public TVariableSubPage {
 public:
  enum : int { kIdFunction = 10206, kIdAmountFilter = 10189, kIdBlurFilter = 10057 };
  TTransparenceVariable(Texture* material, TWindow* parent, TTexture* editor);
};

class TTransparence : public TMaterialPage {
 public:
  enum : int {
    kIdAmount = 10363, kIdAmountText = 10427, kIdBlurGroup = 10372, kIdBlur = 10366, kIdBlurText = 116,
    kIdRefractionGroup = 10393, kIdRefraction = 10365, kIdRefractionText = 10238, kIdFlareGroup = 10371,
    kIdIntensityLabel = 10370, kIdFlare = 10249, kIdFlareText = 10388, kIdSpanLabel = 10369, kIdSpan = 10248,
    kIdSpanText = 10389, kIdFuzzy = 10022, kIdUnderlying = 10179, kIdAdditive = 10023, kIdVariable = 10241,
    kIdClearnessGroup = 10392, kIdClearness = 10332, kIdClearnessText = 10177, kIdLeftLabel = 10020,
    kIdRightLabel = 10021, kIdFadeOutLabel = 10019, kIdFadeOut = 10105, kIdLightLabel = 10024, kIdLight = 10390,
    kIdUnderlyingGroup = 10394, kIdUnderlyingButton = 10397, kIdTurnGroup = 10395, kIdTurn = 10364,
    kIdTurnText = 10387, kIdScaleLabel = 10386, kIdScale = 10134, kIdSpin = 10367, kIdLoad = 10090,
  };
  static constexpr int kHelpContext = 1191;
  static constexpr int kWidthUnits = 272, kHeightUnits = 145;
  TTransparence(Texture* material, TWindow* parent, TTexture* editor);
  ~TTransparence() override;

  void SetMaterial(Texture* material) override;
  void UpdateControls() override;
  std::vector<TBoutonTexture*> MaterialButtons() const override;
  void EvCommand(int id, int code, QWidget* control) override;
  CommandCall Find(int id, int code) override;
  void CmLoadUnderlyingMaterial();

  TBoutonTexture* UnderlyingButton() const { return underlying_; }
  TTransparenceUniforme& Uniform() { return uniform_; }
  TTransparenceVariable& Variable() { return variable_; }

 protected:
  void MakeControls() override;
  void Transfer(int id, int code, QWidget* control) override;

 private:
  void BindColours();
  void ApplyEnabling();
  // Lets the underlying button go of its material: its closing editor's
  // notice is not a change then.
  void DetachUnderlying();

  QPointer<TBoutonTexture> underlying_;
  QPointer<TBoutonCouleur> fadeOut_, light_;
  const CLR* fadeOutBound_ = nullptr;
  const CLR* lightBound_ = nullptr;
  bool hasUnderlying_ = false;
  bool detaching_ = false;
  TTransparenceUniforme uniform_;
  TTransparenceVariable variable_;
};
