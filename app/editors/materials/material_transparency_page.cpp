/*
 * Lays out the transparency tab and moves values between its controls and the material's
 * transparency block. UpdateControls carries the material to the controls with Ready at 0, and
 * Transfer carries one edited control back; both walk the kPairs table for the plain
 * slider-and-edit pairs and treat clearness apart. EvCommand sorts the notices first: the
 * underlying material's button and the two colour buttons are handled there, the rest goes to the
 * base page. A click on a check box ends in a full refill, because the flags decide which controls
 * are shown, enabled and retitled. The two sub-pages share the page's material, and ShowSubPage
 * picks one of them by the variable flag.
 */
#include "app/editors/materials/material_transparency_page.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "app/editors/functions/filter_picture.h"
#include "app/editors/materials/material_button.h"
#include "app/editors/materials/material_editor.h"
#include "app/editors/materials/material_edits.h"
#include "app/editors/materials/material_effects_edits.h"
#include "app/editors/materials/material_mix_pages.h"
#include "app/editors/materials/material_sliders.h"
#include "app/editors/materials/material_variable_pages.h"
#include "app/picture_display/colour_button.h"
#include "app/platform/control_values.h"
#include "app/platform/controls.h"
#include "app/platform/kor_up_down.h"
#include "app/platform/screen_metrics.h"
#include "app/platform/tab_control.h"
#include "engine/foundation/engine_link.h"
#include "engine/materials/texture.h"

namespace {

// Only a wide bound on what is typed; the conversion of each field receives the number after this
// cut.
constexpr float kTypedLimit = 1e9f;
using material_page::Edit;
using material_page::Group;
using material_page::Label;
using material_page::Placeholder;
using material_page::SetSlider;
using material_page::SliderPosition;

// The limit works both ways: the number is read within -limit to +limit.
double Typed(QWidget* control, float limit) { return ReadTypedNumber(ControlText(control), -limit, limit); }
std::string Percent(double value) { return FormatC("%.0f%%", value); }
// Does nothing for a null control or one that is not a group box.
void SetTitle(QWidget* group, const char* title) {
  if (auto* box = qobject_cast<QGroupBox*>(group)) box->setTitle(QString::fromLatin1(title));
}


using P = TTransparence;

// A slider and its edit over one float of the block, by the scales of
// material_effects_edits.h; the edit shows what a fill would.
struct Pair {
  int slider, edit;
  // A pointer to member, so that one constant table serves whatever material the page holds at the
  // moment.
  float TransparencyParams::*field;
  int (*toSlider)(float);
  std::string (*text)(float);
  float (*fromSlider)(int);
  // Returns the field's value and hands back, through the second argument, the slider position
  // that goes with it.
  float (*fromTyped)(double, int&);
};

// Each row works both ways. For the amount, slider position 50 stores 50 * 0.01 = 0.5, and 0.5 is
// shown as "50%". The blur text holds the degree sign as the single Latin-1 byte 0xb0, so these
// texts must go through SetLatin1Text.
const Pair kPairs[] = {
    {P::kIdAmount, P::kIdAmountText, &TransparencyParams::globalTransparency, AmountSlider,
     [](float v) { return Percent(v * 100.0); }, [](int p) { return static_cast<float>(p * 0.01); },
     AmountFromPercent},
    {P::kIdBlur, P::kIdBlurText, &TransparencyParams::blur, TransparencyBlurSlider,
     [](float v) { return FormatC("%.2f\xb0", TransparencyBlurDegrees(v)); }, TransparencyBlurFromSlider,
     TransparencyBlurFromDegrees},
    {P::kIdRefraction, P::kIdRefractionText, &TransparencyParams::refractionIndex, RefractionSlider,
     [](float v) { return FormatC("%.2f", v); }, RefractionFromSlider, RefractionFromTyped},
    {P::kIdFlare, P::kIdFlareText, &TransparencyParams::flareIntensity, FlareSlider,
     [](float v) { return Percent(FlarePercent(v)); }, FlareFromSlider, FlareFromPercent},
    {P::kIdSpan, P::kIdSpanText, &TransparencyParams::flareSpan, SpanSlider,
     [](float v) { return Percent(SpanPercent(v)); }, SpanFromSlider, SpanFromPercent},
    {P::kIdTurn, P::kIdTurnText, &TransparencyParams::reflectiveWithAngle, TurnReflectiveSlider,
     [](float v) { return Percent(TurnReflectivePercent(v)); }, TurnReflectiveFromSlider, TurnReflectiveFromPercent},
};


// The pointers lead into the material itself and last no longer than it does. The filter order,
// amount then blur, must match the layout below, and ApplyEnabling relies on blur being number 1.
VariableFields TransparencyFields(Texture& m) {
  TransparencyParams& t = m.transparency;
  return {{&t.transparencyFilter, &t.blurFilter}, &t.function, &t.functionScale};
}

// The sub-page keeps a reference to this layout, not a copy, so it has to outlive each page built
// on it. The values are positional: size 131 x 146, scale row at 125, then for each filter its id,
// title, label, label row and button row.
const VariableLayout kTransparencyLayout{
    "TransparenceVariable", TransparencyFields, 131, 146, "Function scale", "Transparency production", 125,
    TTransparenceVariable::kIdFunction, "Transparency amount & softness function",
    {{TTransparenceVariable::kIdAmountFilter, "Transparency amount filter", "Transparency", 16, 28},
     {TTransparenceVariable::kIdBlurFilter, "Transparency softness filter", "Blurring", 60, 72}}};

}  // namespace

