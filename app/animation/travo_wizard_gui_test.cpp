/*
 * Drives the camera-path wizard through its real modal pages and checks what it leaves in the
 * camera, the scene and the environment. The fixture builds a small scene with known values; its
 * Run posts a drive to the event queue, starts the blocking wizard and hands each page that
 * appears to the next step of a list. A step clicks, types or advances the test clock, then ends
 * its page with a button. Values that Cancel would undo are copied into locals while a page is
 * still open and compared after the wizard returns.
 */
#include "app/animation/travo_wizard.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QLineEdit>
#include <QProgressBar>
#include <QtTest/QTest>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/animation/vehicle_options.h"
#include "app/animation/wizard_map.h"
#include "app/platform/key_state.h"
#include "app/platform/pointer_screen.h"
#include "app/scenewindow/kor_child.h"
#include "app/test_support/comma_locale.h"
#include "app/test_support/gui_harness.h"
#include "app/test_support/record_bytes.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/infinite_plane.h"
#include "engine/geometry/light_directional.h"

namespace {

using Step = std::function<void(QWidget* page)>;

// Finds a control by its id written out as Qt object name, or gives null; Press and Checked use
// the result without a test, so their id must be on the page shown.
QWidget* Child(QWidget* page, int id) { return page->findChild<QWidget*>(QString::number(id)); }
void Press(QWidget* page, int id) { gui::Click(Child(page, id)); }
bool Checked(QWidget* page, int id) { return static_cast<QAbstractButton*>(Child(page, id))->isChecked(); }
// The cast gives null when the control is no TTravoWireframe, which the map test asserts against
// before using it.
TTravoWireframe* MapOf(QWidget* page) { return dynamic_cast<TTravoWireframe*>(Child(page, TWizard3::kIdMap)); }

// The pointer where the test puts it, for Insert and Delete.
class FixedPointer : public PointerScreen {
 public:
  QPoint Position() override { return at; }
  bool WarpTo(QPoint global) override {
    // Only the stored point moves, so a later Position answers the warped place and the real
    // cursor plays no part.
    at = global;
    return true;
  }
  QPoint at;
};

// A scene window over a ground plane with an airplane camera of three
// waypoints and a directional light that follows it.
class TravoWizard : public ::testing::Test {
 protected:
  TravoWizard() : saved_(EngineEnvironment()) {
    camera_ = new TCamera(nullptr);
    camera_->SetVehicleType(nullptr, TCamera::Airplane);
    camera_->heightAboveGround = 7;
    // Empties the position keys first, so that exactly the three set below remain.
    camera_->positionKeys.Keys().Flush();
    // The keys lie at times 0, 2 and 4, at x -40, 0 and 40, y 0, 10 and 20, all at height 30.
    for (int k = 0; k < 3; ++k)
      camera_->positionKeys.SetValue(2.0f * k, TPositionFrame(VECTEUR{40.0 * k - 40, 10.0 * k, 30}));
    // Later than the last position key at 4, so tests can tell a length taken from all keys (7.5)
    // from one taken from the positions alone.
    camera_->focalKeys.SetValue(7.5f, TFloatFrame(35));
    light_ = new TDirectionLight();
    window_.Scene.objects->Add(camera_);
    window_.Scene.objects->Add(new InfinitePlane(0));
    window_.Scene.objects->Add(light_);
    // Three objects were added, at indices 0 to 2, so each of these layers starts just past them;
    // adding an object to the fixture means raising this number.
    for (int layer = 1; layer <= TPaysage::kLayers; ++layer) window_.Scene.layerStart[layer] = 3;
    // These values are chosen to be recognisable, so that the tests can see whether the wizard put
    // them back.
    window_.Scene.viewScale = 2;
    window_.Scene.currentTime = 1.25f;
    window_.Scene.sequenceEndTime = 6;
    window_.Scene.animationFlag = 1;
    // The speed mode outlives a run, so without this a test that chose Eased would change the
    // starting state of the next one.
    WizardSpeedMode() = false;
    SetPointerScreen(&pointer_);
  }
  ~TravoWizard() override {
    // pointer_ dies with the fixture, so it is withdrawn before that; the keys are released too,
    // as a test may stop while Control is held.
    SetPointerScreen(nullptr);
    ReleaseAllKeys();
    EngineEnvironment() = saved_;
  }

