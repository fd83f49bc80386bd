#pragma once
// The "Highlights" tab of the material editor: the highlight colour, the
// global intensity and size (sliders and percentages), and uniform or
// variable highlights, the variable ones driven by the specular function
// through an intensity and a size filter (its sub-page, right of the page's
// controls; an empty one under them otherwise).
#include <QPointer>

#include "app/editors/materials/material_variable_pages.h"
#include "engine/foundation/colour.h"

class TBoutonCouleur;

class TSpeculUniforme final : public TUniformSubPage {
 public:
  TSpeculUniforme(Texture* material, TWindow* parent, TTexture* editor);
};

class TSpeculVariable final : public TVariableSubPage {
 public:
  enum : int { kIdIntensityFilter = 10191, kIdSizeFilter = 10192, kIdFunction = 10207 };
  TSpeculVariable(Texture* material, TWindow* parent, TTexture* editor);
};

class TSpeculaire : public TMaterialPage {
 public:
  enum : int {
    kIdIntensity = 10386, kIdSize = 10387, kIdIntensityText = 10078, kIdSizeText = 10079, kIdVariable = 10240,
    kIdColour = 10103,
  };
  static constexpr int kHelpContext = 1177;
  TSpeculaire(Texture* material, TWindow* parent, TTexture* editor);
  ~TSpeculaire() override;
  void SetMaterial(Texture* material) override;
  void UpdateControls() override;
  void EvCommand(int id, int code, QWidget* control) override;
  TSpeculUniforme& Uniform() { return uniform_; }
  TSpeculVariable& Variable() { return variable_; }
  TBoutonCouleur* ColourButton() const;

 protected:
  void MakeControls() override;
  void Transfer(int id, int code, QWidget* control) override;

 private:
  // The swatch's colour into the material when it differs from the
  // material's; true when stored.
  bool TakeColour();
  void EnableVariable();

  CLR colour_;  // what the colour button shows and edits
  TSpeculUniforme uniform_;
  TSpeculVariable variable_;
  QPointer<TBoutonCouleur> colourButton_;
};
