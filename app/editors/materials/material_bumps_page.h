#pragma once
// The "Bumps" tab of the material editor: the bump function, the filter its
// value passes through, the bump scale and the gain (0: no bumps).
#include <QPointer>

#include "app/editors/materials/material_page.h"

class TBoutonFiltreNumerique;
class TBoutonFonction3D;

class TTextureBosses : public TMaterialPage {
 public:
  enum : int { kIdScaleX = 10136, kIdGain = 10331, kIdSpin = 10363, kIdFunction = 10201, kIdFilter = 10190 };
  static constexpr int kHelpContext = 1022;
  TTextureBosses(Texture* material, TWindow* parent, TTexture* editor);
  void SetMaterial(Texture* material) override;
  void UpdateControls() override;
  void EvCommand(int id, int code, QWidget* control) override;
  TBoutonFonction3D* FunctionButton() const;
  TBoutonFiltreNumerique* FilterButton() const;

 protected:
  void MakeControls() override;
  void Transfer(int id, int code, QWidget* control) override;

 private:
  QPointer<TBoutonFonction3D> function_;
  QPointer<TBoutonFiltreNumerique> filter_;
};
