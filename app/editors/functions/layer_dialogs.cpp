/*
 * Builds the small dialogs that edit one layer's fractal settings, turbulence, transformation and
 * cycling, and keeps each record in step with its controls. Loading copies the record into the
 * controls. A user's change comes in through EvCommand, which calls Apply for the control
 * concerned, then AfterChange, then tells the parent. The Ready flag is 0 while code writes to the
 * controls, so that their own change messages are not taken for the user's.
 */
#include "app/editors/functions/layer_dialogs.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <cmath>

#include "app/editors/functions/filter_editor.h"
#include "app/editors/functions/function_list_boxes.h"
#include "app/editors/functions/function_lists.h"
#include "app/editors/functions/layer_rules.h"
#include "app/platform/controls.h"
#include "app/platform/control_values.h"
#include "app/platform/screen_metrics.h"
#include "app/platform/text_to_float.h"
#include "engine/foundation/matrix.h"
#include "engine/foundation/turbulence.h"
#include "engine/materials/fnct.h"
#include "engine/materials/texture.h"

namespace {

constexpr char kDegree[] = "\xc2\xb0";  // UTF-8, as the controls take their texts

// Lays a dialog's controls out at their resource places.
struct Layout {
  TWindow& dialog;
  QWidget* w;
  ResourceUnits u;

  Layout(TWindow& d, const std::string& caption, int width, int height)
      : dialog(d), w(d.Widget()), u(ResourceUnits::ForScreen(CurrentScreenMetrics().logicalDpi > 96)) {
    SetUpEditorWindow(w, caption, u, width, height, u.bx > 6);
  }
  void Group(const char* text, int x, int y, int width, int height) const {
    auto* g = new QGroupBox(text, w);
    g->setGeometry(u(x, y, width, height));
    // Puts the frame behind its siblings, so it does not cover the controls placed inside it.
    g->lower();
  }
  void Label(const char* text, int x, int y, int width, int height = 8) const {
    auto* l = new QLabel(text, w);
    l->setGeometry(u(x, y, width, height));
  }
  void Slider(int id, int x, int y, int width, int minimum, int maximum, int line = 1, int page = 0) const {
    auto* s = new THSlider(w);
    s->setGeometry(u(x, y, width, 12));
    s->setRange(minimum, maximum);
    s->setSingleStep(line);
    // A page of 0 keeps the slider's default page step.
    if (page) s->setPageStep(page);
    s->setTickInterval(1);
    s->setTickPosition(QSlider::TicksBelow);
    // Binding gives the control the id by which the handlers find it.
    dialog.Bind(s, id);
  }
  void Edit(int id, int x, int y, int width) const {
    auto* e = new QLineEdit(w);
    e->setGeometry(u(x, y, width, 12));
    dialog.Bind(e, id);
  }
  void List(int id, int x, int y, int width) const {
    auto* c = new QComboBox(w);
    c->setGeometry(u(x, y, width, 12));
    dialog.Bind(c, id);
  }
};

std::string Number(float v) { return CText("%.2f", v); }

}  // namespace

// ---- the common part ----

TLayerDialog::TLayerDialog(TWindow* parent, const char* resourceName, int helpId, const char* caption)
    : TDialogKorAModal(parent, resourceName, helpId), caption_(caption ? caption : "") {}

// Null keeps the present caption. An empty one is stored but leaves the window's title alone.
// Before the window exists the text is just kept for SetupWindow.
void TLayerDialog::SetCaption(const char* caption) {
  if (!caption) return;
  caption_ = caption;
  if (HasWindow() && !caption_.empty()) Widget()->setWindowTitle(QString::fromLatin1(caption_.c_str()));
}

void TLayerDialog::TellParent() {
  // Id 0, code 0 and no control is the form EvCommand recognises as a child's notice and passes
  // on, so a change climbs through nested layer dialogs.
  if (Parent()) Parent()->SendCommand(0, 0, nullptr);
}

void TLayerDialog::CloseOnEscape() {
  // Closes the dialog that holds this one, not this one itself. With no parent, or one that is not
  // a TDialog, nothing happens.
  if (auto* parent = dynamic_cast<TDialog*>(Parent())) parent->EvClose();
}

void TLayerDialog::CmCancel() { CloseOnEscape(); }