  // Runs the wizard with one step per page shown, in order; each step ends
  // its page. Pages beyond the steps are cancelled.
  void Run(std::vector<Step> steps) {
    // Some tests call Run several times, and shown_ is to hold the titles of the latest run only.
    shown_.clear();
    std::size_t index = 0;
    // Turns null when its page is destroyed, so a new page that happens to get the same address is
    // not taken for the old one.
    QPointer<QWidget> last;
    // The pages follow one another: each step queues the drive of the next
    // page before it ends its own. A queued drive that finds no page (the
    // wizard has ended) does nothing.
    std::function<void()> next;
    // Each post carries a copy of next whose captures refer to Run's locals, so none may be left
    // in the queue when Run returns.
    auto queue = [&next] { QMetaObject::invokeMethod(qApp, next, Qt::QueuedConnection); };
    next = [&] {
      QWidget* page = QApplication::activeModalWidget();
      if (!page) return;
      // Still closing, or a box of the page's own (the vehicle options).
      if (page == last || !page->windowTitle().startsWith("Travo Animation Setup Wizard")) return queue();
      last = page;
      // Steps are matched to pages in the order shown, not by page number: after Back, the same
      // page appears again and takes a further step.
      const std::size_t i = index++;
      shown_.push_back(page->windowTitle().toStdString());
      queue();
      if (i < steps.size()) steps[i](page);
      else Press(page, TWizardPage::kIdCancel);
    };
    queue();
    // Blocks until the last page has closed; the Pump after it runs off the drive still queued,
    // which finds no page and stops.
    RunCameraPathWizard(window_);
    gui::Pump();
  }
  static Step Next() {
    return [](QWidget* page) { Press(page, TWizardPage::kIdNext); };
  }
  static Step Back() {
    return [](QWidget* page) { Press(page, TWizardPage::kIdBack); };
  }
  static Step Cancel() {
    return [](QWidget* page) { Press(page, TWizardPage::kIdCancel); };
  }
  // The bytes of the whole camera record, so one comparison covers every field that is recorded
  // instead of a chosen few.
  record_bytes::Bytes CameraRecord() { return record_bytes::Record(camera_, false); }
  std::vector<float> KeyTimes() const {
    std::vector<float> times;
    for (const auto& k : camera_->positionKeys.Keys()) times.push_back(k.time);
    return times;
  }

