/*
 * Shows the active camera's animation settings and writes them back. SetupWindow builds the
 * controls, fills them from the camera, the scene and the environment, and keeps the two shown
 * texts so that CmOk can tell an edited field from an untouched one. RunAnimationToolBox lets the
 * dialog finish before it starts a wizard that the dialog asked for.
 */
#include "app/animation/animation_tool_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/animation/path_processing.h"
#include "app/animation/vehicle_options.h"
#include "app/platform/c_locale.h"
#include "app/platform/control_values.h"
#include "app/platform/dialog_buttons.h"
#include "app/platform/text_to_float.h"
#include "app/scenewindow/kor_child.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/camera_view.h"

namespace {

// VehicleChosen casts the list index to TCamera::ESelectedVehicle, so the order here must follow
// that enum.
constexpr const char* kVehicleNames[TCamera::kVehicleCount] = {"Airplane",  "Helicopter", "Missile",   "Automobile",
                                                              "Motorbike", "Pedestrian", "Speedboat", "Direction"};
// The index is the repeat mode itself, read one way in SetupWindow and the other way in CmOk, so
// the order must match the modes 0 to 2.
constexpr int kRepeatIds[3] = {TAnimationToolBox::kIdOnce, TAnimationToolBox::kIdLoop, TAnimationToolBox::kIdPendular};

std::string Format(const char* format, double value) {
  CNumericScope point;
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

// camera_ is looked up through cameraContext_, so the context must stay declared before it:
// members are initialised in declaration order.
TAnimationToolBox::TAnimationToolBox(TKorChild* sceneWindow)
    : TDialogKorChild(sceneWindow, "AnimationToolbox", kHelpContext),
      window_(*sceneWindow),
      cameraContext_(Context()),
      camera_(GetActiveCamera(cameraContext_.get())) {}

// Defined here, where TDrawInfo is complete, because the header only forward-declares it and
// unique_ptr needs the full type to delete it.
TAnimationToolBox::~TAnimationToolBox() = default;

std::unique_ptr<TDrawInfo> TAnimationToolBox::Context() const {
  auto info = std::make_unique<TDrawInfo>();
  info->scene = &window_.Scene;
  info->clipAltitude = TDrawInfo::kNoClipAltitude;
  return info;
}

// Covers every property, not just the position: position keys up to 10 and a focal key at 12 give
// 12. Without keys it is 0.
float TAnimationToolBox::LastKeyTime() const {
  TArray<float> times(1, 0, 1);
  camera_->GetAllKeyFrameList(times);
  const int n = times.GetItemsInContainer();
  return n > 0 ? times[n - 1] : 0.0f;
}

CommandCall TAnimationToolBox::Find(int id, int code) {
  using Table = ResponseTable<TAnimationToolBox>;
  static const Table table = {
      Table::Command(1, &TAnimationToolBox::CmOk),
      Table::Command(kIdOptions, &TAnimationToolBox::CmOptions),
      Table::Command(kIdConstantVelocity, &TAnimationToolBox::CmConstantVelocity),
      Table::Command(kIdEaseInEaseOut, &TAnimationToolBox::CmEaseInEaseOut),
      Table::Command(kIdWizard, &TAnimationToolBox::CmWizard),
  };
  if (CommandCall call = table.Find(this, id, code)) return call;
  return TDialogKorChild::Find(id, code);
}

void TAnimationToolBox::SetupWindow() {
  // While Ready is 0, EvCommand does not take the filling of the vehicle list for a user's choice.
  Ready = 0;
  QWidget* w = Widget();
  w->setWindowTitle("Animation Toolbox");
  auto* outer = new QVBoxLayout(w);
  auto* columns = new QHBoxLayout;
  auto* left = new QVBoxLayout, *right = new QVBoxLayout;
  columns->addLayout(left);
  columns->addLayout(right);
  outer->addLayout(columns);
  auto add = [this](QBoxLayout* layout, QWidget* control, int id) {
    AddControl(layout, control);
    Bind(control, id);
  };

  QVBoxLayout* vehicle = AddGroup("Selected vehicle", left);
  auto* list = new QComboBox;
  for (const char* name : kVehicleNames) list->addItem(name);
  add(vehicle, list, kIdVehicle);
  add(vehicle, new QPushButton("Options"), kIdOptions);

  QVBoxLayout* repeat = AddGroup("Repeat mode", left);
  add(repeat, new QRadioButton("Play animation once"), kIdOnce);
  add(repeat, new QRadioButton("Loop animation"), kIdLoop);
  add(repeat, new QRadioButton("Play pendular animation"), kIdPendular);

  add(right, new QPushButton("Make constant velocity motion"), kIdConstantVelocity);
  add(right, new QPushButton("Make ease in - ease out motion"), kIdEaseInEaseOut);
  for (auto [label, id] : {std::pair{"Frames per second", kIdFrameRate}, std::pair{"Animation length", kIdLength}}) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(label));
    auto* edit = new QLineEdit;
    edit->setMaximumWidth(edit->fontMetrics().averageCharWidth() * 12);
    row->addWidget(edit);
    Bind(edit, id);
    right->addLayout(row);
  }
  add(right, new QCheckBox("Look ahead"), kIdLookAhead);
  add(right, new QCheckBox("Persistent camera path"), kIdPersistentPath);
  add(right, new QPushButton("Travo Wizard"), kIdWizard);
  right->addStretch();
  AddOkCancelHelp(*this, outer);
  for (QRadioButton* radio : w->findChildren<QRadioButton*>()) radio->setAutoExclusive(true);