// The sub-pages.

TTransparenceUniforme::TTransparenceUniforme(Texture* material, TWindow* parent, TTexture* editor)
    : TUniformSubPage("TransparenceUniforme", 120, 0, material, parent, editor) {}

TTransparenceVariable::TTransparenceVariable(Texture* material, TWindow* parent, TTexture* editor)
    : TVariableSubPage(kTransparencyLayout, material, parent, editor) {}

// The transparency page.

TTransparence::TTransparence(Texture* material, TWindow* parent, TTexture* editor)
    : TMaterialPage(parent, "Transparence", kHelpContext, editor, material), uniform_(material, this, editor),
      variable_(material, this, editor) {}

TTransparence::~TTransparence() {
  // The sub-pages' windows before the page's own.
  uniform_.DestroyWindow();
  variable_.DestroyWindow();
}

// Creates the controls of every state at once, some on top of each other; UpdateControls then
// chooses which are visible. A material must be set already, since the buttons at the end are
// built on its transparency block.
void TTransparence::MakeControls() {
  QWidget* w = Widget();
  SizeToUnits(kWidthUnits, kHeightUnits);
  // Id 0 leaves a box unbound. That suits the two groups that are not hidden or retitled later.
  auto group = [&](int id, const char* title, QRect r) {
    QWidget* g = Group(w, title, r);
    if (id) Bind(g, id);
  };
  // Labels are bound too, because UpdateControls shows, hides or rewrites them by id.
  auto label = [&](int id, const char* text, QRect r, Qt::Alignment align = Qt::AlignLeft) {
    Bind(Label(w, text, r, align), id);
  };
  auto check = [&](int id, const char* text, QRect r) {
    auto* c = new QCheckBox(QString::fromLatin1(text), w);
    c->setGeometry(r);
    Bind(c, id);
  };
  group(0, "Global transparency", Units(4, 4, 124, 28));
  material_page::Slider(*this, w, kIdAmount, Units(8, 16, 84, 12), 100, true);
  Edit(*this, w, kIdAmountText, Units(96, 15, 24, 12));
  group(kIdBlurGroup, "Blurred transparencies", Units(4, 36, 124, 28));
  material_page::Slider(*this, w, kIdBlur, Units(8, 48, 84, 12), 100, true);
  Edit(*this, w, kIdBlurText, Units(96, 47, 24, 12));
  group(kIdRefractionGroup, "Refraction index", Units(4, 68, 124, 28));
  material_page::Slider(*this, w, kIdRefraction, Units(8, 80, 84, 12), 150, true);
  Edit(*this, w, kIdRefractionText, Units(96, 80, 24, 12));
  group(kIdFlareGroup, "Flare", Units(4, 100, 124, 44));
  label(kIdIntensityLabel, "Intensity", Units(12, 113, 30, 8));
  material_page::Slider(*this, w, kIdFlare, Units(40, 112, 52, 12), 100, true);
  Edit(*this, w, kIdFlareText, Units(96, 111, 24, 12));
  label(kIdSpanLabel, "Span", Units(12, 129, 21, 8));
  material_page::Slider(*this, w, kIdSpan, Units(40, 128, 52, 12), 100, true);
  Edit(*this, w, kIdSpanText, Units(96, 127, 24, 12));
  group(0, "Effects", Units(132, 4, 140, 40));
  // The extra width is added after Units has converted the rectangle, so it does not scale with
  // the template's units.
  check(kIdFuzzy, "Fuzzy", Units(140, 16, 34, 10).adjusted(0, 0, 10, 0));
  check(kIdUnderlying, "Underlying material", Units(184, 16, 72, 10).adjusted(0, 0, 16, 0));
  check(kIdAdditive, "Additive", Units(140, 28, 40, 10));
  check(kIdVariable, "Variable transparency", Units(184, 28, 84, 10).adjusted(0, 0, 12, 0));
  group(kIdClearnessGroup, "Clearness", Units(132, 48, 140, 64));
  material_page::Slider(*this, w, kIdClearness, Units(136, 60, 100, 12), 2000, true);
  auto* clearness = static_cast<THSlider*>(Control(kIdClearness));
  // Steps to suit the 2000 given to this slider: a page is a tenth of it, a single step a
  // hundredth.
  clearness->setPageStep(200);
  clearness->setSingleStep(20);
  Edit(*this, w, kIdClearnessText, Units(240, 60, 24, 12));
  // Starting texts only: each fill rewrites both end labels to suit Fuzzy.
  label(kIdLeftLabel, "Murky", Units(140, 72, 24, 8));
  label(kIdRightLabel, "Clear", Units(212, 72, 21, 8), Qt::AlignRight);
  label(kIdFadeOutLabel, "Fade out color", Units(142, 84, 50, 8));
  Placeholder(*this, w, kIdFadeOut, Units(200, 82, 64, 12));
  label(kIdLightLabel, "Light color", Units(142, 98, 38, 8));
  Placeholder(*this, w, kIdLight, Units(200, 96, 64, 12));
  // Same corner as the clearness group but taller: it ends at 48 + 96 = 144, where the
  // turn-reflective group also ends (116 + 28). Both of those must therefore be hidden while this
  // one shows.
  group(kIdUnderlyingGroup, "Underlying material", Units(132, 48, 140, 96));
  Placeholder(*this, w, kIdUnderlyingButton, Units(168, 60, 68, 63));
  group(kIdTurnGroup, "Turn reflective with angle", Units(132, 116, 140, 28));
  material_page::Slider(*this, w, kIdTurn, Units(136, 128, 100, 12), 100, true);
  Edit(*this, w, kIdTurnText, Units(240, 127, 24, 12));
  label(kIdScaleLabel, "Scale", Units(170, 128, 20, 8));
  QLineEdit* scale = Edit(*this, w, kIdScale, Units(190, 126, 32, 12));
  new TKorUpDown(this, kIdSpin, scale, "%.2f", 0.1f, 0.1f, 30.0f);
  auto* load = new QPushButton(w);
  load->setGeometry(Units(224, 126, 12, 12));
  load->setIcon(LoadMaterialButtonPicture(CurrentScreenMetrics().logicalDpi > 96));
  // In a dialog a push button is auto-default unless told otherwise, and Enter could then press
  // it.
  load->setAutoDefault(false);
  Bind(load, kIdLoad);
  TransparencyParams& t = Material()->transparency;
  underlying_ = new TBoutonTexture(t.underlyingMaterial, kIdUnderlyingButton, "Underlying material", this);
  underlying_->hide();
  fadeOut_ = new TBoutonCouleur(kIdFadeOut, &t.fadeOutColour, this);
  light_ = new TBoutonCouleur(kIdLight, &t.lightColour, this);
  // The addresses the colour buttons were built on; BindColours compares them with the current
  // material's.
  fadeOutBound_ = &t.fadeOutColour;
  lightBound_ = &t.lightColour;
}

