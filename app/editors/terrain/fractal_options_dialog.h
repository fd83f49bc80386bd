#pragma once
// "Fractal terrain options": the generator's eight amplitudes, its seed and
// its two filters, with a typical horizon profile redrawn at each change.
// OK stores them and generates the terrain; Cancel keeps the amplitudes
// (the seed typed last stays, every redraw stores it).
#include "app/platform/dialog_kor.h"

class TAffichageImage;
class TBoutonFiltreNumerique;
class Terrain;

class TParametres : public TDialogKor {
 public:
  static constexpr int kHelpContext = 1104;
  static constexpr int kIdFirstAmplitude = 10048;  // ..10055, degrees 1 to 8
  static constexpr int kIdSeed = 10218, kIdProfile = 10226;
  static constexpr int kIdNoiseFilter = 10185, kIdAltitudeFilter = 10184;
  static constexpr int kProfileWidth = 260, kProfileHeight = 90;

  TParametres(TWindow* parent, Terrain* terrain);

  CommandCall Find(int id, int code) override;
  void EvCommand(int id, int code, QWidget* control) override;
  void CmGenerate();

  // The seed into the settings, the amplitudes into the dialog's own.
  void ReadControls();
  bool StoreAndGenerate(class TProgres* progress);
  void DrawHorizonProfile();
  const int* Amplitudes() const { return amplitudes_; }
  TAffichageImage* Profile() const { return profile_; }

  // Edit k shows amplitude k x kShown[k]; its text v gives trunc(v x kRead[k]),
  // v held to +-kLimit[k].
  static const double kShown[8];
  static const int kRead[8];
  static const float kLimit[8];

 protected:
  void SetupWindow() override;

 private:
  Terrain* terrain_;
  int amplitudes_[15] = {};
  TAffichageImage* profile_ = nullptr;
  TBoutonFiltreNumerique* noise_ = nullptr;
  TBoutonFiltreNumerique* altitude_ = nullptr;
};
