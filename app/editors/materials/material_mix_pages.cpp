/*
 * Edits a material mixed from two sub-materials. TTextureMap is the outer page with the proportion
 * and the environment switch; it owns two inner pages and shows one of them under its tabs. In all
 * three, UpdateControls copies the material into the controls while Ready is 0, and Transfer
 * stores the user's changes. The inner pages must be on the same material as the outer one, so
 * SetMaterial passes it on, and the relief page reads the environment switch through a pointer to
 * the outer page's flag.
 */
#include "app/editors/materials/material_mix_pages.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include "app/editors/functions/filter_picture.h"
#include "app/editors/functions/function_button.h"
#include "app/editors/materials/material_button.h"
#include "app/editors/materials/material_edits.h"
#include "app/editors/materials/material_editor.h"
#include "app/platform/control_values.h"
#include "app/platform/controls.h"
#include "app/platform/kor_up_down.h"
#include "app/platform/screen_metrics.h"
#include "app/platform/tab_control.h"
#include "engine/materials/texture.h"

namespace {

constexpr float kTypedLimit = 1e9f;

using material_page::Edit;
using material_page::Radio;

// Positions are whole numbers from 0, so the maximum sets the resolution: 100 gives whole
// percents, 360 whole degrees and 1000 tenths of a percent.
THSlider* Slider(TWindow& page, QWidget* w, int id, QRect r, int maximum) {
  auto* slider = new THSlider(w);
  slider->setGeometry(r);
  slider->setRange(0, maximum);
  slider->setTickPosition(QSlider::NoTicks);
  page.Bind(slider, id);
  return slider;
}

// A null control or one that is not a THSlider is ignored here and reads as 0 in SliderPosition.
void SetSlider(QWidget* control, int position) {
  if (auto* slider = dynamic_cast<THSlider*>(control)) slider->setValue(position);
}
int SliderPosition(QWidget* control) {
  auto* slider = dynamic_cast<THSlider*>(control);
  return slider ? slider->Position() : 0;
}
double Typed(QWidget* control, float limit) { return ReadTypedNumber(ControlText(control), -limit, limit); }

}  // namespace

QPixmap LoadMaterialButtonPicture(bool big) {
  // An open folder with an arrow into it.
  const int side = big ? 14 : 10;
  QPixmap picture(side, side);
  picture.fill(QColor(192, 192, 192));
  QPainter p(&picture);
  // The shapes are given on a 10 by 10 grid. At 14 pixels the scale is 1.4, so a coordinate of 5
  // lands on 7.
  const double s = side / 10.0;
  p.scale(s, s);
  p.setPen(Qt::black);
  p.setBrush(QColor(255, 220, 80));
  p.drawRect(1, 4, 8, 5);
  p.drawLine(1, 4, 3, 2);
  p.drawLine(3, 2, 5, 2);
  p.setPen(QColor(0, 0, 160));
  p.drawLine(7, 0, 7, 5);
  p.drawLine(5, 3, 7, 5);
  p.drawLine(9, 3, 7, 5);
  return picture;
}

// The materials page.

TTextureMapTextures::TTextureMapTextures(Texture* material, TWindow* parent, TTexture* editor)
    : TMaterialPage(parent, "TextureMaterialMapTextures", kHelpContext, editor, material) {}

