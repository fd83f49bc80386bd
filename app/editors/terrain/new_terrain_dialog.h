#pragma once
// "Create new terrain": the size of the next terrain and whether a fractal
// relief is generated for it. Sizes reach the settings only when both are
// valid (1..2048); the settings file keeps them between runs.
#include "app/platform/dialog_kor.h"

class TNouveauRelief : public TDialogKor {
 public:
  static constexpr int kIdWidth = 10274;
  static constexpr int kIdHeight = 10275;
  static constexpr int kIdFractal = 1002;
  static constexpr int kMaxSize = 2048;

  explicit TNouveauRelief(TWindow* parent);

  CommandCall Find(int id, int code) override;
  // Valid sizes and the box go to the settings, closing with OK; a bad size
  // asks 50009: OK returns to the dialog, Cancel closes as Cancel does.
  void CmOk() override;

 protected:
  void SetupWindow() override;
};

// The typed size: the leading digits of the first 9 characters, 0 without.
unsigned ParseTerrainSize(const char* text);
