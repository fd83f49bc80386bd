/*
 * Runs a series of modal pages that lead the user from a vehicle to a finished camera path, and
 * edits the live scene and camera as it goes. RunCameraPathWizard saves the state, then opens one
 * page after another by number; the id a page closes with picks the next step. Pages are built
 * anew at each visit, so what must last goes through WizardRun, the environment settings or
 * WizardSpeedMode. A page's controls are read back in Apply, which Next and Back call and Cancel
 * skips. The map page's picture turns mouse and keys into position keys of the camera.
 */
#include "app/animation/travo_wizard.h"

#include <QCheckBox>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/animation/path_processing.h"
#include "app/animation/vehicle_options.h"
#include "app/animation/wizard_map.h"
#include "app/platform/c_locale.h"
#include "app/platform/clock.h"
#include "app/platform/control_values.h"
#include "app/platform/dialog_buttons.h"
#include "app/platform/gdi_painting.h"
#include "app/platform/key_state.h"
#include "app/platform/mouse_capture.h"
#include "app/platform/pointer_screen.h"
#include "app/platform/text_to_float.h"
#include "app/platform/tool_cursors.h"
#include "app/platform/ui_context.h"
#include "app/scenewindow/kor_child.h"
#include "app/views/draw_thread.h"
#include "app/views/kor_wireframe.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/camera_view.h"

namespace {

constexpr int kCursorMoveView = 6, kCursorZoom = 11, kCursorKeyFrame = 15;

int InstantQuality(TKorChild& window) {
  const auto& view = window.Views[1];
  return view ? view->Core().InstantQuality() : ViewCore::kDefaultInstantQuality;
}

QLabel* Text(const char* text) {
  auto* label = new QLabel(text);
  label->setWordWrap(true);
  return label;
}

QRadioButton* Radio(const char* text) {
  auto* radio = new QRadioButton(text);
  radio->setAutoExclusive(false);  // each page checks its own groups
  return radio;
}

// The pictures of the first and last page, drawn here.
QPixmap IntroPicture() {
  QPixmap picture(150, 300);
  picture.fill(QColor(0, 0, 128));
  QPainter p(&picture);
  // Sky in bands of four rows: green climbs from 60 at the top to 208 in the last band at y 296,
  // blue from 160 to 234, so both stay under 255.
  for (int y = 0; y < 300; y += 4) p.fillRect(0, y, 150, 4, QColor(40, 60 + y * 150 / 300, 160 + y / 4));
  QPolygon hills;
  hills << QPoint(0, 300) << QPoint(0, 220) << QPoint(40, 190) << QPoint(80, 215) << QPoint(120, 180)
        << QPoint(150, 200) << QPoint(150, 300);
  p.setBrush(QColor(30, 90, 40));
  p.setPen(Qt::NoPen);
  p.drawPolygon(hills);
  p.setPen(QPen(Qt::red, 3));
  p.drawLine(15, 120, 60, 90);
  p.drawLine(60, 90, 130, 110);
  p.setPen(Qt::white);
  p.setBrush(Qt::black);
  for (QPoint c : {QPoint(15, 120), QPoint(60, 90), QPoint(130, 110)}) p.drawRect(c.x() - 3, c.y() - 3, 6, 6);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 20, 150, 30), Qt::AlignCenter, "Travo");
  return picture;
}

QPixmap TimelinePicture() {
  QPixmap picture(300, 90);
  picture.fill(QColor(192, 192, 192));
  QPainter p(&picture);
  p.fillRect(80, 10, 210, 70, Qt::white);
  p.setPen(Qt::black);
  for (int x = 80; x < 290; x += 21) p.drawLine(x, 10, x, 16);
  const char* rows[3] = {"Camera", "Position", "Direction"};
  for (int i = 0; i < 3; ++i) {
    p.drawText(6, 32 + i * 18, rows[i]);
    p.fillRect(80, 22 + i * 18, 210, 14, QColor(128, 160, 224));
    for (int k = 0; k < 5; ++k) p.fillRect(84 + k * 48 + i * 6, 24 + i * 18, 8, 10, QColor(0, 0, 128));
  }
  p.setPen(Qt::red);
  p.drawLine(150, 10, 150, 80);
  return picture;
}

// The map's own cursors: cross-hairs with the mode's sign.
QCursor MapCursor(int mode) {
  QPixmap picture(32, 32);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setPen(QPen(Qt::black, 1));
  // Black lines at 10 with white ones beside them at 11 keep the cross visible on dark and light
  // ground alike.
  p.drawLine(0, 10, 20, 10);
  p.drawLine(10, 0, 10, 20);
  p.setPen(QPen(Qt::white, 1));
  p.drawLine(0, 11, 20, 11);
  p.drawLine(11, 0, 11, 20);
  p.setBrush(Qt::black);
  p.setPen(Qt::white);
  p.drawRect(17, 17, 6, 6);
  p.setPen(QPen(Qt::black, 2));
  switch (mode) {
    case kMapAdd:
      p.drawLine(24, 28, 31, 28);
      p.drawLine(27, 25, 27, 31);
      break;
    case kMapEdit: p.drawLine(24, 31, 31, 24); break;
    case kMapInsert:
      p.drawLine(24, 31, 27, 25);
      p.drawLine(27, 25, 31, 31);
      break;
    default:
      p.drawLine(24, 24, 31, 31);
      p.drawLine(31, 24, 24, 31);
      break;
  }
  return QCursor(picture, 10, 10);
}