// Unlike the other controls, the four picture buttons at the end are made from the material's own
// data, so a material must be set before the window is built.
void TTextureMapTextures::MakeControls() {
  QWidget* w = Widget();
  SizeToUnits(407, 132);
  // Above 96 dots per inch the load buttons get the larger picture.
  const bool big = CurrentScreenMetrics().logicalDpi > 96;
  using material_page::Group;
  using material_page::Label;
  Group(w, "Materials to mix", Units(4, 4, 148, 124));
  Label(w, "Material 1", Units(7, 16, 69, 8), Qt::AlignHCenter);
  Label(w, "Material 2", Units(80, 16, 68, 8), Qt::AlignHCenter);
  // Reserves the places of the picture buttons, which are created further down under the same ids.
  auto place = [&](int id, QRect r) { material_page::Placeholder(*this, w, id, r); };
  place(kIdMaterial1, Units(8, 28, 68, 63));
  place(kIdMaterial2, Units(80, 28, 68, 63));
  Label(w, "Scale", Units(9, 95, 19, 8));
  Label(w, "Scale", Units(80, 95, 20, 8));
  QLineEdit* scale1 = Edit(*this, w, kIdScale1, Units(29, 93, 32, 12));
  QLineEdit* scale2 = Edit(*this, w, kIdScale2, Units(100, 93, 32, 12));
  new TKorUpDown(this, kIdSpin1, scale1, "%.2f", 0.1f, 0.1f, 30.0f);
  new TKorUpDown(this, kIdSpin2, scale2, "%.2f", 0.1f, 0.1f, 30.0f);
  for (auto [id, x] : {std::pair{kIdLoad1, 63}, std::pair{kIdLoad2, 134}}) {
    auto* load = new QPushButton(w);
    load->setGeometry(Units(x, 93, 12, 12));
    load->setIcon(LoadMaterialButtonPicture(big));
    load->setAutoDefault(false);
    Bind(load, id);
  }
  auto* swap = new QPushButton("Swap", w);
  swap->setGeometry(Units(58, 111, 40, 14));
  swap->setAutoDefault(false);
  Bind(swap, kIdSwap);
  Group(w, "Distribution of materials 1 and 2", Units(156, 4, 128, 92));
  place(kIdFunction, Units(162, 28, 68, 63));
  place(kIdFilter, Units(232, 28, 48, 31));
  Group(w, "Scale of distribution function", Units(156, 100, 128, 28));
  const char* axes[] = {"X", "Y", "Z"};
  // The three axis fields have consecutive ids from kIdScaleX, and Transfer turns the id back into
  // an axis by subtraction. For Y, k is 1, which puts the label at 204 and the field at 212.
  for (int k = 0; k < 3; ++k) {
    Label(w, axes[k], Units(164 + 40 * k, 114, 7, 8));
    Edit(*this, w, kIdScaleX + k, Units(172 + 40 * k, 112, 24, 12));
  }
  QWidget* methods = Group(w, "Material mixing method", Units(288, 4, 112, 76));
  // The position in this list is the number stored in mixingMethod, so Cover is 3. Reordering the
  // names would change what existing materials mean. The doubled ampersand shows as a single one
  // in Qt.
  const char* names[] = {"Simple blend", "Full blend (linear bumps)", "Full blend (cubic bumps)", "Cover",
                         "Color && lighting blend only"};
  for (int k = 0; k < 5; ++k) {
    Radio(*this, methods, kIdFirstMethod + k, names[k], Units(296, 16 + 12 * k, 100, 12));
  }
  Group(w, "Smooth blending strip", Units(288, 84, 112, 36));
  Slider(*this, w, kIdStrip, Units(292, 96, 72, 12), 100);
  Label(w, "None", Units(296, 108, 20, 8));
  Label(w, "Progressive", Units(320, 108, 39, 8), Qt::AlignRight);
  Edit(*this, w, kIdStripText, Units(368, 96, 24, 12));
  Texture* m = Material();
  // The members are QPointers, which turn null by themselves when a button is destroyed, so they
  // cannot dangle after the window goes.
  first_ = new TBoutonTexture(m->material1, kIdMaterial1, "Sub-material 1", this);
  second_ = new TBoutonTexture(m->material2, kIdMaterial2, "Sub-material 2", this);
  function_ = new TBoutonFonction3D(&m->colourFunction, kIdFunction, "Distribution function", this);
  filter_ = new TBoutonFiltreNumerique(&m->colourFilter, kIdFilter, "Distribution filter", this, 13);
}

// Without a window the list is empty, and a button that no longer exists is left out.
std::vector<TBoutonTexture*> TTextureMapTextures::MaterialButtons() const {
  std::vector<TBoutonTexture*> buttons;
  if (HasWindow()) {
    if (first_) buttons.push_back(first_);
    if (second_) buttons.push_back(second_);
  }
  return buttons;
}

// Points the buttons at the new material's data at once; the text fields wait for UpdateControls.
// The function and filter are members of the material, so their addresses change with it.
void TTextureMapTextures::SetMaterial(Texture* material) {
  TMaterialPage::SetMaterial(material);
  if (!material || !HasWindow()) return;
  for (auto [button, sub] : {std::pair{first_.data(), material->material1}, std::pair{second_.data(), material->material2}}) {
    if (button && sub) {
      button->SetTexture(sub);
      button->StartPreview();
    }
  }
  if (function_) function_->SetFonction(&material->colourFunction);
  if (filter_) filter_->SetFiltre(&material->colourFilter);
}

