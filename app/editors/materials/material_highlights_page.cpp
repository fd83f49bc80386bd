/*
 * Shows and edits a material's highlights: a colour, an intensity, a size, and a choice between a
 * uniform and a variable sub-page. UpdateControls carries values from the material's specular
 * record to the controls, and Transfer carries them back. The colour takes its own path: the
 * button edits the page's copy, and EvCommand stores that copy in the material before the base
 * page handles the command. Ready is 0 during a fill, so changes the fill itself causes are not
 * taken for the user's. A new material has to reach both sub-pages and the colour copy as well as
 * the page.
 */
#include "app/editors/materials/material_highlights_page.h"

#include <QCheckBox>
#include <QLineEdit>

#include "app/editors/materials/material_edits.h"
#include "app/editors/materials/material_surface_edits.h"
#include "app/picture_display/colour_button.h"
#include "app/platform/control_values.h"
#include "engine/materials/texture.h"

namespace {

// Returns addresses inside the given material, so they hold only as long as it lives. The two
// filters stand in the same order as the entries of the layout below, intensity before size;
// swapping one list alone would tie each label to the wrong filter.
VariableFields SpecularFields(Texture& m) {
  return {{&m.specular.intensityFilter, &m.specular.sizeFilter}, &m.specular.function, &m.specular.functionScale};
}

const VariableLayout kSpecularLayout{
    "SpeculaireVariable", SpecularFields, 136, 145, "Scale of specular function", "Highlight production", 124,
    TSpeculVariable::kIdFunction, "HighLight size & intensity filter",
    {{TSpeculVariable::kIdIntensityFilter, "Highlight intensity filter", "Intensity", 16, 28},
     {TSpeculVariable::kIdSizeFilter, "Highlight size filter", "Size", 56, 68}}};

}  // namespace

TSpeculUniforme::TSpeculUniforme(Texture* material, TWindow* parent, TTexture* editor)
    : TUniformSubPage("SpeculaireUniforme", 0, 0, material, parent, editor) {}

TSpeculVariable::TSpeculVariable(Texture* material, TWindow* parent, TTexture* editor)
    : TVariableSubPage(kSpecularLayout, material, parent, editor) {}

// A null material is allowed and gives a default colour. The sub-pages receive this page as parent
// while it is still being constructed.
TSpeculaire::TSpeculaire(Texture* material, TWindow* parent, TTexture* editor)
    : TMaterialPage(parent, "Speculaire", kHelpContext, editor, material),
      colour_(material ? ColourBytes(material->specular.colour) : CLR{}), uniform_(material, this, editor),
      variable_(material, this, editor) {}

// The sub-pages are members, destroyed after this body has run, so their windows are taken down
// while both they and the page still exist.
TSpeculaire::~TSpeculaire() {
  uniform_.DestroyWindow();
  variable_.DestroyWindow();
}

// Null until MakeControls has run, and again once the button has been deleted, as the QPointer
// then clears itself.
TBoutonCouleur* TSpeculaire::ColourButton() const { return colourButton_; }

void TSpeculaire::MakeControls() {
  QWidget* w = Widget();
  SizeToUnits(232, 145);
  using material_page::PercentSlider;
  material_page::Group(w, "Highlight global intensity", Units(4, 44, 132, 36));
  PercentSlider(*this, w, kIdIntensity, Units(8, 56, 92, 12));
  material_page::Label(w, "None", Units(12, 68, 36, 8));
  material_page::Label(w, "Bright", Units(72, 68, 25, 8), Qt::AlignRight);
  material_page::Edit(*this, w, kIdIntensityText, Units(104, 56, 24, 12));
  material_page::Group(w, "Highlight global size", Units(4, 84, 132, 36));
  PercentSlider(*this, w, kIdSize, Units(8, 96, 92, 12));
  material_page::Label(w, "Dull", Units(12, 108, 20, 8));
  material_page::Label(w, "Shiny", Units(68, 108, 27, 8), Qt::AlignRight);
  material_page::Edit(*this, w, kIdSizeText, Units(104, 96, 24, 12));
  material_page::Group(w, "Effects", Units(140, 4, 92, 28));
  auto* variable = new QCheckBox("Variable highlights", w);
  // The extra 16 are added after the conversion from units, so they are widget coordinates, and
  // only the right edge moves.
  variable->setGeometry(Units(148, 16, 76, 10).adjusted(0, 0, 16, 0));
  Bind(variable, kIdVariable);
  material_page::Group(w, "Highlight color", Units(4, 4, 132, 36));
  material_page::Placeholder(*this, w, kIdColour, Units(12, 16, 116, 16));
  // The button gets the address of the page's copy and not of the material's colour, so an edit
  // reaches the material only through TakeColour.
  colourButton_ = new TBoutonCouleur(kIdColour, &colour_, this);
  material_page::HiddenOk(*this, w, Units(0, 0, 16, 14));
}

