/*
 * Shows one material's lighting settings and three switchable global transformations, and writes
 * the user's changes straight back into that material. UpdateControls copies the material into the
 * controls while Ready is 0; Transfer goes the other way and keeps a slider and its percentage
 * field in step. Switch boxes and Edit buttons are routed by Find to the Cm methods. The Edit
 * dialogs are owned here but work on data inside the material, so they have to be rebound or
 * dropped when the material changes.
 */
#include "app/editors/materials/material_lighting_page.h"

#include <QCheckBox>
#include <QPushButton>

#include "app/editors/functions/layer_dialogs.h"
#include "app/editors/materials/material_edits.h"
#include "app/editors/materials/material_effects_edits.h"
#include "app/editors/materials/material_sliders.h"
#include "app/editors/materials/material_variable_pages.h"
#include "app/platform/control_values.h"
#include "app/platform/controls.h"
#include "engine/materials/texture.h"

namespace {

using material_page::Edit;
using material_page::Group;
using material_page::Label;
using material_page::SetSlider;
using material_page::SliderPosition;

double Typed(QWidget* control) { return ReadTypedNumber(ControlText(control), -1e9f, 1e9f); }
std::string Whole(int percent) { return std::to_string(percent) + "%"; }

}  // namespace

TDouceur::TDouceur(Texture* material, TWindow* parent, TTexture* editor)
    : TMaterialPage(parent, "Douceur", kHelpContext, editor, material) {}

TDouceur::~TDouceur() = default;

void TDouceur::SetupWindow() {
  // Ready stays 0 while the controls are built and filled; UpdateControls sets it to 1 once they
  // show the material.
  Ready = 0;
  // What an earlier window of the page left: their windows went with it.
  turbulence_.reset();
  rotation_.reset();
  cycling_.reset();
  TMaterialPage::SetupWindow();
  UpdateControls();
}

// Builds the controls and binds them to their ids without reading the material; UpdateControls
// fills in the values.
void TDouceur::MakeControls() {
  QWidget* w = Widget();
  SizeToUnits(285, 145);
  auto check = [&](int id, const char* text, QRect r) {
    auto* c = new QCheckBox(QString::fromLatin1(text), w);
    c->setGeometry(r);
    Bind(c, id);
  };
  auto edit = [&](int id, const char* text, QRect r) {
    auto* b = new QPushButton(QString::fromLatin1(text), w);
    b->setGeometry(r);
    // Qt makes buttons inside a dialog auto-default, so Enter in a percentage field could press
    // Edit.
    b->setAutoDefault(false);
    Bind(b, id);
  };
  Group(w, "Lighting", Units(4, 4, 164, 44));
  Label(w, "Diffuse", Units(12, 17, 30, 8));
  material_page::Slider(*this, w, kIdDiffuse, Units(40, 16, 92, 12), 100, false);
  Edit(*this, w, kIdDiffuseText, Units(136, 16, 24, 12));
  Label(w, "Ambient", Units(12, 33, 28, 8));
  material_page::Slider(*this, w, kIdAmbient, Units(40, 32, 92, 12), 100, false);
  Edit(*this, w, kIdAmbientText, Units(136, 32, 24, 12));
  Group(w, "Transition to shadow", Units(4, 52, 164, 36));
  // The transition slider runs in its own units up to kTransitionMax, not in percent;
  // TransitionPercent converts for the text.
  THSlider* transition = material_page::Slider(*this, w, kIdTransition, Units(8, 64, 124, 12), kTransitionMax, false);
  transition->setPageStep(100);
  transition->setSingleStep(10);
  Label(w, "Soft", Units(12, 76, 20, 8));
  Label(w, "Hard", Units(100, 76, 27, 8), Qt::AlignRight);
  Edit(*this, w, kIdTransitionText, Units(136, 64, 24, 12));
  Group(w, "Influence of surface color on light", Units(4, 92, 164, 40));
  check(kIdMetallic, "Color reflected light (metallic surface)", Units(12, 104, 144, 12));
  check(kIdTransmitted, "Color transmitted light", Units(12, 116, 92, 12));
  Group(w, "Global transformation", Units(172, 4, 108, 52));
  check(kIdTurbulence, "Turbulence", Units(180, 16, 60, 10));
  edit(kIdEditTurbulence, "Edit", Units(248, 16, 23, 10));
  check(kIdRotation, "Rotation", Units(180, 28, 60, 10));
  edit(kIdEditRotation, "Edit", Units(248, 28, 23, 10));
  check(kIdCycling, "Cycling", Units(180, 40, 60, 10));
  edit(kIdEditCycling, "Edit", Units(248, 40, 23, 10));
}

