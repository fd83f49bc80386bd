#pragma once
// "DXF export options": how coarsely a terrain goes out as DXF faces. Three
// grouping steps with the file size and face count each gives; OK stores the
// chosen step in the render settings, where the DXF writer reads it.
#include "app/platform/dialog_kor.h"

class Terrain;

class TExporterDXF : public TDialogKor {
 public:
  static constexpr int kIdAllPolygons = 10019;  // step 1
  static constexpr int kIdGroupBy4 = 10022;     // step 2
  static constexpr int kIdGroupBy16 = 10025;    // step 4
  static constexpr int kIdFileSize = 10386;
  static constexpr int kIdPolygonCount = 10387;

  TExporterDXF(TWindow* parent, Terrain* terrain);

  CommandCall Find(int id, int code) override;
  // Stores the checked step (1 when none is checked) and closes with OK.
  void CmOk() override;

 protected:
  void SetupWindow() override;

 private:
  // The step of the checked radio button, 0 when none is.
  int CheckedStep() const;
  void ShowEstimate();
  void EvStepClicked() {
    if (Ready) ShowEstimate();
  }

  Terrain* terrain_;
};
