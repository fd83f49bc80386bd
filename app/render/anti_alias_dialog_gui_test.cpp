/*
 * Drives the anti-aliasing dialog as a user would and compares its controls, the environment's
 * quality block and the scene's modified mark. Run sets the starting values, registers the actions
 * and then executes the dialog, which runs them inside its modal loop. The environment is shared
 * by the whole program, so the fixture copies it before each test and restores it afterwards. Each
 * set of actions has to end by closing the dialog, or Execute would not return.
 */
#include "app/render/anti_alias_dialog.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/platform/controls.h"
#include "app/platform/ui_context.h"
#include "app/test_support/gui_harness.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/paysage.h"

namespace {

class AntiAliasDialog : public ::testing::Test {
 protected:
  AntiAliasDialog() : saved_(EngineEnvironment()) {}
  ~AntiAliasDialog() override { EngineEnvironment() = saved_; }

  // Opens the dialog on these settings, drive acting inside its loop.
  int Run(std::int32_t samples, float threshold, const std::function<void(TAntiAliasing&)>& drive) {
    EngineEnvironment().quality.samplesPerPass = samples;
    EngineEnvironment().quality.threshold = threshold;
    TAntiAliasing dialog(nullptr, &scene_);
    // Registered before Execute, which does not return until the dialog is closed.
    gui::OnNextModal([&](QWidget*) { drive(dialog); });
    return dialog.Execute();
  }
  static std::string Text(TAntiAliasing& d) { return gui::Find<QLineEdit>(d, TAntiAliasing::kIdSamples)->text().toStdString(); }
  static THSlider* Slider(TAntiAliasing& d, int id) { return gui::Find<THSlider>(d, id); }
  // A user's drag of the thumb to position.
  static void Drag(THSlider* slider, int position) {
    // Setting the position alone would not raise the slider's action signal; triggerAction with
    // SliderMove does, as a mouse drag would.
    slider->setSliderPosition(position);
    slider->triggerAction(QAbstractSlider::SliderMove);
  }

  TEnvironment saved_;
  TPaysage scene_;
};

// Position is samples - 2 and quality is 100 - threshold, so 3 and 20 show as 1 and 80. Dragging
// to 7 gives 9 samples, and typing 14 moves the thumb to 12.
TEST_F(AntiAliasDialog, TheControlsShowTheSettingsAndFollowEachOther) {
  const int result = Run(3, 20, [&](TAntiAliasing& d) {
    EXPECT_EQ(d.Widget()->windowTitle().toStdString(), "Antialiasing settings");
    EXPECT_EQ(Text(d), "3");
    EXPECT_EQ(Slider(d, TAntiAliasing::kIdSamplesSlider)->Position(), 1);
    EXPECT_EQ(Slider(d, TAntiAliasing::kIdQualitySlider)->Position(), 80);
    gui::Screenshot(d.Widget(), "anti_alias_dialog");
    Drag(Slider(d, TAntiAliasing::kIdSamplesSlider), 7);
    EXPECT_EQ(Text(d), "9");
    // With the old text selected, typing replaces it instead of adding to it.
    gui::Find<QLineEdit>(d, TAntiAliasing::kIdSamples)->selectAll();
    gui::Type(gui::Find(d, TAntiAliasing::kIdSamples), "14");
    EXPECT_EQ(Slider(d, TAntiAliasing::kIdSamplesSlider)->Position(), 12);
    gui::Click(gui::Find(d, 2));
  });
  EXPECT_EQ(result, kIdCancel);
  // Only OK writes.
  EXPECT_EQ(EngineEnvironment().quality.samplesPerPass, 3);
  EXPECT_EQ(EngineEnvironment().quality.threshold, 20);
  EXPECT_EQ(scene_.modified, 0);
}

TEST_F(AntiAliasDialog, OkStoresTheTypedSamplesWithinTwoToAHundred) {
  struct Case {
    const char* typed;
    std::int32_t stored;
    int slider;
  };
  // The slider ends at 23, so 60 and 250 both put it there while 60 and 100 are stored. Text that
  // is no number counts as the lower limit, 2.
  for (const Case& c : {Case{"60", 60, 23}, Case{"1", 2, 0}, Case{"0", 2, 0}, Case{"250", 100, 23}, Case{"7.9", 7, 5},
                        Case{"x", 2, 0}}) {
    // The scene outlives each dialog, so the mark the previous case left has to be cleared.
    scene_.modified = 0;
    const int result = Run(5, 30, [&](TAntiAliasing& d) {
      QLineEdit* edit = gui::Find<QLineEdit>(d, TAntiAliasing::kIdSamples);
      edit->selectAll();
      gui::Type(edit, c.typed);
      EXPECT_EQ(Slider(d, TAntiAliasing::kIdSamplesSlider)->Position(), c.slider) << c.typed;
      gui::Click(gui::Find(d, 1));
    });
    EXPECT_EQ(result, kIdOk);
    EXPECT_EQ(EngineEnvironment().quality.samplesPerPass, c.stored) << c.typed;
    // Shown as quality 70 and read back as 100 - 70.
    EXPECT_EQ(EngineEnvironment().quality.threshold, 30) << c.typed;
    EXPECT_EQ(scene_.modified, 1);
  }
}

TEST_F(AntiAliasDialog, TheQualitySliderStoresTheThreshold) {
  struct Case {
    int position;
    float threshold;
  };
  for (const Case& c : {Case{100, 0}, Case{0, 100}, Case{37, 63}}) {
    Run(4, 20, [&](TAntiAliasing& d) {
      Drag(Slider(d, TAntiAliasing::kIdQualitySlider), c.position);
      // Return has to act as OK here, since the threshold is checked as stored afterwards.
      gui::Key(d.Widget(), Qt::Key_Return);
    });
    EXPECT_EQ(EngineEnvironment().quality.threshold, c.threshold) << c.position;
    EXPECT_EQ(EngineEnvironment().quality.samplesPerPass, 4);
  }
}

TEST_F(AntiAliasDialog, HelpOpensItsPage) {
  // 1015 is the help number the dialog's constructor passes to its base.
  const std::filesystem::path page = std::filesystem::path(gui::Home()) / "help/1015.html";
  std::filesystem::create_directories(page.parent_path());
  std::ofstream(page) << "<html></html>";
  Run(4, 20, [&](TAntiAliasing& d) {
    // The list is compared by growth, so pages opened earlier do not matter.
    const std::size_t before = gui::HelpPagesOpened().size();
    gui::Click(gui::Find(d, TDialogKor::kIdHelp));
    ASSERT_EQ(gui::HelpPagesOpened().size(), before + 1);
    EXPECT_EQ(gui::HelpPagesOpened().back(), page.string());
    gui::Click(gui::Find(d, 2));
  });
}

}  // namespace