// Fills the page from a mixed material and does nothing for other kinds, which would otherwise be
// given sub-materials below. The buttons are used without a null check because an existing window
// means MakeControls has run.
void TTextureMapTextures::UpdateControls() {
  Texture* m = Material();
  if (!m || m->kind != Texture::KindMixed || !HasWindow()) return;
  Ready = 0;
  // Walks over the addresses of the two pointers so that a missing sub-material can be created in
  // place, with this material as its owner. The scales read below rely on both being there.
  for (Texture** sub : {&m->material1, &m->material2}) {
    if (*sub) continue;
    *sub = new Texture();
    (*sub)->owner = m;
  }
  first_->SetTexture(m->material1);
  first_->StartPreview();
  second_->SetTexture(m->material2);
  second_->StartPreview();
  function_->SetFonction(&m->colourFunction);
  SetControlText(Control(kIdScale1), FormatC("%.2f", m->material1->scale));
  SetControlText(Control(kIdScale2), FormatC("%.2f", m->material2->scale));
  // The strip width is a fraction: 0.25 is shown as 25%.
  SetControlText(Control(kIdStripText), FormatC("%.0f%%", m->mixStripWidth * 100.0));
  SetSlider(Control(kIdStrip), StripSlider(*m));
  const float scale[3] = {m->functionScale.x, m->functionScale.y, m->functionScale.z};
  for (int k = 0; k < 3; ++k) SetControlText(Control(kIdScaleX + k), FormatC("%.3f", scale[k]));
  for (int k = 0; k < 5; ++k) CheckControl(Control(kIdFirstMethod + k), m->mixingMethod == k);
  first_->PaintPreview();
  second_->PaintPreview();
  filter_->SetFiltre(&m->colourFilter);
  filter_->Refresh();
  Ready = 1;
}

CommandCall TTextureMapTextures::Find(int id, int code) {
  using Table = ResponseTable<TTextureMapTextures>;
  static const Table table = {
      Table::Command(kIdSwap, &TTextureMapTextures::CmSwap),
      Table::Command(kIdLoad1, &TTextureMapTextures::CmLoadMaterial1),
      Table::Command(kIdLoad2, &TTextureMapTextures::CmLoadMaterial2),
  };
  if (CommandCall call = table.Find(this, id, code)) return call;
  return TMaterialPage::Find(id, code);
}

// Needs both sub-materials. The buttons hold no texture from the first loop until UpdateControls
// attaches them again, and that call also shows the exchanged scales.
void TTextureMapTextures::CmSwap() {
  Texture* m = Material();
  if (!m->material1 || !m->material2) return;
  // The buttons let go first: an editor of theirs may show a sub-material
  // that the exchange frees.
  for (TBoutonTexture* button : MaterialButtons()) button->SetTexture(nullptr);
  // The contents change places; the pointers, which the buttons hold, stay.
  const Texture first = *m->material1;
  *m->material1 = *m->material2;
  *m->material2 = first;
  m->previewRows = Texture::kPreviewSize;
  UpdateControls();
}

// The button does the loading into its own sub-material, and does so only if it has one.
// Afterwards the page is read again, since the loaded material can bring another scale.
void TTextureMapTextures::LoadMaterial(int which) {
  TBoutonTexture* button = Button(which);
  if (!button || !button->GetTexture()) return;
  button->CmLoadMaterial(0);
  Material()->previewRows = Texture::kPreviewSize;
  SendRefresh();
  UpdateControls();
}

void TTextureMapTextures::Transfer(int id, int code, QWidget* control) {
  Texture* m = Material();
  // For other kinds UpdateControls leaves the fields unfilled, so their contents must not be
  // stored.
  if (m->kind != Texture::KindMixed) return;
  // Only the sender is read: the other fields keep their unrounded values.
  if (id == kIdStripText && code == kEnChange) {
    // SetStripFromPercent stores the typed width and returns the slider position that goes with
    // it.
    SetSlider(Control(kIdStrip), SetStripFromPercent(*m, Typed(control, kTypedLimit)));
  } else if (id == kIdStrip) {
    SetStripFromSlider(*m, SliderPosition(control));
    SetControlText(Control(kIdStripText), FormatC("%.0f%%", SliderPosition(control)));
  } else if (code == kEnChange && (id == kIdScale1 || id == kIdScale2)) {
    Texture* sub = id == kIdScale1 ? m->material1 : m->material2;
    if (sub) sub->scale = static_cast<float>(Typed(control, kTypedLimit));
  } else if (code == kEnChange && id >= kIdScaleX && id < kIdScaleX + 3) {
    float* axes[3] = {&m->functionScale.x, &m->functionScale.y, &m->functionScale.z};
    *axes[id - kIdScaleX] = static_cast<float>(Typed(control, kTypedLimit));
  }
  // The method is read on any notice, whoever sent it. If no button is checked, the stored method
  // stays.
  for (int k = 0; k < 5; ++k)
    if (ControlChecked(Control(kIdFirstMethod + k))) m->mixingMethod = k;
}

