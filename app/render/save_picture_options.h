#pragma once
// "Picture quality options": how a picture about to be written at a path is
// written. The format follows the file name's extension; depth and dither
// apply to the palette formats, the quality to JPEG. The dialog edits copies
// of the caller's four values: OK stores all four, Cancel none, so that a
// cancelled choice never leaves a format its path does not name.
#include <cstdint>
#include <string>

#include "app/platform/dialog_kor.h"
#include "app/render/picture_writer.h"  // PictureFormatOfName

class TSavePictureOptions : public TDialogKor {
 public:
  static constexpr int kIdTitle = 10386;
  static constexpr int kId256Colours = 10012;
  static constexpr int kId65KColours = 10017;
  static constexpr int kId16MColours = 10011;
  static constexpr int kIdUniform = 10265;
  static constexpr int kIdDithered = 10127;
  static constexpr int kIdSlider = 10391;
  static constexpr int kIdQuality = 10340;
  static constexpr int kIdPoor = 10387;
  static constexpr int kIdHigh = 10388;

  // Null pointers read as a new scene's options and take nothing back.
  TSavePictureOptions(TWindow* parent, std::string fileName, std::int32_t* format, std::int32_t* depth,
                      std::int32_t* quality, std::uint8_t* dither);

  CommandCall Find(int id, int code) override;
  void CmOk() override;

 protected:
  void SetupWindow() override;

 private:
  void EvDepthClicked();
  void EvQualityEdited(int code);
  void EvSliderMoved(int code);
  bool Checked(int id) const;
  void EnableDither();

  std::string fileName_;
  std::int32_t* formatOut_;
  std::int32_t* depthOut_;
  std::int32_t* qualityOut_;
  std::uint8_t* ditherOut_;
  // The copies the controls edit.
  std::int32_t format_, depth_, quality_;
  std::uint8_t dither_;
};