  CheckControl(Control(kIdPersistentPath), EngineEnvironment().PersistentCameraPath != 0);
  CheckControl(Control(kIdLookAhead), camera_->orientationMode == TCamera::LookAhead);
  const int mode = camera_->positionKeys.GetRepeatMode();
  // Any other mode leaves the three radios unchecked, and CmOk then keeps the mode the camera
  // already has.
  if (mode >= 0 && mode < 3) CheckControl(Control(kRepeatIds[mode]), true);
  shownRate_ = Format("%.0f fps", window_.Scene.frameRate);
  shownLength_ = Format("%.2f s", LastKeyTime());
  SetControlText(Control(kIdFrameRate), shownRate_);
  SetControlText(Control(kIdLength), shownLength_);
  const int kind = camera_->vehicle;
  list->setCurrentIndex(kind >= 0 && kind < TCamera::kVehicleCount ? kind : -1);
  Ready = 1;
}

void TAnimationToolBox::EvCommand(int id, int code, QWidget* control) {
  TDialogKorChild::EvCommand(id, code, control);
  // The vehicle list has no entry in Find's table, so it is handled here, whatever the
  // notification code.
  if (Ready && id == kIdVehicle) VehicleChosen();
}

void TAnimationToolBox::VehicleChosen() {
  const auto* list = qobject_cast<const QComboBox*>(Control(kIdVehicle));
  const int kind = list ? list->currentIndex() : -1;
  if (kind < 0 || kind >= TCamera::kVehicleCount) return;
  const auto info = Context();
  camera_->SetVehicleType(info.get(), static_cast<TCamera::ESelectedVehicle>(kind));
  // The gains must follow SetVehicleType, which sets the new vehicle's own sensitivities: a roll
  // gain of 1.5 turns a default of 0.1 into 0.15.
  camera_->rollSensitivity *= rollGain_;
  camera_->accelerationSensitivity *= accelerationGain_;
}

void TAnimationToolBox::CmOptions() {
  TVehicleOptions options(this, *camera_);
  options.Execute();
  float roll = 0, acceleration = 0;
  GetNormalSensitivity(camera_->vehicle, roll, acceleration);
  // The gain is the camera's value over the vehicle's normal one, so 0.15 over 0.1 gives 1.5. A
  // normal value of 0 keeps the previous gain and avoids a division by zero.
  if (roll != 0) rollGain_ = camera_->rollSensitivity / roll;
  if (acceleration != 0) accelerationGain_ = camera_->accelerationSensitivity / acceleration;
}

