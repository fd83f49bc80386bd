#pragma once
// "Scatter objects": copies of the selection, then every selected object
// placed, turned, sized and twisted at random between a minimum and a
// maximum per axis (scatter.h). Each group is headed by a check box of its
// own; only the count field follows its box ("Generate copies").
#include <array>

#include "app/platform/dialog_kor.h"

class SceneDocument;

class TScatter : public TDialogKorChild {
 public:
  static constexpr int kIdGenerate = 101, kIdCount = 102;
  // Move, rotate, resize, twist.
  static constexpr std::array<int, 4> kIdChecks = {103, 104, 105, 10027};
  // Per quantity: the minimum's X, Y, Z, then the maximum's.
  static constexpr std::array<std::array<int, 6>, 4> kIdFields = {{
      {10251, 10252, 10253, 109, 110, 113},
      {106, 107, 108, 112, 115, 116},
      {121, 123, 124, 126, 127, 128},
      {131, 132, 10019, 135, 136, 10020},
  }};

  TScatter(TWindow* owner, SceneDocument& document);

  CommandCall Find(int id, int code) override;
  void CmOk() override;
  void EvCommand(int id, int code, QWidget* control) override;

 protected:
  void SetupWindow() override;

 private:
  SceneDocument& document_;
};