  TKorChild window_;
  TCamera* camera_;
  TDirectionLight* light_;
  FixedPointer pointer_;
  std::vector<std::string> shown_;
  TEnvironment saved_;
};

TEST_F(TravoWizard, SevenPagesWithTheirButtonsAndFinishKeepsTheCamera) {
  std::vector<std::string> backEnabled, nextText;
  auto look = [&](const char* shot) {
    // shot is copied because it is a parameter of look and is gone by the time the step runs; the
    // vectors outlive the run and are taken by reference.
    return [&, shot](QWidget* page) {
      EXPECT_EQ(page->size(), QSize(kWizardPageWidth, kWizardPageHeight));
      backEnabled.push_back(Child(page, TWizardPage::kIdBack)->isEnabled() ? "on" : "off");
      nextText.push_back(static_cast<QAbstractButton*>(Child(page, TWizardPage::kIdNext))->text().toStdString());
      gui::Screenshot(page, shot);
      Press(page, TWizardPage::kIdNext);
    };
  };
  // Starts from an unmarked scene, so the mark found after Finish must come from the wizard.
  window_.Scene.modified = 0;
  const record_bytes::Bytes light = record_bytes::Record(light_, false);
  Run({look("travo_wizard_0"), look("travo_wizard_1"), look("travo_wizard_2"), look("travo_wizard_3"),
       [&](QWidget* page) {
         gui::Clock().Advance(10);  // the processing, once
         gui::Screenshot(page, "travo_wizard_4");
         look("unused")(page);
       },
       [&](QWidget* page) {
         // Lets the preview run for a while before the picture is taken.
         gui::Clock().Advance(1500);
         gui::Screenshot(page, "travo_wizard_5");
         look("unused")(page);
       },
       look("travo_wizard_6")});
  EXPECT_EQ(shown_, (std::vector<std::string>{
                        "Travo Animation Setup Wizard - Introduction",
                        "Travo Animation Setup Wizard - Selecting a vehicle",
                        "Travo Animation Setup Wizard - Global animation settings",
                        "Travo Animation Setup Wizard - Camera path",
                        "Travo Animation Setup Wizard - Animation setup",
                        "Travo Animation Setup Wizard - Animation preview",
                        "Travo Animation Setup Wizard - Conclusion",
                    }));
  EXPECT_EQ(backEnabled, (std::vector<std::string>{"off", "on", "on", "on", "on", "on", "on"}));
  EXPECT_EQ(nextText.back(), "Fi&nish");
  EXPECT_EQ(nextText.front(), "&Next >");
  // The scene saved before stays marked: the new path is not lost.
  EXPECT_EQ(window_.Scene.modified, 1);
  EXPECT_TRUE(window_.UndoAvailable);
  // Finish keeps the camera's changes but not the wizard's working state: times, flag and scale
  // must equal what the fixture set, and the light its record from before the run.
  EXPECT_EQ(window_.Scene.currentTime, 1.25f);
  EXPECT_EQ(window_.Scene.sequenceEndTime, 6);
  EXPECT_EQ(window_.Scene.animationFlag, 1);
  EXPECT_EQ(window_.Scene.viewScale, 2);
  EXPECT_EQ(record_bytes::Record(light_, false), light);
}

TEST_F(TravoWizard, CancelOnEachPageGivesBackTheCameraAndTheScene) {
  // Taken once, before the first round, so every later round is also held against the untouched
  // camera and not against the result of the round before.
  const record_bytes::Bytes camera = CameraRecord();
  const record_bytes::Bytes light = record_bytes::Record(light_, false);
  std::uint8_t block[TPaysage::kAtmosphereSize];
  window_.Scene.modified = 0;
  window_.Scene.AtmosphereToBytes(block);
  // The edits of each page, then Cancel on page `last`.
  const std::vector<Step> edits = {
      Next(),
      [](QWidget* page) {
        Press(page, TWizard1::kIdMotorbike);
        Press(page, TWizardPage::kIdNext);
      },
      [](QWidget* page) {
        Press(page, TWizard2::kIdLoop);
        Press(page, TWizard2::kIdEased);
        Press(page, TWizardPage::kIdNext);
      },
      [](QWidget* page) {
        TTravoWireframe* map = MapOf(page);
        // Add mode is the one the map starts in, so these two clicks change the path without
        // choosing a mode.
        QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(400, 100));
        QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(450, 250));
        // Zooming gives the later cancels a changed view to undo as well as a changed path.
        gui::Key(map, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
        Press(page, TWizardPage::kIdNext);
      },
      [](QWidget* page) {
        gui::Clock().Advance(10);
        static_cast<QLineEdit*>(Child(page, TWizard4::kIdDuration))->setText("25");
        Press(page, TWizardPage::kIdNext);
      },
      [](QWidget* page) {
        gui::Clock().Advance(300);
        Press(page, TWizardPage::kIdNext);
      },
  };
  for (std::size_t last = 0; last < 7; ++last) {
    // With last at 3, the edits of pages 0 to 2 run and Cancel follows on page 3, so four pages
    // are shown.
    std::vector<Step> steps(edits.begin(), edits.begin() + static_cast<std::ptrdiff_t>(last));
    steps.push_back(Cancel());
    Run(steps);
    EXPECT_EQ(shown_.size(), last + 1);
    // Cancel has to undo the edits of all pages passed, including those that Next had already
    // applied.
    EXPECT_EQ(CameraRecord(), camera) << last;
    EXPECT_EQ(record_bytes::Record(light_, false), light) << last;
    std::uint8_t after[TPaysage::kAtmosphereSize];
    // Cancel marks the scene too; the mark is cleared again so that the next round has to set it
    // afresh.
    EXPECT_EQ(window_.Scene.modified, 1);
    window_.Scene.modified = 0;
    window_.Scene.AtmosphereToBytes(after);
    EXPECT_EQ(std::memcmp(block, after, sizeof block), 0) << last;
    EXPECT_EQ(window_.Scene.currentTime, 1.25f);
    EXPECT_EQ(window_.Scene.sequenceEndTime, 6);
    // The fixture leaves the frame rate alone, so 15 is the value the scene had before the wizard.
    EXPECT_EQ(window_.Scene.frameRate, 15);
    EXPECT_EQ(window_.Scene.animationFlag, 1);
  }
}

