#pragma once
// "3D mesh options": a mesh's name and counts, whether it is double-sided
// and smoothed, and the largest angle between faces smoothed across. OK
// writes back (mesh_options.h); Cancel and Escape write nothing. The dialog
// shows only OK and Help: the resource's second row of buttons and the
// four-sided count lie outside it.
#include <string>

#include "app/platform/dialog_kor.h"

class TMesh;

class TMeshOptions : public TDialogKorChild {
 public:
  static constexpr int kIdSmooth = 10386, kIdDoubleSided = 10387, kIdName = 10388;
  static constexpr int kIdVertices = 10389, kIdFaces3 = 10390, kIdFaces4 = 10391, kIdAngle = 10057;

  TMeshOptions(TWindow* owner, TMesh& mesh);

  CommandCall Find(int id, int code) override;
  void CmOk() override;

 protected:
  void SetupWindow() override;

 private:
  TMesh& mesh_;
  // The angle as the set-up wrote it (Latin-1).
  std::string shownAngle_;
};