void TTransparence::BindColours() {
  // The buttons show the caller's colour itself: another material, new
  // buttons in the old ones' places.
  TransparencyParams& t = Material()->transparency;
  // An unchanged address means the button already edits the right colour, so repeated fills build
  // nothing new.
  if (fadeOut_ && fadeOutBound_ != &t.fadeOutColour) {
    const bool shown = fadeOut_->isVisible();
    fadeOut_ = new TBoutonCouleur(kIdFadeOut, &t.fadeOutColour, this);
    fadeOut_->setVisible(shown);
    fadeOutBound_ = &t.fadeOutColour;
  }
  if (light_ && lightBound_ != &t.lightColour) {
    const bool shown = light_->isVisible();
    light_ = new TBoutonCouleur(kIdLight, &t.lightColour, this);
    light_->setVisible(shown);
    lightBound_ = &t.lightColour;
  }
}

// The sub-pages take the material even when there is no window yet; the rest concerns controls and
// needs both a window and a material.
void TTransparence::SetMaterial(Texture* material) {
  TMaterialPage::SetMaterial(material);
  uniform_.SetMaterial(material);
  variable_.SetMaterial(material);
  if (!material || !HasWindow()) return;
  BindColours();
  if (underlying_) {
    if (Texture* under = material->transparency.underlyingMaterial) {
      underlying_->SetTexture(under);
      underlying_->StartPreview();
    } else {
      // Otherwise the button would go on showing the previous material's underlying one.
      DetachUnderlying();
    }
  }
}

