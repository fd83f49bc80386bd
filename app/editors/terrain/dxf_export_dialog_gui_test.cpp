/*
 * Drives the DXF export dialog through real modal runs: a callback reads the labels and clicks the
 * controls from inside the loop, then the result code and the stored step are checked outside it.
 * One test opens the dialog on valid and damaged steps and confirms each with OK. The other clicks
 * through the buttons, cancels, then runs the same dialog again and confirms.
 */
#include "app/editors/terrain/dxf_export_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QRadioButton>
#include <functional>
#include <string>

#include "app/platform/ui_context.h"
#include "app/test_support/gui_harness.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/geometry/terrain.h"

namespace {

constexpr int kRadios[] = {TExporterDXF::kIdAllPolygons, TExporterDXF::kIdGroupBy4, TExporterDXF::kIdGroupBy16};

// A missing label gives an empty string, which matches none of the expected texts, so the test
// fails instead of dereferencing null.
std::string LabelText(const TExporterDXF& dialog, int id) {
  auto* label = gui::Find<QLabel>(dialog, id);
  return label ? label->text().toStdString() : std::string();
}

// The radio button checked, 0 when none is.
int Checked(const TExporterDXF& dialog) {
  for (int id : kRadios)
    if (auto* radio = gui::Find<QRadioButton>(dialog, id); radio && radio->isChecked()) return id;
  return 0;
}

// Runs the dialog modally, drive acting on it inside the loop.
int RunModal(TExporterDXF& dialog, std::function<void()> drive) {
  // Registered before Execute, which returns only once the dialog has closed; drive must therefore
  // end with a click on OK or Cancel.
  gui::OnNextModal([drive = std::move(drive)](QWidget*) { drive(); });
  return dialog.Execute();
}

// The step lives in the engine's shared environment, so the fixture saves it before each test and
// puts it back afterwards, even when an expectation failed.
class DxfExportDialog : public ::testing::Test {
 protected:
  DxfExportDialog() : savedStep_(EngineEnvironment().DxfExportStep) {}
  ~DxfExportDialog() override { EngineEnvironment().DxfExportStep = savedStep_; }
  std::int32_t savedStep_;
};

TEST_F(DxfExportDialog, TheStoredStepIsCheckedAndOkStoresAUsableOne) {
  // The polygon counts are two per block: 256 x 256 = 65536 cells give 131072 at step 1, 65536 / 4
  // x 2 = 32768 at step 2 and 65536 / 16 x 2 = 8192 at step 4.
  struct Case {
    int width, height;
    std::int32_t stored;
    int checked;  // 0: none
    const char* size;
    const char* polygons;
    std::int32_t afterOk;
  } cases[] = {
      {256, 256, 1, TExporterDXF::kIdAllPolygons, "15.6 Mo", "131072", 1},
      {256, 256, 2, TExporterDXF::kIdGroupBy4, "3.9 Mo", "32768", 2},
      {256, 256, 4, TExporterDXF::kIdGroupBy16, "1.0 Mo", "8192", 4},
      {5, 5, 4, TExporterDXF::kIdGroupBy16, "0.0 Mo", "2", 4},  // (25 / 4) / 4 = 1 block
      // Damaged settings: nothing checked, the estimate of step 1.
      {256, 256, 3, 0, "15.6 Mo", "131072", 1},
      {256, 256, 0, 0, "15.6 Mo", "131072", 1},
      {256, 256, -4, 0, "15.6 Mo", "131072", 1},
      {2048, 2048, 1, TExporterDXF::kIdAllPolygons, "1001.0 Mo", "8388608", 1},
  };
  for (const Case& c : cases) {
    Terrain terrain(c.width, c.height, 0);
    // Must be set before the dialog runs, because SetupWindow reads it to choose the checked
    // button.
    EngineEnvironment().DxfExportStep = c.stored;
    TExporterDXF dialog(nullptr, &terrain);
    const int result = RunModal(dialog, [&] {
      EXPECT_EQ(Checked(dialog), c.checked) << c.stored;
      EXPECT_EQ(LabelText(dialog, TExporterDXF::kIdFileSize), c.size) << c.width << " " << c.stored;
      EXPECT_EQ(LabelText(dialog, TExporterDXF::kIdPolygonCount), c.polygons) << c.width << " " << c.stored;
      if (c.stored == 3) gui::Screenshot(dialog.Widget(), "dxf_export_dialog_no_step");
      // Id 1 is OK, which ends the modal loop.
      gui::Click(gui::Find(dialog, 1));
    });
    EXPECT_EQ(result, kIdOk);
    EXPECT_EQ(EngineEnvironment().DxfExportStep, c.afterOk) << c.stored;
  }
}

TEST_F(DxfExportDialog, ARadioClickUpdatesTheEstimateAndCancelKeepsTheStoredStep) {
  Terrain terrain(256, 256, 0);
  // No button stands for 3 and OK would turn it into 1, so finding 3 again after the run shows
  // that Cancel wrote nothing.
  EngineEnvironment().DxfExportStep = 3;
  TExporterDXF dialog(nullptr, &terrain);
  // The step 4 button comes twice, reached from step 2 and from step 1, to show that the figures
  // depend on the checked button and not on the one before it.
  struct Click {
    int radio;
    const char* size;
    const char* polygons;
  } clicks[] = {
      {TExporterDXF::kIdGroupBy4, "3.9 Mo", "32768"},
      {TExporterDXF::kIdGroupBy16, "1.0 Mo", "8192"},
      {TExporterDXF::kIdAllPolygons, "15.6 Mo", "131072"},
      {TExporterDXF::kIdGroupBy16, "1.0 Mo", "8192"},
  };
  const int result = RunModal(dialog, [&] {
    for (const Click& c : clicks) {
      gui::Click(gui::Find(dialog, c.radio));
      EXPECT_EQ(Checked(dialog), c.radio);
      EXPECT_EQ(LabelText(dialog, TExporterDXF::kIdFileSize), c.size) << c.radio;
      EXPECT_EQ(LabelText(dialog, TExporterDXF::kIdPolygonCount), c.polygons) << c.radio;
    }
    gui::Screenshot(dialog.Widget(), "dxf_export_dialog");
    // Id 2 is Cancel, clicked while the step 4 button is checked and differs from the stored
    // value.
    gui::Click(gui::Find(dialog, 2));
  });
  EXPECT_EQ(result, kIdCancel);
  EXPECT_EQ(EngineEnvironment().DxfExportStep, 3);
  // The same clicks and OK store the last one.
  EXPECT_EQ(RunModal(dialog,
                [&] {
                  gui::Click(gui::Find(dialog, TExporterDXF::kIdGroupBy4));
                  gui::Click(gui::Find(dialog, 1));
                }),
            kIdOk);
  // The 4 in the button's name counts grouped polygons; the step it stores is 2.
  EXPECT_EQ(EngineEnvironment().DxfExportStep, 2);
}

}  // namespace