void TDouceur::SetMaterial(Texture* material) {
  // Compared before the base call, which takes over the new material. Setting the same material
  // again leaves open dialogs alone.
  const bool other = material != Material();
  TMaterialPage::SetMaterial(material);
  if (!other || !material) return;
  // A cycling dialog edits the material it was made on, which may go.
  cycling_.reset();
  RebindDialogs();
}

// Needs a material; both callers check for null first. A closed dialog can leave its object
// behind, so HasWindow is tested as well as the pointer. Turbulence and rotation receive the
// address of the current material's member, while cycling just refreshes.
void TDouceur::RebindDialogs() {
  Texture* m = Material();
  if (turbulence_ && turbulence_->HasWindow()) turbulence_->SetData(&m->turbulence, kTurbulenceTitle, true);
  if (rotation_ && rotation_->HasWindow()) rotation_->SetData(&m->rotation, kRotationTitle, true);
  if (cycling_ && cycling_->HasWindow()) cycling_->Refresh();
}

void TDouceur::UpdateControls() {
  Texture* m = Material();
  if (!m || !HasWindow()) return;
  // The changes below are the page's own and must not be taken for edits by the user.
  Ready = 0;
  float intensity = 0, size = 0;
  bool metallic = false;
  // The metallic flag is read together with intensity and size, which this page does not show.
  m->specular.GetSpecularParams(intensity, size, metallic);
  CheckControl(Control(kIdMetallic), metallic);
  EnableControl(Control(kIdEditTurbulence), m->turbulenceOn != 0);
  EnableControl(Control(kIdEditRotation), m->rotationOn != 0);
  EnableControl(Control(kIdEditCycling), m->cyclingOn != 0);
  CheckControl(Control(kIdTurbulence), m->turbulenceOn != 0);
  CheckControl(Control(kIdRotation), m->rotationOn != 0);
  CheckControl(Control(kIdCycling), m->cyclingOn != 0);
  RebindDialogs();
  CheckControl(Control(kIdTransmitted), m->colourTransmittedLight != 0);
  // The slider is set first because the text is computed from its position, so both show the same
  // rounded value.
  SetSlider(Control(kIdTransition), TransitionSlider(m->shadowThreshold));
  SetControlText(Control(kIdTransitionText), Whole(TransitionPercent(SliderPosition(Control(kIdTransition)))));
  // Factors are stored as fractions: a diffuse of 0.8 is shown as 80%.
  SetControlText(Control(kIdDiffuseText), FormatC("%.0f%%", m->diffuse * 100.0));
  SetSlider(Control(kIdDiffuse), FactorSlider(m->diffuse));
  SetControlText(Control(kIdAmbientText), FormatC("%.0f%%", m->ambient * 100.0));
  SetSlider(Control(kIdAmbient), FactorSlider(m->ambient));
  Ready = 1;
}

CommandCall TDouceur::Find(int id, int code) {
  using Table = ResponseTable<TDouceur>;
  // Built once, on the first call, and shared by all pages of this class. Ids without an entry
  // fall through to the base class.
  static const Table table = {
      Table::Command(kIdEditTurbulence, &TDouceur::CmEditTurbulence),
      Table::Command(kIdEditRotation, &TDouceur::CmEditRotation),
      Table::Command(kIdEditCycling, &TDouceur::CmEditCycling),
      Table::Command(kIdTurbulence, &TDouceur::CmTurbulence),
      Table::Command(kIdRotation, &TDouceur::CmRotation),
      Table::Command(kIdCycling, &TDouceur::CmCycling),
  };
  if (CommandCall call = table.Find(this, id, code)) return call;
  return TMaterialPage::Find(id, code);
}