void TSpeculaire::SetMaterial(Texture* material) {
  TMaterialPage::SetMaterial(material);
  uniform_.SetMaterial(material);
  variable_.SetMaterial(material);
  // The swatch follows, so that a later command stores no stale colour.
  if (material) colour_ = ColourBytes(material->specular.colour);
}

void TSpeculaire::EnableVariable() {
  float intensity = 0, size = 0;
  bool metallic = false;
  Material()->specular.GetSpecularParams(intensity, size, metallic);
  EnableControl(Control(kIdVariable), intensity != 0 || size != 0);
}

void TSpeculaire::UpdateControls() {
  Texture* m = Material();
  if (!HasWindow() || !m) return;
  // Setting texts and sliders below can send change commands. While this is 0, EvCommand does not
  // count them as changes that bring a refresh.
  Ready = 0;
  float intensity = 0, size = 0;
  bool metallic = false;
  m->specular.GetSpecularParams(intensity, size, metallic);
  CheckControl(Control(kIdVariable), m->specular.variable != 0);
  colourButton_->SetColor(ColourBytes(m->specular.colour));
  SetControlText(Control(kIdIntensityText), WholePercentText(intensity * 100.0));
  material_page::SetSlider(Control(kIdIntensity), InfluenceSlider(intensity));
  SetControlText(Control(kIdSizeText), WholePercentText(size * 100.0));
  material_page::SetSlider(Control(kIdSize), InfluenceSlider(size));
  EnableVariable();
  material_page::ShowSubPage(SetupRect(), m->specular.variable != 0, variable_, uniform_, m);
  Ready = 1;
}

// The window is tested first, so without one the material is not even looked at and nothing is
// stored.
bool TSpeculaire::TakeColour() { return HasWindow() && StoreColourBytes(Material()->specular.colour, colour_); }

void TSpeculaire::EvCommand(int id, int code, QWidget* control) {
  if (Detached()) return;
  // Whatever the colour button sent (a double click's refresh alone, a
  // paste's 5 alone), the swatch's colour is stored with one refresh: this
  // one unless the command brings its own.
  const bool refreshes =
      (id == 0 && code == 0 && !control) || (id != 2 && control && Ready && IsChangeCode(code) && code != 5);
  // TakeColour stands on the left so that it runs for each command, even one that brings its own
  // refresh. A pasted colour, code 5, makes refreshes false, so the refresh is sent here, and only
  // if the colour really differed.
  if (TakeColour() && !refreshes) SendRefresh();
  TMaterialPage::EvCommand(id, code, control);
}

void TSpeculaire::Transfer(int id, int code, QWidget* control) {
  Texture* m = Material();
  float intensity = 0, size = 0;
  bool metallic = false;
  // Read first, because all three values are written back together below: the ones this control
  // does not concern, and metallic, must keep their values.
  m->specular.GetSpecularParams(intensity, size, metallic);
  switch (id) {
    case kIdIntensityText: {
      const TypedPercent typed = ReadPercent(ControlText(control), 1000000);
      intensity = typed.value;
      // Only the slider follows here; the text the user is typing is left alone.
      material_page::SetSlider(Control(kIdIntensity), typed.slider);
      break;
    }
    case kIdSizeText: {
      const TypedPercent typed = ReadPercent(ControlText(control), 1000);
      size = typed.value;
      material_page::SetSlider(Control(kIdSize), typed.slider);
      break;
    }
    case kIdIntensity:
    case kIdSize: {
      // The slider counts whole percents: position 35 stores 0.35 and gives the text for 35.
      const int position = material_page::SliderPosition(control);
      (id == kIdIntensity ? intensity : size) = static_cast<float>(position * 0.01);
      SetControlText(Control(id == kIdIntensity ? kIdIntensityText : kIdSizeText), WholePercentText(position));
      break;
    }
    default: break;
  }
  // Read on each transfer whatever the id, so a click on the box needs no case of its own above.
  m->specular.variable = ControlChecked(Control(kIdVariable)) ? 1 : 0;
  m->specular.SetSpecularParams(intensity, size, metallic);
  // Comes after the store, since the fill reads the material. A click on the box has code 0, and
  // this is what then swaps the sub-page.
  if (code == 0) UpdateControls();
  // Sliders and texts may have moved both values to or from 0 without the full fill above.
  EnableVariable();
}