void TAnimationToolBox::CameraChanged() {
  window_.NotifyChange(1);
  window_.RedrawViews(false);
}

void TAnimationToolBox::CmConstantVelocity() {
  std::vector<float> keyTimes, lengths;
  MakeConstantVelocity(*camera_, keyTimes, lengths);
  CameraChanged();
}

void TAnimationToolBox::CmEaseInEaseOut() {
  // The position keys are spread over the length of all properties: a path ending at 10 ends at 12
  // when the focal's last key is there.
  MakeEaseInEaseOut(*camera_, LastKeyTime(), true);
  CameraChanged();
}

void TAnimationToolBox::CmWizard() {
  // Not here: the wizard's pages are modal too, and two modal windows
  // would stand at once.
  wizardRequested_ = true;
  // Closes with the same result as OK but bypasses CmOk, so the fields still waiting for OK are
  // not applied.
  EndDialog(1);
}

void TAnimationToolBox::CmOk() {
  TPaysage& scene = window_.Scene;
  EngineEnvironment().PersistentCameraPath = ControlChecked(Control(kIdPersistentPath)) ? 1 : 0;

  // A length left as shown (the last key of any property) moves nothing.
  const std::string lengthText = ControlText(Control(kIdLength));
  auto& keys = camera_->positionKeys.Keys();
  const int n = keys.GetItemsInContainer();
  const float last = n > 0 ? keys[n - 1].time : 0.0f;
  if (lengthText != shownLength_ && last != 0) {
    // The typed length is compared with the last position key, and only position keys move. With
    // keys at 0, 5 and 10, typing 20 gives a ratio of 2: the keys become 0, 10 and 20, and a
    // current time of 3 becomes 6.
    const float ratio = TextToFloat(lengthText, 0.0001f, 10000) / last;
    // A change within 1 % is ignored: 10.05 over 10 is 1.005 and moves nothing.
    if (std::fabs(ratio - 1) > 0.01) {
      for (auto& key : keys) key.time *= ratio;
      camera_->positionKeys.ComputeSpline();
      scene.currentTime *= ratio;
    }
  }

  int mode = camera_->positionKeys.GetRepeatMode();
  for (int m = 0; m < 3; ++m)
    if (ControlChecked(Control(kRepeatIds[m]))) mode = m;
  {
    const auto info = Context();
    camera_->SetRepeatMode(info.get(), mode);
  }

  // "%.0f fps" would turn 29.97 into 30: a rate left as shown stays.
  const std::string rateText = ControlText(Control(kIdFrameRate));
  if (rateText != shownRate_) scene.frameRate = TextToFloat(rateText, 0.001f, 1000);
  // Passed on even when the field is untouched, so the position keys and the scene agree on the
  // rate after OK.
  camera_->positionKeys.SetFramesPerSecond(scene.frameRate);
  camera_->positionKeys.ComputeSpline();

  double ground = 0;
  const VECTEUR centre = camera_->GetCenter();
  // The height changes only with the camera above some ground: at 50 over a plane at 0 it becomes
  // 50, otherwise the old height stays.
  if (GroundBelow(scene, centre, ground) && centre.z > ground)
    camera_->heightAboveGround = static_cast<float>(centre.z - ground);

  {
    const auto info = Context();
    camera_->SelectOrientationMode(
        info.get(), ControlChecked(Control(kIdLookAhead)) ? TCamera::LookAhead : TCamera::FreeOrientation);
  }
  EndDialog(1);
}

void RunAnimationToolBox(TKorChild& sceneWindow) {
  bool wizard = false;
  {
    // The inner block destroys the box before the wizard starts, so the request is copied out
    // first.
    TAnimationToolBox box(&sceneWindow);
    box.Execute();
    wizard = box.WizardRequested();
  }
  if (wizard) TKorChild::RunTravoWizard()(sceneWindow);
}
