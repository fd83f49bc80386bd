// The material editor's Transparency and Effects tabs, by id: a new
// material's readings and enabling, the controls shown in the four states of
// underlying and Fuzzy, the typed ends, the editor's boxes, the underlying
// material's button from creation to deletion, the sub-pages; the transition
// to shadow read back in double, the metallic box beside the highlights, the
// three transformation dialogs and their notices; re-pointings, and a
// material set on both tabs, saved and walked by the format's own reader.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>
#include <cmath>
#include <memory>

#include "app/browser/browser.h"
#include "app/editors/functions/filter_picture.h"
#include "app/editors/functions/layer_dialogs.h"
#include "app/editors/materials/material_editor.h"
#include "app/editors/materials/material_edits.h"
#include "app/editors/materials/material_effects_edits.h"
#include "app/editors/materials/material_files.h"
#include "app/editors/materials/material_gui_fixtures.h"
#include "app/editors/materials/material_lighting_page.h"
#include "app/editors/materials/material_transparency_page.h"
#include "app/picture_display/colour_button.h"
#include "app/platform/control_values.h"
#include "app/platform/controls.h"
#include "app/platform/tab_control.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/kind_files.h"
#include "app/test_support/gui_harness.h"
#include "app/test_support/test_files.h"
#include "app/test_support/test_paths.h"