// Sorts the messages: a child's notice goes up to the parent, id 2 closes, and the rest goes to
// the base class first and then, if it is a change made by the user, into the record.
void TLayerDialog::EvCommand(int id, int code, QWidget* control) {
  if (id == 0 && code == 0 && !control) {
    TellParent();
    return;
  }
  if (id == 2) {
    CloseOnEscape();
    return;
  }
  TDialogKorAModal::EvCommand(id, code, control);
  // The slider codes 0..7, clicks and list choices, and typing.
  if (!Ready || !HasWindow() || !((code >= 0 && code <= 7) || code == kEnChange)) return;
  // Apply writes to the partner control, a slider's field or a field's slider, and that sends a
  // change of its own. With Ready at 0 the nested call returns before it can write the record
  // again.
  Ready = 0;
  Apply(id);
  AfterChange();
  Ready = 1;
  // A thumb being dragged: the record follows it, the parent hears at the release.
  if (code != kTbThumbTrack) TellParent();
}

void TLayerDialog::SetText(int id, const std::string& text) { SetControlText(Control(id), text); }
// Only the first 20 characters of a field are read.
std::string TLayerDialog::Text(int id) const { return ControlText(Control(id)).substr(0, 20); }

int TLayerDialog::SliderPos(int id) const {
  const auto* s = dynamic_cast<const THSlider*>(Control(id));
  // An id that is not a slider reads as position 0.
  return s ? s->Position() : 0;
}

void TLayerDialog::SetSliderPos(int id, int position) {
  if (auto* s = dynamic_cast<THSlider*>(Control(id))) s->setValue(position);
}

int TLayerDialog::ListSel(int id) const {
  const auto* c = qobject_cast<const QComboBox*>(Control(id));
  // An id that is not a list reads as -1, the same as a list with nothing selected.
  return c ? c->currentIndex() : -1;
}

void TLayerDialog::SetListSel(int id, int index) {
  // An index past the end clears the selection.
  if (auto* c = qobject_cast<QComboBox*>(Control(id))) c->setCurrentIndex(index < c->count() ? index : -1);
}

void TLayerDialog::Enable(int id, bool on) { EnableControl(Control(id), on); }

// ---- fractal layer ----

TFractalLayer::TFractalLayer(FNCT* layer, const char* caption, TWindow* parent)
    : TLayerDialog(parent, "FractalLayer", kHelpContext, caption), layer_(layer) {}

// Ready is 0 while the controls are made and filled. Load, reached through SetData in the last
// line, sets it to 1. The mode list has to be filled before that, or there would be no entry to
// select.
void TFractalLayer::SetupWindow() {
  Ready = 0;
  Layout l(*this, Caption().empty() ? "Fractal layer" : Caption(), 177, 129);
  l.Group("Complexity", 4, 4, 168, 36);
  l.Group("Combination mode", 4, 44, 168, 32);
  l.Group("Harmonic behaviour", 4, 80, 168, 44);
  // Positions 0 to 4 stand for 1 to 5 octaves, as the labels below show.
  l.Slider(kIdComplexity, 8, 16, 128, 0, 4, 1, 1);
  l.Label("1", 10, 29, 8);
  l.Label("5", 130, 29, 8);
  l.Edit(kIdOctaves, 140, 16, 26);
  l.List(kIdMode, 68, 56, 96);
  l.Label("Scale", 10, 94, 32);
  l.Slider(kIdScaleSlider, 44, 92, 92, 0, 150);
  l.Edit(kIdScale, 140, 92, 24);
  l.Label("Amplitude", 10, 110, 32);
  l.Slider(kIdAmplitudeSlider, 44, 108, 92, 0, 150);
  l.Edit(kIdAmplitude, 140, 108, 24);
  FillCombinationModeList(*this);
  SetData(layer_, nullptr, true);
}

void TFractalLayer::SetData(FNCT* layer, const char* caption, bool enabled) {
  layer_ = layer;
  SetCaption(caption);
  // Before the window exists the record is only remembered; SetupWindow calls again with it once
  // the controls are there.
  if (!HasWindow()) return;
  for (int id : {kIdScale, kIdAmplitude, kIdOctaves, kIdScaleSlider, kIdAmplitudeSlider, kIdComplexity, kIdMode})
    Enable(id, enabled);
  Load();
}

