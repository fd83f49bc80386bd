// The wizard from the program's frame: Ctrl+F11, a path of three clicks,
// Finish, and the time line showing the new keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QtTest/QTest>
#include <functional>
#include <vector>

#include "app/animation/time_line.h"
#include "app/animation/travo_wizard.h"
#include "app/scenewindow/kor_child.h"
#include "app/shell/kor_app.h"
#include "app/shell/sdi_frame.h"
#include "app/shell/testdata/opened_scene.h"
#include "app/test_support/gui_harness.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/camera.h"

namespace {

// Looks a control up by its number, which works because the wizard's controls have their id as Qt
// object name; an id that is not on the page gives null.
QWidget* PageChild(QWidget* page, int id) { return page->findChild<QWidget*>(QString::number(id)); }

TEST(TravoWizardFromTheFrame, CtrlF11ThreeClicksAndFinishMakeTheTimeLinesKeys) {
  const TEnvironment saved = EngineEnvironment();
  ForgetEarlierRuns();
  TKorApp app{CommandLine()};
  ASSERT_TRUE(app.Start());
  OpenEmptyScene(app);
  TKorChild& window = *app.SceneWindowOf();
  auto* camera = new TCamera(nullptr);
  ASSERT_TRUE(window.AddObject(camera, -1, -1));
  // Adding the camera may mark the scene, so the mark is cleared here and the 1 checked later is
  // the wizard's doing.
  window.Scene.modified = 0;
  app.MainFrame()->Frame()->activateWindow();

  // One drive per page: Next everywhere, the clicks on the map, 10 s.
  QPointer<QWidget> last;
  // Counts distinct pages in the order shown, which here is also the page number, since no step
  // goes back.
  int page = 0;
  std::function<void()> next;
  // Posts a copy of next that refers to this test's locals, so the copies have to be run off by
  // the Pump below before the test returns.
  auto queue = [&next] { QMetaObject::invokeMethod(qApp, next, Qt::QueuedConnection); };
  next = [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    // The page just driven may still be active; posting again until another one shows keeps it
    // from being counted twice.
    if (modal == last) return queue();
    last = modal;
    const int index = page++;
    queue();
    if (index == 3) {
      QWidget* map = PageChild(modal, TWizard3::kIdMap);
      for (QPoint p : {QPoint(100, 100), QPoint(300, 200), QPoint(450, 120)})
        QTest::mouseClick(map, Qt::LeftButton, {}, p);
    } else if (index == 4) {
      // Lets the processing timer fire before the duration is typed.
      gui::Clock().Advance(10);
      static_cast<QLineEdit*>(PageChild(modal, TWizard4::kIdDuration))->setText("10");
    }
    gui::Click(PageChild(modal, TWizardPage::kIdNext));
  };
  // Posted before the key press, because Ctrl+F11 does not return until the wizard's modal pages
  // have ended.
  queue();
  gui::Key(app.MainFrame()->Frame(), Qt::Key_F11, Qt::ControlModifier);
  gui::Pump();
  EXPECT_EQ(page, kWizardPages);

  std::vector<float> times;
  for (const auto& key : camera->positionKeys.Keys()) times.push_back(key.time);
  ASSERT_GE(times.size(), 3u);
  EXPECT_EQ(times.front(), 0);
  EXPECT_FLOAT_EQ(times.back(), 10);
  EXPECT_EQ(window.Scene.modified, 1);

  // The time line has to span the same 0 to 10 as the camera's own position keys.
  window.SendCommand(2121);
  ASSERT_TRUE(app.TimeLine);
  const std::vector<float>& shown = app.TimeLine->KeyTimes();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), 0);
  EXPECT_FLOAT_EQ(shown.back(), 10);

  window.Scene.modified = 0;
  EXPECT_TRUE(app.CanClose());
  EngineEnvironment() = saved;
}

}  // namespace
