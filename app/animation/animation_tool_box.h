#pragma once
// "Animation Toolbox": the active camera's animation settings in one modal
// dialog: its vehicle (with the vehicle options), repeat mode, the scene's
// frame rate, the animation's length, look-ahead, the persistent camera
// path, the two re-timing commands, which act at once, and the way into the
// wizard. OK applies the rest in order; Cancel keeps what the vehicle
// list, Options and the re-timing buttons did.
#include <memory>
#include <string>

#include "app/platform/dialog_kor.h"

class TCamera;
class TKorChild;
struct TDrawInfo;

class TAnimationToolBox : public TDialogKorChild {
 public:
  static constexpr int kHelpContext = 10002;
  static constexpr int kIdVehicle = 104, kIdOptions = 124;
  static constexpr int kIdOnce = 119, kIdLoop = 120, kIdPendular = 121;
  static constexpr int kIdConstantVelocity = 117, kIdEaseInEaseOut = 123;
  static constexpr int kIdFrameRate = 125, kIdLength = 116, kIdWizard = 152;
  static constexpr int kIdLookAhead = 154, kIdPersistentPath = 155;

  explicit TAnimationToolBox(TKorChild* sceneWindow);
  ~TAnimationToolBox() override;

  CommandCall Find(int id, int code) override;
  void EvCommand(int id, int code, QWidget* control) override;
  void CmOk() override;

  // "Travo Wizard" ended the dialog: its caller runs the wizard once the
  // dialog's modal run is over.
  bool WizardRequested() const { return wizardRequested_; }
  // Gains on the vehicle's defaults, set by the vehicle options and kept
  // through a change of vehicle.
  float RollGain() const { return rollGain_; }
  float AccelerationGain() const { return accelerationGain_; }

 protected:
  void SetupWindow() override;
  HelpBook Book() const override { return HelpBook::Animation; }

 private:
  void VehicleChosen();
  void CmOptions();
  void CmConstantVelocity();
  void CmEaseInEaseOut();
  void CmWizard();
  // The scene told of the re-timing, the views redrawn.
  void CameraChanged();
  // A fresh context on the scene for the camera's operations.
  std::unique_ptr<TDrawInfo> Context() const;
  float LastKeyTime() const;

  TKorChild& window_;
  // Holds the scene's default camera when the scene has none.
  std::unique_ptr<TDrawInfo> cameraContext_;
  TCamera* camera_;
  float rollGain_ = 1, accelerationGain_ = 1;
  std::string shownRate_, shownLength_;
  bool wizardRequested_ = false;
};

// The time line's Options: the tool box run modally, then the wizard when
// the tool box asked for it.
void RunAnimationToolBox(TKorChild& sceneWindow);