// Copies the record into the controls. Without a record they keep what they show, and Ready is
// still set back to 1.
void TFractalLayer::Load() {
  Ready = 0;
  if (layer_) {
    SetListSel(kIdMode, ListIndexFromCombinationMode(layer_->fractalMode));
    const float f = layer_->frequencyFactor;
    // The record holds a frequency and the field shows its reciprocal: 0.5 appears as 2.00. A
    // frequency of 0 is shown as 0.00 to avoid the division.
    SetText(kIdScale, Number(f == 0 ? 0 : 1 / f));
    SetSliderPos(kIdScaleSlider, FractalScaleSlider(f));
    SetText(kIdAmplitude, Number(layer_->amplitudeFactor));
    SetSliderPos(kIdAmplitudeSlider, AmplitudeSlider(layer_->amplitudeFactor));
    SetText(kIdOctaves, CText("%d", layer_->octaves));
    // The slider ends at 5 octaves. With 7 the thumb stays at the end while the field shows 7, and
    // since Ready is 0 the shortened position does not reach the record.
    SetSliderPos(kIdComplexity, layer_->octaves - 1);
  }
  Ready = 1;
}

// Each setting has a slider and a field. The one the user moved sets the record, and the other is
// then brought into line. Typed text is not rewritten, so the caret and a half-typed number stay
// as they are.
void TFractalLayer::Apply(int id) {
  if (!layer_) return;
  FNCT& f = *layer_;
  switch (id) {
    case kIdComplexity:
      f.octaves = SliderPos(id) + 1;
      SetText(kIdOctaves, CText("%d", f.octaves));
      break;
    case kIdOctaves:
      f.octaves = ReadOctaves(Text(id), 50);
      SetSliderPos(kIdComplexity, f.octaves - 1);
      break;
    case kIdScaleSlider:
      // The slider gives a scale and the record takes its reciprocal: a scale of 2 is stored as
      // 0.5.
      f.frequencyFactor = 1 / SliderValue(SliderPos(id));
      SetText(kIdScale, Number(SliderValue(SliderPos(id))));
      break;
    case kIdScale:
      f.frequencyFactor = ReadFractalScale(Text(id));
      SetSliderPos(kIdScaleSlider, FractalScaleSlider(f.frequencyFactor));
      break;
    case kIdAmplitudeSlider:
      f.amplitudeFactor = SliderValue(SliderPos(id));
      SetText(kIdAmplitude, Number(f.amplitudeFactor));
      break;
    case kIdAmplitude:
      f.amplitudeFactor = ReadFractalAmplitude(Text(id));
      SetSliderPos(kIdAmplitudeSlider, AmplitudeSlider(f.amplitudeFactor));
      break;
    default: break;
  }
}

void TFractalLayer::AfterChange() {
  // The mode list has no case in Apply. It is read here after a change of any control.
  if (layer_) layer_->fractalMode = CombinationModeFromListIndex(static_cast<std::uint8_t>(ListSel(kIdMode)));
}

// ---- turbulence ----

TTurbulence::TTurbulence(TurbParams* record, const char* caption, TWindow* parent)
    : TLayerDialog(parent, "Turbulence", kHelpContext, caption), record_(record) {}

void TTurbulence::SetupWindow() {
  Ready = 0;
  Layout l(*this, Caption().empty() ? "Turbulence setting" : Caption(), 175, 160);
  l.Group("Complexity", 4, 4, 166, 36);
  l.Group("Noise", 4, 44, 166, 48);
  l.Group("Turbulence", 4, 96, 166, 60);
  l.Slider(kIdComplexity, 8, 16, 128, 0, 4, 1, 1);
  l.Label("1", 10, 29, 8);
  l.Label("5", 130, 29, 8);
  l.Edit(kIdOctaves, 140, 16, 24);
  l.Label("Basic noise", 10, 58, 56);
  l.List(kIdNoise, 68, 56, 96);
  l.Label("Combination", 10, 74, 56);
  l.List(kIdMode, 68, 72, 96);
  l.Label("Scale", 10, 110, 36);
  l.Slider(kIdScaleSlider, 48, 108, 88, 0, 150);
  l.Edit(kIdScale, 140, 108, 24);
  l.Label("Amplitude", 10, 126, 36);
  // A hundred steps of 0.005 cover amplitudes from 0 to 0.5.
  l.Slider(kIdAmplitudeSlider, 48, 124, 88, 0, 100, 1, 10);
  l.Edit(kIdAmplitude, 140, 124, 24);
  l.Label("Harmonics", 10, 142, 36);
  l.Slider(kIdHarmonicsSlider, 48, 140, 88, 0, 150);
  l.Edit(kIdHarmonics, 140, 140, 24);
  // Both lists are filled before SetData, which selects entries in them.
  FillNoiseTypeList(*this, false);
  FillCombinationModeList(*this);
  SetData(record_, nullptr, true);
}

