/*
 * Builds the two pages of the fog and haze window and moves values between their controls and the
 * scene. SetupWindow makes a page's controls, Fill writes the scene's values into them, and
 * Transfer takes a control's change back into the scene at once. The fog page ends Fill and
 * Transfer by redrawing its curve and enabling its altitude controls from the scene, so both
 * follow the values just set. The sign of AltitudeFogFalloff holds the direction of the altitude
 * fog and its size the falloff, so one float serves two sets of controls.
 */
#include "app/editors/materials/fog_and_haze.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/editors/materials/atmosphere_layout.h"
#include "app/picture_display/colour_button.h"
#include "app/picture_display/picture_display.h"
#include "app/platform/control_values.h"
#include "app/platform/controls.h"
#include "app/platform/gdi_painting.h"
#include "engine/foundation/paysage.h"

namespace {

// FOGANDHAZE's colour button and picture, 36 x 100 dialog units; the haze's
// colour button 136 x 20.
constexpr int kTallWidth = 54, kTallHeight = 163;
// Widths are the dialog units times 1.5 and heights times 1.625, rounded up: 36 gives 54, 100
// gives 162.5 and so 163, 136 gives 204, 20 gives 32.5 and so 33.
constexpr int kHazeColourWidth = 204, kHazeColourHeight = 33;
// The two radio buttons belong to the set because a falloff of 0 has no sign to carry their
// choice.
constexpr int kAltitudeControls[] = {10363, TBrouillard::kIdHigh, TBrouillard::kIdLow, 10038};

// A group holding one framed place of id.
QWidget* PlaceGroup(TWindow& page, const char* title, int id, int width, int height) {
  // Made without a parent: the layout the caller adds the group to gives it one, and so an owner.
  auto* group = new QGroupBox(title);
  auto* row = new QHBoxLayout(group);
  row->addWidget(PicturePlace(page, id, width, height));
  return group;
}

}  // namespace

// Codes 4 and 8 are left out: in the Windows trackbar's numbering they are the thumb's release and
// the end of tracking, which follow moves already reported.
bool FogPageTakesCode(int code) { return (code >= 0 && code <= 3) || (code >= 5 && code <= 7) || code == kEnChange; }

void TBrouillard::SetupWindow() {
  // Stays 0 when this method ends: the controls hold no scene values until Fill.
  Ready = 0;
  QWidget* w = Widget();
  auto* columns = new QHBoxLayout(w);
  auto* left = new QVBoxLayout;
  columns->addLayout(left, 1);
  const auto& rows = FogRows();  // uniform, thickness, altitude
  AddRowGroup(left, "Uniform fog thickness", rows[0], "No fog", "Thick fog");
  QGridLayout* altitude = AddGridGroup("Altitude dependent fog", left);
  AddValueRow(altitude, 0, "Thickness", MakeSlider(rows[1].slider, rows[1].maximum), MakeEdit(rows[1].edit));
  auto* gathers = new QGroupBox("The fog gathers...");
  auto* radios = new QVBoxLayout(gathers);
  for (auto [id, text] : {std::pair{int{kIdLow}, "...at low altitudes"}, std::pair{int{kIdHigh}, "...at high alttiudes"}}) {
    auto* radio = new QRadioButton(text);
    Bind(radio, id);
    // Both radios get the group box as parent, so Qt unchecks one when the other is chosen.
    radios->addWidget(radio);
  }
  altitude->addWidget(gathers, 1, 0, 1, 3);
  AddValueRow(altitude, 2, "Altitude", MakeSlider(rows[2].slider, rows[2].maximum), MakeEdit(rows[2].edit));
  left->addStretch();
  columns->addWidget(PlaceGroup(*this, "Fog color", kIdColor, kTallWidth, kTallHeight), 0, Qt::AlignTop);
  columns->addWidget(PlaceGroup(*this, "Preview", kIdCurve, kTallWidth, kTallHeight), 0, Qt::AlignTop);
  AddHiddenOk(*this, w);
  w->resize(Window().PageSize());
  // Runs the layout now instead of at the first show, so the framed places have their size before
  // the two objects below are made on their ids.
  columns->activate();
  // Takes the address of the scene's own colour, which is why Transfer has no colour to copy.
  new TBoutonCouleur(kIdColor, &Scene().FogColor, this);
  curve_ = new TAffichageImage(kIdCurve, this, 0);
}

void TBrouillard::EnableAltitudeControls() {
  for (int id : kAltitudeControls) EnableControl(Control(id), Scene().AltitudeFogFalloff != 0);
}

