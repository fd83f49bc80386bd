/*
 * Runs the sun page and the light page and writes their settings into the scene as the user works.
 * The sun page needs a directional light: Fill and Transfer both get it from FindOrCreateSun,
 * which may ask the user, and both stop when it returns null. A refusal closes the window, but
 * during Create the closing is put off until the set-up is over. The light page's colour buttons
 * edit two members of the page, which Reached copies into the scene. Changes on the sun page
 * redraw the views and notify the document.
 */
#include "app/editors/materials/sun_and_light.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/editors/functions/colour_map_picture.h"
#include "app/editors/materials/atmosphere_layout.h"
#include "app/picture_display/colour_button.h"
#include "app/platform/control_values.h"
#include "app/platform/controls.h"
#include "app/platform/message_box.h"
#include "app/scenewindow/object_creation.h"
#include "app/scenewindow/scene_document.h"
#include "app/views/draw_thread.h"
#include "engine/foundation/paysage.h"

namespace {

constexpr int kColorMapStyle = 13;
constexpr int kNoSunMessage = 50000;
constexpr int kSunChangeKind = 4;
// The last byte is the Latin-1 degree sign, so 45 is written as 45.00 with the sign after it.
constexpr const char* kAngleFormat = "%.2f\xB0";

// The azimuth and the pitch: a slider, its edit and the sun's turn.
struct AngleRow {
  int slider, edit, maximum;
  // Receives the angle in degrees as it was set or typed, so any limit on it has to come from the
  // function itself.
  void (*turn)(TDirectionLight& sun, double degrees, TDrawInfo* info);
};
// Each maximum must match the range given to the same slider in SetupWindow: 360 for the azimuth,
// 180 for the pitch.
constexpr AngleRow kAngleRows[] = {{TSoleil::kIdAzimuth, TSoleil::kIdAzimuthEdit, 360, &TurnSunToAzimuth},
                                   {TSoleil::kIdPitch, TSoleil::kIdPitchEdit, 180, &SetSunPitch}};

// A colour button's place in its titled group.
void AddColourGroup(TWindow& page, const char* title, int id, QVBoxLayout* column) {
  auto* group = new QGroupBox(title);
  column->addWidget(group);
  auto* row = new QHBoxLayout(group);
  row->addWidget(PicturePlace(page, id, 150, 30));
}

}  // namespace

// The window is kept under its own type as well, because a refused sun has to reach
// CloseWithoutSun. Both references must outlive the page.
TSoleil::TSoleil(TLightAndSun& window, SceneDocument& document)
    : AtmospherePage(window, "Soleil", document.Scene), frame_(window), document_(document) {}

void TSoleil::SetupWindow() {
  Ready = 0;
  QWidget* w = Widget();
  // Two columns: the sun's colour and place left, its disc and masking right.
  const auto [columns, left, right] = TwoColumns(w);
  auto* colour = new QGroupBox("Sun color");
  left->addWidget(colour);
  auto* colourRow = new QHBoxLayout(colour);
  colourRow->addWidget(PicturePlace(*this, kIdColorMap, 190, 36));
  QGridLayout* position = AddGridGroup("Position of the sun", left);
  AddValueRow(position, 0, "Azimuth", MakeSlider(kIdAzimuth, 360), MakeEdit(kIdAzimuthEdit));
  AddValueRow(position, 1, "Pitch", MakeSlider(kIdPitch, 180), MakeEdit(kIdPitchEdit));
  auto* attach = new QCheckBox("Attach sun to camera direction");
  Bind(attach, kIdAttach);
  left->addWidget(attach);
  left->addStretch();
  const auto& rows = SunRows();  // size, masking
  AddRowGroup(right, "Size of the sun", rows[0], "No visible sun", "Big");
  AddRowGroup(right, "Sun light masked by clouds", rows[1], "Not at all", "Fully");
  right->addStretch();
  AddHiddenOk(*this, w);
  w->resize(Window().PageSize());
  columns->activate();
  // The button draws and edits the scene's map in place.
  new TBoutonTableDeCouleurs(&Scene().SunColorMap, kIdColorMap, "Sun color map", this, kColorMapStyle);
}

