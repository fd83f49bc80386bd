/*
 * Lets the user edit the bump part of a material through two buttons and four number edits. The
 * buttons hold pointers into the material and change it directly, while typed numbers reach it
 * through EvCommand and Transfer. When the material changes, SetMaterial must move those pointers
 * and UpdateControls must refill the edits. Each accepted change marks the material's whole
 * preview for rendering again.
 */
#include "app/editors/materials/material_bumps_page.h"

#include <QLineEdit>

#include "app/editors/functions/filter_picture.h"
#include "app/editors/functions/function_button.h"
#include "app/editors/materials/material_edits.h"
#include "app/editors/materials/material_variable_pages.h"
#include "app/platform/control_values.h"
#include "app/platform/kor_up_down.h"
#include "engine/materials/texture.h"

namespace {
// The range is the same for the scales and the gain and reaches below zero, so negative numbers
// and a gain of 0 fall within it.
constexpr float kTypedLimit = 1e9f;
}  // namespace

TTextureBosses::TTextureBosses(Texture* material, TWindow* parent, TTexture* editor)
    : TMaterialPage(parent, "TextureBosses", kHelpContext, editor, material) {}

TBoutonFonction3D* TTextureBosses::FunctionButton() const { return function_; }
TBoutonFiltreNumerique* TTextureBosses::FilterButton() const { return filter_; }

void TTextureBosses::MakeControls() {
  QWidget* w = Widget();
  SizeToUnits(165, 146);
  material_page::Group(w, "Bump scale", Units(4, 88, 132, 28));
  const char* axes[] = {"X", "Y", "Z"};
  // The three scale edits have consecutive ids from kIdScaleX, on which UpdateControls and
  // Transfer rely; each axis stands 41 units right of the last, its edits at 22, 63 and 104.
  for (int k = 0; k < 3; ++k) {
    material_page::Label(w, axes[k], Units(14 + 41 * k, 102, 7, 8));
    material_page::Edit(*this, w, kIdScaleX + k, Units(22 + 41 * k, 100, 24, 12));
  }
  material_page::Group(w, "Bump production", Units(4, 4, 152, 79));
  material_page::Label(w, "Gain", Units(92, 62, 16, 8));
  QLineEdit* gain = material_page::Edit(*this, w, kIdGain, Units(112, 60, 32, 12));
  material_page::Placeholder(*this, w, kIdFunction, Units(12, 15, 68, 63));
  material_page::Placeholder(*this, w, kIdFilter, Units(86, 15, 62, 34));
  // Must not be null here: the lines below take addresses inside it.
  Texture* m = Material();
  function_ = new TBoutonFonction3D(&m->bumpFunction, kIdFunction, "Bump function", this);
  filter_ = new TBoutonFiltreNumerique(&m->bumpFilter, kIdFilter, "Bump filter", this, 13);
  new TKorUpDown(this, kIdSpin, gain, "%.2f", 0.05f, 0.05f, 5.0f);
  m->bumpFunction.previewRows = Texture::kPreviewSize;
  material_page::HiddenOk(*this, w, Units(0, 0, 16, 14));
}

void TTextureBosses::SetMaterial(Texture* material) {
  TMaterialPage::SetMaterial(material);
  if (!material) return;
  // Without this the buttons would go on editing the previous material. Both pointers are null
  // until MakeControls has run.
  if (function_) function_->SetFonction(&material->bumpFunction);
  if (filter_) filter_->SetFiltre(&material->bumpFilter);
}

void TTextureBosses::UpdateControls() {
  Texture* m = Material();
  if (!HasWindow() || !m) return;
  // Held at 0 while the page itself writes the edits, and set again only after the last of them.
  Ready = 0;
  const float values[4] = {m->bumpScale.x, m->bumpScale.y, m->bumpScale.z, m->bumpGain};
  // The edit shows a rounded value, 0.12345 as 0.123, while the material keeps the full one until
  // that edit is typed in.
  for (int k = 0; k < 3; ++k) SetControlText(Control(kIdScaleX + k), FormatC("%.3f", values[k]));
  SetControlText(Control(kIdGain), FormatC("%.3f", values[3]));
  function_->SetFonction(&m->bumpFunction);
  filter_->SetFiltre(&m->bumpFilter);
  filter_->Refresh();
  Ready = 1;
}

void TTextureBosses::EvCommand(int id, int code, QWidget* control) {
  // The notice 0, 0, null asks for a refresh and has no value to read, so it is relayed without
  // going through the base class. A detached page lets it go on to the base, since the filter
  // below drops only commands that name a control.
  if (!Detached() && id == 0 && code == 0 && !control) {
    Material()->previewRows = Texture::kPreviewSize;
    SendRefresh();
    return;
  }
  // A button's change (0) and a typed number are the page's changes.
  if (control && code != 0 && code != 0x300) return;
  TMaterialPage::EvCommand(id, code, control);
}

void TTextureBosses::Transfer(int id, int code, QWidget* control) {
  Texture* m = Material();
  // Only the edit typed in: the others keep the values the fill rounded.
  if (code == 0x300) {
    // Code 0x300 is Windows' EN_CHANGE. For a button's code 0 nothing is read, as the button has
    // already written through its pointer.
    const float value = ReadTypedNumber(ControlText(control), -kTypedLimit, kTypedLimit);
    switch (id) {
      case kIdScaleX: m->bumpScale.x = value; break;
      case kIdScaleX + 1: m->bumpScale.y = value; break;
      case kIdScaleX + 2: m->bumpScale.z = value; break;
      case kIdGain: m->bumpGain = value; break;
      default: break;
    }
  }
  // Asks for all rows of the preview again, after a button's change as well as a typed number.
  m->previewRows = Texture::kPreviewSize;
}