TEST_F(TravoWizard, TheIntroductionsBoxIsStoredEvenOnCancel) {
  for (bool on : {true, false}) {
    // The setting starts as the opposite of the wanted result: for on = true it is 0, the box
    // shows unchecked, one click checks it and 1 must be stored. Cancel skips Apply, so the
    // storing depends on Closing, which runs at every close.
    EngineEnvironment().ShowWizardOnNewAnimation = on ? 0 : 1;
    Run({[&](QWidget* page) {
      EXPECT_EQ(Checked(page, TWizard0::kIdShowOnNew), !on);
      Press(page, TWizard0::kIdShowOnNew);
      Press(page, TWizardPage::kIdCancel);
    }});
    EXPECT_EQ(EngineEnvironment().ShowWizardOnNewAnimation, on ? 1 : 0);
  }
}

TEST_F(TravoWizard, VehicleGainsOutliveAChangeOfVehicle) {
  float helicopterRoll = 0, unused = 0;
  GetNormalSensitivity(TCamera::Helicopter, helicopterRoll, unused);
  // With a normal sensitivity of 0, the gain of 1.5 could not be seen in the product and the
  // checks below would prove nothing.
  ASSERT_NE(helicopterRoll, 0);
  Run({Next(),
       [&](QWidget* page) {
         EXPECT_TRUE(Checked(page, TWizard1::kIdAirplane));
         // Set up before the options button is pressed, because that press blocks in the options
         // box until the box is closed.
         gui::OnNextModal([](QWidget* options) {
           static_cast<QLineEdit*>(Child(options, TVehicleOptions::kIdRollEdit))->setText("1.5");
           Press(options, 1);
         });
         Press(page, TWizard1::kIdOptions);
         Press(page, TWizard1::kIdHelicopter);
         EXPECT_FALSE(Checked(page, TWizard1::kIdAirplane));
         // The gain typed for the airplane is multiplied with the helicopter's own normal value,
         // so the gain is carried over and not the airplane's finished sensitivity.
         EXPECT_FLOAT_EQ(camera_->rollSensitivity, 1.5f * helicopterRoll);
         EXPECT_EQ(camera_->vehicle, TCamera::Helicopter);
         Press(page, TWizardPage::kIdNext);
       },
       Next(), Next(), Next(), Next(), Next()});
  // Checked again after Finish, since the later pages must leave vehicle and sensitivity as they
  // were set.
  EXPECT_EQ(camera_->vehicle, TCamera::Helicopter);
  EXPECT_FLOAT_EQ(camera_->rollSensitivity, 1.5f * helicopterRoll);
}

TEST_F(TravoWizard, LeavingTheVehiclePageSetsTheHeightOnlyAboveGround) {
  // The ground plane lies at 0: a start on it is not above it, and below it
  // nothing lies.
  const struct {
    double startZ;
    float height;
  } cases[] = {{30, 30}, {0, 7}, {-5, 7}};
  for (const auto& c : cases) {
    camera_->heightAboveGround = 7;
    camera_->positionKeys.SetValue(0, TPositionFrame(VECTEUR{-40, 0, c.startZ}));
    float height = -1;
    Run({Next(), [&](QWidget* page) {
           Press(page, TWizardPage::kIdNext);
           // Read right after Next has applied the page: the step list ends here, so Run cancels
           // the following page and the camera gets its old height back.
           height = camera_->heightAboveGround;
         }});
    EXPECT_FLOAT_EQ(height, c.height) << c.startZ;
  }
}