namespace material_effects_tabs_test {

using material_gui::SetText;
using Host = material_gui::EditorHost;
using P = TTransparence;

using L = TDouceur;

// A default material named Glass in the harness host; the tests set it, then
// open the editor on a tab.
class EffectsTab : public ::testing::Test {
 protected:
  // The expected readings in the tests are a default Texture's, so the host's material is replaced
  // by a fresh one before anything is opened.
  EffectsTab() {
    host.material = Texture();
    host.material.SetName("Glass");
  }
  // Opens the editor on one tab and returns that tab's page. The tab bar is moved first and the
  // selection notice is then sent by hand, as the tab control would send it. The host's log is
  // cleared last, so a test counts only the refreshes it causes itself. A second call in the same
  // test opens the editor again on the same material.
  TMaterialPage& Show(int tab) {
    if (!host.HasWindow()) {
      EXPECT_TRUE(host.Create());
    }
    editor = host.Open();
    TTextureMaterial& simple = *editor->SimplePage();
    simple.Tabs()->Bar()->setCurrentIndex(tab);
    NotifyHeader header;
    simple.EvNotify(TTextureMaterial::kIdTabs, kTcnSelChange, header);
    host.told.clear();
    return *simple.TabPage(tab);
  }
  // The casts are unchecked: index 3 has to be the transparency page and index 5 the lighting
  // page, so a change in the order of the tabs must be followed here.
  P& Transparency() { return static_cast<P&>(Show(3)); }
  L& Lighting() { return static_cast<L&>(Show(5)); }
  Host host;
  // Null until Show has run, so a test calls Transparency() or Lighting() before it touches the
  // editor.
  TTexture* editor = nullptr;
};
class MaterialTransparencyPage : public EffectsTab {};
class MaterialLightingPage : public EffectsTab {};
class MaterialEffectsPages : public EffectsTab {};

int Slider(TWindow& page, int id) { return gui::Find<THSlider>(page, id)->value(); }
// Latin-1 turns the degree sign into the single byte \xb0, which is how the expected strings spell
// it; UTF-8 would give two bytes and fail the comparisons.
std::string Text(TWindow& page, int id) {
  return static_cast<QLineEdit*>(gui::Find(page, id))->text().toLatin1().toStdString();
}
// isHidden reads the control's own state, so the answer does not depend on whether the windows
// around it are on screen.
bool Visible(TWindow& page, int id) { return !gui::Find(page, id)->isHidden(); }
// Qt also reports a control as disabled when one of its parents is, so a true answer covers the
// whole chain above it.
bool Enabled(TWindow& page, int id) { return gui::Find(page, id)->isEnabled(); }
std::string Title(TWindow& page, int id) { return gui::Find<QGroupBox>(page, id)->title().toStdString(); }
std::string LabelText(TWindow& page, int id) { return gui::Find<QLabel>(page, id)->text().toStdString(); }

// The expected numbers fit threshold = 0.9 - slider / 1000, with the shown percentage being slider
// / 890. A new material at 99 thus reads 99 / 890, or 11 %.
TEST_F(MaterialLightingPage, TheTransitionAndTheFactorsInDouble) {
  L& page = Lighting();
  ASSERT_TRUE(page.Shown());
  Texture& m = host.material;
  EXPECT_EQ(Slider(page, L::kIdTransition), 99);
  EXPECT_EQ(Text(page, L::kIdTransitionText), "11%");
  EXPECT_EQ(Slider(page, L::kIdDiffuse), 60);
  EXPECT_EQ(Text(page, L::kIdDiffuseText), "60%");
  EXPECT_EQ(Slider(page, L::kIdAmbient), 40);
  EXPECT_EQ(Text(page, L::kIdAmbientText), "40%");
  // The range ends at 890, where the threshold is 0.9 - 0.89 = 0.01 and not 0, so its reciprocal,
  // the slope, stays finite at 100.
  EXPECT_EQ(gui::Find<THSlider>(page, L::kIdTransition)->maximum(), 890);
  EXPECT_EQ(gui::Find<THSlider>(page, L::kIdTransition)->tickPosition(), QSlider::NoTicks);
  // A new material has its three transformations off, and each Edit button waits for its own check
  // box.
  for (int id : {L::kIdEditTurbulence, L::kIdEditRotation, L::kIdEditCycling}) EXPECT_FALSE(Enabled(page, id)) << id;
  // Typed 50: t 0.4, slider 500; the next fill 499 and 56 %.
  SetText(gui::Find(page, L::kIdTransitionText), "50");
  EXPECT_EQ(m.shadowThreshold, 0.4f);
  // The slope is stored beside the threshold as its reciprocal, here 2.5, so an edit of one has to
  // write both.
  EXPECT_EQ(m.shadowSlope, 1.0f / 0.4f);
  EXPECT_EQ(Slider(page, L::kIdTransition), 500);
  EXPECT_EQ(host.Refreshes(), 1);
  // The refill computes the position from the stored float. 0.4f widened to double is
  // 0.4000000059..., so (0.9 - t) * 1000 falls just short of 500 and is cut to 499; 499 / 890 then
  // shows as 56 %. Float arithmetic would give 500 here.
  page.UpdateControls();
  EXPECT_EQ(Slider(page, L::kIdTransition), 499);
  EXPECT_EQ(Text(page, L::kIdTransitionText), "56%");
  // Typed 150: diffuse 1.5, the slider stops at 100.
  SetText(gui::Find(page, L::kIdDiffuseText), "150");
  // The slider's range limits only the slider. A typed factor above 100 % reaches the material
  // whole.
  EXPECT_EQ(m.diffuse, 1.5f);
  EXPECT_EQ(Slider(page, L::kIdDiffuse), 100);
  // Dragging stores at once; the preview restarts at the release.
  auto* ambient = gui::Find<THSlider>(page, L::kIdAmbient);
  // setValue only places the slider; the notices a drag would cause are sent by hand below, with
  // the log cleared in between so that only they are counted.
  ambient->setValue(70);
  host.told.clear();
  page.SendCommand(L::kIdAmbient, kTbThumbTrack, ambient);
  EXPECT_FLOAT_EQ(m.ambient, 0.7f);
  EXPECT_EQ(Text(page, L::kIdAmbientText), "70%");
  EXPECT_EQ(host.Refreshes(), 0);
  // The release code is what asks for the refresh; the tracking code before it had already stored
  // 0.7.
  page.SendCommand(L::kIdAmbient, kTbThumbPosition, ambient);
  EXPECT_EQ(host.Refreshes(), 1);
  auto* transition = gui::Find<THSlider>(page, L::kIdTransition);
  // The right end of the range: 0.9 - 890 / 1000 gives the smallest threshold the slider can set.
  transition->setValue(890);
  page.SendCommand(L::kIdTransition, kTbThumbPosition, transition);
  EXPECT_EQ(m.shadowThreshold, 0.01f);
  EXPECT_EQ(Text(page, L::kIdTransitionText), "100%");
  // A threshold arriving as 0: slope 100 at the next change.
  m.shadowThreshold = 0;
  page.UpdateControls();
  // By the formula a threshold of 0 would sit at 900, past the range, so the slider stops at its
  // maximum.
  EXPECT_EQ(Slider(page, L::kIdTransition), 890);
  // The click is on a control that has nothing to do with the threshold, yet the slope is computed
  // anew. Dividing by 0 would store infinity; 100 is 1 / 0.01, the slope at the slider's right
  // end.
  gui::Click(gui::Find(page, L::kIdTransmitted));
  EXPECT_EQ(m.colourTransmittedLight, 1);
  EXPECT_EQ(m.shadowSlope, 100.0f);
  EXPECT_TRUE(std::isfinite(m.shadowSlope));
}

TEST_F(MaterialLightingPage, MetallicLeavesTheHighlightsAsTheyAre) {
  // 0.123 is not a whole percentage, so a size that had been read back from a rounded display
  // would be caught by the exact comparison below.
  host.material.specular.SetSpecularParams(0.7f, 0.123f, false);
  L& page = Lighting();
  gui::Click(gui::Find(page, L::kIdMetallic));
  float intensity = 0, size = 0;
  bool metallic = false;
  host.material.specular.GetSpecularParams(intensity, size, metallic);
  EXPECT_TRUE(metallic);
  EXPECT_EQ(intensity, 0.7f);
  EXPECT_EQ(size, 0.123f);
  EXPECT_EQ(host.Refreshes(), 1);
  // The second click switches the flag off again, and the intensity has to come through that
  // direction unchanged as well.
  gui::Click(gui::Find(page, L::kIdMetallic));
  EXPECT_EQ(host.material.specular.metallic, 0);
  EXPECT_EQ(host.material.specular.intensity, 0.7f);
}

TEST_F(MaterialLightingPage, TheTransformationDialogsOneOfEachOnDemand) {
  L& page = Lighting();
  Texture& m = host.material;
  // Pairs each check box with its Edit button and with the flag it sets. The pointers lead into
  // the host's material, which the page edits in place.
  struct Box {
    int check, edit;
    std::uint8_t* on;
  };
  for (const Box& b : {Box{L::kIdTurbulence, L::kIdEditTurbulence, &m.turbulenceOn},
                       Box{L::kIdRotation, L::kIdEditRotation, &m.rotationOn},
                       Box{L::kIdCycling, L::kIdEditCycling, &m.cyclingOn}}) {
    // Cleared for each box, so the single refresh expected below belongs to this click alone.
    host.told.clear();
    gui::Click(gui::Find(page, b.check));
    EXPECT_EQ(*b.on, 1) << b.check;
    EXPECT_TRUE(Enabled(page, b.edit)) << b.check;
    EXPECT_EQ(host.Refreshes(), 1) << b.check;
  }
  gui::Click(gui::Find(page, L::kIdEditTurbulence));
  TTurbulence* turbulence = page.TurbulenceDialog();
  ASSERT_TRUE(turbulence && turbulence->HasWindow());
  // A second click on Edit must come back to the dialog that is already open; the pointer
  // comparison shows that no second one was made.
  gui::Click(gui::Find(page, L::kIdEditTurbulence));
  EXPECT_EQ(page.TurbulenceDialog(), turbulence);
  // The dialog works on the material's own record and not on a copy, so its edits need no transfer
  // when it closes.
  EXPECT_EQ(turbulence->Record(), &m.turbulence);
  EXPECT_EQ(turbulence->Widget()->windowTitle().toStdString(), "Global material turbulence");
  EXPECT_EQ(turbulence->Widget()->parentWidget(), page.Widget());
  gui::Click(gui::Find(page, L::kIdEditRotation));
  ASSERT_TRUE(page.RotationDialog() && page.RotationDialog()->HasWindow());
  EXPECT_EQ(page.RotationDialog()->Record(), &m.rotation);
  EXPECT_EQ(page.RotationDialog()->Widget()->windowTitle().toStdString(), "Global material rotation");
  gui::Click(gui::Find(page, L::kIdEditCycling));
  ASSERT_TRUE(page.CyclingDialog() && page.CyclingDialog()->HasWindow());
  gui::Screenshot(editor->Widget(), "material_lighting_page");
  gui::Screenshot(turbulence->Widget(), "material_lighting_turbulence");
  gui::Screenshot(page.RotationDialog()->Widget(), "material_lighting_rotation");
  gui::Screenshot(page.CyclingDialog()->Widget(), "material_lighting_cycling");
  // A change in the cycling dialog climbs as a refresh; the fill reloads it.
  host.told.clear();
  SetText(gui::Find(*page.CyclingDialog(), TCyclage::kIdAmount), "25");
  EXPECT_FLOAT_EQ(m.cycling.amount, 0.75f);  // the dialog shows 1 - amount
  EXPECT_EQ(host.Refreshes(), 1);
  // The record is changed behind the dialog's back. At 0.5 the amount and 1 - amount read the
  // same, so 50 is expected whichever way round it is shown, and only the two leading characters
  // are compared.
  m.cycling.amount = 0.5f;
  page.UpdateControls();
  EXPECT_EQ(ControlText(gui::Find(*page.CyclingDialog(), TCyclage::kIdAmount)).substr(0, 2), "50");
  // Switching a transformation off leaves its open dialog open.
  gui::Click(gui::Find(page, L::kIdRotation));
  EXPECT_FALSE(Enabled(page, L::kIdEditRotation));
  EXPECT_TRUE(page.RotationDialog()->HasWindow());
  // Their closing notices change nothing: the editor stays open.
  host.told.clear();
  // The log was cleared just before, so neither closing may reach the host as a refresh.
  page.RotationDialog()->EvClose();
  turbulence->EvClose();
  gui::Pump();
  EXPECT_TRUE(editor->HasWindow());
  EXPECT_TRUE(host.Button()->EditorOpen());
  EXPECT_EQ(host.Refreshes(), 0);
  // Closing takes the window away but leaves the dialog object, which is why the old pointer can
  // still be asked.
  EXPECT_FALSE(turbulence->HasWindow());
  // Edit after a close makes a new one.
  gui::Click(gui::Find(page, L::kIdEditTurbulence));
  ASSERT_TRUE(page.TurbulenceDialog()->HasWindow());
}

// Both flags are on before the page opens, so both Edit buttons can be clicked straight away. The
// other material has only its turbulence on.
TEST_F(MaterialLightingPage, ARepointingRebindsOrClosesTheDialogs) {
  host.material.turbulenceOn = host.material.cyclingOn = 1;
  L& page = Lighting();
  gui::Click(gui::Find(page, L::kIdEditTurbulence));
  gui::Click(gui::Find(page, L::kIdEditCycling));
  ASSERT_TRUE(page.CyclingDialog());
  {
    auto other = std::make_unique<Texture>();
    other->turbulenceOn = 1;
    editor->SetMaterial(other.get());
    // The cycling dialog was made on the old material: it goes.
    EXPECT_FALSE(page.CyclingDialog());
    ASSERT_TRUE(page.TurbulenceDialog());
    // The turbulence dialog keeps its window and has its record exchanged as soon as SetMaterial
    // returns, before any refill of the controls.
    EXPECT_EQ(page.TurbulenceDialog()->Record(), &other->turbulence);
    editor->UpdateControls();
    EXPECT_FALSE(Enabled(page, L::kIdEditCycling));
    // The editor has to return to the host's material inside this block: the other one is
    // destroyed at the brace, and the page and the turbulence dialog would be left pointing into
    // it.
    editor->SetMaterial(&host.material);
  }
  EXPECT_EQ(page.TurbulenceDialog()->Record(), &host.material.turbulence);
  editor->UpdateControls();
  gui::Click(gui::Find(page, L::kIdEditCycling));
  ASSERT_TRUE(page.CyclingDialog() && page.CyclingDialog()->HasWindow());
  // Escape in a dialog closes the editor, keeping the edits.
  SetText(gui::Find(*page.CyclingDialog(), TCyclage::kIdAmount), "30");
  // Command 2 is the standard cancel id, which Escape sends to a dialog.
  page.CyclingDialog()->SendCommand(2);
  gui::Pump();
  EXPECT_FALSE(host.Button()->EditorOpen());
  // The 30 typed before the cancel is stored as 1 - 0.30; cancelling does not roll the material
  // back.
  EXPECT_FLOAT_EQ(host.material.cycling.amount, 0.7f);
  // Opened again: a new window, what the old one left deleted.
  host.Open();
  // The page is the reference taken before the editor closed, so the page object has to outlast
  // its window.
  EXPECT_FALSE(page.CyclingDialog());
  EXPECT_FALSE(page.TurbulenceDialog());
}


TEST_F(MaterialTransparencyPage, ANewMaterialShowsItsReadingsAndOnlyTheAmountIsLive) {
  P& page = Transparency();
  ASSERT_TRUE(page.Shown());
  struct Reading {
    int slider, edit;
    int position;
    const char* text;
  };
  // Each row gives a slider, the edit beside it and what both show. Scales differ from row to row:
  // the clearness slider runs to 2000, so 301 reads as 15 %, while the refraction slider stands at
  // 50 for an index of 1.00.
  for (const Reading& r : {Reading{P::kIdAmount, P::kIdAmountText, 0, "0%"},
                           Reading{P::kIdBlur, P::kIdBlurText, 0, "0.00\xb0"},
                           Reading{P::kIdRefraction, P::kIdRefractionText, 50, "1.00"},
                           Reading{P::kIdFlare, P::kIdFlareText, 39, "39%"},
                           Reading{P::kIdSpan, P::kIdSpanText, 10, "10%"},
                           Reading{P::kIdClearness, P::kIdClearnessText, 301, "15%"},
                           Reading{P::kIdTurn, P::kIdTurnText, 40, "40%"}}) {
    EXPECT_EQ(Slider(page, r.slider), r.position) << r.slider;
    EXPECT_EQ(Text(page, r.edit), r.text) << r.edit;
  }
  const int live[] = {P::kIdAmount, P::kIdAmountText, P::kIdFuzzy, P::kIdAdditive, P::kIdFadeOut, P::kIdLight};
  // With the amount at 0 and Fuzzy off these have no effect to control. The Underlying and
  // Variable boxes are among them, so the tests below give the material an amount before they
  // click those.
  const int dead[] = {P::kIdBlur, P::kIdBlurText, P::kIdRefraction, P::kIdRefractionText, P::kIdFlare,
                      P::kIdFlareText, P::kIdSpan, P::kIdSpanText, P::kIdClearness, P::kIdClearnessText,
                      P::kIdTurn, P::kIdTurnText, P::kIdUnderlying, P::kIdVariable};
  for (int id : live) EXPECT_TRUE(Enabled(page, id)) << id;
  for (int id : dead) EXPECT_FALSE(Enabled(page, id)) << id;
  // The captions are the fill's, not the resource's.
  EXPECT_EQ(Title(page, P::kIdClearnessGroup), "Fading out");
  EXPECT_EQ(LabelText(page, P::kIdLeftLabel), "Clear");
  EXPECT_EQ(LabelText(page, P::kIdRightLabel), "Murky");
  // The empty uniform sub-page sits centred just below the page's own area.
  ASSERT_TRUE(page.Uniform().Shown());
  // The variable sub-page gets its window only when it is needed; the uniform one is there from
  // the start.
  EXPECT_FALSE(page.Variable().HasWindow());
  // QRect's bottom() is the last row inside the rectangle, so adding 1 gives the first row below
  // it. Horizontally, half the difference in width is added to the left edge.
  const QRect kept = page.SetupRect();
  EXPECT_EQ(page.Uniform().Widget()->pos(),
            QPoint(kept.left() + (kept.width() - page.Uniform().Widget()->width()) / 2, kept.bottom() + 1));
  gui::Screenshot(editor->Widget(), "material_transparency_uniform");
}

TEST_F(MaterialTransparencyPage, TheControlsShownInTheFourStates) {
  // An amount above 0 keeps the Underlying box enabled; at 0 the clicks below would do nothing.
  host.material.transparency.globalTransparency = 0.5f;
  P& page = Transparency();
  // Shown only with neither box checked.
  const int plain[] = {P::kIdRefractionGroup, P::kIdRefraction, P::kIdRefractionText, P::kIdFadeOutLabel,
                       P::kIdLightLabel, P::kIdFadeOut, P::kIdLight, P::kIdTurnGroup, P::kIdTurn, P::kIdTurnText};
  // Shown whenever there is no underlying material, whatever Fuzzy says.
  const int notUnder[] = {P::kIdClearnessGroup, P::kIdClearness, P::kIdClearnessText, P::kIdLeftLabel,
                          P::kIdRightLabel, P::kIdBlurGroup, P::kIdBlur, P::kIdBlurText, P::kIdFlareGroup,
                          P::kIdIntensityLabel, P::kIdSpanLabel, P::kIdFlare, P::kIdSpan, P::kIdFlareText,
                          P::kIdSpanText};
  // Shown only with an underlying material, again whatever Fuzzy says.
  const int under[] = {P::kIdUnderlyingGroup, P::kIdUnderlyingButton, P::kIdScaleLabel, P::kIdScale, P::kIdSpin,
                       P::kIdLoad};
  struct State {
    bool u, f;
  };
  // The page is carried from one state into the next, not built afresh, so controls hidden in one
  // state have to reappear in a later one. Each box is clicked only when it differs from the state
  // wanted, since a click toggles it.
  for (const State s : {State{false, false}, State{false, true}, State{true, false}, State{true, true}}) {
    // Through the boxes, as the user sets them.
    if (ControlChecked(gui::Find(page, P::kIdUnderlying)) != s.u) gui::Click(gui::Find(page, P::kIdUnderlying));
    if (ControlChecked(gui::Find(page, P::kIdFuzzy)) != s.f) gui::Click(gui::Find(page, P::kIdFuzzy));
    // If the boxes did not bring the material into the state, the visibility checks that follow
    // would mean nothing, so the test stops here.
    ASSERT_EQ(host.material.transparency.underlyingMaterial != nullptr, s.u);
    ASSERT_EQ(host.material.fuzzy != 0, s.f);
    const std::string state = std::string(s.u ? "U" : "-") + (s.f ? "F" : "-");
    for (int id : plain) EXPECT_EQ(Visible(page, id), !s.u && !s.f) << state << " " << id;
    for (int id : notUnder) EXPECT_EQ(Visible(page, id), !s.u) << state << " " << id;
    for (int id : under) EXPECT_EQ(Visible(page, id), s.u) << state << " " << id;
    for (int id : {P::kIdAmount, P::kIdFuzzy, P::kIdAdditive, P::kIdUnderlying, P::kIdVariable})
      EXPECT_TRUE(Visible(page, id)) << state << " " << id;
    // The captions depend on Fuzzy alone and are checked with an underlying material too, when the
    // group that carries them is hidden.
    EXPECT_EQ(Title(page, P::kIdClearnessGroup), s.f ? "Fuzziness" : "Fading out");
    EXPECT_EQ(LabelText(page, P::kIdLeftLabel), s.f ? "Solid" : "Clear");
    EXPECT_EQ(LabelText(page, P::kIdRightLabel), s.f ? "Fuzzy" : "Murky");
    if (!s.u && s.f) gui::Screenshot(editor->Widget(), "material_transparency_fuzzy");
    if (s.u && !s.f) gui::Screenshot(editor->Widget(), "material_transparency_underlying");
  }
}

TEST_F(MaterialTransparencyPage, TypedEndsFuzzyAdditiveAndTheEditorsBoxes) {
  P& page = Transparency();
  Texture& m = host.material;
  TransparencyParams& t = m.transparency;
  SetText(gui::Find(page, P::kIdAmountText), "40");
  EXPECT_FLOAT_EQ(t.globalTransparency, 0.4f);
  EXPECT_EQ(Slider(page, P::kIdAmount), 40);
  EXPECT_EQ(host.Refreshes(), 1);
  EXPECT_TRUE(Enabled(page, P::kIdBlur));  // the amount's dependants follow at once
  // The clearness: "0" exactly 0 at the left end, "100" exp(-b).
  SetText(gui::Find(page, P::kIdClearnessText), "0");
  EXPECT_EQ(t.clearness, 0.0f);
  EXPECT_EQ(Slider(page, P::kIdClearness), 0);
  SetText(gui::Find(page, P::kIdClearnessText), "100");
  EXPECT_NEAR(t.clearness, 0.7783, 1e-4);
  EXPECT_EQ(Slider(page, P::kIdClearness), 2000);
  // Blur: 45 degrees, the slider at its right end (2 degrees).
  SetText(gui::Find(page, P::kIdBlurText), "45");
  // The stored blur is half the sine of the angle: 45 degrees gives 0.3536 and 90 degrees gives
  // the largest value, 0.5. The slider covers a small part of that range, so a larger typed angle
  // leaves it at its end.
  EXPECT_FLOAT_EQ(t.blur, static_cast<float>(std::sin(3.141592654 / 4) * 0.5));
  EXPECT_EQ(Slider(page, P::kIdBlur), 100);
  // Fuzzy keeps the shown percentage, sets the index to 1, and the editor's
  // "One sided" is checked and locked.
  // The turn-reflective pair follows the refraction index together.
  EXPECT_FALSE(Enabled(page, P::kIdTurn));
  // The amount is already 40 %, so only the index of 1 was holding the turn pair back; at 1.5 it
  // comes alive.
  SetText(gui::Find(page, P::kIdRefractionText), "1.5");
  EXPECT_TRUE(Enabled(page, P::kIdTurn));
  EXPECT_TRUE(Enabled(page, P::kIdTurnText));
  SetText(gui::Find(page, P::kIdClearnessText), "50");
  // The log is not cleared here, so the click is measured as a difference. It changes the
  // clearness, the index and the one-sided flag, yet costs one refresh.
  const int before = host.Refreshes();
  gui::Click(gui::Find(page, P::kIdFuzzy));
  EXPECT_EQ(host.Refreshes(), before + 1);
  EXPECT_EQ(m.fuzzy, 1);
  EXPECT_EQ(Text(page, P::kIdClearnessText), "50%");
  int slider = 0;
  // The same 50 % means another stored clearness once Fuzzy is on, so the click converts the
  // value. The slider argument is an output the call needs and this test does not read.
  EXPECT_EQ(t.clearness, ClearnessFromPercent(50, true, slider));
  EXPECT_EQ(t.refractionIndex, 1.0f);
  EXPECT_EQ(Text(page, P::kIdRefractionText), "1.00");
  EXPECT_EQ(m.oneSided, 1);
  EXPECT_TRUE(ControlChecked(gui::Find(*editor, TTexture::kIdOneSided)));
  EXPECT_FALSE(Enabled(*editor, TTexture::kIdOneSided));
  // Fuzzy at 0 % still has its clearness and flare live.
  SetText(gui::Find(page, P::kIdAmountText), "0");
  page.UpdateControls();
  for (int id : {P::kIdClearness, P::kIdClearnessText, P::kIdFlare, P::kIdSpan, P::kIdFlareText, P::kIdSpanText})
    EXPECT_TRUE(Enabled(page, id)) << id;
  // Fuzzy revives the clearness and the flare but not the blur, which still depends on the amount.
  EXPECT_FALSE(Enabled(page, P::kIdBlur));
  // A fuzzy clearness below the slider's reach: left end, negative percent.
  t.clearness = 0.01f;
  page.UpdateControls();
  EXPECT_EQ(Slider(page, P::kIdClearness), 0);
  // The expected text is built from the unclamped position, which is negative here. Only the
  // slider is held at 0, so the reader can still tell that the value lies outside its range.
  EXPECT_EQ(Text(page, P::kIdClearnessText), FormatC("%.0f%%", ClearnessPercent(ClearnessSlider(0.01f, true))));
  EXPECT_EQ(Text(page, P::kIdClearnessText).front(), '-');
  gui::Click(gui::Find(page, P::kIdFuzzy));
  EXPECT_TRUE(Enabled(*editor, TTexture::kIdOneSided));
  // Additive: "Cast shadows" cleared and unchecked, "One sided" set; off
  // again leaves both.
  EXPECT_EQ(m.castShadows, 1);
  // The flag was checked to be 1 just above, so the clearing seen below is Additive's doing.
  gui::Click(gui::Find(page, P::kIdAdditive));
  EXPECT_EQ(m.additive, 1);
  EXPECT_EQ(m.castShadows, 0);
  EXPECT_FALSE(ControlChecked(gui::Find(*editor, TTexture::kIdCastShadows)));
  EXPECT_EQ(m.oneSided, 1);
  gui::Click(gui::Find(page, P::kIdAdditive));
  EXPECT_EQ(m.additive, 0);
  EXPECT_EQ(m.castShadows, 0);
  EXPECT_EQ(m.oneSided, 1);
}

// Values a material may arrive with but the controls cannot express. Showing them must not fail,
// and editing one field must not write the others back from their shown, rounded or clamped form.
TEST_F(MaterialTransparencyPage, StoredValuesAreShownSafelyAndLeftUnrounded) {
  TransparencyParams& t = host.material.transparency;
  t.globalTransparency = 0.5f;
  // The blur is half a sine, so 0.7 would need a sine of 1.4, which no angle has; it is shown as
  // 90 degrees.
  t.blur = 0.7f;
  t.clearness = -2.0f;
  // Far beyond what an int holds, so the value has to be limited before it becomes a slider
  // position.
  t.reflectiveWithAngle = 1e30f;
  P& page = Transparency();
  EXPECT_EQ(Text(page, P::kIdBlurText), "90.00\xb0");
  EXPECT_EQ(Slider(page, P::kIdBlur), 100);
  EXPECT_EQ(Slider(page, P::kIdClearness), 0);
  EXPECT_EQ(Slider(page, P::kIdTurn), 100);
  // NaN fails every ordered comparison, so a plain range check can let it through; the page is
  // expected to show it as 0.
  t.blur = std::nanf("");
  page.UpdateControls();
  EXPECT_EQ(Text(page, P::kIdBlurText), "0.00\xb0");
  EXPECT_EQ(Slider(page, P::kIdBlur), 0);
  t.blur = 0.7f;
  page.UpdateControls();
  // Edits elsewhere keep what is stored, as stored.
  SetText(gui::Find(page, P::kIdFlareText), "50");
  gui::Click(gui::Find(page, P::kIdUnderlying));
  ASSERT_TRUE(t.underlyingMaterial);
  // 0.123 shows as 0.12. If an edit elsewhere read this field back, the stored scale would become
  // 0.12, and the exact comparison below would catch it.
  t.underlyingMaterial->scale = 0.123f;
  page.UpdateControls();
  EXPECT_EQ(Text(page, P::kIdScale), "0.12");
  SetText(gui::Find(page, P::kIdAmountText), "60");
  gui::Click(gui::Find(page, P::kIdVariable));
  EXPECT_EQ(t.underlyingMaterial->scale, 0.123f);
  EXPECT_EQ(t.blur, 0.7f);
  EXPECT_EQ(t.clearness, -2.0f);
  // Text typed into the scale itself is stored, in contrast to the edits above.
  SetText(gui::Find(page, P::kIdScale), "2.5");
  EXPECT_EQ(t.underlyingMaterial->scale, 2.5f);
}

TEST_F(MaterialTransparencyPage, ColoursPastedOrEditedFromTheMenuRestartThePreview) {
  P& page = Transparency();
  auto* fade = gui::Find<TBoutonCouleur>(page, P::kIdFadeOut);
  auto* light = gui::Find<TBoutonCouleur>(page, P::kIdLight);
  ASSERT_TRUE(fade && light);
  light->CmCopyColor();
  fade->CmPasteColor();
  // The expected colour is taken from the material and not written out, so the test does not
  // depend on the default colours.
  const CLR expected = host.material.transparency.lightColour;
  EXPECT_EQ(host.material.transparency.fadeOutColour.r, expected.r);
  EXPECT_EQ(host.material.transparency.fadeOutColour.g, expected.g);
  EXPECT_EQ(host.material.transparency.fadeOutColour.b, expected.b);
  // Copying changes nothing in the material, so the whole sequence counts as one refresh.
  EXPECT_EQ(host.Refreshes(), 1);
}

TEST_F(MaterialTransparencyPage, TheUnderlyingMaterialFromCreationToDeletion) {
  host.material.transparency.globalTransparency = 0.5f;
  P& page = Transparency();
  Texture& m = host.material;
  EXPECT_TRUE(editor->NestedMaterialButtons().empty());
  gui::Click(gui::Find(page, P::kIdUnderlying));
  Texture* under = m.transparency.underlyingMaterial;
  ASSERT_TRUE(under);
  EXPECT_EQ(under->owner, &m);
  Texture fresh;
  // The comparison material gets the same owner, so the check holds whether or not the owner takes
  // part in it.
  fresh.owner = &m;
  EXPECT_TRUE(*under == fresh);
  TBoutonTexture* button = page.UnderlyingButton();
  EXPECT_EQ(button->GetTexture(), under);
  EXPECT_EQ(Text(page, P::kIdScale), "1.00");
  // The nested button is listed only while there is an underlying material; the list was empty
  // before the click and is empty again after the deletion.
  EXPECT_EQ(editor->NestedMaterialButtons(), std::vector<TBoutonTexture*>{button});
  EXPECT_EQ(host.Refreshes(), 1);
  // A change in the nested editor climbs to the outer button.
  host.told.clear();
  // Command 1000 opens the button's editor, as the next check confirms.
  button->SendCommand(1000);
  ASSERT_TRUE(button->EditorOpen());
  gui::Click(gui::Find(*button->Editor(), TTexture::kIdObjectSpace));
  EXPECT_EQ(host.Refreshes(), 1);
  // Every fill closes it; the button's closing notice refreshes once more.
  page.UpdateControls();
  EXPECT_FALSE(button->EditorOpen());
  EXPECT_EQ(button->GetTexture(), under);
  host.told.clear();
  // Code 5 is the closing notice, sent by hand here so that its refresh can be counted by itself.
  page.SendCommand(P::kIdUnderlyingButton, 5, button);
  EXPECT_EQ(host.Refreshes(), 1);
  // Load into it through the browser.
  ASSERT_TRUE(material_gui::OfferMaterialFile(gui::HomeFile("sand.mat"), "Sand", 2));
  host.told.clear();
  gui::Click(gui::Find(page, P::kIdLoad));
  SetKindOpenDialog(2, nullptr);
  // Loading fills the existing Texture and does not replace it, so the pointer held by the button
  // stays valid.
  ASSERT_EQ(m.transparency.underlyingMaterial, under);
  EXPECT_STREQ(under->name, "Sand");
  EXPECT_GE(host.Refreshes(), 1);
  EXPECT_EQ(m.previewRows, Texture::kPreviewSize);
  // Unchecked with its editor open and rendering: the button lets go first.
  button->SendCommand(1000);
  ASSERT_TRUE(button->EditorOpen());
  button->StartPreview();
  host.told.clear();
  gui::Click(gui::Find(page, P::kIdUnderlying));
  // The material is deleted here. A button still drawing its preview or showing its editor would
  // go on reading freed memory, so both have to be finished by now.
  EXPECT_FALSE(m.transparency.underlyingMaterial);
  EXPECT_FALSE(button->GetTexture());
  EXPECT_FALSE(button->EditorOpen());
  EXPECT_EQ(host.Refreshes(), 1);
  EXPECT_TRUE(editor->NestedMaterialButtons().empty());
  EXPECT_TRUE(Visible(page, P::kIdClearness));
  gui::Pump();
}

TEST_F(MaterialTransparencyPage, AWholeAssignmentLetsTheUnderlyingButtonGoFirst) {
  host.material.transparency.globalTransparency = 0.5f;
  P& page = Transparency();
  gui::Click(gui::Find(page, P::kIdUnderlying));
  TBoutonTexture* button = page.UnderlyingButton();
  button->SendCommand(1000);
  ASSERT_TRUE(button->EditorOpen());
  button->StartPreview();
  // New: a default material, without an underlying one.
  gui::Click(gui::Find(*editor, TTexture::kIdNew));
  EXPECT_FALSE(host.material.transparency.underlyingMaterial);
  EXPECT_FALSE(button->GetTexture());
  EXPECT_FALSE(button->EditorOpen());
  EXPECT_FALSE(Visible(page, P::kIdUnderlyingButton));
  // Restoring the version New stored brings a copy of it back, shown.
  editor->RestoreVersion(1);
  ASSERT_TRUE(host.material.transparency.underlyingMaterial);
  // The restored underlying material is another object than the one deleted, so the button is
  // compared with the material's present pointer and not with one kept from before.
  EXPECT_EQ(button->GetTexture(), host.material.transparency.underlyingMaterial);
  EXPECT_TRUE(Visible(page, P::kIdUnderlyingButton));
  gui::Pump();
}

TEST_F(MaterialTransparencyPage, VariableTransparencySwapsTheSubPages) {
  host.material.transparency.globalTransparency = 0.5f;
  host.material.transparency.functionScale = VECFLOAT{0.123f, 1, 1};
  P& page = Transparency();
  gui::Click(gui::Find(page, P::kIdVariable));
  EXPECT_EQ(host.material.transparency.variable, 1);
  TTransparenceVariable& variable = page.Variable();
  ASSERT_TRUE(variable.Shown());
  EXPECT_FALSE(page.Uniform().Shown());
  const QRect kept = page.SetupRect();
  // right() is the last column inside the rectangle, so adding 1 puts the sub-page directly beside
  // the page's own area.
  EXPECT_EQ(variable.Widget()->pos(), QPoint(kept.right() + 1, kept.top()));
  // The sub-page is stretched to the height of the page, but never made smaller than its own
  // layout needs.
  EXPECT_EQ(variable.Widget()->height(), std::max(kept.height(), variable.SetupRect().height()));
  EXPECT_TRUE(Enabled(variable, TTransparenceVariable::kIdBlurFilter));
  EXPECT_EQ(Text(variable, TTransparenceVariable::kIdScaleX), "0.12");
  gui::Screenshot(editor->Widget(), "material_transparency_variable");
  // Typing Y leaves X unrounded; the refresh follows the read.
  host.told.clear();
  // The scale edits have consecutive ids, so X + 1 is Y.
  SetText(gui::Find(variable, TTransparenceVariable::kIdScaleX + 1), "3");
  EXPECT_EQ(host.material.transparency.functionScale.x, 0.123f);
  EXPECT_EQ(host.material.transparency.functionScale.y, 3.0f);
  EXPECT_EQ(host.Refreshes(), 1);
  // The softness filter follows the amount.
  SetText(gui::Find(page, P::kIdAmountText), "0");
  page.UpdateControls();
  EXPECT_FALSE(Enabled(variable, TTransparenceVariable::kIdBlurFilter));
  // The amount is raised before the Variable box is clicked, because that box is disabled on a
  // material with no amount.
  SetText(gui::Find(page, P::kIdAmountText), "10");
  gui::Click(gui::Find(page, P::kIdVariable));
  EXPECT_FALSE(variable.Shown());
  EXPECT_TRUE(page.Uniform().Shown());
}

TEST_F(MaterialTransparencyPage, ARepointedPageEditsTheNewMaterial) {
  P& page = Transparency();
  Texture other;
  other.transparency.globalTransparency = 0.25f;
  // The underlying material is given its owner by hand, as the page does when it creates one
  // itself.
  other.transparency.underlyingMaterial = new Texture();
  other.transparency.underlyingMaterial->owner = &other;
  other.transparency.underlyingMaterial->SetName("Below");
  // Taken before the change, because SetMaterial replaces the button and the old pointer could not
  // be used afterwards.
  const QRect place = gui::Find(page, P::kIdFadeOut)->geometry();
  editor->SetMaterial(&other);
  // New colour buttons, in the old ones' places.
  EXPECT_EQ(gui::Find(page, P::kIdFadeOut)->geometry(), place);
  // The button already follows the new material before UpdateControls runs, so at no moment does
  // it point at the old one.
  EXPECT_EQ(page.UnderlyingButton()->GetTexture(), other.transparency.underlyingMaterial);
  editor->UpdateControls();
  EXPECT_EQ(Text(page, P::kIdAmountText), "25%");
  EXPECT_TRUE(Visible(page, P::kIdUnderlyingButton));
  // The colour buttons write into the new material's block.
  gui::Click(gui::Find(page, P::kIdUnderlying));
  ASSERT_FALSE(other.transparency.underlyingMaterial);
  gui::Find<TBoutonCouleur>(page, P::kIdLight)->CmCopyColor();
  gui::Find<TBoutonCouleur>(page, P::kIdFadeOut)->CmPasteColor();
  EXPECT_EQ(other.transparency.fadeOutColour.g, other.transparency.lightColour.g);
  // The host's two colours still differ, which shows that the paste did not land there.
  EXPECT_NE(host.material.transparency.fadeOutColour.g, host.material.transparency.lightColour.g);
  // The local material dies at the end of the test while the editor lives on in the fixture, so
  // the editor is pointed back first.
  editor->SetMaterial(&host.material);
  editor->UpdateControls();
  gui::Pump();
}

TEST_F(MaterialEffectsPages, AMaterialSetThroughBothTabsIsSavedAsSet) {
  P& page = Transparency();
  // The amount comes first, since the controls typed into next are disabled at 0 %. The index of
  // 1.5 is typed only to be overruled by Fuzzy further down.
  SetText(gui::Find(page, P::kIdAmountText), "40");
  SetText(gui::Find(page, P::kIdBlurText), "30");
  SetText(gui::Find(page, P::kIdRefractionText), "1.5");
  SetText(gui::Find(page, P::kIdFlareText), "50");
  SetText(gui::Find(page, P::kIdClearnessText), "0");
  gui::Find<TBoutonCouleur>(page, P::kIdLight)->CmCopyColor();
  gui::Find<TBoutonCouleur>(page, P::kIdFadeOut)->CmPasteColor();
  gui::Click(gui::Find(page, P::kIdFuzzy));
  gui::Click(gui::Find(page, P::kIdUnderlying));
  // The scale edit appears only with the underlying material, so it is filled after that click.
  SetText(gui::Find(page, P::kIdScale), "2.5");
  L& effects = Lighting();
  SetText(gui::Find(effects, TDouceur::kIdDiffuseText), "150");
  SetText(gui::Find(effects, TDouceur::kIdAmbientText), "20");
  SetText(gui::Find(effects, TDouceur::kIdTransitionText), "50");
  gui::Click(gui::Find(effects, TDouceur::kIdMetallic));
  // The check boxes go first: each Edit button below stays disabled until its transformation is
  // on.
  for (int id : {TDouceur::kIdTurbulence, TDouceur::kIdRotation, TDouceur::kIdCycling})
    gui::Click(gui::Find(effects, id));
  gui::Click(gui::Find(effects, TDouceur::kIdEditRotation));
  SetText(gui::Find(*effects.RotationDialog(), TTransformation::kEdits[0]), "30");
  gui::Click(gui::Find(effects, TDouceur::kIdEditTurbulence));
  SetText(gui::Find(*effects.TurbulenceDialog(), TTurbulence::kIdScale), "3");
  gui::Click(gui::Find(effects, TDouceur::kIdEditCycling));
  SetText(gui::Find(*effects.CyclingDialog(), TCyclage::kIdAmount), "25");
  SetText(gui::Find(*editor, TTexture::kIdName), "Frosted");
  const std::string path = gui::HomeFile("frosted.mat");
  // The file answer is queued before the click, because Save asks for the path while the click is
  // still being handled.
  gui::Answers().ExpectFile(path);
  gui::Click(gui::Find(*editor, TTexture::kIdSave));
  std::string lines;
  // The file is read by a separate Python reader and not by the program's own code, so an error
  // shared by the program's reading and writing cannot hide itself. Its output is printed if it
  // fails.
  ASSERT_EQ(
      RunProgram({"/usr/bin/python3", SourcePath("app/scene/testdata/kind_files.py"), "walk", path}, &lines, true), 0)
      << lines;
  // Fuzzy sets the index to 1 and the clearness of a shown 0 % to its own
  // scale's left end.
  int slider = 0;
  const std::string clearness = FormatC("%.17g", static_cast<double>(ClearnessFromPercent(0, true, slider)));
  // The stored values are floats widened to double, hence 0.4000000059604645 for 40 %. A 30 degree
  // blur gives 0.5 * sin 30 = 0.25, the turbulence scale of 3 is kept as a frequency of 1 / 3, and
  // the cycling 25 as 0.75. The newline ending each entry keeps a longer number from matching.
  const std::vector<std::string> expected = {
      "name Frosted\n", "body.fuzzy 1\n", "body.oneSided 1\n",
      "body.transparency.globalTransparency 0.4000000059604645\n",
      "body.transparency.blur 0.25\n", "body.transparency.refractionIndex 1.0\n",
      "body.transparency.flareIntensity 10.199999809265137\n", "body.transparency.fadeOut.0 240\n",
      "body.transparency.fadeOut.1 255\n", "body.transparency.fadeOut.2 190\n",
      "body.transparency.clearness " + clearness + "\n", "body.transparency.underlying.scale 2.5\n",
      "body.specular.metallic 1\n", "body.specular.intensity 0.4000000059604645\n", "body.diffuse 1.5\n",
      "body.ambient 0.20000000298023224\n", "body.shadowThreshold 0.4000000059604645\n", "body.shadowSlope 2.5\n",
      "body.rotationOn 1\n", "body.rotation.9 30.0\n", "body.turbulenceOn 1\n",
      "body.turbulence.frequency 0.3333333432674408\n", "body.cyclingOn 1\n", "body.cyclingAmount 0.75\n"};
  for (const std::string& line : expected) EXPECT_NE(lines.find(line), std::string::npos) << line << lines;
}

}  // namespace material_effects_tabs_test
