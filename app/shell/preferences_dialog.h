#pragma once
// "Options": the user's preferences (one-byte flags of the render settings),
// the two wireframe drawing qualities, whether the readers keep the default
// preview options over the files' own, and those defaults for functions and
// materials, edited on working copies in preview options dialogs of their
// own. Nothing changes before OK.
#include <cstdint>
#include <memory>

#include "app/platform/dialog_kor.h"
#include "engine/materials/function_options.h"

class TOptionsAffichage;

class TPreferences : public TDialogKor {
 public:
  static constexpr int kIdShowHelpAtLaunch = 10386;  // created hidden
  static constexpr int kIdInstantSlider = 10363, kIdBackgroundSlider = 10364;
  static constexpr int kIdOverrideSavedOptions = 10393;
  static constexpr int kIdFunctionOptions = 10391, kIdMaterialOptions = 10392;

  // The qualities are the program's, read at set-up and written by OK.
  TPreferences(TWindow* parent, std::int32_t& instantQuality, std::int32_t& backgroundQuality);
  ~TPreferences() override;

  CommandCall Find(int id, int code) override;
  void CmOk() override;
  void CmFunctionOptions();
  void CmMaterialOptions();

  // A trackbar position for a quality, and back (the same map both ways:
  // 0 stays 0, else 11 - value).
  static int QualityPosition(int value) { return value == 0 ? 0 : 11 - value; }

  Options& FunctionOptions() { return functionOptions_; }
  Options& MaterialOptions() { return materialOptions_; }
  TOptionsAffichage* FunctionOptionsDialog() const { return functionDialog_.get(); }
  TOptionsAffichage* MaterialOptionsDialog() const { return materialDialog_.get(); }

 protected:
  void SetupWindow() override;
  // The preview options dialogs go with this window.
  void CleanupWindow() override;

 private:
  // At most one at a time: an open one stays, a closed one gives way to a
  // fresh one on the same working copy.
  void OpenPreviewOptions(std::unique_ptr<TOptionsAffichage>& dialog, Options& options);
  // A preview options change: nothing here shows the options.
  void EvPreviewOptionsChanged() {}

  std::int32_t& instantQuality_;
  std::int32_t& backgroundQuality_;
  Options functionOptions_, materialOptions_;
  std::unique_ptr<TOptionsAffichage> functionDialog_, materialDialog_;
};