TEST_F(TravoWizard, TheProcessingPageAppliesOnBackAndProcessesOnEachVisit) {
  int processed = 0;
  // Makes the step for one visit: the duration expected on arrival, the text to type, and whether
  // to leave by Back or Next.
  auto processing = [&](const char* shown, const char* typed, bool back) {
    return [&processed, shown, typed, back](QWidget* page) {
      auto* duration = static_cast<QLineEdit*>(Child(page, TWizard4::kIdDuration));
      EXPECT_EQ(duration->text().toStdString(), shown);
      EXPECT_TRUE(Child(page, TWizard4::kIdFinished)->isHidden());
      gui::Clock().Advance(10);
      // Adds 1 if the finished text has appeared. It was hidden on arrival, so a total of 2 means
      // that both visits ran the processing.
      processed += !Child(page, TWizard4::kIdFinished)->isHidden();
      EXPECT_TRUE(Child(page, TWizard4::kIdProgress)->isHidden());
      duration->setText(typed);
      Press(page, back ? TWizardPage::kIdBack : TWizardPage::kIdNext);
    };
  };
  bool easedShown = false;
  // Starting values the test does not expect, so a step that never ran cannot pass for a good
  // result.
  std::uint8_t flagAfterShowing = 1;
  float afterBack = 0, afterZero = -1;
  // The steps visit pages 0, 1, 2, 3, 4, then by Back 3 and 2, then forward again 3, 4 and 5,
  // where the run is cancelled.
  Run({Next(), Next(),
       [](QWidget* page) {
         Press(page, TWizard2::kIdEased);
         Press(page, TWizardPage::kIdNext);
       },
       Next(),
       processing("7.50", "12", true),  // the focal's key is the last of all
       [&](QWidget* page) {
         // Page 3 was reached by Back, so a last key at 12 shows that Back applied the typed
         // duration as Next does.
         afterBack = KeyTimes().back();
         Press(page, TWizardPage::kIdBack);
       },
       [&](QWidget* page) {
         easedShown = Checked(page, TWizard2::kIdEased);
         // The Eased radio is checked while the position keys' own flag reads 0, so the page's
         // choice cannot be judged from that flag.
         flagAfterShowing = camera_->positionKeys.GetSpeedMode();
         Press(page, TWizard2::kIdConstant);
         Press(page, TWizardPage::kIdNext);
       },
       Next(),
       processing("12.00", "no number", false),
       [&](QWidget* page) {
         // The text typed before was no number; the last key is read here because the Cancel that
         // follows restores the old keys.
         afterZero = KeyTimes().back();
         Press(page, TWizardPage::kIdCancel);
       }});
  EXPECT_EQ(processed, 2);
  EXPECT_EQ(afterBack, 12);
  EXPECT_TRUE(easedShown);
  EXPECT_EQ(flagAfterShowing, 0);
  EXPECT_FLOAT_EQ(afterZero, 0.0001f);  // never every key at 0
}

TEST_F(TravoWizard, TheDurationKeepsItsPointInAnyLocale) {
  // Has to stay alive for the whole test; under this locale, formatting that follows the locale
  // would show 7,50.
  const CommaLocale comma;
  if (!comma.Ok()) GTEST_SKIP() << "no de_DE locale";
  std::string shown;
  Run({Next(), Next(), Next(), Next(), [&](QWidget* page) {
         shown = static_cast<QLineEdit*>(Child(page, TWizard4::kIdDuration))->text().toStdString();
         Press(page, TWizardPage::kIdCancel);
       }});
  EXPECT_EQ(shown, "7.50");
}