TDirectionLight* TSoleil::FindOrCreateSun() {
  // A scene that has its sun gets here without a question, so the call costs little on each
  // command.
  if (TDirectionLight* sun = SceneSun(Scene())) return sun;
  if (MessageBoxRes(kNoSunMessage, kMbYesNo | kMbIconQuestion) != kIdYes) {
    // The window may already be closing when null comes back, so a caller has to return without
    // going on to the controls.
    frame_.CloseWithoutSun();
    return nullptr;
  }
  return CreateSun(document_);
}

void TSoleil::Fill() {
  TDirectionLight* sun = FindOrCreateSun();
  if (!sun) {
    LeaveUnready();
    return;
  }
  const SunAngles angles = SunAnglesOf(*sun);
  // The azimuth's slider is placed from the rounded text, so it agrees with the edit: 359.996 is
  // written as 360.00 and the slider is placed from 360. The pitch slider is placed from the angle
  // itself.
  const std::string azimuth = FormatValue(kAngleFormat, angles.azimuth);
  WriteText(kIdAzimuthEdit, azimuth);
  WriteSlider(kIdAzimuth, SliderPosition(ReadTyped(azimuth, -1e6f, 1e6f), 360));
  WriteText(kIdPitchEdit, FormatValue(kAngleFormat, angles.pitch));
  WriteSlider(kIdPitch, SliderPosition(angles.pitch, 180));
  FillRows(SunRows(), Scene());
  CheckControl(Control(kIdAttach), Scene().attachSunToCamera);
}

void TSoleil::Transfer(int id, int code) {
  Ready = 0;
  // Taken before the sun is looked up, so the check box counts even if the user then declines to
  // have a sun.
  Scene().attachSunToCamera = ControlChecked(Control(kIdAttach));
  TDirectionLight* sun = FindOrCreateSun();
  if (!sun) return;  // unready until the next fill
  // Lasts to the end of the method and so covers the turn and the redraw. It comes after the sun
  // check, so the question box is not shown under it.
  const TEnableDrawMainThread suspended;
  // A context of this moment: New or Open replace the camera.
  CreationContext context(Scene());
  // Every code but an edit's change counts as a move; the comparison with the slider's id below
  // sorts out the rest.
  const bool edited = code == kEnChange, moved = !edited;
  const AngleRow* angle = nullptr;
  for (const AngleRow& row : kAngleRows)
    if ((id == row.slider && moved) || (id == row.edit && edited)) angle = &row;
  if (angle) {
    double degrees;
    // The control the user touched gives the angle and its partner is rewritten to match, never
    // the other way round.
    if (id == angle->slider) {
      degrees = SliderAt(id);
      WriteText(angle->edit, FormatValue(kAngleFormat, degrees));
    } else {
      degrees = ReadTyped(ReadText(id), -1e6f, 1e6f);
      // Only the slider's position is fitted to its maximum. A typed 400 places the azimuth slider
      // by the 360 limit, while the turn below still receives 400.
      WriteSlider(angle->slider, SliderPosition(degrees, angle->maximum));
    }
    angle->turn(*sun, degrees, &context.info);
  } else if (id == kSunSizeSlider && moved) {
    // The scene keeps the cosine of the disc and not the slider's position, so the position is
    // converted here. A size typed in the edit takes the TransferRow branch instead.
    Scene().SunDiscCosine = SunDiscCosineOfPosition(SliderAt(id));
    WriteText(SunRows()[0].edit, SunSizeText(SliderAt(id)));
  } else {
    TransferRow(SunRows(), Scene(), id, code);
  }
  // Reached by every command that found a sun, the attach box included: the views are redrawn
  // first, then the notice goes out and the tool windows refresh.
  document_.RedrawViews(false);
  document_.NotifyChange(kSunChangeKind);
  document_.RefreshToolWindows();
  Ready = 1;
}

