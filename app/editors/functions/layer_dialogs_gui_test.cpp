// The four layer dialogs on records of a harness dialog (the cycling dialog
// has no other caller yet): their rules by control id, the slider codes,
// rebinding and what the parent hears.
#include "app/editors/functions/layer_dialogs.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include "app/editors/functions/function_lists.h"
#include "app/platform/control_values.h"
#include "app/platform/controls.h"
#include "app/platform/dialog_kor.h"
#include "app/test_support/comma_locale.h"
#include "app/test_support/gui_harness.h"
#include "engine/foundation/matrix.h"
#include "engine/materials/fnct.h"
#include "engine/materials/texture.h"

namespace layer_dialogs_test {

// Stands in for the editor that owns the dialogs and counts what they report. A message without a
// control is one sent by a dialog itself; those from child controls carry their widget and are not
// counted. Each command still goes on to the base class after the count, so the host keeps its
// normal behaviour.
class Parent final : public TDialogKorAModal {
 public:
  Parent() : TDialogKorAModal(nullptr, "LayerDialogsHost", 0) {}
  int told = 0, closedTurbulence = 0, closedTransformation = 0;
  void EvCommand(int id, int code, QWidget* control) override {
    if (!control && code == 0 && id == 0) ++told;
    // Only id 0 counts as the turbulence dialog's close; another id falls to the transformation
    // dialog.
    if (!control && code == kEnChange) ++(id == 0 ? closedTurbulence : closedTransformation);
    TDialogKorAModal::EvCommand(id, code, control);
  }
};

// Replaces the whole text in one step, so a case produces one change, where single keystrokes
// would produce several.
void Retype(TWindow& w, int id, const std::string& text) {
  auto* edit = gui::Find<QLineEdit>(w, id);
  edit->setText(QString::fromStdString(text));
}
std::string Text(TWindow& w, int id) { return ControlText(gui::Find(w, id)); }
int Slider(TWindow& w, int id) { return gui::Find<THSlider>(w, id)->value(); }
// Moves the thumb first, because the rule reads the position from the control, then hands the
// scroll code straight to the dialog. That lets a test check each phase of a drag by itself.
void Drag(TWindow& w, int id, int position, int code) {
  auto* slider = gui::Find<THSlider>(w, id);
  slider->setSliderPosition(position);
  w.EvCommand(id, code, slider);
}

TEST(LayerDialogs, FractalLayerRulesByControl) {
  // The texts expected below have a decimal point, and the typed ones too, whatever the locale in
  // force uses.
  CommaLocale comma;
  Parent parent;
  ASSERT_TRUE(parent.Create());
  FNCT layer;
  TFractalLayer dialog(&layer, "", &parent);
  ASSERT_TRUE(dialog.Create());
  // The edit shows the reciprocal of the stored factor: a frequency factor of 2 reads 0.50, and
  // its slider stands at 100 / 2 - 50 = 0.
  EXPECT_EQ(Text(dialog, TFractalLayer::kIdScale), "0.50");
  EXPECT_EQ(Slider(dialog, TFractalLayer::kIdScaleSlider), 0);
  EXPECT_EQ(Text(dialog, TFractalLayer::kIdOctaves), "2");
  // The rows run in order on one record, so a column the row does not touch repeats the value left
  // by an earlier row. The slider column holds the computed position before the control limits it:
  // 0.00001 is raised to 0.0001, stored as 10000, and 100 / 10000 - 50 truncates to -49.
  struct Case {
    int id;
    const char* typed;
    std::int32_t octaves;
    float frequency, amplitude;
    int slider, sliderId;
  } const cases[] = {
      {TFractalLayer::kIdOctaves, "7", 7, 2.0f, 0.5f, 4, TFractalLayer::kIdComplexity},
      {TFractalLayer::kIdScale, "0.00001", 7, 10000, 0.5f, -49, TFractalLayer::kIdScaleSlider},
      {TFractalLayer::kIdScale, "-3", 7, 10000, 0.5f, 0, TFractalLayer::kIdScaleSlider},
      {TFractalLayer::kIdScale, "1.25", 7, 0.8f, 0.5f, 75, TFractalLayer::kIdScaleSlider},
      {TFractalLayer::kIdAmplitude, "0.05", 7, 0.8f, 0.1f, 0, TFractalLayer::kIdAmplitudeSlider},
  };
  for (const Case& c : cases) {
    const int before = parent.told;
    Retype(dialog, c.id, c.typed);
    EXPECT_EQ(layer.octaves, c.octaves) << c.typed;
    EXPECT_FLOAT_EQ(layer.frequencyFactor, c.frequency) << c.typed;
    EXPECT_FLOAT_EQ(layer.amplitudeFactor, c.amplitude) << c.typed;
    // The slider's range starts at 0, so a negative computed position appears as 0.
    EXPECT_EQ(Slider(dialog, c.sliderId), std::max(c.slider, 0)) << c.typed;
    // Exactly one message per edit: moving the matching slider from inside the rule must not
    // report a second change.
    EXPECT_EQ(parent.told, before + 1) << c.typed;
  }
  // A drag follows the thumb and tells at the release only.
  const int before = parent.told;
  // Position 100 stands for 100 * 0.01 + 0.5 = 1.5, and it reaches the record while the thumb is
  // still held.
  Drag(dialog, TFractalLayer::kIdAmplitudeSlider, 100, kTbThumbTrack);
  EXPECT_FLOAT_EQ(layer.amplitudeFactor, 1.5f);
  EXPECT_EQ(parent.told, before);
  Drag(dialog, TFractalLayer::kIdAmplitudeSlider, 100, kTbThumbPosition);
  Drag(dialog, TFractalLayer::kIdAmplitudeSlider, 100, kTbEndTrack);
  // Three codes have arrived by now, tracking, release and end, and together they may tell the
  // parent once.
  EXPECT_EQ(parent.told, before + 1);
  EXPECT_EQ(Text(dialog, TFractalLayer::kIdAmplitude), "1.50");
  // The combination list is read back at every change.
  layer.fractalMode = 3;
  dialog.SetData(&layer, "Fractal layer - Layer 4", false);
  EXPECT_EQ(dialog.Widget()->windowTitle(), "Fractal layer - Layer 4");
  EXPECT_FALSE(gui::Find(dialog, TFractalLayer::kIdOctaves)->isEnabled());
  EXPECT_EQ(gui::Find<QComboBox>(dialog, TFractalLayer::kIdMode)->currentIndex(), 1);
  dialog.SetData(&layer, nullptr, true);
  Retype(dialog, TFractalLayer::kIdOctaves, "3");
  // The stored 3 does not survive an unrelated edit: changing the octaves rewrites the mode as
  // well.
  EXPECT_EQ(layer.fractalMode, 0);
  gui::Screenshot(dialog.Widget(), "layer_dialog_fractal");
  // Escape closes this dialog alone.
  gui::Key(dialog.Widget(), Qt::Key_Escape);
  EXPECT_FALSE(dialog.HasWindow());
  EXPECT_TRUE(parent.HasWindow());
}

TEST(LayerDialogs, TurbulenceRulesListsAndClosing) {
  CommaLocale comma;
  Parent parent;
  ASSERT_TRUE(parent.Create());
  FNCT layer;
  TurbParams& t = layer.turbulence;
  // Set before the dialog is created, so that the disabled state is checked on the first load and
  // not after an edit.
  t.octaves = 1;
  auto dialog = std::make_unique<TTurbulence>(&t, "Turbulence - Layer 1", &parent);
  ASSERT_TRUE(dialog->Create());
  EXPECT_EQ(gui::Find<QComboBox>(*dialog, TTurbulence::kIdNoise)->count(), kShortNoiseListSize);
  EXPECT_FALSE(gui::Find(*dialog, TTurbulence::kIdHarmonics)->isEnabled());
  // Row order matters. The amplitude must be 2 before the harmonics row, since that limit is
  // computed from the amplitude and the single octave. The scale rows show that -0.5 keeps its
  // sign as -2, while -0.00005 is too near zero and becomes +0.0001, stored as 10000.
  struct Case {
    int id;
    const char* typed;
    float TurbParams::*field;
    float value;
  } const cases[] = {
      {TTurbulence::kIdScale, "-0.5", &TurbParams::frequency, -2},
      {TTurbulence::kIdScale, "-0.00005", &TurbParams::frequency, 10000},
      {TTurbulence::kIdAmplitude, "0", &TurbParams::amplitude, 1e-8f},
      {TTurbulence::kIdAmplitude, "2", &TurbParams::amplitude, 2},
      {TTurbulence::kIdHarmonics, "1e9", &TurbParams::gain, 500000},  // 1e6 / 2^1
  };
  for (const Case& c : cases) {
    Retype(*dialog, c.id, c.typed);
    EXPECT_FLOAT_EQ(t.*c.field, c.value) << c.typed;
  }
  // One octave: the harmonics and the combination list stay off; two: on.
  EXPECT_FALSE(gui::Find(*dialog, TTurbulence::kIdMode)->isEnabled());
  Retype(*dialog, TTurbulence::kIdOctaves, "2");
  EXPECT_TRUE(gui::Find(*dialog, TTurbulence::kIdHarmonics)->isEnabled());
  EXPECT_TRUE(gui::Find(*dialog, TTurbulence::kIdMode)->isEnabled());
  EXPECT_EQ(Slider(*dialog, TTurbulence::kIdComplexity), 1);
  // Codes the short list cannot show: no selection, 0 at the next change.
  for (int code : {9, 17, 41}) {
    t.noise = code;
    dialog->SetData(&t, nullptr, true);
    EXPECT_EQ(gui::Find<QComboBox>(*dialog, TTurbulence::kIdNoise)->currentIndex(), -1) << code;
    Retype(*dialog, TTurbulence::kIdScale, "1");
    EXPECT_EQ(t.noise, 0) << code;
  }
  gui::Screenshot(dialog->Widget(), "layer_dialog_turbulence");
  // Its own close is posted to the parent as (0, 0x300).
  dialog->EvClose();
  // The close message is posted, not sent, so the count stays put until the event loop has run.
  gui::Pump();
  EXPECT_EQ(parent.closedTurbulence, 1);
  // Escape closes the parent (the editor, its edits kept).
  ASSERT_TRUE(dialog->Create());
  gui::Key(dialog->Widget(), Qt::Key_Escape);
  EXPECT_FALSE(parent.HasWindow());
  // Delivers whatever the closing left in the queue while the dialog and its parent still exist.
  gui::Pump();
}

TEST(LayerDialogs, TransformationBuildsItsMatrixAndResetsWildAngles) {
  CommaLocale comma;
  Parent parent;
  ASSERT_TRUE(parent.Create());
  Matrix m;
  // One angle beyond 1e8 is enough to clear all three, so the ordinary 30 beside it is lost too.
  m.rotation[0] = 2e8f;
  m.rotation[1] = 30;
  TTransformation dialog(&m, "Transformation - Layer 1", &parent);
  ASSERT_TRUE(dialog.Create());
  // Opening the dialog already corrects the record; no edit is needed.
  EXPECT_EQ(m.rotation[0], 0);
  EXPECT_EQ(m.rotation[1], 0);
  EXPECT_EQ(Text(dialog, TTransformation::kEdits[0]), "0.00\xc2\xb0");
  EXPECT_EQ(Slider(dialog, TTransformation::kSliders[3]), 90);
  Retype(dialog, TTransformation::kEdits[0], "90");
  // Row by row, the matrix of a 90 degree turn about X with no twist. The comparison needs a
  // tolerance because the cosine of 90 degrees does not come out as exactly 0.
  const float x90[9] = {1, 0, 0, 0, 0, -1, 0, 1, 0};
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(m.m[k / 3][k % 3], x90[k], 1e-6) << k;
  EXPECT_EQ(Slider(dialog, TTransformation::kSliders[0]), 90);
  // Twist Y to X is angle 3, shown at slider angle + 90.
  Drag(dialog, TTransformation::kSliders[3], 120, kTbThumbPosition);
  // Control index 3 lands in slant[2]: the controls do not follow the order of the record.
  EXPECT_EQ(m.slant[2], 30);
  EXPECT_EQ(Text(dialog, TTransformation::kEdits[3]), "30.00\xc2\xb0");
  dialog.SetData(&m, nullptr, false);
  for (int id : TTransformation::kEdits) EXPECT_FALSE(gui::Find(dialog, id)->isEnabled());
  // Disabling reaches the edits but not this slider.
  EXPECT_TRUE(gui::Find(dialog, TTransformation::kSliders[0])->isEnabled());
  gui::Screenshot(dialog.Widget(), "layer_dialog_transformation");
  dialog.EvClose();
  gui::Pump();
  EXPECT_EQ(parent.closedTransformation, 1);
}

TEST(LayerDialogs, CyclingAmountAndScale) {
  CommaLocale comma;
  Parent parent;
  ASSERT_TRUE(parent.Create());
  Texture material;
  TCyclage dialog(&material, &parent);
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(Text(dialog, TCyclage::kIdAmount), "20%");
  EXPECT_EQ(Slider(dialog, TCyclage::kIdAmountSlider), 20);
  EXPECT_EQ(Text(dialog, TCyclage::kIdScale), "20.00");
  // The position is 100 times the shown scale less 50: 20 * 100 - 50 = 1950.
  EXPECT_EQ(Slider(dialog, TCyclage::kIdScaleSlider), 1950);
  Drag(dialog, TCyclage::kIdAmountSlider, 35, kTbThumbPosition);
  // The material stores the complement of the shown percentage: 1 - 0.35.
  EXPECT_FLOAT_EQ(material.cycling.amount, 0.65f);
  EXPECT_EQ(Text(dialog, TCyclage::kIdAmount), "35%");
  Retype(dialog, TCyclage::kIdScale, "0");
  EXPECT_EQ(material.cycling.scale, 1e9f);
  Retype(dialog, TCyclage::kIdScale, "40");
  EXPECT_FLOAT_EQ(material.cycling.scale, 0.025f);
  // The stored scale is 1 / 40, but the slider stops at the position for 10: 10 * 100 - 50 = 950.
  EXPECT_EQ(Slider(dialog, TCyclage::kIdScaleSlider), 950);  // a typed scale moves it no further than 10
  EXPECT_GE(parent.told, 3);
  gui::Screenshot(dialog.Widget(), "layer_dialog_cycling");
}

}  // namespace layer_dialogs_test
