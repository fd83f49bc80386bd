/*
 * Builds and runs a dialog that edits two camera sensitivities as gains over the vehicle's
 * defaults. The constructor fetches the defaults, SetupWindow lays out a trackbar and an edit for
 * each and writes the opening gains, and EvCommand then keeps each pair in step. Ready is the
 * shared guard: while it is 0, notifications go no further than the base class, so one control's
 * update does not echo back from the other. The edit's text is the value that counts, since CmOk
 * reads the edits and not the trackbars.
 */
#include "app/animation/vehicle_options.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/platform/c_locale.h"
#include "app/platform/control_values.h"
#include "app/platform/controls.h"
#include "app/platform/dialog_buttons.h"
#include "app/platform/text_to_float.h"
#include "engine/geometry/camera.h"

namespace {

// The numeric scope must live across snprintf, whose decimal separator follows the locale, because
// the text is parsed again later. Two places are kept: a gain of 1.234 shows as 1.23, and OK
// stores 1.23 times the default.
std::string Gain(double gain) {
  CNumericScope point;
  char text[32];
  std::snprintf(text, sizeof text, "%.02f", gain);
  return text;
}

bool UserMoveOrChange(int code) { return (code >= 0 && code <= 7) || code == kEnChange; }

}  // namespace

TVehicleOptions::TVehicleOptions(TWindow* parent, TCamera& camera)
    : TDialogKor(parent, "VehicleOptions", kHelpContext), camera_(camera) {
  GetNormalSensitivity(camera.vehicle, defaultRoll_, defaultAcceleration_);
}

// Inverse of TrackbarGain: 100 positions over a gain span of 1.5 make 66.67 per unit. The result
// is truncated, so 1.5 lands on 66, and a gain written from a position can read back one lower.
int TVehicleOptions::TrackbarPosition(float gain) {
  return static_cast<int>(std::trunc((gain - 0.5) * 66.66666666666667));
}

CommandCall TVehicleOptions::Find(int id, int code) {
  using Table = ResponseTable<TVehicleOptions>;
  // Built once for all dialogs, which works because it holds member pointers and gets the instance
  // through Find.
  static const Table table = {Table::Command(1, &TVehicleOptions::CmOk)};
  if (CommandCall call = table.Find(this, id, code)) return call;
  return TDialogKor::Find(id, code);
}

void TVehicleOptions::SetupWindow() {
  QWidget* w = Widget();
  w->setWindowTitle("Travo vehicle options");
  auto* outer = new QVBoxLayout(w);
  QVBoxLayout* group = AddGroup("Gain of camera sensitivity to motion", outer);
  auto* grid = new QGridLayout;
  group->addLayout(grid);
  const struct {
    const char* label;
    int trackbar, edit;
    float defaultValue;
  } rows[] = {{"Roll sensitivity", kIdRollTrackbar, kIdRollEdit, defaultRoll_},
              {"Acceleration sensitivity", kIdAccelerationTrackbar, kIdAccelerationEdit, defaultAcceleration_}};
  int row = 0;
  for (const auto& r : rows) {
    grid->addWidget(new QLabel(r.label), row, 0);
    auto* slider = new THSlider;
    slider->setRange(0, 100);
    slider->setTickInterval(1);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setMinimumWidth(slider->fontMetrics().averageCharWidth() * 30);
    grid->addWidget(slider, row, 1);
    Bind(slider, r.trackbar);
    auto* edit = new QLineEdit;
    edit->setMaximumWidth(edit->fontMetrics().averageCharWidth() * 8);
    grid->addWidget(edit, row, 2);
    Bind(edit, r.edit);
    auto* under = new QHBoxLayout;
    auto* reduce = new QLabel("Reduce");
    auto* boost = new QLabel("Boost");
    under->addWidget(reduce);
    under->addStretch();
    under->addWidget(boost);
    // Each row its own pair; the first pair carries the ids.
    if (row == 0) {
      Bind(reduce, kIdReduce);
      Bind(boost, kIdBoost);
    }
    grid->addLayout(under, row + 1, 1);
    // Two grid rows per sensitivity: the controls, then the labels under the trackbar.
    row += 2;
  }
  AddOkCancelHelp(*this, outer);

  EnableControl(Control(kIdRollEdit), defaultRoll_ != 0);
  EnableControl(Control(kIdRollTrackbar), defaultRoll_ != 0);
  EnableControl(Control(kIdAccelerationEdit), defaultAcceleration_ != 0);
  EnableControl(Control(kIdAccelerationTrackbar), defaultAcceleration_ != 0);
  // Ready before the edits are written: writing them moves the trackbars.
  Ready = 1;
  // The default is tested first because the gain is a quotient by it.
  SetText(kIdRollEdit, defaultRoll_ != 0 ? Gain(camera_.rollSensitivity / defaultRoll_) : "None");
  SetText(kIdAccelerationEdit,
          defaultAcceleration_ != 0 ? Gain(camera_.accelerationSensitivity / defaultAcceleration_) : "None");
}

void TVehicleOptions::EvCommand(int id, int code, QWidget* control) {
  TDialogKor::EvCommand(id, code, control);
  if (!Ready || !UserMoveOrChange(code)) return;
  // Closed while the partner control is updated, as that update can notify this method again; the
  // nested call then returns at the test above. The cases break rather than return so that Ready
  // is set back to 1.
  Ready = 0;
  switch (id) {
    case kIdRollEdit: EditChanged(kIdRollEdit, kIdRollTrackbar, defaultRoll_); break;
    case kIdAccelerationEdit: EditChanged(kIdAccelerationEdit, kIdAccelerationTrackbar, defaultAcceleration_); break;
    case kIdRollTrackbar: TrackbarMoved(kIdRollTrackbar, kIdRollEdit, defaultRoll_); break;
    case kIdAccelerationTrackbar:
      TrackbarMoved(kIdAccelerationTrackbar, kIdAccelerationEdit, defaultAcceleration_);
      break;
    default: break;
  }
  Ready = 1;
}

void TVehicleOptions::EditChanged(int edit, int trackbar, float defaultValue) {
  if (defaultValue == 0) {
    // Puts None back over whatever was written and leaves the trackbar where it is.
    SetText(edit, "None");
    return;
  }
  // Only the trackbar is held to 0.5 to 2; the edit keeps its text, so a typed 3 moves the
  // trackbar to 100 and OK still stores 3.
  if (auto* slider = dynamic_cast<THSlider*>(Control(trackbar)))
    slider->setValue(TrackbarPosition(TextToFloat(Text(edit), 0.5f, 2)));
}

void TVehicleOptions::TrackbarMoved(int trackbar, int edit, float defaultValue) {
  if (defaultValue == 0) return;
  if (const auto* slider = dynamic_cast<const THSlider*>(Control(trackbar)))
    SetText(edit, Gain(TrackbarGain(slider->Position())));
}

void TVehicleOptions::CmOk() {
  // None reads as the lower limit 0.1, which the default of 0 turns into 0. With a default of 0.1,
  // the text 3 gives 0.3.
  camera_.rollSensitivity = TextToFloat(Text(kIdRollEdit), 0.1f, 10) * defaultRoll_;
  camera_.accelerationSensitivity = TextToFloat(Text(kIdAccelerationEdit), 0.1f, 10) * defaultAcceleration_;
  EndDialog(1);
}

std::string TVehicleOptions::Text(int id) const { return ControlText(Control(id)); }

void TVehicleOptions::SetText(int id, const std::string& text) { SetControlText(Control(id), text); }
