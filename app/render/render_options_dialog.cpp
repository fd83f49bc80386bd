/*
 * Runs the modal dialog that edits the global block returned by EngineEnvironment() and some
 * fields of a TPaysage scene. SetupWindow builds the controls and fills them from both. While the
 * dialog is open, EvCommand passes control events to Handle, which writes most choices straight
 * into the environment or the scene, then has UpdateControls and UpdateSizeLabels bring the
 * controls back in line. CmOk stores what is left and settles the final picture size, while
 * CmCancel writes back the environment copy taken in the constructor. Ready is held at 0 while
 * code here changes controls, so that events caused by those changes are dropped.
 */
#include "app/render/render_options_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/platform/controls.h"
#include "app/platform/render_quality.h"
#include "app/render/save_picture_dialog.h"
#include "app/platform/screen_metrics.h"
#include "app/platform/text_to_float.h"
#include "app/render/anti_alias_dialog.h"
#include "app/render/load_picture.h"
#include "app/platform/dialog_buttons.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/paysage.h"

namespace {

// The dividing line between wide and tall pictures. At or above it the width is kept and the
// height derived; below it the height is kept and the width derived.
constexpr double kFourThirds = 1.3333333333333333;
// 180 times this is 3.141592654, so pi is rounded to nine decimals. The next constant uses the
// same pi, which keeps the two conversions inverse to each other.
constexpr double kDegreesToRadians = 0.017453292522222223;
constexpr double kRadiansToDegrees = 57.29577950560105;
// Width and height, in the order of kSizeIds. Each pair is 4:3; for other aspects only one of the
// two numbers is kept.
constexpr int kSizes[5][2] = {{320, 240}, {640, 480}, {800, 600}, {1024, 768}, {1600, 1200}};
// Index of the last entry of kAspectNames, "Free (user defined)".
constexpr int kFreeAspect = 21;

// The quality switches and the block's byte each edits.
struct Switch {
  int id;
  // A pointer to member, so one loop can read or write the byte in whichever quality block it is
  // given.
  std::uint8_t TRenderQuality::*byte;
};
// Drives both directions: UpdateControls copies byte to check box, Handle copies check box to
// byte. The two antialiasing bytes are left out because three radio buttons share them.
constexpr Switch kSwitches[] = {
    {TOptionsCalcul::kIdApplyMaterials, &TRenderQuality::applyMaterials},
    {TOptionsCalcul::kIdSubRays, &TRenderQuality::subRays},
    {TOptionsCalcul::kIdCastShadows, &TRenderQuality::castShadows},
    {TOptionsCalcul::kIdReflections, &TRenderQuality::reflections},
    {TOptionsCalcul::kIdTransparency, &TRenderQuality::transparency},
    {TOptionsCalcul::kIdSuperSampling, &TRenderQuality::superSampling},
    {TOptionsCalcul::kIdSoftShadows, &TRenderQuality::softShadows},
    {TOptionsCalcul::kIdBlurredReflections, &TRenderQuality::blurredReflections},
    {TOptionsCalcul::kIdBlurredTransparency, &TRenderQuality::blurredTransparency},
    {TOptionsCalcul::kIdDepthOfField, &TRenderQuality::depthOfField},
    {TOptionsCalcul::kIdMotionBlur, &TRenderQuality::motionBlur},
    {TOptionsCalcul::kIdOptimizeLastPass, &TRenderQuality::optimizeLastPass},
};

// The format must take exactly one double. "%.0f" rounds to the nearest whole number, and text
// beyond 63 characters is cut instead of overrunning the buffer.
std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// atol of at most 10 characters, as the fields are read.
long Typed(const std::string& text) { return std::atol(text.substr(0, 10).c_str()); }

// True when an area is set and both its sides reach atLeast. With 1, the height is known to be
// non-zero before UpdateSizeLabels divides by it.
bool AreaInUse(const TPaysage& scene, int atLeast) {
  return scene.renderAreaSet && scene.renderArea[2] - scene.renderArea[0] >= atLeast &&
         scene.renderArea[3] - scene.renderArea[1] >= atLeast;
}

}  // namespace