// The button counts only while the window exists and the material has an underlying one; otherwise
// the list is empty.
std::vector<TBoutonTexture*> TTransparence::MaterialButtons() const {
  if (HasWindow() && underlying_ && Material() && Material()->transparency.underlyingMaterial) return {underlying_};
  return {};
}

void TTransparence::DetachUnderlying() {
  if (!underlying_) return;
  // EvCommand drops the button's notices while this is set. In Transfer the detach comes before
  // the material is released, and a refill at that point would hand the button the very material
  // about to go.
  detaching_ = true;
  underlying_->SetTexture(nullptr);
  detaching_ = false;
}

// The page's own commands come first, then the base page's. The table is built once, on the first
// call, and shared by all instances.
CommandCall TTransparence::Find(int id, int code) {
  using Table = ResponseTable<TTransparence>;
  static const Table table = {Table::Command(kIdLoad, &TTransparence::CmLoadUnderlyingMaterial)};
  if (CommandCall call = table.Find(this, id, code)) return call;
  return TMaterialPage::Find(id, code);
}

void TTransparence::CmLoadUnderlyingMaterial() {
  // Without an underlying material the button holds no texture, and there is nothing to load into.
  if (!underlying_ || !underlying_->GetTexture()) return;
  underlying_->SendCommand(1002);
  Material()->previewRows = Texture::kPreviewSize;
  SendRefresh();
  UpdateControls();
}

