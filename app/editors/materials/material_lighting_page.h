#pragma once
// The "Effects" tab of the material editor: how the material takes light
// (diffuse and ambient factors, the transition to shadow, metallic and
// transmitted-light tints) and its three global transformations of the
// shading point, each switched by a box and edited in a modeless dialog of
// its own (turbulence, rotation, cycling) made on demand, one of each.
#include <memory>

#include "app/editors/materials/material_page.h"

class TCyclage;
class TTransformation;
class TTurbulence;

class TDouceur : public TMaterialPage {
 public:
  enum : int {
    kIdDiffuse = 10365, kIdDiffuseText = 10119, kIdAmbient = 10366, kIdAmbientText = 10043, kIdTransition = 10367,
    kIdTransitionText = 10129, kIdMetallic = 10258, kIdTransmitted = 10103, kIdTurbulence = 10173,
    kIdEditTurbulence = 10152, kIdRotation = 10172, kIdEditRotation = 10151, kIdCycling = 10171,
    kIdEditCycling = 10144,
  };
  static constexpr int kHelpContext = 1085;
  static constexpr const char* kTurbulenceTitle = "Global material turbulence";
  static constexpr const char* kRotationTitle = "Global material rotation";
  TDouceur(Texture* material, TWindow* parent, TTexture* editor);
  ~TDouceur() override;

  // Another material: the open turbulence and rotation dialogs follow it,
  // an open cycling dialog (made on one material) goes.
  void SetMaterial(Texture* material) override;
  void UpdateControls() override;
  void EvCommand(int id, int code, QWidget* control) override;
  CommandCall Find(int id, int code) override;

  void CmEditTurbulence();
  void CmEditRotation();
  void CmEditCycling();
  void CmTurbulence();
  void CmRotation();
  void CmCycling();

  TTurbulence* TurbulenceDialog() const { return turbulence_.get(); }
  TTransformation* RotationDialog() const { return rotation_.get(); }
  TCyclage* CyclingDialog() const { return cycling_.get(); }

 protected:
  void SetupWindow() override;
  void MakeControls() override;
  void Transfer(int id, int code, QWidget* control) override;

 private:
  void RebindDialogs();
  std::unique_ptr<TTurbulence> turbulence_;
  std::unique_ptr<TTransformation> rotation_;
  std::unique_ptr<TCyclage> cycling_;
};