void TTurbulence::SetData(TurbParams* record, const char* caption, bool enabled) {
  record_ = record;
  SetCaption(caption);
  if (!HasWindow()) return;
  Load(enabled);
}

void TTurbulence::Load(bool enabled) {
  Ready = 0;
  // The harmonics controls need a record with more than one octave, as well as a dialog that is
  // enabled.
  const bool harmonics = enabled && record_ && record_->octaves > 1;
  for (int id : {kIdOctaves, kIdScale, kIdAmplitude, kIdComplexity, kIdScaleSlider, kIdAmplitudeSlider, kIdNoise,
                 kIdMode})
    Enable(id, enabled);
  Enable(kIdHarmonics, harmonics);
  Enable(kIdHarmonicsSlider, harmonics);
  if (record_) {
    const TurbParams& t = *record_;
    // A noise code outside the table is shown as code 0, which keeps the list lookup in range. The
    // record is not changed here.
    const int code = t.noise >= 0 && t.noise < kNoiseCodes ? t.noise : 0;
    SetListSel(kIdNoise, ListIndexFromNoiseType(static_cast<std::uint8_t>(code)));
    SetListSel(kIdMode, ListIndexFromCombinationMode(t.combination));
    SetText(kIdScale, Number(t.frequency == 0 ? 0 : 1 / t.frequency));
    SetSliderPos(kIdScaleSlider, FractalScaleSlider(t.frequency));
    SetText(kIdHarmonics, Number(t.gain));
    SetSliderPos(kIdHarmonicsSlider, AmplitudeSlider(t.gain));
    SetText(kIdOctaves, CText("%d", t.octaves));
    SetSliderPos(kIdComplexity, t.octaves - 1);
    SetText(kIdAmplitude, Number(t.amplitude));
    // The inverse of the 0.005 step: an amplitude of 0.25 puts the thumb at 50.
    SetSliderPos(kIdAmplitudeSlider, static_cast<int>(t.amplitude * 200));
  }
  Ready = 1;
}

// Works like the fractal dialog's Apply: the control that changed sets the record and its partner
// follows. The two lists are left to AfterChange.
void TTurbulence::Apply(int id) {
  if (!record_) return;
  TurbParams& t = *record_;
  switch (id) {
    case kIdComplexity:
      t.octaves = static_cast<std::int16_t>(SliderPos(id) + 1);
      SetText(kIdOctaves, CText("%d", t.octaves));
      break;
    case kIdOctaves:
      t.octaves = static_cast<std::int16_t>(ReadOctaves(Text(id), 20));
      SetSliderPos(kIdComplexity, t.octaves - 1);
      break;
    case kIdScaleSlider:
      t.frequency = 1 / SliderValue(SliderPos(id));
      SetText(kIdScale, Number(SliderValue(SliderPos(id))));
      break;
    case kIdScale:
      t.frequency = ReadTurbulenceScale(Text(id));
      SetSliderPos(kIdScaleSlider, FractalScaleSlider(t.frequency));
      break;
    case kIdAmplitudeSlider:
      // Position 50 gives 0.25.
      t.amplitude = static_cast<float>(SliderPos(id)) * 0.005f;
      SetText(kIdAmplitude, Number(t.amplitude));
      break;
    case kIdAmplitude:
      t.amplitude = ReadTurbulenceAmplitude(Text(id));
      SetSliderPos(kIdAmplitudeSlider, static_cast<int>(t.amplitude * 200));
      break;
    case kIdHarmonicsSlider:
      // The gain depends on the amplitude and the octaves as well as on the thumb. The field shows
      // the slider's own value, not the resulting gain.
      t.gain = SliderHarmonics(SliderPos(id), t.amplitude, t.octaves);
      SetText(kIdHarmonics, Number(SliderValue(SliderPos(id))));
      break;
    case kIdHarmonics:
      t.gain = ReadHarmonics(Text(id), t.amplitude, t.octaves);
      SetSliderPos(kIdHarmonicsSlider, AmplitudeSlider(t.gain));
      break;
    default: break;
  }
}