// Fills every control from the material and may run at any time: without a material or a window it
// returns at once. Ready stays 0 until the end, so that notices caused by the fill are not taken
// for edits by the checks in EvCommand.
void TTransparence::UpdateControls() {
  Texture* m = Material();
  if (!m || !HasWindow()) return;
  Ready = 0;
  TransparencyParams& t = m->transparency;
  // A fill that writes to the material: Fuzzy forces the index to 1. It must precede the loop over
  // the pairs, which then shows "1.00", and ApplyEnabling, which then disables the turn-reflective
  // pair.
  if (m->fuzzy) t.refractionIndex = 1.0f;
  const bool u = t.underlyingMaterial != nullptr;
  const bool f = m->fuzzy != 0;
  hasUnderlying_ = u;
  // Before the visibility is set below, so that new buttons get the right state as well.
  BindColours();
  for (const Pair& c : kPairs) {
    SetSlider(Control(c.slider), c.toSlider(t.*c.field));
    material_page::SetLatin1Text(Control(c.edit), c.text(t.*c.field));
  }
  // Not a row of kPairs, because its scale also depends on Fuzzy. The percentage is worked out
  // from the slider position, so the two agree.
  const int clearness = ClearnessSlider(t.clearness, f);
  SetSlider(Control(kIdClearness), clearness);
  SetControlText(Control(kIdClearnessText), Percent(ClearnessPercent(clearness)));
  CheckControl(Control(kIdFuzzy), f);
  CheckControl(Control(kIdAdditive), m->additive != 0);
  CheckControl(Control(kIdUnderlying), u);
  CheckControl(Control(kIdVariable), t.variable != 0);
  // A colour can change in place, at the same address, which BindColours does not notice; hence
  // the repaint.
  if (fadeOut_) fadeOut_->update();
  if (light_) light_->update();
  // Which controls share the clearness group's place.
  auto show = [&](std::initializer_list<int> ids, bool on) {
    for (int id : ids)
      if (QWidget* c = Control(id)) c->setVisible(on);
  };
  // Three states: with an underlying material only the last list is visible; without one, Fuzzy
  // hides this list and leaves the clearness, blur and flare controls; with neither, the first two
  // lists show together.
  show({kIdRefractionGroup, kIdRefraction, kIdRefractionText, kIdFadeOutLabel, kIdLightLabel, kIdFadeOut, kIdLight,
        kIdTurnGroup, kIdTurn, kIdTurnText},
       !u && !f);
  show({kIdClearnessGroup, kIdClearness, kIdClearnessText, kIdLeftLabel, kIdRightLabel, kIdBlurGroup, kIdBlur,
        kIdBlurText, kIdFlareGroup, kIdIntensityLabel, kIdSpanLabel, kIdFlare, kIdSpan, kIdFlareText, kIdSpanText},
       !u);
  show({kIdUnderlyingGroup, kIdUnderlyingButton, kIdScaleLabel, kIdScale, kIdSpin, kIdLoad}, u);
  SetTitle(Control(kIdClearnessGroup), f ? "Fuzziness" : "Fading out");
  SetControlText(Control(kIdLeftLabel), f ? "Solid" : "Clear");
  SetControlText(Control(kIdRightLabel), f ? "Fuzzy" : "Murky");
  if (underlying_) {
    // An open editor of the underlying material goes at every fill.
    if (underlying_->EditorOpen()) DetachUnderlying();
    // The texture is given again at each fill, since the detach just above may have taken it away.
    if (u) {
      SetControlText(Control(kIdScale), FormatC("%.2f", t.underlyingMaterial->scale));
      underlying_->SetTexture(t.underlyingMaterial);
      underlying_->PaintPreview();
      underlying_->StartPreview();
    }
  }
  material_page::ShowSubPage(SetupRect(), t.variable != 0, variable_, uniform_, m);
  // After the sub-page, whose blurring filter follows the amount too.
  ApplyEnabling();
  Ready = 1;
}

// Needs a material. With amount 0 and Fuzzy off, all that is listed below is disabled; with amount
// 0 and Fuzzy on, clearness and flare stay usable while blur, refraction and the two check boxes
// do not.
void TTransparence::ApplyEnabling() {
  const Texture* m = Material();
  const bool t = m->transparency.globalTransparency != 0;
  const bool f = m->fuzzy != 0;
  // The turn-reflective pair follows the refraction index, so the slider
  // and its edit never disagree.
  const bool refracts = m->transparency.refractionIndex != 1.0f;
  EnableControl(Control(kIdTurnText), refracts);
  EnableControl(Control(kIdTurn), refracts);
  for (int id : {kIdVariable, kIdUnderlying, kIdBlur, kIdBlurText, kIdRefraction, kIdRefractionText})
    EnableControl(Control(id), t);
  for (int id : {kIdClearness, kIdClearnessText, kIdFlare, kIdSpan, kIdFlareText, kIdSpanText})
    EnableControl(Control(id), t || f);
  // Null until the variable sub-page has made its controls.
  if (TBoutonFiltreNumerique* blur = variable_.FilterButton(1)) blur->setEnabled(t);
}

void TTransparence::EvCommand(int id, int code, QWidget* control) {
  if (Detached()) return;
  if (id == kIdUnderlyingButton && code == 5) {
    // The underlying material changed (its editor closed, a drop); while
    // the button lets go of it, nothing.
    if (detaching_ || !Ready) return;
    SendRefresh();
    UpdateControls();
    return;
  }
  // Handled here whatever the code, so the base page does not see notices from the colour buttons.
  if (id == kIdFadeOut || id == kIdLight) {
    // The buttons write the colour themselves; a paste or a menu edit tells
    // only (id, 5), so the preview follows here.
    if (code == 5 && Ready) SendRefresh();
    return;
  }
  TMaterialPage::EvCommand(id, code, control);
}

