/*
 * Lets the user set how a material gets its colour: two radios choose the mode, and below them
 * stands the sub-page for procedural colours or for a mapped picture. The outer page and both
 * sub-pages edit one and the same Texture in place, so SetMaterial on the outer page must reach
 * both sub-pages. UpdateControls carries values from the material to the controls, with Ready at 0
 * meanwhile, and Transfer carries them back after a click or typing. Pictures come in through a
 * hook that can take the place of the standard dialog.
 */
#include "app/editors/materials/material_colour_page.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include "app/browser/open_picture_dialog.h"
#include "app/editors/functions/colour_map_picture.h"
#include "app/editors/functions/filter_picture.h"
#include "app/editors/functions/function_button.h"
#include "app/editors/materials/material_edits.h"
#include "app/editors/materials/material_editor.h"
#include "app/picture_display/picture_display.h"
#include "app/platform/control_values.h"
#include "app/render/load_picture.h"
#include "engine/foundation/raster_surface.h"
#include "engine/materials/texture.h"

namespace {

constexpr float kScaleLimit = 1e9f;

// A static inside the function is built at the first call, so the hook can be set whatever the
// order of static initialisation.
OpenPictureHook& PictureHook() {
  static OpenPictureHook hook;
  return hook;
}

using material_page::Edit;
using material_page::Placeholder;
using material_page::Radio;

}  // namespace

void SetOpenPictureDialog(OpenPictureHook hook) { PictureHook() = std::move(hook); }

// A hook gets flag as it came, while the dialog learns only whether it is 1: flags 0 and 2 both
// reach it as false.
bool OpenMaterialPicture(TWindow* owner, Image& picture, int flag) {
  if (PictureHook()) return PictureHook()(owner, picture, flag);
  return OpenPictureDialog(owner, picture, flag == 1);
}

// The procedural sub-page.

TTextureComputed::TTextureComputed(Texture* material, TWindow* parent, TTexture* editor)
    : TMaterialPage(parent, "TextureCouleurComputed", 0, editor, material) {}

void TTextureComputed::MakeControls() {
  QWidget* w = Widget();
  SizeToUnits(225, 97);
  material_page::Group(w, "Color production", Units(4, 3, 216, 88));
  material_page::Group(w, "Function scale", Units(84, 55, 128, 28));
  const char* axes[] = {"X", "Y", "Z"};
  // Axis k sits 40 units to the right of the one before and has the id kIdScaleX + k: for Z, k =
  // 2, the edit is at 180 with id 10141. Transfer relies on the three ids being in a row.
  for (int k = 0; k < 3; ++k) {
    material_page::Label(w, axes[k], Units(92 + 40 * k, 68, 7, 8));
    Edit(*this, w, kIdScaleX + k, Units(100 + 40 * k, 66, 24, 12));
  }
  Placeholder(*this, w, kIdFunction, Units(12, 20, 68, 63));
  Placeholder(*this, w, kIdFilter, Units(84, 20, 62, 31));
  Placeholder(*this, w, kIdColourMap, Units(150, 20, 62, 31));
  Texture* m = Material();
  // The buttons are given addresses inside the material, so a change of material must hand them
  // new ones, as SetMaterial and UpdateControls do. The material must be set before the controls
  // are made.
  function_ = new TBoutonFonction3D(&m->colourFunction, kIdFunction, "Material color function", this);
  filter_ = new TBoutonFiltreNumerique(&m->colourFilter, kIdFilter, "Material color filter", this, 13);
  map_ = new TBoutonTableDeCouleurs(&m->colourMap, kIdColourMap, "Material color map", this, 13);
  m->colourFunction.previewRows = Texture::kPreviewSize;
}

void TTextureComputed::SetMaterial(Texture* material) {
  TMaterialPage::SetMaterial(material);
  if (!material) return;
  // The pointers are null until MakeControls has run, and again once Qt has deleted the widgets,
  // so a page without its controls takes the material alone.
  if (function_) function_->SetFonction(&material->colourFunction);
  if (map_) map_->SetTable(&material->colourMap);
  if (filter_) filter_->SetFiltre(&material->colourFilter);
}

