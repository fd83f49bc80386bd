#pragma once
// The "Reflections" tab of the material editor: the global reflectivity, the
// blur of reflections as an angle (stored as half its sine), and uniform or
// variable reflectivity, the variable one from the reflection function
// through an amount and a blur filter (its sub-page, right of the page's
// controls; an empty one under them otherwise).
#include "app/editors/materials/material_variable_pages.h"

class TReflexionUniforme final : public TUniformSubPage {
 public:
  TReflexionUniforme(Texture* material, TWindow* parent, TTexture* editor);
};

class TReflexionVariable final : public TVariableSubPage {
 public:
  enum : int { kIdAmountFilter = 10187, kIdBlurFilter = 10057, kIdFunction = 10204 };
  TReflexionVariable(Texture* material, TWindow* parent, TTexture* editor);
};

class TReflexion : public TMaterialPage {
 public:
  enum : int {
    kIdReflectivity = 10386, kIdReflectivityText = 10348, kIdBlur = 10364, kIdBlurText = 10057, kIdVariable = 10239,
  };
  static constexpr int kHelpContext = 1154;
  TReflexion(Texture* material, TWindow* parent, TTexture* editor);
  ~TReflexion() override;
  void SetMaterial(Texture* material) override;
  void UpdateControls() override;
  TReflexionUniforme& Uniform() { return uniform_; }
  TReflexionVariable& Variable() { return variable_; }

 protected:
  void MakeControls() override;
  void Transfer(int id, int code, QWidget* control) override;

 private:
  void EnableBlur();

  TReflexionUniforme uniform_;
  TReflexionVariable variable_;
};