// The position in this list is the value kept in scene_.aspectPreset and the combo box index, so
// reordering entries changes what a stored preset selects.
const std::array<const char*, 22> TOptionsCalcul::kAspectNames = {
    "Standard PC (4:3)",          "Standard PC - vertical (3:4)",  "Photo (36:24)",
    "Photo - vertical (24:36)",   "Square (1:1)",                  "16 mm (18:13)",
    "16 mm - vertical (13:18)",   "IMAX (10:7)",                   "Television 16/9 (16:9)",
    "Academy Standard Flat (37:20)", "70 mm (46:21)",              "Todd-AO (17:13)",
    "Panavision (47:20)",         "Cinemascope (8:3)",             "65 mm (11:4)",
    "UltraPanavision 70 mm (69:25)", "Cinerama (72:25)",           "US Letter (279:216)",
    "US Letter - vertical (216:279)", "A4 (297:210)",              "A4 - vertical (210:297)",
    "Free (user defined)",
};

std::string AngleDegreesText(float radians) {
  // The truncated value: "%u" of a double is undefined.
  const double degrees = static_cast<double>(radians) * kRadiansToDegrees;
  // Negative angles become 0 before the cast, since converting a negative double to an unsigned
  // type is undefined.
  return std::to_string(static_cast<unsigned long>(std::max(0.0, degrees)));
}

// The scene is held by reference and must outlive the dialog. The environment is copied here,
// ahead of SetupWindow, whose first step already applies a quality setting.
TOptionsCalcul::TOptionsCalcul(TWindow* parent, TPaysage& scene)
    : TDialogKorChild(parent, "RenderAnimationOptionsAdvanced", 1158), scene_(scene), saved_(EngineEnvironment()) {}

// Looks in this dialog's own table first and falls back to the base class, so an id listed here
// takes precedence over a base entry.
CommandCall TOptionsCalcul::Find(int id, int code) {
  using Table = ResponseTable<TOptionsCalcul>;
  // Built once and shared by all instances: it holds member pointers, and the object is supplied
  // at lookup.
  static const Table table = {
      Table::Command(1, &TOptionsCalcul::CmOk),
      Table::Command(2, &TOptionsCalcul::CmCancel),
      Table::Command(kIdEditAntiAlias, &TOptionsCalcul::EvEdit),
      Table::Command(kIdChange, &TOptionsCalcul::EvChange),
  };
  if (CommandCall call = table.Find(this, id, code)) return call;
  return TDialogKorChild::Find(id, code);
}

void TOptionsCalcul::EvCommand(int id, int code, QWidget* control) {
  // These buttons are dispatched by the base class. A new button with an entry in Find's table
  // needs its id here too, or its click ends in Handle.
  if (id == 1 || id == 2 || id == kIdHelp || id == kIdEditAntiAlias || id == kIdChange || !control) {
    TDialogKorChild::EvCommand(id, code, control);
    return;
  }
  if (!Ready) return;
  // Handle rewrites texts and check marks, which can raise further commands. Clearing Ready around
  // the call stops them from re-entering it, and setting it here covers Handle's early returns as
  // well.
  Ready = 0;
  Handle(id, code);
  Ready = 1;
}

