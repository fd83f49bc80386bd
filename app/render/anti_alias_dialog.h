#pragma once
// "Antialiasing settings": the two numbers of the adaptive anti-aliasing
// pass, the samples per pass (2..25 by the slider, up to 100 typed) and the
// threshold, shown as a quality from "Fast" to "Best" (threshold = 100 -
// quality). Only OK writes the quality block in force.
#include "app/platform/dialog_kor.h"

struct TPaysage;

class TAntiAliasing : public TDialogKorChild {
 public:
  static constexpr int kIdSamplesSlider = 10364;
  static constexpr int kIdSamples = 10387;
  static constexpr int kIdQualitySlider = 10365;

  // scene: marked modified by OK (may be null).
  TAntiAliasing(TWindow* parent, TPaysage* scene);

  CommandCall Find(int id, int code) override;
  void CmOk() override;

 protected:
  void SetupWindow() override;

 private:
  void EvSamplesChanged();
  void EvSamplesSlider(int code);
  void ShowSamples();

  TPaysage* scene_;
  float samples_;
};
