/*
 * Builds the sub-page with a function, two filters and a scale from a layout table, the empty
 * uniform one, and the helpers that switch between them. The variable page knows no particular
 * block of the material: it asks the layout's fields function for pointers each time it needs
 * them, so they follow the current material. Its buttons work on those pointers directly, which
 * leaves Transfer only the typed scale to store.
 */
#include "app/editors/materials/material_variable_pages.h"

#include <QPushButton>
#include <algorithm>

#include "app/editors/functions/filter_picture.h"
#include "app/editors/functions/function_button.h"
#include "app/editors/materials/material_edits.h"
#include "app/platform/control_values.h"
#include "app/platform/controls.h"
#include "engine/materials/texture.h"

namespace {
constexpr float kScaleLimit = 1e9f;
}  // namespace

// The layout is held by reference and must outlive the page.
TVariableSubPage::TVariableSubPage(const VariableLayout& layout, Texture* material, TWindow* parent, TTexture* editor)
    : TMaterialPage(parent, layout.resource, 0, editor, material), layout_(layout) {}

TBoutonFonction3D* TVariableSubPage::FunctionButton() const { return function_; }
// k is 0 or 1, in the layout's order; null before the controls are made.
TBoutonFiltreNumerique* TVariableSubPage::FilterButton(int k) const { return filters_[k]; }

// Taken from the template rather than the widget, so ShowSubPage can ask before it shows the page.
QSize TVariableSubPage::ClientSize() const { return Units(0, 0, layout_.width, layout_.height).size(); }

void TVariableSubPage::MakeControls() {
  QWidget* w = Widget();
  SizeToUnits(layout_.width, layout_.height);
  material_page::Group(w, layout_.scaleGroup, Units(4, 112, 128, 32));
  const char* axes[] = {"X", "Y", "Z"};
  // The edits start at 20, 60 and 100 units and take three consecutive ids from kIdScaleX;
  // Transfer finds the axis from the id.
  for (int k = 0; k < 3; ++k) {
    material_page::Label(w, axes[k], Units(12 + 40 * k, layout_.scaleY + 2, 7, 8));
    material_page::Edit(*this, w, kIdScaleX + k, Units(20 + 40 * k, layout_.scaleY, 24, 12));
  }
  material_page::Group(w, layout_.productionGroup, Units(4, 4, 128, 104));
  material_page::Placeholder(*this, w, layout_.functionId, Units(8, 28, 68, 63));
  for (const VariableLayout::Filter& f : layout_.filters) {
    material_page::Label(w, f.label, Units(80, f.labelY, 44, 8), Qt::AlignHCenter);
    material_page::Placeholder(*this, w, f.id, Units(80, f.y, 44, 28));
  }
  // The buttons are built on the material's own fields, so a material must be set before the
  // window is made.
  const VariableFields fields = layout_.fields(*Material());
  for (int k = 0; k < 2; ++k)
    filters_[k] = new TBoutonFiltreNumerique(fields.filters[k], layout_.filters[k].id, layout_.filters[k].title, this, 13);
  function_ = new TBoutonFonction3D(fields.function, layout_.functionId, layout_.functionTitle, this);
  fields.function->previewRows = Texture::kPreviewSize;
  material_page::HiddenOk(*this, w, Units(0, 0, 16, 14));
}

// Moves the buttons to the new material's fields; those not made yet are skipped.
void TVariableSubPage::SetMaterial(Texture* material) {
  TMaterialPage::SetMaterial(material);
  if (!material) return;
  const VariableFields fields = layout_.fields(*material);
  for (int k = 0; k < 2; ++k)
    if (filters_[k]) filters_[k]->SetFiltre(fields.filters[k]);
  if (function_) function_->SetFonction(fields.function);
}

void TVariableSubPage::UpdateControls() {
  Texture* m = Material();
  if (!HasWindow() || !m) return;
  Ready = 0;
  const VariableFields fields = layout_.fields(*m);
  for (int k = 0; k < 2; ++k) {
    filters_[k]->SetFiltre(fields.filters[k]);
    filters_[k]->Refresh();
  }
  function_->SetFonction(fields.function);
  const float scale[3] = {fields.scale->x, fields.scale->y, fields.scale->z};
  // Two decimals for show only: 1.2345 appears as "1.23" while the material keeps 1.2345.
  for (int k = 0; k < 3; ++k) SetControlText(Control(kIdScaleX + k), FormatC("%.2f", scale[k]));
  Ready = 1;
}