const QCursor& ToolCursor(int index) {
  static const QCursor arrow(Qt::ArrowCursor);
  const auto& cursors = ToolCursors();
  return index >= 0 && static_cast<std::size_t>(index) < cursors.size() ? cursors[static_cast<std::size_t>(index)]
                                                                         : arrow;
}

// A picture control of a fixed size, centred in the column.
TAffichageImage* AddPicture(TWindow& page, QVBoxLayout* column, int width, int height, int id) {
  auto* holder = new QWidget;
  holder->setFixedSize(width, height);
  column->addWidget(holder, 0, Qt::AlignHCenter);
  auto* picture = new TAffichageImage(0, 0, width, height, id, &page, 0);
  // setParent hides the picture as it moves it from the page into the holder, so show must come
  // after it.
  picture->setParent(holder);
  picture->move(0, 0);
  picture->show();
  return picture;
}

std::string Format(const char* format, double value) {
  CNumericScope point;
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

// Carries the choice of the speed page to TWizard4::Apply, which runs two pages later when the
// radios are gone. It is static, so the last value also survives into the next run of the wizard,
// until the speed page is left by Next or Back.
bool& WizardSpeedMode() {
  static bool eased = false;
  return eased;
}

// ---------------------------------------------------------------- pages

TWizardPage::TWizardPage(TWindow* parent, WizardRun& run, int index)
    : TDialog(parent, ("Wizard" + std::to_string(index)).c_str()), run_(run), index_(index) {}

CommandCall TWizardPage::Find(int id, int code) {
  using Table = ResponseTable<TWizardPage>;
  // The page's own ids are looked up first and the rest go to TDialog; a derived page with more
  // commands chains to this in the same way.
  static const Table table = {Table::Command(kIdNext, &TWizardPage::CmNext),
                              Table::Command(kIdBack, &TWizardPage::CmBack),
                              Table::Command(kIdCancel, &TWizardPage::CmCancel)};
  if (CommandCall call = table.Find(this, id, code)) return call;
  return TDialog::Find(id, code);
}

// Apply and Closing may read the controls, so both run before EndDialog. Back does the same and
// keeps the page's edits too.
void TWizardPage::CmNext() {
  Apply();
  Closing();
  EndDialog(kIdNext);
}

void TWizardPage::CmBack() {
  Apply();
  Closing();
  EndDialog(kIdBack);
}

// Apply is skipped, but Closing still runs: what a page stores there, such as the check box of the
// first page, is kept even when the wizard is cancelled.
void TWizardPage::CmCancel() {
  Closing();
  EndDialog(kIdCancel);
}

// Each call replaces the previous context, so a reference from an earlier call dangles after the
// next one. The page owns it until then.
TDrawInfo& TWizardPage::Context() {
  info_ = std::make_unique<TDrawInfo>();
  info_->scene = &run_.scene;
  info_->clipAltitude = TDrawInfo::kNoClipAltitude;
  return *info_;
}

void TWizardPage::Add(QBoxLayout* layout, QWidget* control, int id) {
  AddControl(layout, control);
  Bind(control, id);
}

void TWizardPage::AddChoices(QVBoxLayout* body, const char* title, std::initializer_list<Choice> choices) {
  QVBoxLayout* group = AddGroup(title, body);
  auto* grid = new QGridLayout;
  grid->setColumnStretch(1, 1);
  group->addLayout(grid);
  int row = 0;
  for (const Choice& choice : choices) {
    auto* cell = new QHBoxLayout;
    Add(cell, Radio(choice.name), choice.id);
    grid->addLayout(cell, row, 0);
    grid->addWidget(Text(choice.description), row++, 1);
  }
}

void TWizardPage::SetupWindow() {
  QWidget* w = Widget();
  w->setWindowTitle(Caption());
  w->setFixedSize(kWizardPageWidth, kWizardPageHeight);
  auto* outer = new QVBoxLayout(w);
  auto* body = new QVBoxLayout;
  outer->addLayout(body, 1);
  MakeBody(body);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* back = new QPushButton("< &Back");
  // Finish keeps the id of Next: stepping past the last page is what ends the loop in
  // RunCameraPathWizard.
  auto* next = new QPushButton(index_ == kWizardPages - 1 ? "Fi&nish" : "&Next >");
  auto* cancel = new QPushButton("Cancel");
  next->setDefault(true);
  for (auto [button, id] : {std::pair{back, kIdBack}, std::pair{next, kIdNext}, std::pair{cancel, kIdCancel}}) {
    buttons->addWidget(button);
    Bind(button, id);
  }
  back->setEnabled(index_ > 0);
  outer->addLayout(buttons);
}

void TWizard0::MakeBody(QVBoxLayout* body) {
  auto* row = new QHBoxLayout;
  auto* picture = new QLabel;
  picture->setPixmap(IntroPicture());
  row->addWidget(picture);
  auto* column = new QVBoxLayout;
  column->addWidget(Text("Welcome to the Travo animation setup wizard."));
  column->addWidget(
      Text("This wizard will guide you through the steps of creating a camera animation: selecting a vehicle "
           "that carries the camera, choosing the repeat and speed modes, drawing the camera path on a map of the "
           "scene, processing the path and setting the duration of the animation, then previewing it."));
  column->addWidget(Text("Press Next to continue."));
  column->addStretch();
  Add(column, new QCheckBox("Display this Wizard when creating a new animation"), kIdShowOnNew);
  row->addLayout(column, 1);
  body->addLayout(row);
  CheckControl(Control(kIdShowOnNew), EngineEnvironment().ShowWizardOnNewAnimation != 0);
}

void TWizard0::Closing() {
  EngineEnvironment().ShowWizardOnNewAnimation = ControlChecked(Control(kIdShowOnNew)) ? 1 : 0;
}

namespace {

// Ties a radio's id to the vehicle kind it sets, so that building, checking and reading the page
// all run over the same rows.
struct VehicleChoice {
  int id;
  TCamera::ESelectedVehicle kind;
  const char* name;
  const char* description;
};
constexpr VehicleChoice kAirborne[] = {
    {TWizard1::kIdAirplane, TCamera::Airplane, "Airplane",
     "The camera flies above the ground, banking moderatly as it turns."},
    {TWizard1::kIdHelicopter, TCamera::Helicopter, "Helicopter",
     "The camera flies above the ground, banking slightly as it turns, and dipping down to gather speed."},
    {TWizard1::kIdMissile, TCamera::Missile, "Missile",
     "The camera flies above the ground, rapidly banking as it enters a turn."},
    {TWizard1::kIdDirection, TCamera::Direction, "Direction",
     "The camera always looks in the same direction, whatever the direction of travel."},
};
// Both tables must hold exactly four rows: the pointers made from them lose the length, and the
// loops of TWizard1 count to a fixed 4.
constexpr VehicleChoice kGrounded[] = {
    {TWizard1::kIdAutomobile, TCamera::Automobile, "Automobile",
     "Follows the surface of the ground. Its orientation is given by that of the ground."},
    {TWizard1::kIdMotorbike, TCamera::Motorbike, "Motorbike",
     "Follows the surface of the ground, banking as it turns, and looking up when accelerating. The bike "
     "eventually lifts on its rear wheel as acceleration gets strong enough."},
    {TWizard1::kIdPedestrian, TCamera::Pedestrian, "Pedestrian",
     "The camera follows the surface of the ground.It always looks straight ahead."},
    {TWizard1::kIdSpeedboat, TCamera::Speedboat, "Speedboat",
     "The camera follows the surface of the water. It banks slightly as the boat turns. When accelerating, the "
     "camera looks up as the boat accelerates."},
};

}  // namespace

CommandCall TWizard1::Find(int id, int code) {
  using Table = ResponseTable<TWizard1>;
  static const Table table = {Table::Command(kIdOptions, &TWizard1::CmOptions)};
  if (CommandCall call = table.Find(this, id, code)) return call;
  return TWizardPage::Find(id, code);
}

void TWizard1::MakeBody(QVBoxLayout* body) {
  for (auto [title, list] : {std::pair{"Airborne vehicles", kAirborne}, std::pair{"Grounded vehicles", kGrounded}})
    AddChoices(body, title,
               {{list[0].id, list[0].name, list[0].description},
                {list[1].id, list[1].name, list[1].description},
                {list[2].id, list[2].name, list[2].description},
                {list[3].id, list[3].name, list[3].description}});
  auto* row = new QHBoxLayout;
  row->addWidget(Text("Press this button to customize how the vehicle reacts to motion:"), 1);
  Add(row, new QPushButton("Options"), kIdOptions);
  body->addLayout(row);
  body->addStretch();
  for (const auto* list : {kAirborne, kGrounded})
    for (int i = 0; i < 4; ++i) CheckControl(Control(list[i].id), Run().camera.vehicle == list[i].kind);
}

// Three steps in fixed order: make the clicked radio the only one checked, let the base class run
// the command, then set the vehicle from whichever radio is checked. The last step follows a click
// on the Options button as well, so gains worked out by CmOptions are applied at once.
void TWizard1::EvCommand(int id, int code, QWidget* control) {
  // Radios of one page, two groups: a click checks one of the eight.
  for (const auto* list : {kAirborne, kGrounded})
    for (int i = 0; i < 4; ++i)
      if (list[i].id == id && code == kBnClicked)
        for (const auto* other : {kAirborne, kGrounded})
          for (int j = 0; j < 4; ++j) CheckControl(Control(other[j].id), other[j].id == id);
  TWizardPage::EvCommand(id, code, control);
  // Next, Back or Cancel may have closed the page in the call above, and its controls cannot be
  // read then.
  if (code != kBnClicked || !HasWindow()) return;
  for (const auto* list : {kAirborne, kGrounded})
    for (int i = 0; i < 4; ++i)
      if (ControlChecked(Control(list[i].id))) {
        TCamera& camera = Run().camera;
        camera.SetVehicleType(&Context(), list[i].kind);
        // The gains are factors on the sensitivities that SetVehicleType is relied on to set
        // afresh; otherwise each click would multiply them once more.
        camera.rollSensitivity *= rollGain_;
        camera.accelerationSensitivity *= accelerationGain_;
        return;
      }
}

void TWizard1::CmOptions() {
  TCamera& camera = Run().camera;
  TVehicleOptions options(this, camera);
  options.Execute();
  float roll = 0, acceleration = 0;
  GetNormalSensitivity(camera.vehicle, roll, acceleration);
  // The user's setting is kept as a ratio, to carry over to other vehicles: a normal roll of 2
  // changed to 3 gives 1.5. A normal value of 0 cannot be divided by, and the old gain stays.
  if (roll != 0) rollGain_ = camera.rollSensitivity / roll;
  if (acceleration != 0) accelerationGain_ = camera.accelerationSensitivity / acceleration;
}

// The height is measured at the path's position for time 0: a start at 250 over ground at 200
// gives 50. With no ground found, or a start on or below it, the camera keeps the height it had.
void TWizard1::Apply() {
  TCamera& camera = Run().camera;
  TPositionFrame start;
  camera.positionKeys.GetValue(0, start);
  double ground = 0;
  if (GroundBelow(Run().scene, start.position, ground) && start.position.z > ground)
    camera.heightAboveGround = static_cast<float>(start.position.z - ground);
}

namespace {

// The place in the array is the repeat mode itself: 0 once, 1 loop, 2 pendular.
constexpr int kRepeatIds[3] = {TWizard2::kIdOnce, TWizard2::kIdLoop, TWizard2::kIdPendular};

}  // namespace

void TWizard2::MakeBody(QVBoxLayout* body) {
  body->addWidget(Text("Please indicate the behavior of the camera after the end of the animation sequence:"));
  AddChoices(body, "Repeat mode",
             {{kIdOnce, "Once", "Play animation once: the camera stops when the sequence is complete."},
              {kIdLoop, "Loop",
               "Loop animation: Travo will make sure that all camera features are set so that the animation will "
               "loop (the resulting last frame will be identical to the first, so that the animation loops "
               "seamelessly)."},
              {kIdPendular, "Pendular",
               "Play pendular animation: when the animation sequence is complete, the camera turns round and "
               "travels in the opposite direction."}});
  body->addWidget(Text("Please select the desired speed mode:"));
  AddChoices(body, "Speed mode",
             {{kIdConstant, "Constant velocity",
               "Travo will ensure that the camera travels along its path at a near constant velocity, giving the "
               "impression that the sequence was taken from a larger one."},
              {kIdEased, "Ease in - ease out",
               "Travo will make sure that the animation sequence begins with a still camera, gradually gains speed "
               "and then slows down to a stop at the end of the sequence."}});
  body->addStretch();
  // Radio switches this off; here each group is made exclusive by itself. Qt groups such radios by
  // parent widget, so the two sets must have different parents.
  for (int id : kRepeatIds) qobject_cast<QRadioButton*>(Control(id))->setAutoExclusive(true);
  for (int id : {kIdConstant, kIdEased}) qobject_cast<QRadioButton*>(Control(id))->setAutoExclusive(true);

  TCamera& camera = Run().camera;
  const int mode = camera.positionKeys.GetRepeatMode();
  if (mode >= 0 && mode < 3) CheckControl(Control(kRepeatIds[mode]), true);
  // Read before SetSpeedMode(0) below, which wipes it from the keys; from here on the choice lives
  // in the radios and, after Apply, in WizardSpeedMode.
  const bool eased = camera.positionKeys.GetSpeedMode() != 0;
  CheckControl(Control(eased ? kIdEased : kIdConstant), true);
  camera.positionKeys.SetSpeedMode(0);
}

void TWizard2::Apply() {
  TCamera& camera = Run().camera;
  for (int m = 0; m < 3; ++m)
    if (ControlChecked(Control(kRepeatIds[m])) && m != camera.positionKeys.GetRepeatMode())
      camera.SetRepeatMode(&Context(), m);
  WizardSpeedMode() = ControlChecked(Control(kIdEased));
}

void TWizard3::MakeBody(QVBoxLayout* body) {
  auto* holder = new QWidget;
  holder->setFixedSize(TTravoWireframe::kWidth, TTravoWireframe::kHeight);
  body->addWidget(holder, 0, Qt::AlignHCenter);
  map_ = new TTravoWireframe(*this, Run(), 0, 0);
  map_->setParent(holder);
  map_->move(0, 0);
  map_->show();
  auto* row = new QHBoxLayout;
  auto* radios = new QVBoxLayout;
  // The order is the numbering of the kMap modes, as in kModeIds: CheckedMode hands the row number
  // to the map as its mode.
  const char* names[4] = {"Add waypoint", "Edit waypoint", "Insert waypoint", "Delete waypoint"};
  for (int m = 0; m < 4; ++m) {
    auto* radio = Radio(names[m]);
    radio->setAutoExclusive(true);
    Add(radios, radio, kModeIds[m]);
  }
  row->addLayout(radios);
  row->addWidget(Text("Click in the view to add waypoints. Choose \"Edit waypoint\" (or hold Control) and drag a "
                      "waypoint to move it; \"Insert waypoint\" (or press Insert) and click on the path to add one "
                      "there; \"Delete waypoint\" (or press Delete) and click on a waypoint to remove it. Zoom with "
                      "Ctrl + and Ctrl -, pan with the right mouse button or with Space and the left button."),
                 1);
  body->addLayout(row);
  CheckMode(kMapAdd);
}

void TWizard3::CheckMode(int mode) {
  for (int m = 0; m < 4; ++m)
    if (auto* radio = qobject_cast<QRadioButton*>(Control(kModeIds[m]))) {
      // Qt refuses to uncheck the checked button of an exclusive group, so exclusivity is off
      // while the state is set and back on afterwards for the user's clicks.
      radio->setAutoExclusive(false);
      radio->setChecked(m == mode);
      radio->setAutoExclusive(true);
    }
}

int TWizard3::CheckedMode() const {
  for (int m = 0; m < 4; ++m)
    if (ControlChecked(Control(kModeIds[m]))) return m;
  return kMapAdd;
}

void TWizard3::EvCommand(int id, int code, QWidget* control) {
  if (map_) {
    map_->mode = CheckedMode();
    // The map handles Insert, Delete and Ctrl itself, so the focus has to return to it after a
    // radio takes it.
    map_->setFocus();
  }
  TWizardPage::EvCommand(id, code, control);
}

void TWizard4::MakeBody(QVBoxLayout* body) {
  QVBoxLayout* processing = AddGroup("Processing camera path", body);
  processing->addWidget(Text("Travo raises airborne cameras above the obstacles along their path and sets the "
                             "camera to travel at the chosen speed."));
  auto* bar = new QProgressBar;
  bar->setRange(0, 100);
  bar->setValue(0);
  bar->setTextVisible(false);
  processing->addWidget(bar);
  Bind(bar, kIdProgress);
  auto* finished = new QLabel("Finished processing camera path");
  processing->addWidget(finished);
  Bind(finished, kIdFinished);
  QVBoxLayout* plot = AddGroup("Plot of camera altitudes", body);
  plot->addWidget(Text("The plot shows the camera altitude as a solid white line over the ground."));
  // Beside the group, not in it: the group's margins leave no room for 540.
  plot_ = AddPicture(*this, body, 540, 110, kIdPlot);
  QVBoxLayout* duration = AddGroup("Duration of animation", body);
  auto* row = new QHBoxLayout;
  row->addWidget(Text("Please indicate how many seconds you want the animation to run for:"), 1);
  auto* edit = new QLineEdit;
  edit->setMaximumWidth(edit->fontMetrics().averageCharWidth() * 10);
  row->addWidget(edit);
  Bind(edit, kIdDuration);
  row->addWidget(new QLabel("seconds"));
  duration->addLayout(row);
  duration->addWidget(Text("A longer animation takes longer to render."));
}

void TWizard4::SetupWindow() {
  TWizardPage::SetupWindow();
  SetControlText(Control(kIdDuration), Format("%.2f", LastKeyOfAllProperties(Run().camera)));
  // Started after the base class has built the page, as the bar and the text that the accessors
  // below hand out must exist by the first tick.
  SetTimer(kPathStepTimer, 10);
  if (QWidget* text = Control(kIdFinished)) text->hide();
}

void TWizard4::EvTimer(int id) { ProcessCameraPathStep(*this, id); }
void TWizard4::StopProcessingTimer() { KillTimer(kPathStepTimer); }
QProgressBar* TWizard4::ProgressBar() { return qobject_cast<QProgressBar*>(Control(kIdProgress)); }
QWidget* TWizard4::FinishedText() { return Control(kIdFinished); }
TPaysage& TWizard4::Scene() { return Run().scene; }
TCamera* TWizard4::Camera() { return &Run().camera; }

void TWizard4::Apply() {
  // 0 would put every key at time 0: the tool box's shortest length.
  const float duration = TextToFloat(ControlText(Control(kIdDuration)), 0.0001f, 10000);
  MakeEaseInEaseOut(Run().camera, duration, WizardSpeedMode());
}

void TWizard5::MakeBody(QVBoxLayout* body) {
  preview_ = AddPicture(*this, body, 480, 360, kIdPreview);
  preview_->setAttribute(Qt::WA_OpaquePaintEvent);  // not erased before painting
  body->addWidget(Text("This is a wireframe preview of the animation. It plays repeatedly until you leave this "
                       "page."));
  body->addStretch();
}

void TWizard5::SetupWindow() {
  TWizardPage::SetupWindow();
  // The start time is taken before the timer runs, so the first step already has a time to count
  // from.
  startTick_ = Now();
  SetTimer(kPathStepTimer, 1);
}

void TWizard5::EvTimer(int id) { PreviewAnimationStep(*this, id); }
TPaysage& TWizard5::Scene() { return Run().scene; }
TCamera* TWizard5::Camera() { return &Run().camera; }
int TWizard5::DrawQuality() const { return InstantQuality(Run().window); }

void TWizard6::MakeBody(QVBoxLayout* body) {
  body->addWidget(Text("The camera path is now set up."));
  body->addWidget(Text("Each waypoint became a keyframe of the camera's position. You can see and move the "
                       "keyframes in the time line, and change any other property of the camera (its direction, "
                       "its focal length) by adding keyframes there."));
  auto* picture = new QLabel;
  picture->setPixmap(TimelinePicture());
  body->addWidget(picture, 0, Qt::AlignHCenter);
  body->addWidget(Text("Press Finish to keep the new animation."));
  body->addStretch();
}

// ---------------------------------------------------------------- map

TTravoWireframe::TTravoWireframe(TWizard3& page, WizardRun& run, int x, int y)
    : TAffichageImage(x, y, kWidth, kHeight, TWizard3::kIdMap, &page, 0),
      page_(page),
      run_(run),
      nextKeyTime_(LastPositionKey(run.camera) + 1.0f) {
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  info_.scene = &run.scene;
  Prepare();
  Repaint();
  UpdateCursor(QPoint(-1000, -1000));
}

// Rebuilds the context from the scene's present view and the picture's size. Pan and zoom change
// the view, so this is called again before each waypoint search, each MoveTo and the planning of
// the overlay.
void TTravoWireframe::Prepare() {
  const QRect r = GetPictureRect();
  PrepareMapContext(info_, run_.scene, r.width(), r.height(), InstantQuality(run_.window));
}

// Gives the key's time, not an index: callers take 0 as a hit and anything negative as a miss. The
// current mode is part of the search.
float TTravoWireframe::FindWaypointAtPoint(QPoint p) {
  Prepare();
  return ::FindWaypointAtPoint(info_, run_.camera, mode, p.x(), p.y());
}

// Draws in two layers: the scene goes into a memory picture and is shown, then path and waypoints
// are painted over it. The overlay is planned anew each time, so a change to keys or view needs
// only this call to appear.
void TTravoWireframe::Repaint() {
  const QRect r = GetPictureRect();
  if (r.width() <= 0 || r.height() <= 0) return;
  TDib24 picture(r.width(), r.height());
  if (!picture.HasPixels()) return;
  {
    const AccesDib24 access(picture);
    DrawMapObjects(run_.scene, access.Buffer(), InstantQuality(run_.window));
  }
  ShowPicture(picture, 0, 0);
  Prepare();
  const MapOverlay overlay = PlanMapOverlay(info_, run_.camera);
  QPainter* painter = BeginDraw();
  for (std::size_t i = 1; i < overlay.path.size(); ++i)
    GdiWideLine(*painter, overlay.path[i - 1].x, overlay.path[i - 1].y, overlay.path[i].x, overlay.path[i].y, 3,
                Qt::red);
  painter->setPen(QPen(Qt::white, 1));
  painter->setBrush(Qt::black);
  for (std::size_t i = 0; i < overlay.marks.size(); ++i) {
    const int sx = overlay.marks[i].x, sy = overlay.marks[i].y;
    QPolygon mark;
    if (i == 0)
      mark << QPoint(sx, sy - 4) << QPoint(sx + 4, sy) << QPoint(sx, sy + 4) << QPoint(sx - 4, sy);
    else
      mark << QPoint(sx - 3, sy - 3) << QPoint(sx + 3, sy - 3) << QPoint(sx + 3, sy + 3) << QPoint(sx - 3, sy + 3);
    painter->drawPolygon(mark);
  }
  EndDraw(painter);
}

void TTravoWireframe::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (event->button() == Qt::LeftButton) LeftDown(p);
  else if (event->button() == Qt::RightButton) RightDown(p);
}