// Writes one control's change to the material. A moved slider rewrites its edit; a typed number
// moves its slider but leaves the edit alone, so the text is not reformatted under the user's
// hands. Amount slider at 40: the field becomes 0.4 and the edit "40%".
void TTransparence::Transfer(int id, int code, QWidget* control) {
  Texture* m = Material();
  TransparencyParams& t = m->transparency;
  const bool typed = code == kEnChange;
  int slider = 0;
  for (const Pair& c : kPairs) {
    if (id == c.slider) {
      t.*c.field = c.fromSlider(SliderPosition(control));
      material_page::SetLatin1Text(Control(c.edit), c.text(t.*c.field));
    } else if (id == c.edit && typed) {
      t.*c.field = c.fromTyped(Typed(control, kTypedLimit), slider);
      SetSlider(Control(c.slider), slider);
    }
  }
  switch (id) {
    case kIdClearness:
      t.clearness = ClearnessFromSlider(SliderPosition(control), m->fuzzy != 0);
      SetControlText(Control(kIdClearnessText), Percent(ClearnessPercent(SliderPosition(control))));
      break;
    case kIdClearnessText:
      if (!typed) break;
      t.clearness = ClearnessFromPercent(Typed(control, kTypedLimit), m->fuzzy != 0, slider);
      SetSlider(Control(kIdClearness), slider);
      break;
    case kIdScale:
      if (typed && t.underlyingMaterial) t.underlyingMaterial->scale = static_cast<float>(Typed(control, kTypedLimit));
      break;
    default: break;
  }
  // Both flags are read from their boxes whichever control sent the notice, so the boxes must
  // already have been filled from this material.
  m->fuzzy = ControlChecked(Control(kIdFuzzy)) ? 1 : 0;
  m->additive = ControlChecked(Control(kIdAdditive)) ? 1 : 0;
  const bool click = code == kBnClicked;
  if (click && (id == kIdFuzzy || id == kIdAdditive)) {
    // One-sided can be chosen only while neither flag is set.
    EnableControl(Editor()->Control(TTexture::kIdOneSided), !m->fuzzy && !m->additive);
    CheckControl(Editor()->Control(TTexture::kIdOneSided), m->oneSided != 0);
    // The shown percentage stays; the clearness follows the new scale.
    t.clearness = ClearnessFromPercent(Typed(Control(kIdClearnessText), kTypedLimit), m->fuzzy != 0, slider);
  }
  // Done just at the click that turns Additive on; later edits leave the shadow setting as it is.
  if (click && id == kIdAdditive && m->additive) {
    m->castShadows = 0;
    CheckControl(Editor()->Control(TTexture::kIdCastShadows), false);
  }
  // Either flag forces one-sided. Clearing both gives the box back to the user but does not
  // restore an earlier value.
  if (m->fuzzy || m->additive) {
    m->oneSided = 1;
    CheckControl(Editor()->Control(TTexture::kIdOneSided), true);
  }
  t.variable = ControlChecked(Control(kIdVariable)) ? 1 : 0;
  if (id == kIdUnderlying) {
    const bool wanted = ControlChecked(control);
    // The box is compared with what the material has, so a repeated notice neither allocates a
    // second material nor releases one twice.
    if (wanted && !t.underlyingMaterial) {
      auto* under = new Texture();
      under->owner = m;
      t.underlyingMaterial = under;
      underlying_->SetTexture(under);
    } else if (!wanted && t.underlyingMaterial) {
      // The button, its preview and its editor let go first.
      DetachUnderlying();
      Texture* gone = t.underlyingMaterial;
      // Cleared before the release, so the block does not point at a material that is going away.
      t.underlyingMaterial = nullptr;
      ReleaseMaterial(gone);
    }
  }
  if (click) {
    // The fill (Fuzzy sets the refraction index to 1) before the refresh.
    UpdateControls();
    // UpdateControls leaves Ready at 1; it goes back to 0 for the rest of this call.
    Ready = 0;
  }
  // Needed without a click too: dragging the amount to 0 or the refraction index to exactly 1
  // changes what is enabled.
  ApplyEnabling();
}
