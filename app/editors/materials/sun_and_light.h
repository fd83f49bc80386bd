#pragma once
// The sun and light window ("Sun and light settings", F2): the sun page
// turns the scene's sun (its first directional light, made when the user
// agrees), sizes its disc, attaches it to the camera and sets how much the
// clouds mask it; the light page sets the light and ambient colours, the
// exposure and the balances. Cancel gives back the light values and the sun
// as the opening found them.
#include <QPointer>

#include "app/editors/materials/atmosphere_core.h"
#include "app/editors/materials/atmosphere_window.h"
#include "engine/foundation/colour.h"

class SceneDocument;
class TBoutonCouleur;
class TLightAndSun;

class TSoleil final : public AtmospherePage {
 public:
  enum : int {
    kIdColorMap = 10107,
    kIdAzimuth = 10365,
    kIdAzimuthEdit = 10071,
    kIdPitch = 10366,
    kIdPitchEdit = 10375,
    kIdAttach = 5010,
  };
  TSoleil(TLightAndSun& window, SceneDocument& document);

  // The scene's sun; without one, asks to make it: No closes the window
  // (no restore), and null; Yes makes it (null when no layer takes it).
  TDirectionLight* FindOrCreateSun();

 protected:
  void SetupWindow() override;
  void Fill() override;
  void Transfer(int id, int code) override;
  // Escape reaches Cancel, which restores.
  bool EscapeCloses() const override { return false; }

 private:
  TLightAndSun& frame_;
  SceneDocument& document_;
};

class TLumiere final : public AtmospherePage {
 public:
  enum : int { kIdLightColor = 10121, kIdAmbientColor = 10045, kIdAllLights = 1005, kIdSunOnly = 1010 };
  TLumiere(AtmosphereWindow& window, TPaysage& scene) : AtmospherePage(window, "Lumiere", scene) {}

  // The colours the buttons edit, the scene's in bytes.
  const CLR& LightColour() const { return light_; }
  const CLR& AmbientColour() const { return ambient_; }

 protected:
  void SetupWindow() override;
  void Fill() override;
  void Reached(int id, int code) override;
  void Transfer(int id, int code) override;
  bool EscapeCloses() const override { return false; }

 private:
  CLR light_, ambient_;
  QPointer<TBoutonCouleur> lightButton_, ambientButton_;
};

class TLightAndSun final : public AtmosphereWindow {
 public:
  static constexpr int kHelpContext = 1181;
  static constexpr int kCommand = 10376;

  TLightAndSun(TWindow* sceneWindow, SceneDocument& document);

  TSoleil& Sun() const { return static_cast<TSoleil&>(Page(0)); }
  TLumiere& Light() const { return static_cast<TLumiere&>(Page(1)); }
  const SunSnapshot& Snapshot() const { return snapshot_; }
  bool Create() override;
  // The user would not have a sun: the window closes keeping the scene as
  // it is; during the opening, once the set-up is over.
  void CloseWithoutSun();

 protected:
  void TakeSnapshot() override { snapshot_.Take(Scene()); }
  void RestoreSnapshot() override;
  bool SnapshotFirst() const override { return true; }

 private:
  SceneDocument& document_;
  SunSnapshot snapshot_;
  bool opening_ = false, closeWhenOpened_ = false;
};