void TTravoWireframe::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    LeftUp();
  } else if (event->button() == Qt::RightButton) {
    right_ = false;
    ReleaseMouseCapture(this);
    zoomStart_ = 0;
  }
}

void TTravoWireframe::mouseMoveEvent(QMouseEvent* event) { Move(event->position().toPoint()); }

// Add and insert change the path on the press, edit only picks a waypoint up, and delete waits for
// LeftUp, so that a drag can call it off.
void TTravoWireframe::LeftDown(QPoint p) {
  SetMouseCapture(this);
  setFocus();
  left_ = true;
  TPaysage& scene = run_.scene;
  if (IsKeyDown(Key::Space)) {
    panStart_ = p;
    // Pixels here, for the pan branch of Move. The same two fields hold scene units during a
    // waypoint drag, set further down.
    lastX_ = p.x();
    lastY_ = p.y();
    return;
  }
  click_ = p;
  moved_ = false;
  // Time of the waypoint or path point under the press; negative in the other modes and on a miss,
  // which Move reads as nothing held.
  grabbed_ = mode == kMapEdit || mode == kMapInsert ? FindWaypointAtPoint(p) : -1;
  lastX_ = p.x() / scene.viewScale;
  lastY_ = p.y() / scene.viewScale;
  const QRect r = GetPictureRect();
  double x = 0, y = 0;
  MapPointToScene(scene, r.width(), r.height(), p.x(), p.y(), x, y);
  if (mode == kMapAdd) {
    if (firstAdd_) {
      firstAdd_ = false;
      LiftWaypointsForFirstAdd(run_.camera);
    }
    // MoveTo is given no time, so the key's time goes in through the scene. New waypoints follow
    // the last key at steps of 1: with a last key at 4 they get 5, 6, 7. The time stays set, which
    // lets a drag after the press move the new waypoint.
    scene.currentTime = nextKeyTime_;
    Prepare();
    run_.camera.MoveTo(static_cast<float>(x), static_cast<float>(y), 100000, &info_);
    nextKeyTime_ += 1.0f;
    Repaint();
  } else if (mode == kMapEdit && grabbed_ >= 0) {
    scene.currentTime = grabbed_;
  } else if (mode == kMapInsert && grabbed_ >= 0) {
    // The time found on the path becomes the new key's time, so the waypoint falls between its
    // neighbours.
    scene.currentTime = grabbed_;
    Prepare();
    run_.camera.MoveTo(static_cast<float>(x), static_cast<float>(y), 100000, &info_);
  }
  UpdateCursor(p);
}

