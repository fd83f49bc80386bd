#pragma once
// The "Colors" tab of the material editor: the colouring mode, and under it
// the procedural sub-page (colour function, filter and map with the
// function's scale) or the picture sub-page (the mapped picture, its scale,
// offset, tiling, over-sampling and mapping).
#include <QPointer>
#include <functional>

#include "app/editors/materials/material_page.h"

class Image;
class QLineEdit;
class TAffichageImage;
class TBoutonFiltreNumerique;
class TBoutonFonction3D;
class TBoutonTableDeCouleurs;

// The picture chooser the picture sub-page loads through ("Open a picture"
// unless a test installs its own): true when the picture now holds the
// chosen file; on false it is as it was. flag 1 takes DEM heights.
using OpenPictureHook = std::function<bool(TWindow* owner, Image& picture, int flag)>;
void SetOpenPictureDialog(OpenPictureHook hook);
bool OpenMaterialPicture(TWindow* owner, Image& picture, int flag);

class TTextureComputed : public TMaterialPage {
 public:
  enum : int { kIdFunction = 10202, kIdFilter = 10193, kIdColourMap = 10383, kIdScaleX = 10139 };
  TTextureComputed(Texture* material, TWindow* parent, TTexture* editor);
  void SetMaterial(Texture* material) override;
  void UpdateControls() override;

 protected:
  void MakeControls() override;
  void Transfer(int id, int code, QWidget* control) override;

 private:
  QPointer<TBoutonFonction3D> function_;
  QPointer<TBoutonFiltreNumerique> filter_;
  QPointer<TBoutonTableDeCouleurs> map_;
};

class TTextureBitmapped : public TMaterialPage {
 public:
  enum : int {
    kIdName = 10386, kIdSize = 10387, kIdLoad = 10229, kIdDisplay = 10202, kIdScaleX = 10139, kIdScaleY = 10140,
    kIdOffsetX = 10292, kIdOffsetY = 10293, kIdMirrorX = 10259, kIdMirrorY = 10260,
  };
  static constexpr int kMappingIds[7] = {10313, 10425, 10111, 10379, 10420, 0, 121};
  static constexpr int kSamplingIds[4] = {10266, 10075, 10277, 10074};
  TTextureBitmapped(Texture* material, TWindow* parent, TTexture* editor);
  void UpdateControls() override;
  void CmLoadPicture();
  void EvCommand(int id, int code, QWidget* control) override;
  TAffichageImage* Display() const { return display_; }

 protected:
  void MakeControls() override;
  void Transfer(int id, int code, QWidget* control) override;

 private:
  void ShowPictureInfo();
  QPointer<TAffichageImage> display_;
};

class TTextureCouleur : public TMaterialPage {
 public:
  enum : int { kIdPicture = 10076, kIdProcedural = 10097 };
  static constexpr int kHelpContext = 1052;
  TTextureCouleur(Texture* material, TWindow* parent, TTexture* editor);
  ~TTextureCouleur() override;
  void SetMaterial(Texture* material) override;
  void UpdateControls() override;
  void EvCommand(int id, int code, QWidget* control) override;
  TTextureComputed& Computed() { return computed_; }
  TTextureBitmapped& Bitmapped() { return bitmapped_; }

 protected:
  void MakeControls() override;
  void Transfer(int id, int code, QWidget* control) override;

 private:
  TTextureComputed computed_;
  TTextureBitmapped bitmapped_;
};
