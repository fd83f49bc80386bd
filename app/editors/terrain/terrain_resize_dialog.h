#pragma once
// "Resize terrain": the current size, the new width and height (4..2048)
// and how the altitudes are carried over. It writes through the caller's
// pointers on OK only; the mode is the settings block's resample option, so
// the choice stays for the next opening.
#include <cstdint>

#include "app/platform/dialog_kor.h"

class TResizeTerrain : public TDialogKor {
 public:
  static constexpr int kHelpContext = 1187;
  static constexpr int kIdCurrentSize = 10386, kIdWidth = 10387, kIdHeight = 10388;
  static constexpr int kIdResample = 10075, kIdCrop = 10266;
  static constexpr int kMinSide = 4, kMaxSide = 2048;

  TResizeTerrain(TWindow* parent, int* width, int* height, std::uint8_t* resample);

  CommandCall Find(int id, int code) override;
  void CmOk() override;

 protected:
  void SetupWindow() override;

 private:
  int* width_;
  int* height_;
  std::uint8_t* resample_;
};