void TTravoWireframe::LeftUp() {
  ReleaseMouseCapture(this);
  // The point of the press counts, not that of the release. moved_ is needed here, so it may be
  // reset only after this test.
  if (mode == kMapDelete && !moved_) {
    const float t = FindWaypointAtPoint(click_);
    if (t >= 0) run_.camera.positionKeys.DeleteKeyFrame(t);
  }
  moved_ = false;
  left_ = false;
  grabbed_ = -1;
  Repaint();
}

void TTravoWireframe::RightDown(QPoint p) {
  setFocus();
  zoomStart_ = 0;
  SetMouseCapture(this);
  panStart_ = p;
  lastX_ = p.x();
  lastY_ = p.y();
  right_ = true;
}

void TTravoWireframe::Move(QPoint p) {
  TPaysage& scene = run_.scene;
  const bool space = IsKeyDown(Key::Space);
  if (right_ || (space && left_)) {
    // Space with the left button pans whether Ctrl is down or not; the right button pans without
    // Ctrl and zooms with it.
    if (!IsKeyDown(Key::Ctrl) || (space && left_)) {
      setCursor(ToolCursor(kCursorMoveView));
      scene.viewOffset.x += (p.x() - lastX_) / scene.viewScale;
      scene.viewOffset.y += (p.y() - lastY_) / scene.viewScale;
      lastX_ = p.x();
      lastY_ = p.y();
    } else {
      setCursor(ToolCursor(kCursorZoom));
      const double b = (panStart_.y() - p.y()) * 0.04;
      // Up and down are reciprocal: 25 pixels up give b = 1 and factor 2, 25 down give b = -1 and
      // factor 0.5. The factor stays above 0 for any distance.
      const double factor = b >= 0 ? 1 + b : 1 / (1 - b);
      // The factor covers the whole distance from the press, so it must be applied to the scale at
      // the start, held here until the button is released; with the current scale it would build
      // up with each move.
      if (zoomStart_ == 0) zoomStart_ = scene.viewScale;
      scene.viewScale = HeldMapScale(zoomStart_ * factor);
    }
  } else {
    const double qx = p.x() / scene.viewScale, qy = p.y() / scene.viewScale;
    // A drag in delete mode counts as moved too: it deletes nothing.
    if (((mode == kMapAdd || mode == kMapDelete) && left_) || grabbed_ >= 0)
      if (std::abs(p.x() - click_.x()) > 3 || std::abs(p.y() - click_.y()) > 3) moved_ = true;
    // Set once the pointer is more than 3 pixels from the press on either axis, and kept until the
    // button is released, so a drag that returns to its start still moves the waypoint.
    if (moved_) {
      TPositionFrame at;
      run_.camera.positionKeys.GetValue(scene.currentTime, at);
      if (mode == kMapEdit || mode == kMapInsert) {
        scene.currentTime = grabbed_;
        setCursor(ToolCursor(kCursorKeyFrame));
      }
      Prepare();
      // Only the travel since the last event is added. Screen y grows downwards and scene y
      // upwards, hence the minus: 10 pixels up at scale 2 make qy - lastY_ = -5 and raise y by 5.
      // The altitude goes back in as it was read.
      run_.camera.MoveTo(static_cast<float>(at.position.x + (qx - lastX_)),
                         static_cast<float>(at.position.y - (qy - lastY_)), static_cast<float>(at.position.z), &info_);
    } else {
      UpdateCursor(p);
    }
    // Kept up to date below the threshold too, so the few pixels before a drag begins are not
    // added later.
    lastX_ = qx;
    lastY_ = qy;
  }
  Repaint();
}

