/*
 * Builds the reflections tab and keeps its controls and the material's reflection values in step.
 * UpdateControls carries the material into the sliders, edits and checkbox and picks the sub-page;
 * Transfer carries one changed control back and refreshes its partner, the slider for an edit or
 * the edit for a slider. Reflectivity is a plain fraction, while blur goes through the angle
 * conversions of material_surface_edits.
 */
#include "app/editors/materials/material_reflections_page.h"

#include <QCheckBox>

#include "app/editors/materials/material_edits.h"
#include "app/editors/materials/material_surface_edits.h"
#include "app/platform/control_values.h"
#include "engine/materials/texture.h"

namespace {

// Returns pointers into the material itself, not copies, so they hold only while that Texture
// lives.
VariableFields ReflectionFields(Texture& m) {
  return {{&m.reflection.reflectivityFilter, &m.reflection.blurFilter}, &m.reflection.function,
          &m.reflection.functionScale};
}

// The filter rows stand in the same order as the filter pointers of ReflectionFields: amount
// first, softness second.
const VariableLayout kReflectionLayout{
    "ReflexionVariable", ReflectionFields, 137, 145, "Function scale", "Reflectivity production", 125,
    TReflexionVariable::kIdFunction, "Reflection amount & softness function",
    {{TReflexionVariable::kIdAmountFilter, "Reflection amount filter", "Reflectivity", 16, 28},
     {TReflexionVariable::kIdBlurFilter, "Reflection softness filter", "Blurring", 60, 72}}};

}  // namespace

TReflexionUniforme::TReflexionUniforme(Texture* material, TWindow* parent, TTexture* editor)
    : TUniformSubPage("ReflexionUniforme", 114, 0, material, parent, editor) {}

TReflexionVariable::TReflexionVariable(Texture* material, TWindow* parent, TTexture* editor)
    : TVariableSubPage(kReflectionLayout, material, parent, editor) {}

TReflexion::TReflexion(Texture* material, TWindow* parent, TTexture* editor)
    : TMaterialPage(parent, "Reflexion", kHelpContext, editor, material), uniform_(material, this, editor),
      variable_(material, this, editor) {}

TReflexion::~TReflexion() {
  // The sub-pages' windows go while the page is still whole; members and base are destroyed only
  // after this body.
  uniform_.DestroyWindow();
  variable_.DestroyWindow();
}

void TReflexion::MakeControls() {
  QWidget* w = Widget();
  SizeToUnits(136, 132);
  material_page::Group(w, "Global reflectivity", Units(4, 4, 132, 28));
  material_page::PercentSlider(*this, w, kIdReflectivity, Units(8, 16, 92, 12));
  material_page::Edit(*this, w, kIdReflectivityText, Units(104, 15, 24, 12));
  material_page::Group(w, "Blurred reflections", Units(4, 36, 132, 28));
  material_page::PercentSlider(*this, w, kIdBlur, Units(8, 48, 92, 12));
  material_page::Edit(*this, w, kIdBlurText, Units(104, 47, 24, 12));
  material_page::Group(w, "Effects", Units(4, 69, 132, 28));
  auto* variable = new QCheckBox("Variable reflectivity", w);
  variable->setGeometry(Units(12, 80, 112, 10));
  Bind(variable, kIdVariable);
  material_page::HiddenOk(*this, w, Units(0, 0, 16, 14));
}

// Both sub-pages follow, the one not shown too, so a later switch between them cannot bring up the
// previous material.
void TReflexion::SetMaterial(Texture* material) {
  TMaterialPage::SetMaterial(material);
  uniform_.SetMaterial(material);
  variable_.SetMaterial(material);
}

// Reads the stored reflectivity, not the control, so it has to run after a new value is stored.
// The test is for exactly 0: a reflectivity of 0.004 shows as 0% but leaves the blur controls on.
void TReflexion::EnableBlur() {
  const bool on = Material()->reflection.reflectivity != 0;
  for (int id : {kIdBlurText, kIdBlur, kIdVariable}) EnableControl(Control(id), on);
}

void TReflexion::UpdateControls() {
  Texture* m = Material();
  if (!HasWindow() || !m) return;
  // Ready stays 0 until the controls and the sub-page are set; the early return above leaves it
  // untouched.
  Ready = 0;
  const ReflexionParams& r = m->reflection;
  material_page::SetSlider(Control(kIdReflectivity), InfluenceSlider(r.reflectivity));
  SetControlText(Control(kIdReflectivityText), WholePercentText(r.reflectivity * 100.0));
  material_page::SetSlider(Control(kIdBlur), BlurSlider(r.blur));
  // The angle ends in the single Latin-1 byte of the degree sign, hence the Latin-1 setter.
  material_page::SetLatin1Text(Control(kIdBlurText), AngleText(BlurDegrees(r.blur)));
  CheckControl(Control(kIdVariable), r.variable != 0);
  EnableBlur();
  material_page::ShowSubPage(SetupRect(), r.variable != 0, variable_, uniform_, m);
  Ready = 1;
}

void TReflexion::Transfer(int id, int code, QWidget* control) {
  ReflexionParams& r = Material()->reflection;
  switch (id) {
    case kIdBlurText: {
      // Typing 30 stores 0.25, half the sine of 30 degrees, and moves the slider to 150, five
      // steps a degree.
      const TypedBlur typed = ReadBlurAngle(material_page::Latin1Text(control));
      r.blur = typed.blur;
      material_page::SetSlider(Control(kIdBlur), typed.slider);
      break;
    }
    case kIdReflectivityText: {
      const TypedPercent typed = ReadPercent(ControlText(control), 100);
      r.reflectivity = typed.value;
      material_page::SetSlider(Control(kIdReflectivity), typed.slider);
      break;
    }
    case kIdBlur: {
      const int position = material_page::SliderPosition(control);
      r.blur = BlurFromSlider(position);
      // The text comes from the position, not from the rounded float just stored: 150 shows as
      // 30.0 degrees.
      material_page::SetLatin1Text(Control(kIdBlurText), AngleText(SliderDegrees(position)));
      break;
    }
    case kIdReflectivity: {
      const int position = material_page::SliderPosition(control);
      r.reflectivity = static_cast<float>(position * 0.01);
      SetControlText(Control(kIdReflectivityText), WholePercentText(position));
      break;
    }
    default: break;
  }
  // Code 0 reads the checkbox whatever control sent it, then refreshes the whole page, which also
  // swaps the sub-page.
  if (code == 0) {
    r.variable = ControlChecked(Control(kIdVariable)) ? 1 : 0;
    UpdateControls();
  }
  // Needed for the other codes, which skip UpdateControls: a reflectivity that reaches 0 must
  // still turn the blur controls off.
  EnableBlur();
}