void TOptionsCalcul::SetupWindow() {
  // Comes first so that env.quality holds the block of the chosen render setting before
  // UpdateControls copies it into the check boxes.
  ApplyRenderQuality(true);
  Ready = 0;
  QWidget* w = Widget();
  w->setWindowTitle("Render options");
  auto* columns = new QHBoxLayout;
  auto* left = new QVBoxLayout, *middle = new QVBoxLayout, *right = new QVBoxLayout;
  columns->addLayout(left);
  columns->addLayout(middle);
  columns->addLayout(right);
  auto* outer = new QVBoxLayout(w);
  outer->addLayout(columns);

  const auto group = &AddGroup;
  // Binding the id is what lets Control(id) find the widget later, so a control has to pass
  // through here before Check, SetText or Enable is used on it.
  auto add = [this](QBoxLayout* layout, QWidget* control, int id) {
    AddControl(layout, control);
    Bind(control, id);
    return control;
  };

  QVBoxLayout* presets = group("Render quality", left);
  const char* presetNames[] = {"Sketch", "Preview", "Final", "Broadcast ", "Ultra", "User settings"};
  // The button's index is the render setting's value; index 5, "User settings", is the one that
  // unlocks the switches below.
  for (std::size_t i = 0; i < kPresetIds.size(); ++i) add(presets, new QRadioButton(presetNames[i]), kPresetIds[i]);

  QVBoxLayout* quality = group("User settings", left);
  add(quality, new QCheckBox("Apply materials"), kIdApplyMaterials);
  add(quality, new QCheckBox("Enable sub-rays"), kIdSubRays);
  add(quality, new QCheckBox("Trace cast shadows"), kIdCastShadows);
  add(quality, new QCheckBox("Trace reflections"), kIdReflections);
  add(quality, new QCheckBox("Trace transparency"), kIdTransparency);
  add(quality, new QCheckBox("Enable super-sampling"), kIdSuperSampling);
  add(quality, new QCheckBox("Soft shadows"), kIdSoftShadows);
  add(quality, new QCheckBox("Blurred reflections"), kIdBlurredReflections);
  add(quality, new QCheckBox("Blurred transparency"), kIdBlurredTransparency);
  add(quality, new QCheckBox("Depth of field"), kIdDepthOfField);
  add(quality, new QCheckBox("Enable motion blurring"), kIdMotionBlur);
  add(quality, new QCheckBox("Optimize last render pass"), kIdOptimizeLastPass);

  QVBoxLayout* antiAlias = group("Antialiasing", left);
  auto* aaRow = new QHBoxLayout;
  antiAlias->addLayout(aaRow);
  add(aaRow, new QRadioButton("None"), kIdAntiAliasNone);
  add(aaRow, new QRadioButton("Standard"), kIdAntiAliasStandard);
  add(aaRow, new QRadioButton("Superior"), kIdAntiAliasSuperior);
  add(aaRow, new QPushButton("Edit"), kIdEditAntiAlias);

  QVBoxLayout* destination = group("Render destination", middle);
  add(destination, new QRadioButton("Render main wireframe view"), kIdMainView);
  add(destination, new QRadioButton("Render to screen"), kIdToScreen);
  add(destination, new QCheckBox("Save picture"), kIdSavePicture);
  auto* fileRow = new QHBoxLayout;
  destination->addLayout(fileRow);
  add(fileRow, new QLabel, kIdFileName);
  add(fileRow, new QPushButton("Change"), kIdChange);

  QVBoxLayout* panoramic = group("Panoramic", middle);
  add(panoramic, new QCheckBox("Panoramic view"), kIdPanoramic);
  panoramic->addWidget(new QLabel("90°       Angle      360°"));
  auto* angleRow = new QHBoxLayout;
  panoramic->addLayout(angleRow);
  auto* slider = new THSlider;
  // Positions 0..270 stand for 90..360 degrees, so degrees are the position plus 90: position 90
  // is 180 degrees.
  slider->setRange(0, 270);
  add(angleRow, slider, kIdAngleSlider);
  auto* angle = new QLineEdit;
  angle->setMaximumWidth(angle->fontMetrics().averageCharWidth() * 6);
  add(angleRow, angle, kIdAngle);

  QVBoxLayout* objects = group("Objects", middle);
  const char* whatNames[] = {"Only selected objets", "Only active layers", "Only visible layers", "Everything"};
  for (std::size_t i = 0; i < kRenderWhatIds.size(); ++i) add(objects, new QRadioButton(whatNames[i]), kRenderWhatIds[i]);
  add(objects, new QCheckBox("Always render lights"), kIdAlwaysRenderLights);
  add(objects, new QCheckBox("Use bounding volume hierarchy"), kIdBoundingVolumes);

  QVBoxLayout* size = group("Picture size", right);
  auto* aspect = new QComboBox;
  for (const char* name : kAspectNames) aspect->addItem(name);
  add(size, aspect, kIdAspect);
  auto* aspectText = new QLabel("From selected render area");
  // Takes the combo box's place when the aspect is not the user's to choose; UpdateControls shows
  // one of the two and hides the other.
  aspectText->hide();
  add(size, aspectText, kIdAspectText);
  add(size, new QRadioButton("Full screen"), kIdFullScreen);
  // These captions are provisional: UpdateSizeLabels rewrites them for the actual aspect at the
  // end of this method.
  for (std::size_t i = 0; i < kSizeIds.size(); ++i)
    add(size, new QRadioButton(QString("%1x%2").arg(kSizes[i][0]).arg(kSizes[i][1])), kSizeIds[i]);
  auto* otherRow = new QHBoxLayout;
  size->addLayout(otherRow);
  add(otherRow, new QRadioButton("Other :"), kIdOtherSize);
  for (int id : {kIdWidth, kIdHeight}) {
    auto* field = new QLineEdit;
    field->setMaximumWidth(field->fontMetrics().averageCharWidth() * 7);
    add(otherRow, field, id);
  }
  right->addStretch();
  AddOkCancelHelp(*this, outer);

  // Each group of radio buttons exclusive on its own.
  for (QGroupBox* box : w->findChildren<QGroupBox*>())
    for (QRadioButton* radio : box->findChildren<QRadioButton*>()) radio->setAutoExclusive(true);

  const TEnvironment& env = EngineEnvironment();
  for (std::size_t i = 0; i < kRenderWhatIds.size(); ++i) Check(kRenderWhatIds[i], env.RenderWhat == static_cast<int>(i));
  Check(kIdAlwaysRenderLights, env.AlwaysRenderLights);
  Check(kIdPanoramic, scene_.panoramicView);
  Check(kIdSavePicture, env.SavePicture);
  ShowFileName();
  for (std::size_t i = 0; i < kPresetIds.size(); ++i) Check(kPresetIds[i], env.renderSetting == static_cast<int>(i));
  SetText(kIdWidth, std::to_string(static_cast<unsigned>(env.OutputWidth)));
  SetText(kIdHeight, std::to_string(static_cast<unsigned>(env.OutputHeight)));

  if (env.FullScreen) {
    Check(kIdFullScreen, true);
  } else {
    // Only the side that is kept for this aspect is compared. A 640x360 picture at 16:9 matches
    // the 640x480 button by its width, although the heights differ. Without a match, "Other" is
    // checked.
    const double a = GetPictureAspectRatio(scene_);
    bool any = false;
    for (std::size_t i = 0; i < kSizeIds.size(); ++i) {
      const bool on = (a >= kFourThirds && env.OutputWidth == kSizes[i][0]) || (a < kFourThirds && env.OutputHeight == kSizes[i][1]);
      if (on && !any) Check(kSizeIds[i], true);
      any = any || on;
    }
    if (!any) Check(kIdOtherSize, true);
  }
  // An index outside the list selects no entry.
  if (scene_.aspectPreset >= 0 && scene_.aspectPreset < static_cast<int>(kAspectNames.size()))
    aspect->setCurrentIndex(scene_.aspectPreset);
  else
    aspect->setCurrentIndex(-1);
  Check(kIdBoundingVolumes, env.UseBoundingVolumeHierarchy);
  ShowAngle(scene_.panoramicAngle);

  // Needs the check marks set above, because it derives the enabled states from them. The size
  // labels likewise need the width and height fields to be filled already.
  UpdateControls();
  UpdateSizeLabels(true);
  Ready = 1;
}

