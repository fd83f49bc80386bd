#pragma once
// "AVI compression": the AVI output's options in force (CurrentAviOptions):
// uncompressed frames, or Motion-JPEG at a quality of 1..100. OK stores
// them, Cancel leaves them.
#include "app/platform/dialog_kor.h"

class TAviSaveOptions : public TDialogKor {
 public:
  static constexpr int kIdUncompressed = 101;
  static constexpr int kIdMotionJpeg = 102;
  static constexpr int kIdQuality = 103;
  static constexpr int kIdQualityLabel = 104;

  explicit TAviSaveOptions(TWindow* parent);

  CommandCall Find(int id, int code) override;
  void CmOk() override;

 protected:
  void SetupWindow() override;
  HelpBook Book() const override { return HelpBook::Animation; }

 private:
  void EvCompression();
  bool Checked(int id) const;
};

// Runs the dialog, owned by parent; the answer is not needed.
void AVISaveOptions(TWindow* parent);
