#pragma once
// "Travo vehicle options": how strongly the camera's vehicle reacts to its
// motion, as gains on the vehicle's default roll and acceleration
// sensitivities. The trackbars cover gains 0.5 to 2, the edits 0.1 to 10; a
// vehicle without a sensitivity shows "None" and its controls are disabled.
// OK writes both sensitivities into the camera, Cancel nothing.
#include <string>

#include "app/platform/dialog_kor.h"

class TCamera;

class TVehicleOptions : public TDialogKor {
 public:
  static constexpr int kHelpContext = 10004;
  static constexpr int kIdRollEdit = 156, kIdAccelerationEdit = 157;
  static constexpr int kIdRollTrackbar = 158, kIdAccelerationTrackbar = 159;
  static constexpr int kIdReduce = 107, kIdBoost = 108;

  TVehicleOptions(TWindow* parent, TCamera& camera);

  CommandCall Find(int id, int code) override;
  void EvCommand(int id, int code, QWidget* control) override;
  void CmOk() override;

  // The gain a trackbar position stands for, and the position of a gain.
  static double TrackbarGain(int position) { return position * 0.015 + 0.5; }
  static int TrackbarPosition(float gain);

 protected:
  void SetupWindow() override;
  HelpBook Book() const override { return HelpBook::Animation; }

 private:
  // The edit's text moved its trackbar, or the trackbar wrote its edit.
  void EditChanged(int edit, int trackbar, float defaultValue);
  void TrackbarMoved(int trackbar, int edit, float defaultValue);
  std::string Text(int id) const;
  void SetText(int id, const std::string& text);

  TCamera& camera_;
  float defaultRoll_ = 0;
  float defaultAcceleration_ = 0;
};
