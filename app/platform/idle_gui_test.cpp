/*
 * Runs the idle hook from Qt's event loop and by single RunIdleNow calls, and compares the counts
 * the handler was given. The handler and the permission to run are shared by the whole program, so
 * the fixture grants it before each test and clears both afterwards.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <vector>

#include "app/platform/idle.h"
#include "app/platform/qt_platform.h"
#include "app/test_support/gui_harness.h"

namespace {

class IdleTest : public testing::Test {
 protected:
  void SetUp() override { AllowIdle(true); }
  void TearDown() override {
    SetIdleHandler(nullptr);
    AllowIdle(false);
  }
  std::vector<long> counts;
};

TEST_F(IdleTest, TheEventLoopRepeatsTheHookWhileItWantsMore) {
  QEventLoop loop;
  SetIdleHandler([&](long count) {
    counts.push_back(count);
    if (count < 3) return true;
    loop.quit();
    return false;
  });
  loop.exec();  // ends from the hook: nothing here waits on a timer
  EXPECT_EQ(counts, (std::vector<long>{0, 1, 2, 3}));
}

TEST_F(IdleTest, AnEventStartsTheCountAgain) {
  SetIdleHandler([&](long count) {
    counts.push_back(count);
    return true;
  });
  gui::Pump();
  // Drops whatever steps the pump itself caused.
  counts.clear();
  RunIdleNow();
  RunIdleNow();
  QWidget widget;
  QEvent event(QEvent::User);
  // The widget is never shown and ignores the event; that the application delivered one is enough
  // to restart the count.
  QApplication::sendEvent(&widget, &event);
  RunIdleNow();
  RunIdleNow();
  EXPECT_EQ(counts, (std::vector<long>{0, 1, 0, 1}));
}

TEST_F(IdleTest, TheHookNeverRunsDuringStartUpInsideItselfOrInANestedLoop) {
  SetIdleHandler([&](long count) {
    counts.push_back(count);
    RunIdleNow();  // inside itself: nothing
    return false;
  });
  AllowIdle(false);
  RunIdleNow();
  EXPECT_TRUE(counts.empty());
  AllowIdle(true);
  RunIdleNow();
  EXPECT_EQ(counts, std::vector<long>{0});
  // Inside a modal dialog's loop.
  counts.clear();
  QDialog dialog;
  gui::OnNextModal([&](QWidget*) {
    // This runs inside the dialog's exec, so the step must be refused; reject then ends that loop.
    RunIdleNow();
    dialog.reject();
  });
  dialog.exec();
  EXPECT_TRUE(counts.empty());
}

}  // namespace
