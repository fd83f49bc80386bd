#include "app/editors/functions/preview_options_dialog.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QRadioButton>
#include <cstdint>
#include <algorithm>
#include <span>

#include "app/editors/functions/colour_map_picture.h"
#include "app/picture_display/picture_display.h"
#include "engine/materials/function_options.h"

namespace {

struct Choice {
  int id;
  std::int32_t value;
  const char* text;
  int x, y, width;  // dialog units
};
// Read back in this order.
constexpr Choice kObjects[] = {
    {TOptionsAffichage::kIdCube, 0, "Cube", 9, 16, 38},       {TOptionsAffichage::kIdMarble, 5, "Marble", 9, 28, 37},
    {TOptionsAffichage::kIdSphere, 1, "Sphere", 9, 40, 38},   {TOptionsAffichage::kIdCylinder, 2, "Cylinder", 52, 16, 38},
    {TOptionsAffichage::kIdCone, 3, "Cone", 52, 28, 32},      {TOptionsAffichage::kIdPlane, 4, "XY plane", 52, 40, 41},
};
constexpr Choice kBackgrounds[] = {
    {TOptionsAffichage::kIdUniform, 0, "Uniform", 9, 71, 38},
    {TOptionsAffichage::kIdChecker, 3, "Checker", 52, 71, 39},
};

// Dialog units to pixels in the dialog's font, as the system converts them
// (a quarter of the average character width, an eighth of its height),
// widened when a text would not fit its control.
class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    baseX_ = (letters / 26 + 1) / 2;
    baseY_ = metrics.height();
  }
  // Wide enough for a control of width dialog units that needs pixels.
  void Fit(int width, int pixels) {
    if (width > 0) stretch_ = std::max(stretch_, static_cast<double>(pixels) * 4 / (width * baseX_));
  }
  QRect Rect(int x, int y, int width, int height) const {
    return QRect(X(x), y * baseY_ / 8, X(x + width) - X(x), height * baseY_ / 8);
  }

 private:
  int X(int x) const { return static_cast<int>(x * baseX_ * stretch_ / 4); }
  int baseX_, baseY_;
  double stretch_ = 1;
};

QRadioButton* Radio(const TWindow& dialog, int id) { return qobject_cast<QRadioButton*>(dialog.Control(id)); }

// Checks the radio of value, none when no radio has it (Qt keeps one radio
// of a group checked unless exclusivity is lifted meanwhile).
void CheckOnly(const TWindow& dialog, std::span<const Choice> choices, std::int32_t value) {
  for (const Choice& c : choices) {
    QRadioButton* radio = Radio(dialog, c.id);
    if (!radio) continue;
    radio->setAutoExclusive(false);
    radio->setChecked(c.value == value);
    radio->setAutoExclusive(true);
  }
}

const Choice* Checked(const TWindow& dialog, std::span<const Choice> choices) {
  for (const Choice& c : choices)
    if (QRadioButton* radio = Radio(dialog, c.id); radio && radio->isChecked()) return &c;
  return nullptr;
}

}  // namespace

TOptionsAffichage::TOptionsAffichage(Options* options, TWindow* parent)
    : TDialogKorAModal(parent, "OptionsAffichage", 1140), options_(options) {}

void TOptionsAffichage::SetupWindow() {
  QWidget* w = Widget();
  w->setWindowTitle("Preview options");
  DialogUnits units(w->font());
  struct Group {
    const char* title;
    QRect dlu;
    std::span<const Choice> choices;
    QGroupBox* box = nullptr;
  } groups[] = {
      {"Object to be displayed", QRect(4, 4, 96, 52), kObjects},
      {"Background type", QRect(4, 60, 96, 28), kBackgrounds},
      {"Background color", QRect(4, 92, 96, 30), {}},
  };
  // Every text is measured before anything is placed.
  for (Group& g : groups) {
    g.box = new QGroupBox(g.title, w);
    for (const Choice& c : g.choices) {
      // The radios belong to their group, so that each group is one choice.
      auto* radio = new QRadioButton(c.text, g.box);
      units.Fit(c.width, radio->sizeHint().width());
      Bind(radio, c.id);
    }
  }
  for (const Group& g : groups) {
    const QRect box = units.Rect(g.dlu.x(), g.dlu.y(), g.dlu.width(), g.dlu.height());
    g.box->setGeometry(box);
    for (const Choice& c : g.choices)
      Control(c.id)->setGeometry(units.Rect(c.x, c.y, c.width, 10).translated(-box.topLeft()));
  }
  w->setFixedSize(units.Rect(0, 0, 104, 126).size());
  const QRect band = units.Rect(12, 102, 80, 15);
  backgroundMap_ = new TBoutonTableDeCouleurs(options_ ? &options_->backgroundColours : nullptr, band, kIdBackgroundMap,
                                             "Background color map", this,
                                             TAffichageImage::StyleSunken | TAffichageImage::StyleFocus |
                                                 TAffichageImage::StyleInnerMargin);
  backgroundMap_->setToolTip("Background color map");
  Refresh();
}

void TOptionsAffichage::Refresh() {
  Ready = 0;
  if (options_ && HasWindow()) {
    CheckOnly(*this, kObjects, options_->previewObject);
    CheckOnly(*this, kBackgrounds, options_->backgroundType);
    if (backgroundMap_) {
      backgroundMap_->AssignTable(&options_->backgroundColours);
      backgroundMap_->Refresh();
    }
  }
  Ready = 1;
}

void TOptionsAffichage::EvCommand(int id, int code, QWidget* control) {
  if (id == 0 && code == 0 && !control) {
    TellParent();
    return;
  }
  // OK and Cancel close the dialog and clear Ready first.
  TDialogKorAModal::EvCommand(id, code, control);
  if (code != kBnClicked || !Ready || !HasWindow()) return;
  ReadBack();
  TellParent();
}

void TOptionsAffichage::ReadBack() {
  if (!options_) return;
  if (const Choice* object = Checked(*this, kObjects)) options_->previewObject = object->value;
  if (const Choice* background = Checked(*this, kBackgrounds)) options_->backgroundType = background->value;
}

void TOptionsAffichage::TellParent() {
  if (Parent()) Parent()->SendCommand(0, 0);
}
