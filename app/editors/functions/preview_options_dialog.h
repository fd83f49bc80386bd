#pragma once
// "Preview options": the small modeless dialog that edits one preview
// options record in place (the object a preview is painted on, the
// background behind it) and tells its parent window of every change with
// command (0, 0), so that the parent's previews redraw at once. Background
// types 1 and 2 have no radio: such a record shows neither and keeps its
// value until the user picks one.
#include "app/platform/dialog_kor.h"

struct Options;
class TBoutonTableDeCouleurs;

class TOptionsAffichage : public TDialogKorAModal {
 public:
  static constexpr int kIdCube = 10109, kIdMarble = 10386, kIdSphere = 10378, kIdCylinder = 10110, kIdCone = 10098,
                       kIdPlane = 10309;
  static constexpr int kIdUniform = 10211, kIdChecker = 10210;
  static constexpr int kIdBackgroundMap = 10106;

  // options is not owned and must outlive the dialog.
  TOptionsAffichage(Options* options, TWindow* parent);

  // The radios and the colour-map button (and its open editor) from the
  // record; Ready is clear meanwhile.
  virtual void Refresh();
  void EvCommand(int id, int code, QWidget* control) override;

  Options* Record() const { return options_; }

 protected:
  void SetupWindow() override;

 private:
  void ReadBack();
  void TellParent();

  Options* options_;
  // Edits the background colour map in place.
  TBoutonTableDeCouleurs* backgroundMap_ = nullptr;
};
