// The material editor's Effects tab, by id: the transition to shadow read
// back in double, the factors, the metallic box beside the highlights, the
// three transformation dialogs made on demand, their closing notices,
// Escape in them, and a re-pointing while they are open.
#include <gtest/gtest.h>

#include <QTabBar>
#include <cmath>

#include "app/editors/functions/layer_dialogs.h"
#include "app/editors/materials/material_editor.h"
#include "app/editors/materials/material_gui_fixtures.h"
#include "app/editors/materials/material_lighting_page.h"
#include "app/platform/control_values.h"
#include "app/platform/controls.h"
#include "app/platform/tab_control.h"
#include "app/test_support/gui_harness.h"

namespace material_lighting_test {

using material_gui::SetText;
using Host = material_gui::EditorHost;
using P = TDouceur;

// Opens the editor through the host's button and brings up tab 5, the page under test; the cast
// relies on that index. Moving the bar is followed by a selection notice passed in by hand. The
// host's list is emptied last, so a test counts only what it causes itself.
P& OpenEffects(Host& host, TTexture*& editor) {
  editor = host.Open();
  TTextureMaterial& simple = *editor->SimplePage();
  simple.Tabs()->Bar()->setCurrentIndex(5);
  NotifyHeader header;
  simple.EvNotify(TTextureMaterial::kIdTabs, kTcnSelChange, header);
  host.told.clear();
  return static_cast<P&>(*simple.TabPage(5));
}

int Slider(P& page, int id) { return gui::Find<THSlider>(page, id)->value(); }
std::string Text(P& page, int id) { return ControlText(gui::Find(page, id)); }
bool Enabled(P& page, int id) { return gui::Find(page, id)->isEnabled(); }

// Replaces the host's veined material by a default one. It is assigned in place, so the address
// the host hands to its button stays the same.
void Plain(Host& host) {
  host.material = Texture();
  host.material.SetName("Chalk");
}

TEST(MaterialLightingPage, TheTransitionAndTheFactorsInDouble) {
  Host host;
  Plain(host);
  ASSERT_TRUE(host.Create());
  TTexture* editor = nullptr;
  P& page = OpenEffects(host, editor);
  ASSERT_TRUE(page.Shown());
  Texture& m = host.material;
  EXPECT_EQ(Slider(page, P::kIdTransition), 99);
  EXPECT_EQ(Text(page, P::kIdTransitionText), "11%");
  EXPECT_EQ(Slider(page, P::kIdDiffuse), 60);
  EXPECT_EQ(Text(page, P::kIdDiffuseText), "60%");
  EXPECT_EQ(Slider(page, P::kIdAmbient), 40);
  EXPECT_EQ(Text(page, P::kIdAmbientText), "40%");
  // The positions and texts in this test fit a threshold of 0.9 - position / 1000 and a percentage
  // of position / 890. At the far end, 890 gives 0.01 and 100%, and position 99 gives 11%.
  EXPECT_EQ(gui::Find<THSlider>(page, P::kIdTransition)->maximum(), 890);
  EXPECT_EQ(gui::Find<THSlider>(page, P::kIdTransition)->tickPosition(), QSlider::NoTicks);
  // No transformation is switched on in a default material, so none can be edited yet.
  for (int id : {P::kIdEditTurbulence, P::kIdEditRotation, P::kIdEditCycling}) EXPECT_FALSE(Enabled(page, id)) << id;
  // Typed 50: t 0.4, slider 500; the next fill 499 and 56 %.
  SetText(gui::Find(page, P::kIdTransitionText), "50");
  EXPECT_EQ(m.shadowThreshold, 0.4f);
  EXPECT_EQ(m.shadowSlope, 1.0f / 0.4f);
  EXPECT_EQ(Slider(page, P::kIdTransition), 500);
  EXPECT_EQ(host.Refreshes(), 1);
  page.UpdateControls();
  // As a double, 0.4f lies slightly above 0.4, so 0.9 minus it falls just short of 0.5 and the
  // position is cut to 499 instead of 500. The text then comes from the position: 499 / 890 is
  // 56%, although 50 was typed.
  EXPECT_EQ(Slider(page, P::kIdTransition), 499);
  EXPECT_EQ(Text(page, P::kIdTransitionText), "56%");
  // Typed 150: diffuse 1.5, the slider stops at 100.
  SetText(gui::Find(page, P::kIdDiffuseText), "150");
  // The slider's end does not limit what is stored: the typed value goes in whole.
  EXPECT_EQ(m.diffuse, 1.5f);
  EXPECT_EQ(Slider(page, P::kIdDiffuse), 100);
  // Dragging stores at once; the preview restarts at the release.
  auto* ambient = gui::Find<THSlider>(page, P::kIdAmbient);
  ambient->setValue(70);
  // Emptied after setValue, so notices from moving the slider in code do not count towards the
  // drag.
  host.told.clear();
  page.SendCommand(P::kIdAmbient, kTbThumbTrack, ambient);
  EXPECT_FLOAT_EQ(m.ambient, 0.7f);
  EXPECT_EQ(Text(page, P::kIdAmbientText), "70%");
  // Still 0 although the value is already stored; the refresh comes with the release below.
  EXPECT_EQ(host.Refreshes(), 0);
  page.SendCommand(P::kIdAmbient, kTbThumbPosition, ambient);
  EXPECT_EQ(host.Refreshes(), 1);
  auto* transition = gui::Find<THSlider>(page, P::kIdTransition);
  transition->setValue(890);
  page.SendCommand(P::kIdTransition, kTbThumbPosition, transition);
  // 0.9 - 0.89, the smallest threshold the slider can give.
  EXPECT_EQ(m.shadowThreshold, 0.01f);
  EXPECT_EQ(Text(page, P::kIdTransitionText), "100%");
  // A threshold arriving as 0: slope 100 at the next change.
  m.shadowThreshold = 0;
  page.UpdateControls();
  // A threshold of 0 would lie at 900, past the maximum, so the slider stands at its end of 890.
  EXPECT_EQ(Slider(page, P::kIdTransition), 890);
  gui::Click(gui::Find(page, P::kIdTransmitted));
  EXPECT_EQ(m.colourTransmittedLight, 1);
  // Clicking an unrelated box stores the slider's value too. Position 890 reads back as 0.01, so
  // the slope is 1 / 0.01 = 100 and not a division by zero.
  EXPECT_EQ(m.shadowSlope, 100.0f);
  EXPECT_TRUE(std::isfinite(m.shadowSlope));
}

TEST(MaterialLightingPage, MetallicLeavesTheHighlightsAsTheyAre) {
  Host host;
  Plain(host);
  // 0.123 is deliberately no whole percent: a page that passed the size through a percentage would
  // give back 0.12. That is also why the values are compared exactly.
  host.material.specular.SetSpecularParams(0.7f, 0.123f, false);
  ASSERT_TRUE(host.Create());
  TTexture* editor = nullptr;
  P& page = OpenEffects(host, editor);
  gui::Click(gui::Find(page, P::kIdMetallic));
  float intensity = 0, size = 0;
  bool metallic = false;
  host.material.specular.GetSpecularParams(intensity, size, metallic);
  EXPECT_TRUE(metallic);
  EXPECT_EQ(intensity, 0.7f);
  EXPECT_EQ(size, 0.123f);
  EXPECT_EQ(host.Refreshes(), 1);
  gui::Click(gui::Find(page, P::kIdMetallic));
  EXPECT_EQ(host.material.specular.metallic, 0);
  EXPECT_EQ(host.material.specular.intensity, 0.7f);
}

// Walks the three dialogs through their life: switched on, opened once, edited, refilled, closed
// and opened again. The later steps depend on the boxes ticked and the dialogs opened by the
// earlier ones.
TEST(MaterialLightingPage, TheTransformationDialogsOneOfEachOnDemand) {
  Host host;
  Plain(host);
  ASSERT_TRUE(host.Create());
  TTexture* editor = nullptr;
  P& page = OpenEffects(host, editor);
  Texture& m = host.material;
  struct Box {
    int check, edit;
    // Points at the flag in the host's material, so the check after the click sees what the page
    // stored there.
    std::uint8_t* on;
  };
  for (const Box& b : {Box{P::kIdTurbulence, P::kIdEditTurbulence, &m.turbulenceOn},
                       Box{P::kIdRotation, P::kIdEditRotation, &m.rotationOn},
                       Box{P::kIdCycling, P::kIdEditCycling, &m.cyclingOn}}) {
    host.told.clear();
    gui::Click(gui::Find(page, b.check));
    EXPECT_EQ(*b.on, 1) << b.check;
    EXPECT_TRUE(Enabled(page, b.edit)) << b.check;
    EXPECT_EQ(host.Refreshes(), 1) << b.check;
  }
  gui::Click(gui::Find(page, P::kIdEditTurbulence));
  TTurbulence* turbulence = page.TurbulenceDialog();
  ASSERT_TRUE(turbulence && turbulence->HasWindow());
  // A second click while the dialog is open must find the same one and not make another.
  gui::Click(gui::Find(page, P::kIdEditTurbulence));
  EXPECT_EQ(page.TurbulenceDialog(), turbulence);
  // The dialog works on the material's own record and not on a copy, so its edits need no step to
  // bring them back.
  EXPECT_EQ(turbulence->Record(), &m.turbulence);
  EXPECT_EQ(turbulence->Widget()->windowTitle().toStdString(), "Global material turbulence");
  EXPECT_EQ(turbulence->Widget()->parentWidget(), page.Widget());
  gui::Click(gui::Find(page, P::kIdEditRotation));
  ASSERT_TRUE(page.RotationDialog() && page.RotationDialog()->HasWindow());
  EXPECT_EQ(page.RotationDialog()->Record(), &m.rotation);
  EXPECT_EQ(page.RotationDialog()->Widget()->windowTitle().toStdString(), "Global material rotation");
  gui::Click(gui::Find(page, P::kIdEditCycling));
  ASSERT_TRUE(page.CyclingDialog() && page.CyclingDialog()->HasWindow());
  gui::Screenshot(editor->Widget(), "material_lighting_page");
  gui::Screenshot(turbulence->Widget(), "material_lighting_turbulence");
  gui::Screenshot(page.RotationDialog()->Widget(), "material_lighting_rotation");
  gui::Screenshot(page.CyclingDialog()->Widget(), "material_lighting_cycling");
  // A change in the cycling dialog climbs as a refresh; the fill reloads it.
  host.told.clear();
  // A typed 25 stores 1 - 0.25 = 0.75, and the 0.5 set below shows as 50 again.
  SetText(gui::Find(*page.CyclingDialog(), TCyclage::kIdAmount), "25");
  EXPECT_FLOAT_EQ(m.cycling.amount, 0.75f);  // the dialog shows 1 - amount
  EXPECT_EQ(host.Refreshes(), 1);
  m.cycling.amount = 0.5f;
  page.UpdateControls();
  // Only the two leading digits are compared, whatever follows them in the text.
  EXPECT_EQ(ControlText(gui::Find(*page.CyclingDialog(), TCyclage::kIdAmount)).substr(0, 2), "50");
  // Switching a transformation off leaves its open dialog open.
  gui::Click(gui::Find(page, P::kIdRotation));
  EXPECT_FALSE(Enabled(page, P::kIdEditRotation));
  EXPECT_TRUE(page.RotationDialog()->HasWindow());
  // Their closing notices change nothing: the editor stays open.
  host.told.clear();
  page.RotationDialog()->EvClose();
  turbulence->EvClose();
  // Lets pending events run, so that a wrongly closed editor would show in the checks below.
  gui::Pump();
  EXPECT_TRUE(editor->HasWindow());
  EXPECT_TRUE(host.Button()->EditorOpen());
  EXPECT_EQ(host.Refreshes(), 0);
  // Asked through the pointer taken before the close: the dialog object is still there when its
  // window has gone.
  EXPECT_FALSE(turbulence->HasWindow());
  // Edit after a close makes a new one.
  gui::Click(gui::Find(page, P::kIdEditTurbulence));
  ASSERT_TRUE(page.TurbulenceDialog()->HasWindow());
}

TEST(MaterialLightingPage, ARepointingRebindsOrClosesTheDialogs) {
  Host host;
  Plain(host);
  // Both are switched on before the editor opens, so their edit buttons work without a click on
  // the boxes.
  host.material.turbulenceOn = host.material.cyclingOn = 1;
  ASSERT_TRUE(host.Create());
  TTexture* editor = nullptr;
  P& page = OpenEffects(host, editor);
  gui::Click(gui::Find(page, P::kIdEditTurbulence));
  gui::Click(gui::Find(page, P::kIdEditCycling));
  ASSERT_TRUE(page.CyclingDialog());
  {
    // This material lives only inside the block, so the editor has to be pointed back at the
    // host's before the block ends.
    auto other = std::make_unique<Texture>();
    other->turbulenceOn = 1;
    editor->SetMaterial(other.get());
    // The cycling dialog was made on the old material: it goes.
    EXPECT_FALSE(page.CyclingDialog());
    ASSERT_TRUE(page.TurbulenceDialog());
    // The turbulence dialog, unlike the cycling one, survives the change and now edits the new
    // material's record.
    EXPECT_EQ(page.TurbulenceDialog()->Record(), &other->turbulence);
    // The edit buttons are checked after this fill, which brings the controls in line with the new
    // material.
    editor->UpdateControls();
    EXPECT_FALSE(Enabled(page, P::kIdEditCycling));
    editor->SetMaterial(&host.material);
  }
  // The same dialog has followed the material back, so its record is no longer in the one just
  // deleted.
  EXPECT_EQ(page.TurbulenceDialog()->Record(), &host.material.turbulence);
  editor->UpdateControls();
  // The earlier cycling dialog went with the first change of material, so this click has to make a
  // new one.
  gui::Click(gui::Find(page, P::kIdEditCycling));
  ASSERT_TRUE(page.CyclingDialog() && page.CyclingDialog()->HasWindow());
  // Escape in a dialog closes the editor, keeping the edits.
  SetText(gui::Find(*page.CyclingDialog(), TCyclage::kIdAmount), "30");
  // Command 2 is what Escape sends. The edit just made was stored as it was typed, 1 - 0.30 = 0.7,
  // so closing this way does not undo it.
  page.CyclingDialog()->SendCommand(2);
  gui::Pump();
  EXPECT_FALSE(host.Button()->EditorOpen());
  EXPECT_FLOAT_EQ(host.material.cycling.amount, 0.7f);
  // Opened again: a new window, what the old one left deleted.
  host.Open();
  // page still refers to the page found before the close, so these checks rely on that object
  // outliving the editor's window. Its dialogs do not: both are gone after the reopening.
  EXPECT_FALSE(page.CyclingDialog());
  EXPECT_FALSE(page.TurbulenceDialog());
}

}  // namespace material_lighting_test
