#pragma once
// The About box: the splash picture in a window without caption, with OK
// and Help on it, centred on the screen.
#include "app/platform/dialog_kor.h"

class TVersion : public TDialogKor {
 public:
  static constexpr int kButtonWidth = 50, kButtonHeight = 23;
  static constexpr int kOkX = 405, kHelpX = 462, kButtonsY = 218;

  explicit TVersion(TWindow* parent) : TDialogKor(parent, "KorVersion", 1197) {}

 protected:
  void SetupWindow() override;
  void EvPaint(QPainter& painter) override;
};