// Runs after every change, whichever control it came from. It stores both lists and sets the
// controls that need several octaves, so moving the complexity from 1 to 2 enables them at once.
void TTurbulence::AfterChange() {
  if (!record_) return;
  record_->noise = NoiseTypeFromListIndex(static_cast<std::uint8_t>(ListSel(kIdNoise)));
  record_->combination = CombinationModeFromListIndex(static_cast<std::uint8_t>(ListSel(kIdMode)));
  const bool several = record_->octaves > 1;
  for (int id : {kIdHarmonicsSlider, kIdHarmonics, kIdMode}) Enable(id, several);
}

void TTurbulence::EvClose() {
  // Tells the parent before the window closes. The id is 0 here and 1 in the transformation
  // dialog, so the parent can tell which of the two has closed.
  if (Parent()) Parent()->PostCommand(0, kEnChange);
  TLayerDialog::EvClose();
}

// ---- transformation ----

TTransformation::TTransformation(Matrix* record, const char* caption, TWindow* parent)
    : TLayerDialog(parent, "Transformation", kHelpContext, caption), record_(record) {}

// Gives the six rows of the dialog one numbering: 0 to 2 are the rotations, 3 to 5 the twists. The
// twists are stored in another order than they are shown, so row 3 is slant[2], row 4 slant[0] and
// row 5 slant[1]. It reads through record_, so callers check that for null first.
float& TTransformation::Angle(int k) {
  // Twists: 3 (Y to X), 1 (Y to Z), 2 (X to Z).
  static constexpr int kTwist[3] = {2, 0, 1};
  return k < 3 ? record_->rotation[k] : record_->slant[kTwist[k - 3]];
}

void TTransformation::SetupWindow() {
  Ready = 0;
  Layout l(*this, Caption().empty() ? "Transformation" : Caption(), 168, 133);
  l.Group("Rotation", 4, 4, 160, 60);
  l.Group("Twist", 4, 68, 160, 60);
  static constexpr const char* kNames[6] = {"X", "Y", "Z", "Y to X", "Y to Z", "X to Z"};
  static constexpr int kRows[6] = {16, 32, 48, 80, 96, 112};
  for (int k = 0; k < 6; ++k) {
    l.Label(kNames[k], 8, kRows[k] + 2, 27);
    // A rotation runs from 0 to 360. A twist slider has 180 steps that stand for -90 to 90, and
    // Load and Apply shift it by 90.
    l.Slider(kSliders[k], 36, kRows[k], 92, 0, k < 3 ? 360 : 180);
    l.Edit(kEdits[k], 132, kRows[k], 24);
  }
  SetData(record_, nullptr, true);
}

void TTransformation::SetData(Matrix* record, const char* caption, bool enabled) {
  record_ = record;
  SetCaption(caption);
  if (!HasWindow()) return;
  for (int id : kEdits) Enable(id, enabled);
  Load();
}

void TTransformation::Load() {
  Ready = 0;
  if (record_) {
    // Done before the loop, so the fields and sliders show the rotation as this call leaves it.
    ResetWildRotation(record_->rotation);
    for (int k = 0; k < 6; ++k) {
      SetText(kEdits[k], Number(Angle(k)) + kDegree);
      // A twist of -30 sits at position 60. The cast drops the fraction, which only the field
      // shows.
      SetSliderPos(kSliders[k], static_cast<int>(Angle(k)) + (k < 3 ? 0 : 90));
    }
  }
  Ready = 1;
}

