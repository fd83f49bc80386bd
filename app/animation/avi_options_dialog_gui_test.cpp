/*
 * Runs the AVI dialog modally and compares the shared options before and after. A table covers OK
 * and Cancel with a radio clicked, a quality typed, both or neither. The last test goes through
 * AVISaveOptions, the entry point that returns no answer.
 */
#include "app/animation/avi_options_dialog.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>
#include <string>

#include "app/platform/ui_context.h"
#include "app/test_support/gui_harness.h"
#include "travo/avi_options.h"

namespace {

class AviOptionsDialog : public ::testing::Test {
 protected:
  // The options outlive each test, so they are initialised again for whatever runs next.
  ~AviOptionsDialog() override { InitAVIOptions(); }
};

TEST_F(AviOptionsDialog, OkStoresTheChoiceAndTheQualityCancelDoesNot) {
  struct Case {
    const char* name;
    AviCompression before;
    int click;            // a radio, or 0
    const char* typed;    // into the quality, or null
    int button;
    AviCompression after;
    std::int32_t quality;
  };
  const Case cases[] = {
      {"OK as shown", AviCompression::MotionJpeg, 0, nullptr, kIdOk, AviCompression::MotionJpeg, 60},
      {"uncompressed", AviCompression::MotionJpeg, TAviSaveOptions::kIdUncompressed, nullptr, kIdOk,
       AviCompression::Uncompressed, 60},
      {"motion-jpeg at 95", AviCompression::Uncompressed, TAviSaveOptions::kIdMotionJpeg, "95", kIdOk,
       AviCompression::MotionJpeg, 95},
      {"quality above 100", AviCompression::MotionJpeg, 0, "250", kIdOk, AviCompression::MotionJpeg, 100},
      {"quality below 1", AviCompression::MotionJpeg, 0, "0", kIdOk, AviCompression::MotionJpeg, 1},
      {"cancelled", AviCompression::MotionJpeg, TAviSaveOptions::kIdUncompressed, "10", kIdCancel,
       AviCompression::MotionJpeg, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the dialog opens, because the controls are filled from it. With 60 in each case,
    // another quality afterwards can only come from the typing.
    CurrentAviOptions() = {c.before, 60};
    TAviSaveOptions dialog(nullptr);
    gui::OnNextModal([&](QWidget*) {
      EXPECT_EQ(dialog.Widget()->windowTitle().toStdString(), "AVI compression");
      auto* quality = gui::Find<QLineEdit>(dialog, TAviSaveOptions::kIdQuality);
      EXPECT_EQ(quality->text().toStdString(), "60");
      EXPECT_EQ(quality->isEnabled(), c.before == AviCompression::MotionJpeg);
      EXPECT_EQ(gui::Find<QRadioButton>(dialog, TAviSaveOptions::kIdMotionJpeg)->isChecked(),
                c.before == AviCompression::MotionJpeg);
      if (c.click) gui::Click(gui::Find(dialog, c.click));
      // The field must follow the radio at once, before any button closes the dialog.
      EXPECT_EQ(quality->isEnabled(), gui::Find<QRadioButton>(dialog, TAviSaveOptions::kIdMotionJpeg)->isChecked());
      if (c.typed) {
        // Typing replaces the selected text; otherwise the digits would join the 60 already there.
        quality->selectAll();
        gui::Type(quality, c.typed);
      }
      gui::Click(gui::Find(dialog, c.button));
    });
    EXPECT_EQ(dialog.Execute(), c.button);
    EXPECT_EQ(CurrentAviOptions().compression, c.after);
    EXPECT_EQ(CurrentAviOptions().jpegQuality, c.quality);
  }
}

TEST_F(AviOptionsDialog, TheRunnerShowsTheDialogAndItsAnswerChangesNothingOnCancel) {
  CurrentAviOptions() = {AviCompression::MotionJpeg, 77};
  // Proves that the handler ran; if no dialog opened, the checks inside it would be skipped
  // silently.
  bool shown = false;
  gui::OnNextModal([&](QWidget* modal) {
    shown = true;
    EXPECT_EQ(modal->windowTitle().toStdString(), "AVI compression");
    gui::Screenshot(modal, "avi_options_dialog");
    gui::Click(modal->findChild<QWidget*>(QString::number(kIdCancel)));
  });
  AVISaveOptions(nullptr);
  EXPECT_TRUE(shown);
  EXPECT_EQ(CurrentAviOptions(), (AviOptions{AviCompression::MotionJpeg, 77}));
}

}  // namespace