void TVariableSubPage::EvCommand(int id, int code, QWidget* control) {
  if (Detached()) return;
  // Its buttons' refresh goes to the window holding the tab page.
  if (id == 0 && code == 0 && !control) {
    if (Parent() && Parent()->Parent()) Parent()->Parent()->SendCommand(0, 0, nullptr);
    return;
  }
  // Only a button's change (0) and a typed scale are changes here.
  if (control && code != 0 && code != 0x300) return;
  TMaterialPage::EvCommand(id, code, control);
}

void TVariableSubPage::Transfer(int id, int code, QWidget* control) {
  // A button's change has nothing to store here. Of the edits, only the three scale ids pass:
  // 10140, for one, gives index 1, the Y axis.
  if (code != 0x300 || id < kIdScaleX || id >= kIdScaleX + 3) return;
  // Only the edit typed in: the others keep their unrounded values.
  VECFLOAT& scale = *layout_.fields(*Material()).scale;
  float* axes[3] = {&scale.x, &scale.y, &scale.z};
  *axes[id - kIdScaleX] = ReadTypedNumber(ControlText(control), -kScaleLimit, kScaleLimit);
}

TUniformSubPage::TUniformSubPage(const char* resource, int width, int height, Texture* material, TWindow* parent,
                                 TTexture* editor)
    : TMaterialPage(parent, resource, 0, editor, material), width_(width), height_(height) {}

QSize TUniformSubPage::ClientSize() const { return Units(0, 0, width_, height_).size(); }

void TUniformSubPage::MakeControls() { SizeToUnits(width_, height_); }

namespace material_page {

THSlider* PercentSlider(TWindow& page, QWidget* w, int id, QRect r) {
  auto* slider = new THSlider(w);
  slider->setGeometry(r);
  slider->setRange(0, 100);
  slider->setSingleStep(1);
  slider->setTickPosition(QSlider::NoTicks);
  page.Bind(slider, id);
  return slider;
}

void HiddenOk(TWindow& page, QWidget* w, QRect r) {
  auto* ok = new QPushButton("OK", w);
  ok->setGeometry(r);
  ok->setDefault(true);
  ok->hide();
  page.Bind(ok, 1);
}

void SetSlider(QWidget* control, int position) {
  // A null control or one of another type is ignored; SliderPosition answers 0 for the same cases.
  if (auto* slider = dynamic_cast<THSlider*>(control)) slider->setValue(position);
}

int SliderPosition(const QWidget* control) {
  const auto* slider = dynamic_cast<const THSlider*>(control);
  return slider ? slider->Position() : 0;
}

void ShowSubPage(const QRect& setup, bool variable, TVariableSubPage& variablePage, TUniformSubPage& uniformPage,
                 Texture* material) {
  // The set-up rectangle's right and bottom as the window system has them.
  const int right = setup.x() + setup.width(), bottom = setup.y() + setup.height();
  if (variable) {
    const QSize own = variablePage.ClientSize();
    // The material comes before the showing, because making the controls reads it.
    variablePage.SetMaterial(material);
    // The lower edge falls on the larger of the page's own height and the set-up bottom. With y
    // 20, bottom 165 and own height 146, the height is 165 - 20 = 145.
    if (variablePage.ShowPageIn(QRect(right, setup.y(), own.width(), std::max(own.height(), bottom) - setup.y())))
      variablePage.UpdateControls();
    uniformPage.HidePage();
  } else {
    const QSize own = uniformPage.ClientSize();
    uniformPage.SetMaterial(material);
    // Centred between 0 and the right edge: (210 - 120) / 2 = 45 for a page 120 wide.
    if (uniformPage.ShowPageAt((right - own.width()) / 2, bottom)) uniformPage.UpdateControls();
    variablePage.HidePage();
  }
}

}  // namespace material_page
