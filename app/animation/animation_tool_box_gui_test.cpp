/*
 * Drives the real tool box through its modal loop and checks what reaches the camera, the scene,
 * the environment and the window. The fixture sets up one camera with known keys, and Run opens a
 * new box on it and hands it to a function that plays the user. Since that function runs inside
 * the modal loop, it must close the dialog itself, and the checks after Run see what outlives the
 * dialog. The wizard test calls RunAnimationToolBox instead, because the order of closing and
 * starting is what it examines.
 */
#include "app/animation/animation_tool_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "app/animation/path_processing.h"
#include "app/animation/vehicle_options.h"
#include "app/platform/help.h"
#include "app/platform/program_folder.h"
#include "app/platform/ui_context.h"
#include "app/scenewindow/kor_child.h"
#include "app/test_support/gui_harness.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/infinite_plane.h"

namespace {

using Box = TAnimationToolBox;

// A scene window that counts what the tool box asks of it.
class ToolBoxWindow : public TKorChild {
 public:
  void NotifyChange(int kind) override {
    // Noted before the call goes on to the base class, so the window still behaves as usual while
    // being watched.
    notices.push_back(kind);
    TKorChild::NotifyChange(kind);
  }
  void RedrawViews(bool skipMainView) override {
    ++redraws;
    TKorChild::RedrawViews(skipMainView);
  }
  std::vector<int> notices;
  int redraws = 0;
};

// Keeps only the times, in stored order, so that a whole track can be compared with one vector.
template <class Frame>
std::vector<float> ToolBoxKeyTimes(const TTimeVariableParam<Frame>& keys) {
  std::vector<float> times;
  for (const auto& k : keys.Keys()) times.push_back(k.time);
  return times;
}

class AnimationToolBoxDialog : public ::testing::Test {
 protected:
  // The environment is shared by the whole program, so a copy is taken before any test changes it
  // and the destructor puts it back.
  AnimationToolBoxDialog() : saved_(EngineEnvironment()) {
    camera_ = new TCamera(nullptr);
    camera_->SetVehicleType(nullptr, TCamera::Helicopter);
    auto& keys = camera_->positionKeys;
    // Drops any keys the camera already has, so that the path holds exactly the three set below.
    // Its two legs are 30 and 10 long but take equal times, which gives the constant velocity
    // command something to change.
    keys.Keys().Flush();
    keys.SetValue(0, TPositionFrame(VECTEUR{0, 0, 50}));
    keys.SetValue(5, TPositionFrame(VECTEUR{30, 0, 50}));
    keys.SetValue(10, TPositionFrame(VECTEUR{40, 0, 50}));
    camera_->focalKeys.SetValue(5, TFloatFrame(30));
    // Later than the last position key at 10, so the length over all properties (12) differs from
    // the length of the path.
    camera_->focalKeys.SetValue(12, TFloatFrame(40));
    camera_->center = {0, 0, 50};
    window_.Scene.objects->Add(camera_);
    window_.Scene.frameRate = 15;
  }
  ~AnimationToolBoxDialog() override { EngineEnvironment() = saved_; }

  int Run(const std::function<void(Box&)>& drive) {
    Box box(&window_);
    // Queued before Execute, which does not return until the dialog is closed. The returned value
    // is the id of the button that closed it.
    gui::OnNextModal([&](QWidget*) { drive(box); });
    return box.Execute();
  }
  InfinitePlane* AddGround() {
    auto* plane = new InfinitePlane(0);
    window_.Scene.objects->Add(plane);
    return plane;
  }
  static std::string Text(const Box& d, int id) { return gui::Find<QLineEdit>(d, id)->text().toStdString(); }
  static void SetText(const Box& d, int id, const char* text) { gui::Find<QLineEdit>(d, id)->setText(text); }
  static bool Checked(const Box& d, int id) { return gui::Find<QAbstractButton>(d, id)->isChecked(); }
  static void ChooseVehicle(const Box& d, int kind) {
    auto* list = gui::Find<QComboBox>(d, Box::kIdVehicle);
    list->setCurrentIndex(kind);
    // Qt sends activated only for a user's choice, not for setCurrentIndex, so the signal is
    // emitted by hand.
    Q_EMIT list->activated(kind);
  }