// Acts as a whole click in another mode, for the Insert and Delete keys. The map's mode and the
// checked radio are saved apart and both put back; LeftUp is needed for the deletion and to let go
// of the mouse.
void TTravoWireframe::ClickAtPointer(int clickMode) {
  const int before = mode;
  const int checked = page_.CheckedMode();
  page_.CheckMode(clickMode);
  mode = clickMode;
  const QPoint p = mapFromGlobal(CurrentPointerScreen().Position());
  LeftDown(p);
  LeftUp();
  page_.CheckMode(checked);
  mode = before;
}

void TTravoWireframe::Zoom(double factor) {
  run_.scene.viewScale = HeldMapScale(run_.scene.viewScale * factor);
  Repaint();
}

void TTravoWireframe::keyPressEvent(QKeyEvent* event) {
  const bool control = (event->modifiers() & Qt::ControlModifier) != 0;
  const bool keypad = (event->modifiers() & Qt::KeypadModifier) != 0;
  switch (event->key()) {
    case Qt::Key_Control:
      // Holding Ctrl repeats the press. Only the first one saves the mode; a later one would save
      // edit mode and lose the user's choice.
      if (savedMode_ < 0) {
        savedMode_ = mode;
        page_.CheckMode(kMapEdit);
        mode = kMapEdit;
        UpdateCursor(mapFromGlobal(CurrentPointerScreen().Position()));
      }
      return;
    case Qt::Key_Insert: ClickAtPointer(kMapInsert); return;
    case Qt::Key_Delete: ClickAtPointer(kMapDelete); return;
    case Qt::Key_Plus:
    case Qt::Key_Minus:
      if (keypad) {
        // The two factors are reciprocals, so a step in and a step out cancel unless HeldMapScale
        // changes the result. Without Ctrl the keypad keys do nothing, while those of the main row
        // go on to the beep.
        if (control) Zoom(event->key() == Qt::Key_Plus ? 1.5 : 0.6666666666666666);
        return;
      }
      break;
    default: break;
  }
  CurrentUiContext().Beep();
}

