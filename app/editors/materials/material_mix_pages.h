#pragma once
// The mixed-material page of the material editor: the mixing proportion, the
// environment switch and two tabs: the materials to mix (the two
// sub-materials as buttons with their scales, swap, the distribution
// function, filter and scale, the method and the blending strip) and, while
// the switch is on, the influence of altitude, slope and orientation.
#include <QPixmap>
#include <QPointer>

#include "app/editors/materials/material_page.h"

class THSlider;
class TBoutonFiltreNumerique;
class TBoutonFonction3D;
class TTabControl;

// The picture of the small "load a material" buttons, drawn in code.
QPixmap LoadMaterialButtonPicture(bool big);

class TTextureMapTextures : public TMaterialPage {
 public:
  enum : int {
    kIdMaterial1 = 10398, kIdMaterial2 = 10402, kIdScale1 = 10364, kIdScale2 = 10365, kIdSpin1 = 10387,
    kIdSpin2 = 10388, kIdLoad1 = 10090, kIdLoad2 = 10386, kIdSwap = 10133, kIdFunction = 10205, kIdFilter = 10188,
    kIdScaleX = 10139, kIdFirstMethod = 10019, kIdStrip = 10363, kIdStripText = 10245,
  };
  static constexpr int kHelpContext = 1132;
  TTextureMapTextures(Texture* material, TWindow* parent, TTexture* editor);
  void SetMaterial(Texture* material) override;
  void UpdateControls() override;
  std::vector<TBoutonTexture*> MaterialButtons() const override;
  CommandCall Find(int id, int code) override;
  TBoutonTexture* Button(int which) const { return which == 1 ? first_ : second_; }
  void CmSwap();
  void CmLoadMaterial1() { LoadMaterial(1); }
  void CmLoadMaterial2() { LoadMaterial(2); }

 protected:
  void MakeControls() override;
  void Transfer(int id, int code, QWidget* control) override;

 private:
  void LoadMaterial(int which);
  QPointer<TBoutonTexture> first_, second_;
  QPointer<TBoutonFonction3D> function_;
  QPointer<TBoutonFiltreNumerique> filter_;
};

class TTextureMapRelief : public TMaterialPage {
 public:
  enum : int {
    kIdAltitude = 10364, kIdAltitudeText = 10235, kIdSlope = 10363, kIdSlopeText = 10236, kIdOrientation = 10367,
    kIdOrientationText = 10043, kIdAzimuth = 10365, kIdAzimuthText = 10071, kIdLow = 10041, kIdHigh = 10042,
    kIdSteep = 10308, kIdFlat = 10307, kIdWorld = 10099, kIdObject = 10045,
  };
  static constexpr int kHelpContext = 1132;
  TTextureMapRelief(Texture* material, TWindow* parent, TTexture* editor, const bool* enabled);
  void UpdateControls() override;

 protected:
  void MakeControls() override;
  void Transfer(int id, int code, QWidget* control) override;

 private:
  const bool* enabled_;
};

class TTextureMap : public TMaterialPage {
 public:
  enum : int { kIdProportion = 10363, kIdProportionText = 10373, kIdEnvironment = 10441, kIdTabs = 10103 };
  TTextureMap(Texture* material, TTexture* editor);
  ~TTextureMap() override;
  void SetMaterial(Texture* material) override;
  void UpdateControls() override;
  std::vector<TBoutonTexture*> MaterialButtons() const override { return textures_.MaterialButtons(); }
  int EvNotify(int id, int code, NotifyHeader& data) override;
  void DestroySubWindows();
  TTextureMapTextures& Textures() { return textures_; }
  TTextureMapRelief& Relief() { return relief_; }
  TTabControl* Tabs() const { return tabs_; }

 protected:
  void MakeControls() override;
  void Transfer(int id, int code, QWidget* control) override;

 private:
  bool environment_ = false;
  TTextureMapTextures textures_;
  TTextureMapRelief relief_;
  QPointer<TTabControl> tabs_;
  int selected_ = 0;
};