// Only the label is shortened; the full path stays in the scene.
void TOptionsCalcul::ShowFileName() {
  SetText(kIdFileName, "File : " + ShortenPathForDisplay(scene_.outputPicturePath, 14));
}

// Field and slider both come from the same truncated number, so they agree: pi gives "180" and
// position 90.
void TOptionsCalcul::ShowAngle(float radians) {
  const std::string degrees = AngleDegreesText(radians);
  SetText(kIdAngle, degrees);
  if (auto* slider = dynamic_cast<THSlider*>(Control(kIdAngleSlider))) slider->setValue(std::atoi(degrees.c_str()) - 90);
}

// Works in two steps: it copies the environment into the check marks, then derives the enabled
// states from those marks. A caller must have stored the user's changes in the environment first,
// or they are overwritten here. The panoramic and save boxes are only read.
void TOptionsCalcul::UpdateControls() {
  const TEnvironment& env = EngineEnvironment();
  for (const Switch& s : kSwitches) Check(s.id, env.quality.*s.byte);
  // If both bytes are set, Standard wins; None shows when neither is set.
  Check(kIdAntiAliasStandard, env.quality.antialiasStandard);
  Check(kIdAntiAliasSuperior, !env.quality.antialiasStandard && env.quality.antialiasSuperior);
  Check(kIdAntiAliasNone, !env.quality.antialiasStandard && !env.quality.antialiasSuperior);
  Check(kIdMainView, env.RenderIntoMainView);
  Check(kIdToScreen, !env.RenderIntoMainView);

  const bool user = Checked(kPresetIds[5]);
  const bool subRays = Checked(kIdSubRays), super = Checked(kIdSuperSampling);
  for (int id : {kIdApplyMaterials, kIdOptimizeLastPass, kIdMotionBlur, kIdSubRays, kIdSuperSampling, kIdAntiAliasNone,
                 kIdAntiAliasStandard, kIdAntiAliasSuperior})
    Enable(id, user);
  // The three tracing switches need sub-rays as well as user settings.
  for (int id : {kIdCastShadows, kIdReflections, kIdTransparency}) Enable(id, user && subRays);
  Enable(kIdEditAntiAlias, user && (Checked(kIdAntiAliasStandard) || Checked(kIdAntiAliasSuperior)));
  // This and the next two look at the tracing box's check mark, not at whether it is enabled. With
  // sub-rays off, a checked "Trace reflections" is greyed, yet "Blurred reflections" stays
  // available.
  Enable(kIdSoftShadows, user && super && Checked(kIdCastShadows));
  Enable(kIdBlurredReflections, user && super && Checked(kIdReflections));
  Enable(kIdBlurredTransparency, user && super && Checked(kIdTransparency));
  Enable(kIdDepthOfField, user && super);

  const bool toScreen = Checked(kIdToScreen);
  for (int id : {kIdFullScreen, kIdOtherSize, kIdWidth, kIdHeight, kIdPanoramic}) Enable(id, toScreen);
  for (int id : kSizeIds) Enable(id, toScreen);
  const bool saving = Checked(kIdSavePicture);
  Enable(kIdChange, saving);
  Enable(kIdFileName, saving);
  const bool panoramic = Checked(kIdPanoramic);
  Enable(kIdAngle, panoramic);
  Enable(kIdAngleSlider, panoramic);

  // A panorama sets the aspect only when rendering to screen, and then its text takes precedence
  // over that of a render area.
  const bool byPanorama = panoramic && toScreen;
  const bool replaced = scene_.renderAreaSet || byPanorama;
  if (QWidget* combo = Control(kIdAspect)) {
    combo->setEnabled(!replaced);
    combo->setVisible(!replaced);
  }
  if (QWidget* text = Control(kIdAspectText)) {
    text->setVisible(replaced);
    if (replaced) SetText(kIdAspectText, byPanorama ? "Set by panoramic angle" : "From selected render area");
  }
}