// The relief page.

TTextureMapRelief::TTextureMapRelief(Texture* material, TWindow* parent, TTexture* editor, const bool* enabled)
    : TMaterialPage(parent, "TextureMaterialMapRelief", kHelpContext, editor, material), enabled_(enabled) {}

void TTextureMapRelief::MakeControls() {
  QWidget* w = Widget();
  SizeToUnits(407, 132);
  using material_page::Group;
  using material_page::Label;
  // One row describes a whole panel, since altitude and slope differ just in place, ids and
  // wording. With x at 136 the slider starts at 140 and its field at 232.
  struct Influence {
    const char* title;
    int x, slider, text, low, high;
    const char *lowText, *highText;
  };
  const Influence influences[] = {
      {"Influence of altitude", 4, kIdAltitude, kIdAltitudeText, kIdLow, kIdHigh, "...at low altitudes",
       "...at high altitudes"},
      {"Influence of slope", 136, kIdSlope, kIdSlopeText, kIdSteep, kIdFlat, "...on steep slopes",
       "...on flat surfaces"},
  };
  for (const Influence& f : influences) {
    Group(w, f.title, Units(f.x, 4, 128, 80));
    Slider(*this, w, f.slider, Units(f.x + 4, 15, 88, 12), 100);
    Edit(*this, w, f.text, Units(f.x + 96, 15, 24, 12));
    Label(w, "None", Units(f.x + 8, 28, 20, 8));
    Label(w, "Strong", Units(f.x + 60, 28, 27, 8), Qt::AlignRight);
    // Qt makes radio buttons exclusive among those with the same parent. Giving each pair its own
    // group box lets the altitude choice and the slope choice stand independently.
    QWidget* sense = Group(w, "Material 2 appears rather...", Units(f.x + 4, 40, 120, 41));
    Radio(*this, sense, f.low, f.lowText, Units(f.x + 12, 52, 90, 10));
    Radio(*this, sense, f.high, f.highText, Units(f.x + 12, 64, 90, 10));
  }
  Group(w, "Influence of orientation", Units(268, 4, 132, 72));
  Slider(*this, w, kIdOrientation, Units(276, 15, 84, 12), 100);
  Edit(*this, w, kIdOrientationText, Units(364, 15, 24, 12));
  Label(w, "None", Units(280, 28, 20, 8));
  Label(w, "Strong", Units(328, 28, 27, 8), Qt::AlignRight);
  Group(w, "Material 2 appears near azimuth...", Units(272, 40, 124, 32));
  // One slider step is one degree.
  Slider(*this, w, kIdAzimuth, Units(276, 56, 84, 12), 360);
  Edit(*this, w, kIdAzimuthText, Units(364, 56, 28, 12));
  QWidget* system = Group(w, "Coordinate system", Units(4, 88, 92, 40));
  Radio(*this, system, kIdWorld, "World orientation", Units(12, 100, 80, 10));
  Radio(*this, system, kIdObject, "Object orientation", Units(12, 112, 80, 10));
}

