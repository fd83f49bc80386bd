/*
 * Checks message boxes as real Qt dialogs and through the harness's answerer. The first test
 * removes the answerer so that each box reaches the screen, where a callback set beforehand
 * inspects it and clicks a button. The others queue their answers before raising a box, then read
 * what was recorded, including a box raised on a second thread.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <thread>

#include "app/platform/answerer.h"
#include "app/platform/message_box.h"
#include "app/platform/ui_context.h"
#include "app/platform/window.h"
#include "app/test_support/gui_harness.h"
#include "runtime/kor_message.h"

namespace {

// Lets one box through to the screen: no answerer for its lifetime.
class Unanswered {
 public:
  // InstallAnswerer hands back the one it replaces; the destructor needs it to restore the
  // harness's answerer for later boxes.
  Unanswered() : previous_(InstallAnswerer(nullptr)) {}
  ~Unanswered() { InstallAnswerer(previous_); }

 private:
  Answerer* previous_;
};

TEST(MessageBoxGui, AShownBoxHasTheButtonsAndDefaultOfItsFlags) {
  TWindow frame;
  SetMainWindow(&frame);
  ASSERT_TRUE(frame.Create());
  struct Case {
    unsigned flags;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton byDefault, pressed;
    int answer;
  };
  // Where a box has several buttons, the one pressed is not the default, so a box that merely
  // returned its default would fail.
  const Case cases[] = {
      {kMbYesNoCancel | kMbIconQuestion, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes,
       QMessageBox::No, kIdNo},
      {kMbOkCancel | kMbDefButton2, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel, QMessageBox::Ok,
       kIdOk},
      {kMbYesNo | kMbDefButton2 | kMbIconWarning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
       QMessageBox::Yes, kIdYes},
      {kMbOk | kMbIconError, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok, kIdOk},
  };
  bool first = true;
  for (const Case& c : cases) {
    Unanswered shown;
    // Must be set before MessageBoxRes, which returns only once a button is pressed; the click at
    // the end of the callback does that.
    gui::OnNextModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->windowTitle(), "Korvandelmir");
      EXPECT_EQ(box->text(), "The landscape has been modified. Save before closing?");
      EXPECT_EQ(box->standardButtons(), c.buttons);
      EXPECT_EQ(box->defaultButton(), box->button(c.byDefault));
      EXPECT_EQ(box->parentWidget(), frame.Widget());
      EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
      if (first) gui::Screenshot(box, "box_50012");
      first = false;
      box->button(c.pressed)->click();
    });
    EXPECT_EQ(MessageBoxRes(50012, c.flags), c.answer) << c.flags;
  }
}

TEST(MessageBoxGui, ABoxRaisedStraightThroughTheContextIsAnsweredToo) {
  gui::Answers().ExpectBox(kIdNo);
  EXPECT_EQ(CurrentUiContext().ShowMessageBox("Korvandelmir", "Bad JPEG picture", kMbYesNo), kIdNo);
  ASSERT_EQ(gui::Answers().Boxes().size(), 1u);
  EXPECT_EQ(gui::Answers().Boxes()[0].text, "Bad JPEG picture");
  // No dialog was left open on the screen.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(MessageBoxGui, TheLibrariesBoxesShowOnTheGuiThreadAndNeverMakeAThreadWait) {
  gui::Answers().ExpectBox(kIdOk);
  gui::Answers().ExpectBox(kIdOk);
  KorShowMessage("Plants", "Unknown species", KorMessageKind::Warning);
  ASSERT_EQ(gui::Answers().Boxes().size(), 1u);  // at once
  std::thread grower([] { KorShowMessage("Engine", "Out of memory", KorMessageKind::Error); });
  // The GUI thread is blocked in join here, so a box that waited for it would hang the test. The
  // count stays at 1 until Pump runs the GUI thread's events and the second box arrives.
  grower.join();  // returned without the GUI thread's help
  EXPECT_EQ(gui::Answers().Boxes().size(), 1u);
  gui::Pump();
  ASSERT_EQ(gui::Answers().Boxes().size(), 2u);
  EXPECT_EQ(gui::Answers().Boxes()[0].text, "Unknown species");
  EXPECT_EQ(gui::Answers().Boxes()[0].flags, static_cast<unsigned>(kMbOk | kMbIconWarning));
  EXPECT_EQ(gui::Answers().Boxes()[1].caption, "Engine");
  EXPECT_EQ(gui::Answers().Boxes()[1].flags, static_cast<unsigned>(kMbOk | kMbIconError));
}

}  // namespace