void TTravoWireframe::keyReleaseEvent(QKeyEvent* event) {
  // A negative savedMode_ means that no mode is held over, as when Ctrl went down before the map
  // had the focus; the release then changes nothing.
  if (event->key() != Qt::Key_Control || savedMode_ < 0) return;
  page_.CheckMode(savedMode_);
  mode = savedMode_;
  savedMode_ = -1;
  UpdateCursor(mapFromGlobal(CurrentPointerScreen().Position()));
}

void TTravoWireframe::UpdateCursor(QPoint p) {
  if (IsKeyDown(Key::Space)) {
    setCursor(ToolCursor(kCursorMoveView));
    return;
  }
  switch (mode) {
    case kMapAdd: setCursor(MapCursor(kMapAdd)); break;
    case kMapEdit:
      // Edit mode searches for a waypoint under the pointer at each call; insert mode shows the
      // key cursor only while one is held.
      setCursor(FindWaypointAtPoint(p) >= 0 ? ToolCursor(kCursorKeyFrame) : MapCursor(kMapEdit));
      break;
    case kMapInsert:
      setCursor(left_ && grabbed_ >= 0 ? ToolCursor(kCursorKeyFrame) : MapCursor(kMapInsert));
      break;
    default: setCursor(MapCursor(kMapDelete)); break;
  }
}