// Recomputes the size captions from the current aspect. With writeOther it also rewrites the
// dependent field: height for wide pictures, width for tall ones. A usable render area overrides
// the scene's own ratio, so an area of 100 by 50 gives 2.
void TOptionsCalcul::UpdateSizeLabels(bool writeOther) {
  double r = GetPictureAspectRatio(scene_);
  if (AreaInUse(scene_, 1))
    r = static_cast<double>(scene_.renderArea[2] - scene_.renderArea[0]) / (scene_.renderArea[3] - scene_.renderArea[1]);
  // Written as a negation so that NaN is caught along with zero and negative values, before 1 / r
  // is taken.
  if (!(r > 0)) r = kFourThirds;
  if (r >= kFourThirds) {
    // For 16:9 the inverse is 0.5625, so 1024 becomes "1024x576" and a typed width of 640 gives
    // height 360.
    const double inverse = 1 / r;
    const long width = Typed(Text(kIdWidth));
    if (writeOther) SetText(kIdHeight, Format("%.0f", static_cast<double>(width) * inverse));
    for (std::size_t i = 0; i < kSizeIds.size(); ++i)
      SetText(kSizeIds[i], std::to_string(kSizes[i][0]) + Format("x%.0f", kSizes[i][0] * inverse));
  } else {
    // Tall pictures keep the height: at 3:4 the 320x240 button reads "180x240".
    const long height = Typed(Text(kIdHeight));
    if (writeOther) SetText(kIdWidth, Format("%.0f", static_cast<double>(height) * r));
    for (std::size_t i = 0; i < kSizeIds.size(); ++i)
      SetText(kSizeIds[i], Format("%.0f", r * kSizes[i][1]) + "x" + std::to_string(kSizes[i][1]));
  }
}