void TLumiere::SetupWindow() {
  Ready = 0;
  QWidget* w = Widget();
  // Two columns: the colours and where they apply left, the three balances right.
  const auto [columns, left, right] = TwoColumns(w);
  AddColourGroup(*this, "Light color", kIdLightColor, left);
  AddColourGroup(*this, "Ambient light color", kIdAmbientColor, left);
  auto* apply = new QGroupBox("Apply settings...");
  Bind(apply, 101);
  left->addWidget(apply);
  auto* radios = new QVBoxLayout(apply);
  for (auto [id, text] : {std::pair{kIdAllLights, "...to all lights"}, std::pair{kIdSunOnly, "...only to sunlight"}}) {
    auto* radio = new QRadioButton(text);
    Bind(radio, id);
    // The layout makes both radio buttons children of the same group box, and Qt keeps sibling
    // radio buttons exclusive.
    radios->addWidget(radio);
  }
  left->addStretch();
  const auto& rows = LightRows();  // exposure, balance, ambient balance
  const char* titles[] = {"Global exposure", "Light balance", "Ambient light balance"};
  const char* ends[][2] = {{"Dark", "Bright"}, {"Ambient", "Sunlight"}, {"Uniform", "From sky"}};
  // The loop runs over the table, so titles and ends need an entry for each of its rows, in the
  // same order.
  for (std::size_t r = 0; r < rows.size(); ++r) AddRowGroup(right, titles[r], rows[r], ends[r][0], ends[r][1], 11);
  right->addStretch();
  AddHiddenOk(*this, w);
  w->resize(Window().PageSize());
  columns->activate();
  // The buttons are given the addresses of the page's own members, so light_ and ambient_ must
  // live as long as the buttons do.
  lightButton_ = new TBoutonCouleur(kIdLightColor, &light_, this);
  ambientButton_ = new TBoutonCouleur(kIdAmbientColor, &ambient_, this);
}

void TLumiere::Fill() {
  FillRows(LightRows(), Scene());
  // Reached copies the page's colours into the scene on any command, so the buttons must be given
  // the scene's colours before the user can act.
  if (lightButton_) lightButton_->SetColor(ColourBytes(Scene().lightColour));
  if (ambientButton_) ambientButton_->SetColor(ColourBytes(Scene().ambientLightColour));
  CheckControl(Control(kIdAllLights), Scene().applyToAllLights != 0);
  CheckControl(Control(kIdSunOnly), Scene().applyToAllLights == 0);
}

void TLumiere::Reached(int, int) {
  // The buttons edit the page's colours; whatever the command, the scene takes them.
  Scene().lightColour = ColourOfBytes(light_);
  Scene().ambientLightColour = ColourOfBytes(ambient_);
  // Only one radio button is read; the other is its opposite.
  Scene().applyToAllLights = ControlChecked(Control(kIdAllLights)) ? 1 : 0;
}

// Neither a redraw nor a notice: the light page only marks the scene modified.
void TLumiere::Transfer(int id, int code) { TransferRow(LightRows(), Scene(), id, code); }

TLightAndSun::TLightAndSun(TWindow* sceneWindow, SceneDocument& document)
    : AtmosphereWindow(sceneWindow, document.Scene, "LightAndSun", kHelpContext, "Sun and light settings",
                       {"Sun", "Light"}),
      document_(document) {
  SelectedTab = 1;  // the first opening shows the light page
  // Sun() and Light() cast page 0 and page 1 without a check, so this order must stay.
  SetPages(std::make_unique<TSoleil>(*this, document), std::make_unique<TLumiere>(*this, document.Scene));
}

bool TLightAndSun::Create() {
  // While this is set, CloseWithoutSun only leaves a note: closing inside the base Create would
  // take the window away from code still setting it up.
  opening_ = true;
  const bool made = AtmosphereWindow::Create();
  opening_ = false;
  if (closeWhenOpened_) {
    // Cleared before closing, so that a later opening does not close at once.
    closeWhenOpened_ = false;
    EvClose();
  }
  // The result tells whether the window was made, even when it has just been closed again for want
  // of a sun.
  return made;
}

void TLightAndSun::CloseWithoutSun() {
  if (opening_) closeWhenOpened_ = true;
  else EvClose();
}

void TLightAndSun::RestoreSnapshot() {
  const TEnableDrawMainThread suspended;
  // The views are redrawn only when the restore reports that they need it.
  if (snapshot_.Restore(document_)) document_.RedrawViews(false);
}