void TTextureComputed::UpdateControls() {
  Texture* m = Material();
  if (!HasWindow() || !m) return;
  Ready = 0;
  function_->SetFonction(&m->colourFunction);
  map_->SetTable(&m->colourMap);
  map_->Refresh();
  filter_->SetFiltre(&m->colourFilter);
  filter_->Refresh();
  const float scale[3] = {m->functionScale.x, m->functionScale.y, m->functionScale.z};
  // Three decimals are shown: a scale of 0.12345 reads 0.123, but the material keeps 0.12345 until
  // that edit is typed in.
  for (int k = 0; k < 3; ++k) SetControlText(Control(kIdScaleX + k), FormatC("%.3f", scale[k]));
  Ready = 1;
}

void TTextureComputed::Transfer(int id, int code, QWidget* control) {
  if (code != 0x300) return;
  // Only the edit typed in: the others keep their unrounded values.
  float* axes[3] = {&Material()->functionScale.x, &Material()->functionScale.y, &Material()->functionScale.z};
  if (id >= kIdScaleX && id < kIdScaleX + 3)
    *axes[id - kIdScaleX] = ReadTypedNumber(ControlText(control), -kScaleLimit, kScaleLimit);
}

// The picture sub-page.

TTextureBitmapped::TTextureBitmapped(Texture* material, TWindow* parent, TTexture* editor)
    : TMaterialPage(parent, "TextureCouleurBitmapped", 0, editor, material) {}

void TTextureBitmapped::MakeControls() {
  QWidget* w = Widget();
  SizeToUnits(343, 112);
  material_page::Group(w, "Picture file", Units(4, 3, 184, 75));
  auto* frame = new QFrame(w);
  frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
  frame->setGeometry(Units(8, 16, 108, 29));
  Bind(material_page::Label(w, "Name", Units(16, 21, 92, 8), Qt::AlignHCenter), kIdName);
  Bind(material_page::Label(w, "Resolution", Units(16, 32, 92, 8), Qt::AlignHCenter), kIdSize);
  auto* load = new QPushButton("Load", w);
  load->setGeometry(Units(40, 56, 44, 14));
  load->setAutoDefault(false);
  Bind(load, kIdLoad);
  Placeholder(*this, w, kIdDisplay, Units(120, 15, 60, 56));
  display_ = new TAffichageImage(kIdDisplay, this, 9);
  display_->SetClickNotify(true);
  material_page::Group(w, "Picture scale", Units(4, 82, 88, 28));
  material_page::Label(w, "X", Units(12, 96, 7, 8));
  Edit(*this, w, kIdScaleX, Units(20, 94, 24, 12));
  material_page::Label(w, "Y", Units(52, 96, 7, 8));
  Edit(*this, w, kIdScaleY, Units(60, 94, 24, 12));
  material_page::Group(w, "Picture offset", Units(100, 82, 88, 28));
  material_page::Label(w, "X", Units(108, 96, 7, 8));
  Edit(*this, w, kIdOffsetX, Units(116, 94, 24, 12));
  material_page::Label(w, "Y", Units(148, 96, 7, 8));
  Edit(*this, w, kIdOffsetY, Units(156, 94, 24, 12));
  material_page::Group(w, "Tiling", Units(192, 3, 72, 40));
  for (auto [id, text, y] : {std::tuple{kIdMirrorX, "Mirror X", 15}, std::tuple{kIdMirrorY, "Mirror Y", 27}}) {
    auto* check = new QCheckBox(text, w);
    check->setGeometry(Units(200, y, 37, 10).adjusted(0, 0, 20, 0));
    Bind(check, id);
  }
  // The radios are given their group, not the page, as parent: Qt makes radios of one parent
  // exclude each other, and sampling and mapping must be chosen apart.
  QWidget* sampling = material_page::Group(w, "Over-sampling", Units(192, 47, 72, 64));
  const char* samplings[] = {"None", "Bilinear", "Normalized", "Bicubic"};
  // The place in the list is the value stored in overSampling: Normalized, k = 2, has the id
  // kSamplingIds[2]. Texts and ids must keep the same order.
  for (int k = 0; k < 4; ++k) Radio(*this, sampling, kSamplingIds[k], samplings[k], Units(200, 59 + 12 * k, 60, 10));
  QWidget* mapping = material_page::Group(w, "Mapping", Units(268, 3, 72, 88));
  // This is the order on screen, not that of the modes: Automatic comes first here but is mode 6
  // in kMappingIds, and Faces, third here, is mode 1.
  const std::pair<int, const char*> mappings[] = {{121, "Automatic"}, {10313, "Flat (vertical)"}, {10425, "Faces"},
                                                  {10111, "Cylindrical"}, {10379, "Spherical"}, {10420, "Torical"}};
  for (int k = 0; k < 6; ++k)
    Radio(*this, mapping, mappings[k].first, mappings[k].second, Units(276, 15 + 12 * k, 62, 10));
}