// ---------------------------------------------------------------- the run

int RunWizardPage(int index, WizardRun& run) {
  TWindow* parent = &run.window;
  switch (index) {
    case 0: return TWizard0(parent, run).Execute();
    case 1: return TWizard1(parent, run).Execute();
    case 2: return TWizard2(parent, run).Execute();
    case 3: return TWizard3(parent, run).Execute();
    case 4: return TWizard4(parent, run).Execute();
    case 5: return TWizard5(parent, run).Execute();
    case 6: return TWizard6(parent, run).Execute();
    // An unknown number gives a negative result, which the loop treats as Cancel.
    default: return -1;
  }
}

void RunCameraPathWizard(TKorChild& sceneWindow) {
  // The pages change keys, times, the view centre and lights, which the
  // drawing thread reads.
  TEnableDrawMainThread suspended;
  TPaysage& scene = sceneWindow.Scene;
  TDrawInfo info;
  info.scene = &scene;
  info.clipAltitude = TDrawInfo::kNoClipAltitude;
  TCamera* camera = GetActiveCamera(&info);
  // Without an active camera there is nothing to edit; the return comes before anything is saved
  // or marked as changed.
  if (!camera) return;
  // Both copies and the undo step must be taken before the first page opens, as the pages write
  // straight to the scene and camera.
  WizardSavedScene saved(scene);
  const WizardSavedCamera savedCamera(*camera);
  sceneWindow.SaveUndoSelectedOrAnimated(1);
  scene.modified = 1;

  WizardRun run{sceneWindow, *camera, scene};
  int page = 0;
  // Next on the last page makes page equal to kWizardPages and ends the loop with the edits kept.
  // Back on page 0 stays there. A result that fits no branch shows the same page again.
  while (page < kWizardPages) {
    const int result = RunWizardPage(page, run);
    if (result == TWizardPage::kIdNext) {
      ++page;
    } else if (result == TWizardPage::kIdBack) {
      page = std::max(page - 1, 0);
    } else if (result == TWizardPage::kIdCancel || result < 0) {
      // A page that cannot be made would come back for ever: as Cancel.
      savedCamera.RestoreInto(*camera);
      break;
    }
  }
  // Reached after Finish and Cancel alike: the saved settings and lights are put back either way,
  // and only the camera's fate differs. The order matters: the camera is updated with the settings
  // already restored, and the lights are put back after that update.
  saved.RestoreSettings();
  sceneWindow.UpdateCameraAtTime(false);
  saved.RestoreLights();
}

// C linkage keeps the name plain for callers that bind to it by name; a null window is ignored.
extern "C" void RunTravoWizard(TKorChild* sceneWindow) {
  if (sceneWindow) RunCameraPathWizard(*sceneWindow);
}
