#pragma once
// "Add a function to terrain": the function, its filter, its scale and its
// amplitude; OK adds the function to every cell of the editor's working
// terrain once the window is gone. Cancel gives the function back as it was
// at construction and keeps what was typed. The editor keeps the object
// until its next use or its own end; the window lives only while it runs.
#include "app/platform/dialog_kor.h"
#include "engine/materials/fonction3d.h"

class Terrain;
class TBoutonFiltreNumerique;
class TBoutonFonction3D;
class THSlider;

class TAjouterFonctionRelief : public TDialogKor {
 public:
  static constexpr int kHelpContext = 1005;
  static constexpr int kIdFunction = 10201, kIdFilter = 10190, kIdScale = 10292;
  static constexpr int kIdSlider = 10366, kIdAmplitude = 10047;

  TAjouterFonctionRelief(Terrain* terrain, TWindow* parent);
  ~TAjouterFonctionRelief() override;

  // Runs the dialog; after OK, with the window and its previews gone, adds
  // the function. kIdOk or kIdCancel.
  int Run();

  CommandCall Find(int id, int code) override;
  void EvCommand(int id, int code, QWidget* control) override;
  void CmOk() override;
  void CmCancel() override;
  void UpdateControls();

  TBoutonFonction3D* FunctionButton() const { return function_; }
  TBoutonFiltreNumerique* FilterButton() const { return filter_; }
  // The columns the last addition did (the width unless Escape stopped it).
  int ColumnsDone() const { return columns_; }

 protected:
  void SetupWindow() override;
  void CleanupWindow() override;

 private:
  Terrain* terrain_;
  Fonction3D before_;
  TBoutonFonction3D* function_ = nullptr;
  TBoutonFiltreNumerique* filter_ = nullptr;
  THSlider* slider_ = nullptr;
  WindowHandle handle_ = kNoWindow;
  int columns_ = 0;
};