void TTextureMapRelief::UpdateControls() {
  Texture* m = Material();
  if (!m || !HasWindow()) return;
  Ready = 0;
  // The flag belongs to the outer page, which sets it before updating this one. A null pointer
  // counts as off, and off disables the whole page.
  const bool on = enabled_ && *enabled_;
  Widget()->setEnabled(on);
  const struct {
    int slider, text;
    float value;
  } influences[] = {{kIdSlope, kIdSlopeText, m->slopeInfluence},
                    {kIdAltitude, kIdAltitudeText, m->altitudeInfluence},
                    {kIdOrientation, kIdOrientationText, m->orientationInfluence}};
  for (const auto& f : influences) {
    SetControlText(Control(f.text), FormatC("%.0f%%", f.value * 100.0));
    SetSlider(Control(f.slider), InfluenceSlider(f.value));
  }
  // One stored flag drives two opposite buttons, so both are set from it here, and Transfer needs
  // to read just one of them.
  CheckControl(Control(kIdSteep), m->onSteepSlopes != 0);
  CheckControl(Control(kIdFlat), m->onSteepSlopes == 0);
  CheckControl(Control(kIdHigh), m->atHighAltitudes != 0);
  CheckControl(Control(kIdLow), m->atHighAltitudes == 0);
  CheckControl(Control(kIdWorld), m->worldOrientation != 0);
  CheckControl(Control(kIdObject), m->worldOrientation == 0);
  // The byte b0 is the degree sign in Latin-1, so this text goes through SetLatin1Text.
  const std::string azimuth = FormatC("%.2f\xb0", AzimuthDegrees(m->azimuthDirection));
  material_page::SetLatin1Text(Control(kIdAzimuthText), azimuth);
  // The slider is set from the rounded text, not from the exact angle, so the two agree. An angle
  // of 359.996 is written as 360.00, and the slider conversion then gets 360 as well.
  SetSlider(Control(kIdAzimuth), AzimuthSlider(ReadTypedNumber(azimuth, -1e6f, 1e6f)));
  Ready = 1;
}

// Finds the sender in a table of slider, field and target value. A moved slider rewrites its
// field, and a typed field moves its slider without being rewritten under the user's hands.
void TTextureMapRelief::Transfer(int id, int code, QWidget* control) {
  Texture* m = Material();
  struct Influence {
    int slider, text;
    float* value;
  };
  const Influence influences[] = {{kIdSlope, kIdSlopeText, &m->slopeInfluence},
                                  {kIdAltitude, kIdAltitudeText, &m->altitudeInfluence},
                                  {kIdOrientation, kIdOrientationText, &m->orientationInfluence}};
  for (const Influence& f : influences) {
    if (id == f.slider) {
      *f.value = InfluenceFromSlider(SliderPosition(control));
      SetControlText(Control(f.text), FormatC("%.0f%%", SliderPosition(control)));
    } else if (id == f.text && code == kEnChange) {
      int slider = 0;
      *f.value = InfluenceFromPercent(Typed(control, kTypedLimit), slider);
      SetSlider(Control(f.slider), slider);
    }
  }
  // The material keeps a direction, not degrees, so the angle goes in through SetAzimuth and comes
  // back through AzimuthDegrees.
  if (id == kIdAzimuth) {
    SetAzimuth(m->azimuthDirection, SliderPosition(control));
    material_page::SetLatin1Text(Control(kIdAzimuthText), FormatC("%.2f\xb0", SliderPosition(control)));
  } else if (id == kIdAzimuthText && code == kEnChange) {
    const double a = Typed(control, 1e6f);
    SetAzimuth(m->azimuthDirection, a);
    SetSlider(Control(kIdAzimuth), AzimuthSlider(a));
  }
  // These three choices are read on any notice, so their buttons need no branch of their own.
  m->onSteepSlopes = ControlChecked(Control(kIdSteep)) ? 1 : 0;
  m->atHighAltitudes = ControlChecked(Control(kIdHigh)) ? 1 : 0;
  m->worldOrientation = ControlChecked(Control(kIdWorld)) ? 1 : 0;
}

// The mixed page.

TTextureMap::TTextureMap(Texture* material, TTexture* editor)
    : TMaterialPage(editor, "TextureMaterialMap", 0, editor, material), textures_(material, this, editor),
      relief_(material, this, editor, &environment_) {}

// The body runs before the members are destroyed, so both inner pages are still whole when their
// windows are taken down.
TTextureMap::~TTextureMap() { DestroySubWindows(); }

void TTextureMap::DestroySubWindows() {
  textures_.DestroyWindow();
  relief_.DestroyWindow();
}