// Stores one control's change. Presets and slider moves return early; the other ids go on to the
// copying of the switches and the refresh at the end.
void TOptionsCalcul::Handle(int id, int code) {
  TEnvironment& env = EngineEnvironment();
  // Stored before any size is recomputed, since the aspect ratio is taken from the scene.
  scene_.panoramicView = Checked(kIdPanoramic) ? 1 : 0;

  for (std::size_t i = 0; i < kPresetIds.size(); ++i)
    if (id == kPresetIds[i]) {
      // A preset button that is not checked carries no choice and must not replace the setting.
      if (!Checked(id)) return;
      env.SetRenderSetting(static_cast<TWhichRenderSetting>(i));
      // Shows the new setting's switches at once. Otherwise the old check marks would be copied
      // into env.quality by the next event that reaches the end of this method.
      UpdateControls();
      return;
    }

  if (id == kIdAntiAliasNone || id == kIdAntiAliasStandard || id == kIdAntiAliasSuperior) {
    env.quality.antialiasStandard = id == kIdAntiAliasStandard ? 1 : 0;
    env.quality.antialiasSuperior = id == kIdAntiAliasSuperior ? 1 : 0;
  }

  if (id == kIdOtherSize || id == kIdWidth || id == kIdHeight) {
    Check(kIdOtherSize, true);
    for (int size : kSizeIds) Check(size, false);
    Check(kIdFullScreen, false);
    // Under the free aspect both numbers count as typed, so they are stored directly and the
    // captions are updated without touching either field.
    if (scene_.aspectPreset == kFreeAspect) {
      env.OutputWidth = static_cast<std::int32_t>(Typed(Text(kIdWidth)));
      env.OutputHeight = static_cast<std::int32_t>(Typed(Text(kIdHeight)));
      UpdateSizeLabels(false);
    } else {
      const double a = GetPictureAspectRatio(scene_);
      // The field being edited leads. At 4:3 a height of 300 gives width 400, and a width of 800
      // gives height 600. Nothing is stored here; CmOk reads the fields.
      if (id == kIdHeight)
        SetText(kIdWidth, Format("%.0f", static_cast<double>(Typed(Text(kIdHeight))) * a));
      else
        SetText(kIdHeight, Format("%.0f", static_cast<double>(Typed(Text(kIdWidth))) / a));
    }
  }

  // Also covers switching the panorama off, which the block below skips.
  if (id == kIdPanoramic) UpdateSizeLabels(true);
  if (Checked(kIdPanoramic) && (id == kIdAngle || id == kIdPanoramic)) {
    const double degrees = TextToFloat(Text(kIdAngle), 1, 360);
    scene_.panoramicAngle = static_cast<float>(degrees * kDegreesToRadians);
    // The slider cannot show less than 90 degrees; a smaller typed angle is still what goes into
    // the scene.
    if (auto* slider = dynamic_cast<THSlider*>(Control(kIdAngleSlider))) slider->setValue(static_cast<int>(degrees) - 90);
    UpdateSizeLabels(true);
  }

  if (id == kIdAngleSlider) {
    if (auto* slider = dynamic_cast<THSlider*>(Control(kIdAngleSlider)))
      scene_.panoramicAngle = static_cast<float>((slider->Position() + 90) * kDegreesToRadians);
    // The field has to follow the slider, because CmOk takes the angle from the field.
    SetText(kIdAngle, AngleDegreesText(scene_.panoramicAngle));
    UpdateSizeLabels(true);
    return;
  }

  if (id == kIdAspect && code == kCbnSelChange) {
    if (auto* combo = qobject_cast<QComboBox*>(Control(kIdAspect))) scene_.aspectPreset = combo->currentIndex();
    UpdateSizeLabels(true);
  }
  for (const Switch& s : kSwitches) env.quality.*s.byte = Checked(s.id) ? 1 : 0;
  // The user's own block changes only while "User settings" is checked, so choosing a preset does
  // not overwrite it.
  if (Checked(kPresetIds[5])) env.userQuality = env.quality;
  env.RenderIntoMainView = Checked(kIdMainView) ? 1 : 0;
  // Must follow the copying above, since it resets the check marks from the environment.
  UpdateControls();
}

