#pragma once
// "Render options": the render settings block and a few of the scene's own
// settings (panoramic view and angle, aspect preset, output path). Cancel
// puts the whole settings block back as it was when the dialog was built;
// what it changed in the scene stays.
#include <array>
#include <string>

#include "app/platform/control_values.h"
#include "app/platform/dialog_kor.h"
#include "engine/foundation/environment.h"

struct TPaysage;

class TOptionsCalcul : public TDialogKorChild {
 public:
  // Presets 0..5.
  static constexpr std::array<int, 6> kPresetIds = {102, 103, 104, 126, 120, 121};
  static constexpr int kIdMainView = 107, kIdToScreen = 113;
  static constexpr int kIdSavePicture = 10362, kIdFileName = 10086, kIdChange = 10297;
  static constexpr int kIdPanoramic = 106, kIdAngleSlider = 10386, kIdAngle = 10057;
  static constexpr int kIdApplyMaterials = 10396, kIdSubRays = 109, kIdCastShadows = 10288, kIdReflections = 10347,
                       kIdTransparency = 10427, kIdSuperSampling = 115, kIdSoftShadows = 116,
                       kIdBlurredReflections = 117, kIdBlurredTransparency = 118, kIdDepthOfField = 119,
                       kIdMotionBlur = 127, kIdOptimizeLastPass = 122;
  static constexpr int kIdAntiAliasNone = 10019, kIdAntiAliasStandard = 10283, kIdAntiAliasSuperior = 124;
  static constexpr int kIdEditAntiAlias = 123;
  static constexpr int kIdAspect = 10374, kIdAspectText = 10389;
  static constexpr int kIdFullScreen = 110;
  // 320x240 .. 1600x1200.
  static constexpr std::array<int, 5> kSizeIds = {10014, 10015, 10018, 10008, 10010};
  static constexpr int kIdOtherSize = 10064, kIdWidth = 10065, kIdHeight = 10066;
  // Only selected objects .. everything (0..3).
  static constexpr std::array<int, 4> kRenderWhatIds = {2043, 2044, 2045, 2046};
  static constexpr int kIdAlwaysRenderLights = 112, kIdBoundingVolumes = 10388;

  // The aspect presets' names, in list order (index 0..21).
  static const std::array<const char*, 22> kAspectNames;

  // parent: the scene window, whose scene this is.
  TOptionsCalcul(TWindow* parent, TPaysage& scene);

  CommandCall Find(int id, int code) override;
  void EvCommand(int id, int code, QWidget* control) override;
  void CmOk() override;
  void CmCancel() override;

  void UpdateControls();
  void UpdateSizeLabels(bool writeOther);

 protected:
  void SetupWindow() override;

 private:
  void Handle(int id, int code);
  void EvEdit();
  void EvChange();
  bool Checked(int id) const { return ControlChecked(Control(id)); }
  void Check(int id, bool on) { CheckControl(Control(id), on); }
  void Enable(int id, bool on) { EnableControl(Control(id), on); }
  std::string Text(int id) const { return ControlText(Control(id)); }
  void SetText(int id, const std::string& text) { SetControlText(Control(id), text); }
  void ShowFileName();
  void ShowAngle(float radians);

  TPaysage& scene_;
  TEnvironment saved_;
};

// "%u" of the angle in degrees, truncated.
std::string AngleDegreesText(float radians);