void TBrouillard::DrawFogCurve() {
  // The QPointer is null before SetupWindow has made the picture and again once Qt has destroyed
  // it.
  if (!curve_) return;
  curve_->Clear();
  const QRect area = curve_->GetPictureRect();
  const std::vector<CurvePoint> points = FogCurve(Scene(), area.width(), area.height());
  QPainter* painter = curve_->BeginDraw();
  // Each step joins a point to the one before it, so n points give n - 1 lines, and none or one
  // leaves the picture cleared.
  for (std::size_t i = 1; i < points.size(); ++i)
    GdiLine(*painter, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, Qt::black);
  curve_->EndDraw(painter);
}

void TBrouillard::Fill() {
  FillRows(FogRows(), Scene());
  if (QWidget* colour = Control(kIdColor)) colour->update();
  CheckControl(Control(kIdHigh), Scene().AltitudeFogFalloff < 0);
  // Written as the negation of the test above, so exactly one radio is checked; a falloff of 0
  // counts as low.
  CheckControl(Control(kIdLow), !(Scene().AltitudeFogFalloff < 0));
  EnableAltitudeControls();
  DrawFogCurve();
}

void TBrouillard::Transfer(int id, int code) {
  Ready = 0;
  // Whatever changed, the altitude fog has this density at its altitude.
  Scene().AltitudeFogDensity = kAltitudeFogDensity;
  TransferRow(FogRows(), Scene(), id, code);
  float& falloff = Scene().AltitudeFogFalloff;
  // The radios decide the sign whatever it was: with "high" checked both 0.5 and -0.5 become -0.5,
  // with "low" 0.5. This follows TransferRow so that a falloff written there gets its sign too.
  falloff = ControlChecked(Control(kIdHigh)) ? -std::fabs(falloff) : std::fabs(falloff);
  DrawFogCurve();
  EnableAltitudeControls();
  Scene().modified = 1;
  Ready = 1;
}

void TBrume::SetupWindow() {
  Ready = 0;
  QWidget* w = Widget();
  auto* column = new QVBoxLayout(w);
  auto* colour = PlaceGroup(*this, "Haze color", kIdColor, kHazeColourWidth, kHazeColourHeight);
  column->addWidget(colour, 0, Qt::AlignLeft);
  const ValueRow<TPaysage>& row = HazeRow();
  QGridLayout* thickness = AddGridGroup("Haze thickness", column);
  AddValueRow(thickness, 0, nullptr, MakeSlider(row.slider, row.maximum), MakeEdit(row.edit));
  auto* ends = new QHBoxLayout;
  for (auto [id, text] : {std::pair{103, "No haze"}, std::pair{104, "Thick haze"}}) {
    auto* label = new QLabel(text);
    Bind(label, id);
    ends->addWidget(label);
    // The stretch goes between the two labels only, pushing them to opposite ends of the row.
    if (id == 103) ends->addStretch();
  }
  thickness->addLayout(ends, 1, 1, 1, 2);
  column->addStretch();
  AddHiddenOk(*this, w);
  w->resize(Window().PageSize());
  column->activate();
  new TBoutonCouleur(kIdColor, &Scene().HazeColor, this);
}

void TBrume::Fill() {
  const RowTexts texts = FillRow(HazeRow(), Scene());
  WriteText(HazeRow().edit, texts.text);
  WriteSlider(HazeRow().slider, texts.position);
  if (QWidget* colour = Control(kIdColor)) colour->update();
}

// Only the partner of the changed control is written: a typed number moves the slider, and
// anything else rewrites the edit from the slider. The text being typed is therefore never
// reformatted under the user.
void TBrume::Transfer(int id, int code) {
  Ready = 0;
  const ValueRow<TPaysage>& row = HazeRow();
  // The colour button too sets the density again, from the slider.
  if (id == row.edit && code == kEnChange) WriteSlider(row.slider, TypeRow(row, Scene(), ReadText(id)));
  else WriteText(row.edit, SlideRow(row, Scene(), SliderAt(row.slider)));
  Ready = 1;
  Scene().modified = 1;
}

TFogAndHaze::TFogAndHaze(TWindow* sceneWindow, TPaysage& scene)
    : AtmosphereWindow(sceneWindow, scene, "FogAndHaze", kHelpContext, "Fog and haze settings", {"Fog", "Haze"}) {
  // The order must match the titles above and the indices in Fog() and Haze(), which cast page 0
  // and page 1 without a check.
  SetPages(std::make_unique<TBrouillard>(*this, scene), std::make_unique<TBrume>(*this, scene));
}