void TTextureBitmapped::ShowPictureInfo() {
  const Image& picture = Material()->picture;
  SetControlText(Control(kIdName), ShortenPathForDisplay(picture.name, 20));
  SetControlText(Control(kIdSize), std::to_string(picture.width) + " x " + std::to_string(picture.height));
  // The whole picture stretched into the display, by the engine's own
  // drawing on a picture of the display's size.
  const QRect r = display_->GetPictureRect();
  TDib24 shown(std::max(r.width(), 1), std::max(r.height(), 1));
  {
    // The block ends the access to the pixels before the picture is handed to the display.
    AccesDib24 access(shown);
    RasterSurface surface(access.Buffer());
    picture.Display(&surface, TRect{0, 0, r.width(), r.height()});
  }
  display_->ShowPicture(shown);
}

void TTextureBitmapped::UpdateControls() {
  Texture* m = Material();
  if (!HasWindow() || !m) return;
  Ready = 0;
  SetControlText(Control(kIdScaleX), FormatC("%.3f", m->functionScale.x));
  SetControlText(Control(kIdScaleY), FormatC("%.3f", m->functionScale.y));
  SetControlText(Control(kIdOffsetX), std::to_string(m->pictureOffsetX));
  SetControlText(Control(kIdOffsetY), std::to_string(m->pictureOffsetY));
  ShowPictureInfo();
  // Mode 5 has the id 0, which means no radio, and is passed over.
  for (int mode = 0; mode < 7; ++mode)
    if (kMappingIds[mode]) CheckControl(Control(kMappingIds[mode]), m->mappingMode == mode);
  for (int k = 0; k < 4; ++k) CheckControl(Control(kSamplingIds[k]), m->overSampling == k);
  CheckControl(Control(kIdMirrorX), m->mirrorX != 0);
  CheckControl(Control(kIdMirrorY), m->mirrorY != 0);
  Ready = 1;
}

void TTextureBitmapped::EvCommand(int id, int code, QWidget* control) {
  if (Detached()) return;
  // A double click on the display loads, whatever Ready says.
  if (id == kIdDisplay && code == 5) {
    CmLoadPicture();
    return;
  }
  // Taken on any code, and without going on to the base class, so CmLoadPicture has to send the
  // refresh itself.
  if (id == kIdLoad) {
    CmLoadPicture();
    return;
  }
  TMaterialPage::EvCommand(id, code, control);
}

void TTextureBitmapped::Transfer(int id, int code, QWidget* control) {
  Texture* m = Material();
  // A click reads the state of all the radios and boxes again, whichever was clicked. If no
  // mapping radio is checked, mappingMode keeps its value.
  if (code == 0) {
    for (int mode = 0; mode < 7; ++mode)
      if (kMappingIds[mode] && ControlChecked(Control(kMappingIds[mode]))) m->mappingMode = mode;
    for (int k = 0; k < 4; ++k)
      if (ControlChecked(Control(kSamplingIds[k]))) m->overSampling = k;
    m->mirrorX = ControlChecked(Control(kIdMirrorX)) ? 1 : 0;
    m->mirrorY = ControlChecked(Control(kIdMirrorY)) ? 1 : 0;
  } else if (code == 0x300) {
    const float value = ReadTypedNumber(ControlText(control), -kScaleLimit, kScaleLimit);
    switch (id) {
      case kIdScaleX: m->functionScale.x = value; break;
      case kIdScaleY: m->functionScale.y = value; break;
      case kIdOffsetX: m->pictureOffsetX = TruncToInt(value); break;
      case kIdOffsetY: m->pictureOffsetY = TruncToInt(value); break;
      default: break;
    }
  }
}

