/*
 * Drives the real dialog through its controls and checks what reaches the engine environment. The
 * fixture gives the settings known values and puts the earlier ones back; RunModal then opens a
 * dialog and plays a lambda inside it, which types sizes and clicks OK. One test follows valid
 * sizes into the settings, the other follows refused sizes through the message box and expects the
 * settings untouched.
 */
#include "app/editors/terrain/new_terrain_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <functional>
#include <string>

#include "app/platform/ui_context.h"
#include "app/test_support/gui_harness.h"
#include "app/test_support/scripted_answerer.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/geometry/terrain.h"

namespace {

constexpr const char* kBadSizeText = "The dimensions of the terrain must be greater than 0 and less than 2048.";

class NewTerrainDialog : public ::testing::Test {
 protected:
  // The environment is shared by the whole program, so it is copied here before the changes and
  // restored in the destructor. Width and height differ, so a swap of the two would show.
  NewTerrainDialog() : saved_(EngineEnvironment()) {
    EngineEnvironment().NewTerrainWidth = 128;
    EngineEnvironment().NewTerrainHeight = 96;
    EngineEnvironment().NewTerrainFractal = 1;
  }
  ~NewTerrainDialog() override { EngineEnvironment() = saved_; }
  TEnvironment saved_;
};

std::string Text(const TNouveauRelief& dialog, int id) {
  auto* edit = gui::Find<QLineEdit>(dialog, id);
  return edit ? edit->text().toStdString() : std::string();
}

// ASSERT_NE leaves only this helper when the edit is missing; the calling test goes on with the
// old text.
void SetText(const TNouveauRelief& dialog, int id, const std::string& text) {
  auto* edit = gui::Find<QLineEdit>(dialog, id);
  ASSERT_NE(edit, nullptr);
  edit->setText(QString::fromStdString(text));
}

// The driver must be registered before Execute, which returns only once the dialog has ended; the
// lambda therefore has to close it.
int RunModal(TNouveauRelief& dialog, std::function<void()> drive) {
  gui::OnNextModal([drive = std::move(drive)](QWidget*) { drive(); });
  return dialog.Execute();
}

TEST_F(NewTerrainDialog, ShowsTheSettingsAndOkStoresValidSizes) {
  struct Case {
    const char* width;
    const char* height;
    bool fractal;
    int width0, height0;  // stored afterwards
  } cases[] = {
      {"1", "2048", false, 1, 2048},
      {"2048", "1", true, 2048, 1},
      {"300x", "0017", true, 300, 17},  // leading digits only
      {"64", "64", false, 64, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.width) + " " + c.height);
    // Each case stores its own sizes, so the settings are set again here; otherwise the second
    // case would open with 1 and 2048 instead of 128 and 96.
    EngineEnvironment().NewTerrainWidth = 128;
    EngineEnvironment().NewTerrainHeight = 96;
    EngineEnvironment().NewTerrainFractal = 1;
    TNouveauRelief dialog(nullptr);
    const int result = RunModal(dialog, [&] {
      EXPECT_EQ(dialog.Widget()->windowTitle().toStdString(), "Create new terrain");
      EXPECT_EQ(Text(dialog, TNouveauRelief::kIdWidth), "128");
      EXPECT_EQ(Text(dialog, TNouveauRelief::kIdHeight), "96");
      auto* fractal = gui::Find<QCheckBox>(dialog, TNouveauRelief::kIdFractal);
      ASSERT_NE(fractal, nullptr);
      EXPECT_TRUE(fractal->isChecked());
      // Only the last case has a stored width of 64, so one picture is taken, before anything is
      // typed.
      if (c.width0 == 64) gui::Screenshot(dialog.Widget(), "new_terrain_dialog");
      SetText(dialog, TNouveauRelief::kIdWidth, c.width);
      SetText(dialog, TNouveauRelief::kIdHeight, c.height);
      fractal->setChecked(c.fractal);
      gui::Click(gui::Find(dialog, 1));
    });
    EXPECT_EQ(result, kIdOk);
    EXPECT_EQ(EngineEnvironment().NewTerrainWidth, c.width0);
    EXPECT_EQ(EngineEnvironment().NewTerrainHeight, c.height0);
    EXPECT_EQ(EngineEnvironment().NewTerrainFractal, c.fractal ? 1 : 0);
  }
}

TEST_F(NewTerrainDialog, ABadSizeAsksAndKeepsTheSettings) {
  struct Case {
    const char* width;
    const char* height;
    int answer;  // to 50009
  } cases[] = {
      {"0", "64", kIdOk}, {"64", "2049", kIdOk}, {"", "64", kIdCancel}, {"abc", "64", kIdCancel},
      {"9999999999", "64", kIdCancel},  // 9 characters read: 999999999
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.width) + " " + c.height);
    ScriptedAnswerer answers;
    // The answer has to be scripted before the dialog runs, because the box appears during the
    // click on OK.
    answers.ExpectBox(c.answer);
    TNouveauRelief dialog(nullptr);
    const int result = RunModal(dialog, [&] {
      // The box is cleared although the setting is 1, so a refused OK that still stored the
      // fractal flag would be caught below.
      gui::Find<QCheckBox>(dialog, TNouveauRelief::kIdFractal)->setChecked(false);
      SetText(dialog, TNouveauRelief::kIdWidth, c.width);
      SetText(dialog, TNouveauRelief::kIdHeight, c.height);
      gui::Click(gui::Find(dialog, 1));
      // Answering OK to the warning leaves the dialog open, so the driver must click button 2 to
      // end it. Answering Cancel has already closed it through CmCancel, and both ways end in
      // kIdCancel.
      if (c.answer == kIdOk) {
        // Back in the dialog with the typed text; then Cancel.
        EXPECT_EQ(Text(dialog, TNouveauRelief::kIdWidth), c.width);
        gui::Click(gui::Find(dialog, 2));
      }
    });
    EXPECT_EQ(result, kIdCancel);
    ASSERT_EQ(answers.Boxes().size(), 1u);
    EXPECT_EQ(answers.Boxes()[0].text, kBadSizeText);
    EXPECT_EQ(answers.Boxes()[0].flags & kMbIconMask, static_cast<unsigned>(kMbIconWarning));
    EXPECT_EQ(EngineEnvironment().NewTerrainWidth, 128);
    EXPECT_EQ(EngineEnvironment().NewTerrainHeight, 96);
    EXPECT_EQ(EngineEnvironment().NewTerrainFractal, 1);
  }
}

}  // namespace
