#pragma once
// "Animation Render Options": the output file, the frame rate, the whole
// animation or a sequence of it, the quality preset and the frame size of
// an animation render. OK prepares a fresh output and stays open when it
// cannot be set up; Resume leaves the output to the driver, which goes on
// from the state file. Cancel puts everything back.
#include <array>
#include <string>

#include "app/platform/control_values.h"
#include "app/platform/dialog_kor.h"
#include "engine/foundation/environment.h"

struct TPaysage;
class TKorChild;

class TRenderAnimationOptions : public TDialogKorChild {
 public:
  static constexpr int kIdResume = 161;
  static constexpr int kIdPath = 10086, kIdBrowse = 10297, kIdOptions = 129, kIdEdit = 128;
  static constexpr std::array<int, 4> kRateIds = {137, 138, 139, 140};
  static constexpr int kIdOtherRate = 125, kIdOtherRateLabel = 151;
  static constexpr int kIdComplete = 141, kIdSequence = 142;
  static constexpr int kIdStartFrame = 143, kIdEndFrame = 145, kIdStartTime = 148, kIdEndTime = 150;
  static constexpr std::array<int, 6> kPresetIds = {102, 103, 104, 126, 120, 121};
  static constexpr int kIdFullScreen = 110;
  static constexpr std::array<int, 5> kSizeIds = {10014, 10015, 10018, 10008, 10010};
  static constexpr int kIdOtherSize = 10064, kIdWidth = 10065, kIdHeight = 10066;

  explicit TRenderAnimationOptions(TKorChild& window);

  CommandCall Find(int id, int code) override;
  void EvCommand(int id, int code, QWidget* control) override;
  void CmOk() override;
  void CmCancel() override;

  // The frames the render goes through, set by OK and Resume.
  int FirstFrame() const { return first_; }
  int LastFrame() const { return last_; }

  // The path a typed name stands for: as typed when absolute, else in the
  // program's Animations folder.
  static std::string StoredPath(const std::string& typed);

 protected:
  void SetupWindow() override;
  HelpBook Book() const override { return HelpBook::Animation; }

 private:
  void Handle(int id);
  void FillControls();
  void UpdateResume();
  void UpdateSizeLabels(bool writeOther);
  void Close(int code);
  void StorePath();
  void EvBrowse();
  void EvOptions();
  void EvEdit();
  void EvResume();
  bool Checked(int id) const { return ControlChecked(Control(id)); }
  void Check(int id, bool on) { CheckControl(Control(id), on); }
  void Enable(int id, bool on) { EnableControl(Control(id), on); }
  std::string Text(int id) const { return ControlText(Control(id)); }
  void SetText(int id, const std::string& text) { SetControlText(Control(id), text); }

  TKorChild& window_;
  TPaysage& scene_;
  TEnvironment savedSettings_;
  float savedBlock_[5];
  std::uint8_t savedFlag_;
  std::string savedPath_;
  int first_ = 0, last_ = 0;
};
