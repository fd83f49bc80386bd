#pragma once
// The sky and clouds window ("Sky and clouds settings", F3): the sky page
// (the sky colour map, where it sits on the dome, the sun's pull on it and
// the fog in the sky) and the clouds page (the scene's cloud layers one at
// a time, each with its material). Cancel gives back the sky and copies of
// the layers as the opening found them.
#include <QPointer>
#include <memory>

#include "app/editors/materials/atmosphere_core.h"
#include "app/editors/materials/atmosphere_window.h"
#include "app/editors/materials/material_button.h"

class Texture;
class TBoutonTexture;
class TKorUpDown;

class TSky final : public AtmospherePage {
 public:
  enum : int { kIdColorMap = 10237 };
  TSky(AtmosphereWindow& window, TPaysage& scene) : AtmospherePage(window, "Sky", scene) {}

 protected:
  void SetupWindow() override;
  void Fill() override;
  void Transfer(int id, int code) override;
};

class TClouds final : public AtmospherePage {
 public:
  enum : int {
    kIdAdd = 10033,
    kIdPrevious = 10101,
    kIdNext = 10102,
    kIdDelete = 10382,
    kIdDetails = 10284,
    kIdMaterial = 10268,
    kIdScale = 10363,
    kIdScaleSpin = 10366,
    kIdLoad = 10090,
  };
  TClouds(AtmosphereWindow& window, TPaysage& scene) : AtmospherePage(window, "Clouds", scene) {}

  CommandCall Find(int id, int code) override;
  void EvCommand(int id, int code, QWidget* control) override;

  // The layer shown (signed: -1 never names one); the layer shown last,
  // kept from one opening to the next.
  int Current() const { return current_; }
  int Remembered() const { return remembered_; }
  TBoutonTexture* MaterialButton() const { return button_.data(); }
  // The button lets go of its material (thread stopped, hidden) before the
  // layers' materials go; the next fill points it again.
  void DetachMaterialButton();
  // The button follows the current layer, also while the page is hidden.
  void PointMaterialButton();

  void CmAddLayer();
  void CmPreviousLayer();
  void CmNextLayer();
  void CmDeleteLayer();
  void CmLoadMaterial();

 protected:
  void SetupWindow() override;
  void Fill() override;
  void Transfer(int id, int code) override;

 private:
  CloudLayer* Layer() const { return CloudLayerAt(Scene(), current_); }
  QPointer<TBoutonTexture> button_;
  int current_ = 0, remembered_ = 0;
};

class TSkyAndClouds final : public AtmosphereWindow {
 public:
  static constexpr int kHelpContext = 1175;
  static constexpr int kCommand = 10283;

  TSkyAndClouds(TWindow* sceneWindow, TPaysage& scene);

  TSky& Sky() const { return static_cast<TSky&>(Page(0)); }
  TClouds& Clouds() const { return static_cast<TClouds&>(Page(1)); }
  const SkySnapshot& Snapshot() const { return snapshot_; }
  // The clouds page's material while its window exists, else null: the
  // material previews repaint the buttons that show it too.
  Texture* CloudMaterial() const;
  void DetachMaterialButtons() { Clouds().DetachMaterialButton(); }

 protected:
  void TakeSnapshot() override { snapshot_.Take(Scene()); }
  void RestoreSnapshot() override;
  void PageShown() override;

 private:
  SkySnapshot snapshot_;
};