// The antialiasing dialog works on env.quality; CmOk later carries its changes into userQuality
// when user settings are chosen.
void TOptionsCalcul::EvEdit() {
  TAntiAliasing dialog(Owner, &scene_);
  dialog.Execute();
}

void TOptionsCalcul::EvChange() {
  // Local copies are passed on, so the scene stays as it was if the save dialog is cancelled.
  std::string path = scene_.outputPicturePath;
  std::int32_t format = scene_.pictureFormat, depth = scene_.pictureDepth, quality = scene_.pictureQuality;
  std::uint8_t dither = scene_.pictureDither;
  if (!SavePictureAsDialog(this, path, &format, &depth, &quality, &dither)) return;
  // A path longer than the scene's fixed array is cut to fit and stays terminated.
  std::snprintf(scene_.outputPicturePath, sizeof scene_.outputPicturePath, "%s", path.c_str());
  // The options chosen with the name belong to it.
  scene_.pictureFormat = format, scene_.pictureDepth = depth, scene_.pictureQuality = quality;
  scene_.pictureDither = dither;
  Ready = 0;
  ShowFileName();
  // Choosing a file switches saving on, and UpdateControls then enables the file controls.
  Check(kIdSavePicture, true);
  UpdateControls();
  Ready = 1;
}

void TOptionsCalcul::CmOk() {
  TEnvironment& env = EngineEnvironment();
  env.UseBoundingVolumeHierarchy = Checked(kIdBoundingVolumes) ? 1 : 0;
  scene_.panoramicView = Checked(kIdPanoramic) ? 1 : 0;
  scene_.panoramicAngle = static_cast<float>(TextToFloat(Text(kIdAngle), 1, 360) * kDegreesToRadians);
  env.SavePicture = Checked(kIdSavePicture) ? 1 : 0;
  env.RenderIntoMainView = Checked(kIdMainView) ? 1 : 0;
  env.FullScreen = Checked(kIdFullScreen) ? 1 : 0;

  // The stored size stands if no size button turns out to be checked.
  long width = env.OutputWidth, height = env.OutputHeight;
  if (Checked(kIdFullScreen)) {
    const ScreenMetrics screen = CurrentScreenMetrics();
    width = screen.width, height = screen.height;
  } else if (Checked(kIdOtherSize)) {
    width = Typed(Text(kIdWidth)), height = Typed(Text(kIdHeight));
  } else {
    for (std::size_t i = 0; i < kSizeIds.size(); ++i)
      if (Checked(kSizeIds[i])) width = kSizes[i][0], height = kSizes[i][1];
  }
  // Without a usable render area the size is fitted to the aspect: 640x480 at 16:9 becomes
  // 640x360. The added 0.1 keeps a result such as 359.9999 from being cut to 359.
  if (!AreaInUse(scene_, 1)) {
    const double a = GetPictureAspectRatio(scene_);
    if (a >= kFourThirds)
      height = static_cast<long>(static_cast<double>(width) / a + 0.1);
    else
      width = static_cast<long>(a * static_cast<double>(height) + 0.1);
  }
  // Clamped after the fit, so an oversized picture loses its ratio: 30000x100 is stored as
  // 20000x100.
  env.OutputWidth = static_cast<std::int32_t>(std::clamp(width, 1L, 20000L));
  env.OutputHeight = static_cast<std::int32_t>(std::clamp(height, 1L, 20000L));
  // The edges are inclusive, hence width 640 gives 0..639. They are set from the clamped size.
  env.RenderAreaLeft = 0, env.RenderAreaRight = env.OutputWidth - 1;
  env.RenderAreaBottom = 0, env.RenderAreaTop = env.OutputHeight - 1;

  for (std::size_t i = 0; i < kRenderWhatIds.size(); ++i)
    if (Checked(kRenderWhatIds[i])) env.RenderWhat = static_cast<std::int32_t>(i);
  env.AlwaysRenderLights = Checked(kIdAlwaysRenderLights) ? 1 : 0;
  // Has to come before ApplyRenderQuality(false), after which env.quality no longer holds the
  // edited block.
  if (env.renderSetting == RenderUserSettings) env.userQuality = env.quality;
  EndDialog(1);
  ApplyRenderQuality(false);
}

void TOptionsCalcul::CmCancel() {
  EngineEnvironment() = saved_;
  EndDialog(2);
  ApplyRenderQuality(false);
}