TEST_F(TravoWizard, TheMapAddsLiftsInsertsAndDeletesWaypoints) {
  std::vector<float> added, afterDrag, afterDelete, afterInsert;
  double liftedZ = 0;
  float zoomed = 0, afterPlain = 0;
  int beeps = 0;
  std::vector<int> modes;
  Run({Next(), Next(), Next(), [&](QWidget* page) {
         TTravoWireframe* map = MapOf(page);
         ASSERT_TRUE(map);
         EXPECT_EQ(map->size(), QSize(TTravoWireframe::kWidth, TTravoWireframe::kHeight));
         EXPECT_TRUE(Checked(page, TWizard3::kIdAdd));
         // One second after the last position key at 4; the focal key at 7.5 does not count.
         EXPECT_EQ(map->NextKeyTime(), 5);
         QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(420, 60));
         // Read before the other clicks: the waypoint at time 0 began at height 30, so the first
         // click alters an existing key as well as adding one.
         liftedZ = camera_->positionKeys.Keys()[0].value.position.z;
         QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(470, 200));
         QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(300, 300));
         // The three clicks take the times 5, 6 and 7, each one second after the last.
         added = KeyTimes();
         gui::Screenshot(page, "travo_wizard_3_path");
         // Delete mode: a click then a drag deletes nothing.
         Press(page, TWizard3::kIdDelete);
         EXPECT_EQ(map->Mode(), kMapDelete);
         TDrawInfo info;
         // Set up with the map's own width and height, so that projected points are the pixels the
         // mouse events must hit.
         PrepareMapContext(info, window_.Scene, map->width(), map->height(), 4);
         int sx = 0, sy = 0;
         MapProjectPath(info, *camera_, 5, sx, sy);
         QTest::mousePress(map, Qt::LeftButton, {}, QPoint(sx, sy));
         // Built by hand so that it reports the left button as held, which makes the movement a
         // drag and not a plain hover.
         QMouseEvent move(QEvent::MouseMove, QPointF(sx + 10, sy + 10), map->mapToGlobal(QPointF(sx + 10, sy + 10)),
                          Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(map, &move);
         QTest::mouseRelease(map, Qt::LeftButton, {}, QPoint(sx + 10, sy + 10));
         afterDrag = KeyTimes();
         // Delete at the pointer, from Add mode: the radios come back.
         Press(page, TWizard3::kIdAdd);
         MapProjectPath(info, *camera_, 6, sx, sy);
         // The pointer screen works in global coordinates, so the map's point is converted first.
         pointer_.at = map->mapToGlobal(QPoint(sx, sy));
         gui::Key(map, Qt::Key_Delete);
         afterDelete = KeyTimes();
         EXPECT_TRUE(Checked(page, TWizard3::kIdAdd));
         // Insert at the pointer, on the path between the keys at 5 and 7.
         MapProjectPath(info, *camera_, 6, sx, sy);
         pointer_.at = map->mapToGlobal(QPoint(sx, sy));
         gui::Key(map, Qt::Key_Insert);
         afterInsert = KeyTimes();
         EXPECT_EQ(map->Mode(), kMapAdd);
         // Control: edit mode while held.
         QTest::keyPress(map, Qt::Key_Control, Qt::ControlModifier);
         modes.push_back(map->Mode());
         modes.push_back(Checked(page, TWizard3::kIdEdit));
         QTest::keyRelease(map, Qt::Key_Control);
         modes.push_back(map->Mode());
         modes.push_back(Checked(page, TWizard3::kIdAdd));
         // Later scales are divided by this one, so the checks hold whatever scale the map page
         // had set.
         const float f = window_.Scene.viewScale;
         gui::Key(map, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
         zoomed = window_.Scene.viewScale / f;
         const int before = gui::Beeps();
         // Without Control the key must neither zoom nor beep; the ratio therefore stays at 1.5.
         gui::Key(map, Qt::Key_Plus, Qt::KeypadModifier);
         afterPlain = window_.Scene.viewScale / f;
         EXPECT_EQ(gui::Beeps(), before);
         gui::Key(map, Qt::Key_A);
         // Counted from before the plain Plus, so the total of 1 belongs to the unhandled A alone.
         beeps = gui::Beeps() - before;
         Press(page, TWizardPage::kIdCancel);
       }});
  EXPECT_EQ(liftedZ, 100000);
  EXPECT_EQ(added, (std::vector<float>{0, 2, 4, 5, 6, 7}));
  EXPECT_EQ(afterDrag, added);
  EXPECT_EQ(afterDelete, (std::vector<float>{0, 2, 4, 5, 7}));
  // Asserted first, because the checks below index the fifth key; its time comes from a point
  // rounded to whole pixels, so only the bounds 5 and 7 are tested.
  ASSERT_EQ(afterInsert.size(), 6u);
  EXPECT_GT(afterInsert[4], 5);
  EXPECT_LT(afterInsert[4], 7);
  EXPECT_EQ(modes, (std::vector<int>{kMapEdit, 1, kMapAdd, 1}));
  EXPECT_FLOAT_EQ(zoomed, 1.5f);
  EXPECT_FLOAT_EQ(afterPlain, 1.5f);
  EXPECT_EQ(beeps, 1);
}

}  // namespace