  ToolBoxWindow window_;
  TCamera* camera_;
  TEnvironment saved_;
};

TEST_F(AnimationToolBoxDialog, ShowsTheCamerasSettings) {
  EngineEnvironment().PersistentCameraPath = 1;
  camera_->SetRepeatMode(nullptr, kRepeatPendular);
  EXPECT_EQ(Run([&](Box& d) {
              EXPECT_EQ(d.Widget()->windowTitle().toStdString(), "Animation Toolbox");
              EXPECT_TRUE(Checked(d, Box::kIdPersistentPath));
              EXPECT_TRUE(Checked(d, Box::kIdLookAhead));
              // Checks all three radios, so a second one left checked would fail too.
              for (int id : {Box::kIdOnce, Box::kIdLoop, Box::kIdPendular})
                EXPECT_EQ(Checked(d, id), id == Box::kIdPendular) << id;
              EXPECT_EQ(Text(d, Box::kIdFrameRate), "15 fps");
              EXPECT_EQ(Text(d, Box::kIdLength), "12.00 s");  // the focal's last key
              auto* list = gui::Find<QComboBox>(d, Box::kIdVehicle);
              std::vector<std::string> names;
              for (int i = 0; i < list->count(); ++i) names.push_back(list->itemText(i).toStdString());
              EXPECT_EQ(names, (std::vector<std::string>{"Airplane", "Helicopter", "Missile", "Automobile", "Motorbike",
                                                         "Pedestrian", "Speedboat", "Direction"}));
              EXPECT_EQ(list->currentIndex(), TCamera::Helicopter);
              gui::Screenshot(d.Widget(), "animation_tool_box");
              gui::Click(gui::Find(d, kIdCancel));
            }),
            kIdCancel);
  // The second run reverses both settings, so a check box that ignored its setting would fail in
  // one of the runs.
  EngineEnvironment().PersistentCameraPath = 0;
  camera_->SelectOrientationMode(nullptr, TCamera::FreeOrientation);
  Run([&](Box& d) {
    EXPECT_FALSE(Checked(d, Box::kIdPersistentPath));
    EXPECT_FALSE(Checked(d, Box::kIdLookAhead));
    gui::Click(gui::Find(d, kIdCancel));
  });
}

TEST_F(AnimationToolBoxDialog, TheVehicleOptionsGainsCarryOverToAnotherVehicle) {
  EXPECT_EQ(Run([&](Box& d) {
              // Queued ahead of the click on Options, since that click runs the second dialog to
              // its end before it returns.
              gui::OnNextModal([&](QWidget*) {
                // The options dialog is a local of CmOptions, out of the test's reach, so it is
                // found as the active modal widget and its controls by their ids as object names.
                QWidget* options = QApplication::activeModalWidget();
                ASSERT_NE(options, nullptr);
                options->findChild<QLineEdit*>(QString::number(TVehicleOptions::kIdRollEdit))->setText("1.5");
                gui::Click(options->findChild<QWidget*>("1"));
              });
              gui::Click(gui::Find(d, Box::kIdOptions));
              EXPECT_NEAR(d.RollGain(), 1.5, 1e-6);
              EXPECT_NEAR(d.AccelerationGain(), 1, 1e-6);
              ChooseVehicle(d, TCamera::Motorbike);
              // Only the roll was changed in the options: the motorbike's 0.1 becomes 0.15, while
              // its acceleration keeps 0.2 under a gain of 1.
              EXPECT_NEAR(camera_->rollSensitivity, 1.5 * 0.1, 1e-6);
              EXPECT_NEAR(camera_->accelerationSensitivity, 0.2, 1e-6);
              EXPECT_EQ(camera_->vehicle, TCamera::Motorbike);
              gui::Click(gui::Find(d, kIdCancel));
            }),
            kIdCancel);
  // Cancel keeps the vehicle chosen.
  EXPECT_EQ(camera_->vehicle, TCamera::Motorbike);
  EXPECT_TRUE(camera_->keepHeight);
}

TEST_F(AnimationToolBoxDialog, TheReTimingButtonsActAtOnceAndCancelKeepsThem) {
  EXPECT_EQ(Run([&](Box& d) {
              gui::Click(gui::Find(d, Box::kIdConstantVelocity));
              const std::vector<float> constant = ToolBoxKeyTimes(camera_->positionKeys);
              // The middle key lies 30 along a path of 40, so an even speed over 10 seconds
              // reaches it at 30 / 40 * 10 = 7.5.
              EXPECT_NEAR(constant[1], 7.5, 0.2);
              EXPECT_EQ(window_.notices, (std::vector<int>{1}));
              EXPECT_EQ(window_.redraws, 1);
              EXPECT_EQ(camera_->positionKeys.GetSpeedMode(), 0);
              gui::Click(gui::Find(d, Box::kIdEaseInEaseOut));
              // Eased over the length of every property's keys.
              const std::vector<float> eased = ToolBoxKeyTimes(camera_->positionKeys);
              EXPECT_EQ(eased.back(), 12);
              // constant[1] / 10 is the share of the path covered at the middle key. Easing maps
              // that share to a share of the time, here out of 12.
              EXPECT_NEAR(eased[1] / 12, EasedTimeFraction(constant[1] / 10), 1e-4);
              EXPECT_EQ(camera_->positionKeys.GetSpeedMode(), 1);
              EXPECT_EQ(window_.notices, (std::vector<int>{1, 1}));
              EXPECT_EQ(window_.redraws, 2);
              EXPECT_EQ(Text(d, Box::kIdLength), "12.00 s");  // not refreshed
              gui::Click(gui::Find(d, kIdCancel));
            }),
            kIdCancel);
  EXPECT_EQ(ToolBoxKeyTimes(camera_->positionKeys).back(), 12);
  EXPECT_EQ(camera_->positionKeys.GetSpeedMode(), 1);
}

TEST_F(AnimationToolBoxDialog, OkAppliesItsFieldsInOrder) {
  InfinitePlane* ground = AddGround();
  window_.Scene.currentTime = 3;
  window_.Scene.frameRate = 29.97f;
  // Without the focal key at 12 the position key at 10 is the last of all, so the field shows
  // 10.00.
  camera_->focalKeys.DeleteKeyFrame(12);
  // Differs from the camera's real height over the plane, so the 50 expected below can only come
  // from OK measuring the ground.
  camera_->heightAboveGround = 7;
  EngineEnvironment().PersistentCameraPath = 0;
  // Within 1 % of the length and the rate as shown: no key moves, the rate stays.
  EXPECT_EQ(Run([&](Box& d) {
              EXPECT_EQ(Text(d, Box::kIdFrameRate), "30 fps");
              EXPECT_EQ(Text(d, Box::kIdLength), "10.00 s");
              // 10.05 / 10 is 1.005. The text differs from the one shown, so this exercises the 1
              // % limit and not the comparison of texts.
              SetText(d, Box::kIdLength, "10.05");
              gui::Click(gui::Find(d, Box::kIdPersistentPath));
              gui::Click(gui::Find(d, kIdOk));
            }),
            kIdOk);
  EXPECT_EQ(ToolBoxKeyTimes(camera_->positionKeys), (std::vector<float>{0, 5, 10}));
  EXPECT_EQ(window_.Scene.frameRate, 29.97f);
  EXPECT_EQ(window_.Scene.currentTime, 3);
  EXPECT_EQ(EngineEnvironment().PersistentCameraPath, 1);
  EXPECT_EQ(camera_->heightAboveGround, 50);  // the camera over the plane at 0

  EXPECT_EQ(Run([&](Box& d) {
              // Twice the last position key, so the key times and the current time of 3 must both
              // double.
              SetText(d, Box::kIdLength, "20");
              SetText(d, Box::kIdFrameRate, "24");
              gui::Click(gui::Find(d, Box::kIdOnce));
              // The box starts out checked, so this click clears it and OK must choose the free
              // orientation.
              gui::Click(gui::Find(d, Box::kIdLookAhead));
              gui::Click(gui::Find(d, kIdOk));
            }),
            kIdOk);
  EXPECT_EQ(ToolBoxKeyTimes(camera_->positionKeys), (std::vector<float>{0, 10, 20}));
  EXPECT_EQ(ToolBoxKeyTimes(camera_->focalKeys), (std::vector<float>{0, 5}));  // the position keys only
  TPositionFrame end;
  // Reading the path at its new last time shows that the spline was rebuilt, not just that the key
  // times changed.
  camera_->positionKeys.GetValue(20, end);
  EXPECT_TRUE(end.position.ApproxEqual(VECTEUR{40, 0, 50}));  // the path follows
  EXPECT_EQ(window_.Scene.currentTime, 6);
  EXPECT_EQ(window_.Scene.frameRate, 24);
  EXPECT_EQ(camera_->positionKeys.GetFramesPerSecond(), 24);
  EXPECT_EQ(camera_->orientationMode, TCamera::FreeOrientation);
  EXPECT_EQ(camera_->positionKeys.GetRepeatMode(), kRepeatOnce);

  // Looping; nothing below keeps the height.
  window_.Scene.objects->DetachItem(ground);
  // Deleted only after it has left the list, so the scene keeps no pointer to it.
  delete ground;
  Run([&](Box& d) {
    gui::Click(gui::Find(d, Box::kIdLoop));
    gui::Click(gui::Find(d, kIdOk));
  });
  EXPECT_EQ(camera_->positionKeys.GetRepeatMode(), kRepeatLoop);
  EXPECT_EQ(camera_->heightAboveGround, 50);
}

TEST_F(AnimationToolBoxDialog, TheWizardRunsOnceTheToolBoxHasGone) {
  // The wizard's runner is shared by all scene windows, so the test's replacement must be taken
  // out again afterwards.
  const auto savedWizard = TKorChild::RunTravoWizard();
  int wizards = 0;
  // Starts as true, so that a wizard that never ran fails the check as well.
  bool modalOpen = true;
  TKorChild::RunTravoWizard() = [&](TKorChild& w) {
    ++wizards;
    modalOpen = QApplication::activeModalWidget() != nullptr;
    EXPECT_EQ(&w, &window_);
  };
  gui::OnNextModal([&](QWidget* modal) {
    // The waiting fields are all edited before the wizard button is clicked, so the unchanged
    // values at the end show that this way out applies none of them.
    modal->findChild<QLineEdit*>(QString::number(Box::kIdFrameRate))->setText("24");
    modal->findChild<QLineEdit*>(QString::number(Box::kIdLength))->setText("20");
    gui::Click(modal->findChild<QWidget*>(QString::number(Box::kIdLoop)));
    gui::Click(modal->findChild<QWidget*>(QString::number(Box::kIdPersistentPath)));
    EXPECT_EQ(wizards, 0);
    gui::Click(modal->findChild<QWidget*>(QString::number(Box::kIdWizard)));
  });
  const std::uint8_t persistent = EngineEnvironment().PersistentCameraPath;
  RunAnimationToolBox(window_);
  TKorChild::RunTravoWizard() = savedWizard;
  EXPECT_EQ(wizards, 1);
  EXPECT_FALSE(modalOpen);
  EXPECT_EQ(window_.Scene.frameRate, 15);
  EXPECT_EQ(ToolBoxKeyTimes(camera_->positionKeys), (std::vector<float>{0, 5, 10}));
  EXPECT_EQ(camera_->positionKeys.GetRepeatMode(), kRepeatOnce);
  EXPECT_EQ(EngineEnvironment().PersistentCameraPath, persistent);
}

TEST_F(AnimationToolBoxDialog, HelpOpensTheAnimationBook) {
  const std::string page = HelpPagePath(ProgramFolder(), Box::kHelpContext, HelpBook::Animation);
  std::filesystem::create_directories(std::filesystem::path(page).parent_path());
  // Writes a stand-alone page at the path the dialog will ask for, so the test needs no installed
  // help.
  std::ofstream(page) << "x";
  // The list may already hold pages from earlier tests, so the new page is looked for at the old
  // count.
  const std::size_t pages = gui::HelpPagesOpened().size();
  Run([&](Box& d) {
    gui::Click(gui::Find(d, TDialogKor::kIdHelp));
    gui::Click(gui::Find(d, kIdCancel));
  });
  ASSERT_EQ(gui::HelpPagesOpened().size(), pages + 1);
  EXPECT_EQ(gui::HelpPagesOpened()[pages], page);
}

}  // namespace