void TDouceur::EvCommand(int id, int code, QWidget* control) {
  // The turbulence and rotation dialogs' closing notices, (0, EN_CHANGE)
  // and (1, EN_CHANGE): nothing here, and the 1 is not the editor's OK.
  if (!control && code == kEnChange && (id == 0 || id == 1)) return;
  TMaterialPage::EvCommand(id, code, control);
}

// One dialog at a time: a second press does nothing while it is open, and after closing the next
// press replaces the old object.
void TDouceur::CmEditTurbulence() {
  if (turbulence_ && turbulence_->HasWindow()) return;
  turbulence_ = std::make_unique<TTurbulence>(&Material()->turbulence, kTurbulenceTitle, this);
  turbulence_->Create();
}

void TDouceur::CmEditRotation() {
  if (rotation_ && rotation_->HasWindow()) return;
  rotation_ = std::make_unique<TTransformation>(&Material()->rotation, kRotationTitle, this);
  rotation_->Create();
}

// Unlike the other two dialogs, this one is given the whole material, not one member of it.
void TDouceur::CmEditCycling() {
  if (cycling_ && cycling_->HasWindow()) return;
  cycling_ = std::make_unique<TCyclage>(Material(), this);
  cycling_->Create();
}

// Stores the box as 0 or 1 and lets the Edit button follow it. Switching off does not close a
// dialog that is already open.
void TDouceur::CmTurbulence() {
  Material()->turbulenceOn = ControlChecked(Control(kIdTurbulence)) ? 1 : 0;
  EnableControl(Control(kIdEditTurbulence), Material()->turbulenceOn != 0);
}

void TDouceur::CmRotation() {
  Material()->rotationOn = ControlChecked(Control(kIdRotation)) ? 1 : 0;
  EnableControl(Control(kIdEditRotation), Material()->rotationOn != 0);
}

void TDouceur::CmCycling() {
  Material()->cyclingOn = ControlChecked(Control(kIdCycling)) ? 1 : 0;
  EnableControl(Control(kIdEditCycling), Material()->cyclingOn != 0);
}

// Writes the change behind one notice into the material. Intensity and size are fetched first
// because the metallic flag can be stored only along with them, and they must go back unchanged.
void TDouceur::Transfer(int id, int code, QWidget* control) {
  Texture* m = Material();
  float intensity = 0, size = 0;
  bool metallic = false;
  m->specular.GetSpecularParams(intensity, size, metallic);
  const bool typed = code == kEnChange;
  int slider = 0;
  switch (id) {
    // Typing updates the factor and the slider but leaves the text as typed. The conversion also
    // fills in the slider position.
    case kIdDiffuseText:
    case kIdAmbientText:
      if (!typed) break;
      (id == kIdDiffuseText ? m->diffuse : m->ambient) = FactorFromPercent(Typed(control), slider);
      SetSlider(Control(id == kIdDiffuseText ? kIdDiffuse : kIdAmbient), slider);
      break;
    case kIdTransitionText:
      if (!typed) break;
      m->shadowThreshold = ThresholdFromTyped(Typed(control), slider);
      SetSlider(Control(kIdTransition), slider);
      break;
    // Dragging to 35 stores 0.35 and writes 35% into the field.
    case kIdDiffuse:
    case kIdAmbient:
      (id == kIdDiffuse ? m->diffuse : m->ambient) = static_cast<float>(SliderPosition(control) * 0.01);
      SetControlText(Control(id == kIdDiffuse ? kIdDiffuseText : kIdAmbientText), Whole(SliderPosition(control)));
      break;
    case kIdTransition:
      m->shadowThreshold = ThresholdFromSlider(SliderPosition(control));
      SetControlText(Control(kIdTransitionText), Whole(TransitionPercent(SliderPosition(control))));
      break;
    case kIdTransmitted: m->colourTransmittedLight = ControlChecked(control) ? 1 : 0; break;
    default: break;
  }
  // Runs for any sender, which is why the metallic box has no case above.
  m->specular.SetSpecularParams(intensity, size, ControlChecked(Control(kIdMetallic)));
  // Comes last, when the shadow threshold already has its new value.
  SettleShadowSlope(*m);
}