// Looks for the row whose slider or field has this id. An id that belongs to no row changes
// nothing here.
void TTransformation::Apply(int id) {
  if (!record_) return;
  for (int k = 0; k < 6; ++k) {
    const int shift = k < 3 ? 0 : 90;
    if (id == kSliders[k]) {
      // The way back from Load: twist position 60 less 90 is -30.
      Angle(k) = static_cast<float>(SliderPos(id) - shift);
      SetText(kEdits[k], Number(Angle(k)) + kDegree);
    } else if (id == kEdits[k]) {
      // A typed angle may lie outside the slider's range: 400 is stored as 400 while the thumb
      // stops at 360.
      Angle(k) = TextToFloat(Text(id), -1e6f, 1e6f);
      SetSliderPos(kSliders[k], static_cast<int>(Angle(k)) + shift);
    }
  }
}

void TTransformation::AfterChange() {
  // The angles alone are edited, so the whole matrix is built again from them after each change to
  // keep its other entries in step.
  if (record_) *record_ = TransformationMatrix(record_->rotation, record_->slant);
}

void TTransformation::EvClose() {
  if (Parent()) Parent()->PostCommand(1, kEnChange);
  TLayerDialog::EvClose();
}

// ---- cycling ----

TCyclage::TCyclage(Texture* material, TWindow* parent)
    : TLayerDialog(parent, "Cyclage", kHelpContext, "Cycling"), material_(material) {}

void TCyclage::SetupWindow() {
  Ready = 0;
  Layout l(*this, "Cycling", 171, 52);
  l.Group("Cycling", 4, 4, 164, 44);
  l.Label("Amount", 10, 18, 28);
  l.Slider(kIdAmountSlider, 40, 16, 92, 0, 100);
  l.Edit(kIdAmount, 136, 15, 24);
  l.Label("Scale", 10, 34, 28);
  // Position is scale times 100 less 50, so the end at 4950 is a scale of 50.
  l.Slider(kIdScaleSlider, 40, 32, 92, 0, 4950, 50, 500);
  l.Edit(kIdScale, 136, 31, 24);
  Refresh();
}

// Shows the material's cycling again. It does nothing to the controls before the window exists or
// without a material, but sets Ready to 1 in either case.
void TCyclage::Refresh() {
  Ready = 0;
  if (material_ && HasWindow()) {
    const CycleParams& c = material_->cycling;
    SetText(kIdAmount, CyclingAmountText(c.amount));
    // The position is read back from the text just written, so the thumb agrees with the rounded
    // figure in the field.
    SetSliderPos(kIdAmountSlider, static_cast<int>(TextToFloat(Text(kIdAmount), 0, 100)));
    const std::string scale = Number(c.scale == 0 ? 0 : 1 / c.scale);
    SetText(kIdScale, scale);
    // A scale of 2.00 gives position 150. A scale of 0 would give -50, which the slider holds at
    // its lower end, 0.
    SetSliderPos(kIdScaleSlider, static_cast<int>(TextToFloat(scale, -1e9f, 1e9f) * 100 - 50));
  }
  Ready = 1;
}

// As in the other dialogs, the control that changed writes the record and then moves its partner.
// Both settings are stored in another form than they are shown: the amount as a complement, the
// scale as a reciprocal.
void TCyclage::Apply(int id) {
  if (!material_) return;
  CycleParams& c = material_->cycling;
  switch (id) {
    case kIdAmountSlider:
      // The record holds what is left of 1: position 35 is stored as 0.65 and shown as 35%.
      c.amount = 1 - static_cast<float>(SliderPos(id)) * 0.01f;
      // The amount as the field reads it back: "35%".
      SetText(kIdAmount, CText("%.0f%%", static_cast<double>(SliderPos(id))));
      break;
    case kIdAmount:
      c.amount = ReadCyclingAmount(Text(id));
      SetSliderPos(kIdAmountSlider, static_cast<int>(TextToFloat(Text(id), 0, 100)));
      break;
    case kIdScaleSlider:
      // A shown scale of 2 is stored as 0.5, which Refresh turns back into 2.00.
      c.scale = 1 / SliderValue(SliderPos(id));
      SetText(kIdScale, Number(SliderValue(SliderPos(id))));
      break;
    case kIdScale:
      c.scale = ReadCyclingScale(Text(id));
      SetSliderPos(kIdScaleSlider, static_cast<int>(TextToFloat(Text(id), 0, 10) * 100 - 50));
      break;
    default: break;
  }
}
