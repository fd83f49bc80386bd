#pragma once
// The fog and haze window ("Fog and haze settings", F4): the fog page sets
// the uniform fog, the altitude fog (how thick, gathering low or high,
// about which altitude) and the fog colour, and draws the fog's density
// against altitude; the haze page the haze's thickness and colour. Cancel
// gives back what the opening found.
#include <QPointer>

#include "app/editors/materials/atmosphere_core.h"
#include "app/editors/materials/atmosphere_window.h"

class TAffichageImage;

// Both pages take the trackbar's codes 0 to 3 and 5 to 7 and EN_CHANGE.
bool FogPageTakesCode(int code);

class TBrouillard final : public AtmospherePage {
 public:
  enum : int { kIdLow = 10073, kIdHigh = 10220, kIdColor = 10103, kIdCurve = 10386 };
  TBrouillard(AtmosphereWindow& window, TPaysage& scene) : AtmospherePage(window, "Brouillard", scene) {}

  // The curve's picture from the scene.
  void DrawFogCurve();
  TAffichageImage* Curve() const { return curve_.data(); }

 protected:
  void SetupWindow() override;
  void Fill() override;
  void Transfer(int id, int code) override;
  bool TakesCode(int code) const override { return FogPageTakesCode(code); }

 private:
  // The altitude fog's altitude and direction only mean something with a falloff.
  void EnableAltitudeControls();
  QPointer<TAffichageImage> curve_;
};

class TBrume final : public AtmospherePage {
 public:
  enum : int { kIdColor = 10103 };
  TBrume(AtmosphereWindow& window, TPaysage& scene) : AtmospherePage(window, "Brume", scene) {}

 protected:
  void SetupWindow() override;
  void Fill() override;
  void Transfer(int id, int code) override;
  bool TakesCode(int code) const override { return FogPageTakesCode(code); }
};

class TFogAndHaze final : public AtmosphereWindow {
 public:
  static constexpr int kHelpContext = 1101;
  static constexpr int kCommand = 10080;

  TFogAndHaze(TWindow* sceneWindow, TPaysage& scene);

  TBrouillard& Fog() const { return static_cast<TBrouillard&>(Page(0)); }
  TBrume& Haze() const { return static_cast<TBrume&>(Page(1)); }

 protected:
  void TakeSnapshot() override { snapshot_.Take(Scene()); }
  void RestoreSnapshot() override { snapshot_.Restore(Scene()); }

 private:
  FogSnapshot snapshot_;
};