void TTextureBitmapped::CmLoadPicture() {
  // The picture is read straight into the material; on false it is as it was, so there is nothing
  // to show or announce.
  if (!OpenMaterialPicture(this, Material()->picture, 0)) return;
  ShowPictureInfo();
  SendRefresh();
}

// The colour page.

TTextureCouleur::TTextureCouleur(Texture* material, TWindow* parent, TTexture* editor)
    : TMaterialPage(parent, "TextureCouleur", kHelpContext, editor, material), computed_(material, this, editor),
      bitmapped_(material, this, editor) {}

TTextureCouleur::~TTextureCouleur() {
  // The sub-pages are members and have this page as parent: their windows go here, while all three
  // objects are still whole.
  computed_.DestroyWindow();
  bitmapped_.DestroyWindow();
}

void TTextureCouleur::MakeControls() {
  QWidget* w = Widget();
  SizeToUnits(157, 33);
  QWidget* group = material_page::Group(w, "Coloring mode", Units(4, 4, 152, 28));
  // DejaVu runs wider than the dialog font the units were set for: up to the next radio.
  Radio(*this, group, kIdPicture, "Mapped picture", Units(11, 16, 68, 10));
  Radio(*this, group, kIdProcedural, "Procedural colors", Units(80, 16, 68, 10).adjusted(0, 0, 10, 0));
}

void TTextureCouleur::SetMaterial(Texture* material) {
  TMaterialPage::SetMaterial(material);
  // Both get it, the hidden one too, or it would keep pointing at the former material.
  computed_.SetMaterial(material);
  bitmapped_.SetMaterial(material);
}

void TTextureCouleur::UpdateControls() {
  Texture* m = Material();
  if (!HasWindow() || !m) return;
  Ready = 0;
  const bool procedural = m->colourMode == Texture::ColourProcedural;
  if (procedural || m->colourMode == Texture::ColourPicture) {
    CheckControl(Control(kIdProcedural), procedural);
    CheckControl(Control(kIdPicture), !procedural);
    TMaterialPage& shown = procedural ? static_cast<TMaterialPage&>(computed_) : bitmapped_;
    TMaterialPage& hidden = procedural ? static_cast<TMaterialPage&>(bitmapped_) : computed_;
    shown.SetMaterial(m);
    // QRect::bottom() is one less than top plus height: for a page from 0 and 50 high it is 49,
    // and the sub-page starts at 50. Its controls are filled only if it could be shown.
    if (shown.ShowPageAt(0, SetupRect().bottom() + 1)) shown.UpdateControls();
    hidden.HidePage();
  }
  Ready = 1;
}

void TTextureCouleur::EvCommand(int id, int code, QWidget* control) {
  // Id 0 and code 0 with no control is the refresh notice, not a click: the preview is to be
  // redone and the notice goes on upward.
  if (!Detached() && id == 0 && code == 0 && !control) {
    Material()->previewRows = Texture::kPreviewSize;
    SendRefresh();
    return;
  }
  if (!Ready || code != 0 || !control) return TMaterialPage::EvCommand(id, code, control);
  // The base class first: the mode must have gone through Transfer into the material before
  // UpdateControls picks the sub-page by it.
  TMaterialPage::EvCommand(id, code, control);
  UpdateControls();
}

void TTextureCouleur::Transfer(int, int code, QWidget*) {
  if (code != 0) return;
  Material()->colourMode = ControlChecked(Control(kIdProcedural)) ? Texture::ColourProcedural : Texture::ColourPicture;
  Material()->previewRows = Texture::kPreviewSize;
}
