/*
 * Drives the dialog through its widgets and checks what reaches the camera. RunVehicleOptions
 * hands a test's lambda to the harness, then stays in Execute until the lambda clicks OK or
 * Cancel, and passes on the end code. The tests cover the opening state for vehicles with and
 * without sensitivities, the coupling of edits and trackbars, and Cancel together with Help.
 * Expectations inside a lambda run while the dialog is open; those after it look at the camera
 * once the dialog has ended.
 */
#include "app/animation/vehicle_options.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/platform/controls.h"
#include "app/platform/help.h"
#include "app/platform/program_folder.h"
#include "app/platform/ui_context.h"
#include "app/test_support/gui_harness.h"
#include "engine/geometry/camera.h"

namespace {

using Vehicle = TVehicleOptions;

std::string VehicleText(const Vehicle& d, int id) { return gui::Find<QLineEdit>(d, id)->text().toStdString(); }
THSlider* VehicleTrackbar(const Vehicle& d, int id) { return gui::Find<THSlider>(d, id); }

// Opens the options on camera, lets drive act and answers the end code.
int RunVehicleOptions(TCamera& camera, const std::function<void(Vehicle&)>& drive) {
  // The dialog keeps a reference to the camera, so the caller sees what OK wrote as soon as this
  // returns.
  Vehicle dialog(nullptr, camera);
  // Registered before Execute, which does not return until the dialog ends; drive therefore has to
  // close the dialog itself.
  gui::OnNextModal([&](QWidget*) { drive(dialog); });
  return dialog.Execute();
}

// The cancel test takes the camera's sensitivities just as this leaves them, without assigning its
// own.
TCamera VehicleCamera(TCamera::ESelectedVehicle kind) {
  TCamera camera(nullptr);
  camera.SetVehicleType(nullptr, kind);
  return camera;
}

TEST(VehicleOptionsDialog, ShowsTheGainsOverTheVehiclesDefaults) {
  // Positions follow (gain - 0.5) x 66.67, truncated: 1.5 gives 66.67 and so 66, 2 gives 100, and
  // 5 is first held to 2 and gives 100 too. Where the text is None the trackbar is not moved and
  // stays at 0.
  struct Case {
    TCamera::ESelectedVehicle kind;
    float rollGain, accelerationGain;
    const char *roll, *acceleration;
    int rollPosition, accelerationPosition;
  };
  const Case cases[] = {
      {TCamera::Airplane, 1.5f, 1, "1.50", "None", 66, 0},      // no acceleration sensitivity
      {TCamera::Helicopter, 0.5f, 2, "0.50", "2.00", 0, 100},
      {TCamera::Pedestrian, 1, 1, "None", "None", 0, 0},
      {TCamera::Automobile, 1, 5, "None", "5.00", 0, 100},  // typed gains go further than the trackbar
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    TCamera camera = VehicleCamera(c.kind);
    float roll = 0, acceleration = 0;
    // The defaults come from the function the dialog itself uses, so the table needs only gains.
    // Where a default is 0, the row's gain has no effect.
    GetNormalSensitivity(c.kind, roll, acceleration);
    camera.rollSensitivity = roll * c.rollGain;
    camera.accelerationSensitivity = acceleration * c.accelerationGain;
    EXPECT_EQ(RunVehicleOptions(camera, [&](Vehicle& d) {
                EXPECT_EQ(d.Widget()->windowTitle().toStdString(), "Travo vehicle options");
                EXPECT_EQ(VehicleText(d, Vehicle::kIdRollEdit), c.roll);
                EXPECT_EQ(VehicleText(d, Vehicle::kIdAccelerationEdit), c.acceleration);
                // The edits were written once the dialog was ready: they moved the trackbars.
                EXPECT_EQ(VehicleTrackbar(d, Vehicle::kIdRollTrackbar)->value(), c.rollPosition);
                EXPECT_EQ(VehicleTrackbar(d, Vehicle::kIdAccelerationTrackbar)->value(), c.accelerationPosition);
                for (int id : {Vehicle::kIdRollEdit, Vehicle::kIdRollTrackbar})
                  EXPECT_EQ(gui::Find(d, id)->isEnabled(), roll != 0) << id;
                for (int id : {Vehicle::kIdAccelerationEdit, Vehicle::kIdAccelerationTrackbar})
                  EXPECT_EQ(gui::Find(d, id)->isEnabled(), acceleration != 0) << id;
                EXPECT_EQ(VehicleTrackbar(d, Vehicle::kIdRollTrackbar)->maximum(), 100);
                gui::Click(gui::Find(d, kIdOk));
              }),
              kIdOk);
    // OK reads the shown gains back; "None" reads as the least gain, 0.1 x 0.
    EXPECT_NEAR(camera.rollSensitivity, roll * c.rollGain, 1e-6);
    // A tolerance is needed because the value went through text and float arithmetic.
    EXPECT_NEAR(camera.accelerationSensitivity, acceleration * c.accelerationGain, 1e-6);
    if (roll == 0) {
      // 0.1 x 0 is exactly 0, so no tolerance applies here.
      EXPECT_EQ(camera.rollSensitivity, 0);
    }
  }
}

TEST(VehicleOptionsDialog, EditsAndTrackbarsFollowEachOther) {
  TCamera camera = VehicleCamera(TCamera::Motorbike);  // roll 0.1, acceleration 0.2
  EXPECT_EQ(RunVehicleOptions(camera, [&](Vehicle& d) {
              auto* edit = gui::Find<QLineEdit>(d, Vehicle::kIdRollEdit);
              // Emptied first so that the typed 3 is the whole text and does not join the opening
              // gain.
              edit->clear();
              gui::Type(edit, "3");
              EXPECT_EQ(VehicleTrackbar(d, Vehicle::kIdRollTrackbar)->value(), 100);  // held to 2
              EXPECT_EQ(edit->text(), "3");
              // A user's move writes the edit; that write does not move the
              // trackbar back (1.13 would read back as position 41).
              THSlider* acceleration = VehicleTrackbar(d, Vehicle::kIdAccelerationTrackbar);
              acceleration->setValue(39);
              // The action stands for a user's step, while setValue only places the slider
              // beforehand. From 39 the step reaches 40, and 40 x 0.015 + 0.5 is 1.10.
              acceleration->triggerAction(QAbstractSlider::SliderSingleStepAdd);
              EXPECT_EQ(VehicleText(d, Vehicle::kIdAccelerationEdit), "1.10");
              acceleration->setValue(41);
              acceleration->triggerAction(QAbstractSlider::SliderSingleStepAdd);
              EXPECT_EQ(VehicleText(d, Vehicle::kIdAccelerationEdit), "1.13");
              // As a float, 1.13 lies just below 1.13, so converting it back gives slightly under
              // 42 and truncates to 41. Staying at 42 shows that the guard in EvCommand held.
              EXPECT_EQ(acceleration->value(), 42);
              gui::Screenshot(d.Widget(), "vehicle_options");
              gui::Click(gui::Find(d, kIdOk));
            }),
            kIdOk);
  // The edit's 3 is stored, as 3 x 0.1, although the trackbar stopped at gain 2.
  EXPECT_NEAR(camera.rollSensitivity, 0.3, 1e-6);
  EXPECT_NEAR(camera.accelerationSensitivity, 0.2 * 1.13, 1e-6);
}

TEST(VehicleOptionsDialog, CancelWritesNothingAndHelpOpensTheAnimationBook) {
  const std::string page = HelpPagePath(ProgramFolder(), Vehicle::kHelpContext, HelpBook::Animation);
  // The stream creates the file but not its folders, so they come first. The temporary stream
  // closes at the end of its statement, which leaves the page complete before the dialog opens.
  std::filesystem::create_directories(std::filesystem::path(page).parent_path());
  std::ofstream(page) << "x";
  TCamera camera = VehicleCamera(TCamera::Speedboat);
  // Counted beforehand, since the list may already hold pages opened by earlier tests.
  const std::size_t pages = gui::HelpPagesOpened().size();
  EXPECT_EQ(RunVehicleOptions(camera, [&](Vehicle& d) {
              gui::Find<QLineEdit>(d, Vehicle::kIdRollEdit)->setText("2");
              gui::Find<QLineEdit>(d, Vehicle::kIdAccelerationEdit)->setText("0.7");
              // Help leaves the dialog open: Cancel is clicked in the same run, and its code is
              // the one returned.
              gui::Click(gui::Find(d, TDialogKor::kIdHelp));
              gui::Click(gui::Find(d, kIdCancel));
            }),
            kIdCancel);
  // Compared exactly, because Cancel must leave the camera's values untouched rather than compute
  // them again.
  EXPECT_EQ(camera.rollSensitivity, 0.1f);
  EXPECT_EQ(camera.accelerationSensitivity, 0.1f);
  ASSERT_EQ(gui::HelpPagesOpened().size(), pages + 1);
  EXPECT_EQ(gui::HelpPagesOpened()[pages], page);
}

}  // namespace