void TTextureMap::MakeControls() {
  QWidget* w = Widget();
  SizeToUnits(407, 186);
  using material_page::Group;
  using material_page::Label;
  Group(w, "Mixing proportions", Units(12, 0, 176, 36));
  // A step is a tenth of a percent, so an arrow key moves by 1% and a page step by 10%.
  Slider(*this, w, kIdProportion, Units(16, 12, 132, 12), 1000)->setPageStep(100);
  static_cast<THSlider*>(Control(kIdProportion))->setSingleStep(10);
  Label(w, "Material 1", Units(20, 24, 32, 8));
  Label(w, "Material 2", Units(100, 24, 43, 8), Qt::AlignRight);
  Edit(*this, w, kIdProportionText, Units(152, 12, 28, 12));
  auto* frame = new QFrame(w);
  frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
  frame->setGeometry(Units(236, 4, 160, 32));
  auto* environment =
      new QCheckBox("Distribution of materials dependent on\nlocal slope, altitude and orientation", w);
  environment->setGeometry(Units(244, 8, 140, 24));
  Bind(environment, kIdEnvironment);
  tabs_ = new TTabControl(*this, kIdTabs);
  tabs_->setGeometry(Units(0, 40, 407, 146));
  tabs_->Add("Materials to mix");
  // The second tab exists only while the environment flag is set; UpdateControls keeps to the same
  // rule later by counting the tabs.
  if (Material()->environmentDistribution) tabs_->Add("Influence of environment");
  // The selection is a member and outlives the window, so a page that is built again opens on the
  // tab last shown.
  tabs_->SetSel(selected_);
}

// Null is ignored altogether, which leaves all three pages on their former material.
void TTextureMap::SetMaterial(Texture* material) {
  if (!material) return;
  TMaterialPage::SetMaterial(material);
  textures_.SetMaterial(material);
  relief_.SetMaterial(material);
}

void TTextureMap::UpdateControls() {
  Texture* m = Material();
  if (!m || !HasWindow()) return;
  Ready = 0;
  SetSlider(Control(kIdProportion), ProportionSlider(*m));
  SetControlText(Control(kIdProportionText), FormatC("%.2f%%", ProportionPercent(*m)));
  // Has to be set before an inner page is updated, because the relief page reads this flag through
  // its pointer.
  environment_ = m->environmentDistribution != 0;
  CheckControl(Control(kIdEnvironment), environment_);
  // The tab is added or removed only when the count disagrees with the flag. For removal the first
  // tab is selected beforehand, so the deleted one is never the current one, and the relief window
  // goes with it.
  if (!environment_ && tabs_->GetCount() == 2) {
    tabs_->SetSel(0);
    tabs_->Delete(1);
    relief_.DestroyWindow();
    textures_.UpdateControls();
  } else if (environment_ && tabs_->GetCount() == 1) {
    tabs_->Add("Influence of environment");
  }
  // The inner page gets the area that the tab control leaves free for its contents.
  const QRect area = tabs_->AdjustRect(false, tabs_->geometry());
  const bool hadFocus = tabs_->hasFocus();
  // No selection gives a negative index, which is treated as the first tab.
  const int selected = std::max(tabs_->GetSel(), 0);
  TMaterialPage& shown = selected == 0 ? static_cast<TMaterialPage&>(textures_) : relief_;
  TMaterialPage& hidden = selected == 0 ? static_cast<TMaterialPage&>(relief_) : textures_;
  // Just the visible page is refreshed here. The hidden one may show old values until its tab is
  // chosen and this method runs again.
  if (shown.ShowPageIn(area)) shown.UpdateControls();
  hidden.HidePage();
  if (hadFocus) Widget()->setFocus();
  selected_ = selected;
  Ready = 1;
}

int TTextureMap::EvNotify(int id, int code, NotifyHeader& data) {
  return id == kIdTabs ? TabNotify(code) : TMaterialPage::EvNotify(id, code, data);
}

void TTextureMap::Transfer(int id, int code, QWidget* control) {
  Texture* m = Material();
  if (id == kIdProportion) {
    SetProportionFromSlider(*m, SliderPosition(control));
    // The slider counts tenths of a percent, so position 255 is written as 25.50%.
    SetControlText(Control(kIdProportionText), FormatC("%.2f%%", SliderPosition(control) * 0.1));
  } else if (id == kIdProportionText && code == kEnChange) {
    SetSlider(Control(kIdProportion), SetProportionFromPercent(*m, Typed(control, kTypedLimit)));
  }
  // Must come before the update below, which sets the box from the material and would otherwise
  // undo the user's click.
  m->environmentDistribution = ControlChecked(Control(kIdEnvironment)) ? 1 : 0;
  // The switch changes which tabs exist, so it needs a full update; a change of proportion only
  // touches its paired control.
  if (id == kIdEnvironment) UpdateControls();
}
