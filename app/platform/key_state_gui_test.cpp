#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeySequence>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <memory>

#include "app/platform/key_state.h"
#include "app/platform/mouse_capture.h"
#include "app/test_support/gui_harness.h"

namespace {

// A top-level window whose line edit has the focus; it counts the keys and
// mouse presses that reach its widgets.
class InputWindow final : public QWidget {
 public:
  InputWindow() {
    auto* layout = new QVBoxLayout(this);
    edit = new QLineEdit;
    layout->addWidget(edit);
    edit->installEventFilter(this);
    resize(160, 80);
    show();
    edit->setFocus();
    gui::Pump();
  }
  QLineEdit* edit;
  int keys = 0, presses = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) ++keys;
    return false;
  }
  void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// Keys as the window system delivers them: to the window first, then to its
// focus widget. The key state follows each real press and release, not the
// repeats; while a long loop pumps, no widget gets the key.
TEST(KeyState, FollowsTheWindowSystemsKeysAndPumpsSwallowThem) {
  InputWindow window;
  QWindow* handle = window.windowHandle();
  ASSERT_NE(handle, nullptr);
  struct Step {
    Qt::Key key;
    QEvent::Type type;
    bool repeat, pumping;
    Key polled;
    bool down;
    int widgetKeys;  // how many of the events reached the line edit
  };
  const Step steps[] = {
      {Qt::Key_Escape, QEvent::KeyPress, false, false, Key::Escape, true, 1},
      // The repeat's release and press leave the key down.
      {Qt::Key_Escape, QEvent::KeyRelease, true, false, Key::Escape, true, 1},
      {Qt::Key_Escape, QEvent::KeyPress, true, false, Key::Escape, true, 1},
      {Qt::Key_Escape, QEvent::KeyRelease, false, false, Key::Escape, false, 1},
      {Qt::Key_Space, QEvent::KeyPress, false, true, Key::Space, true, 0},
      {Qt::Key_Space, QEvent::KeyRelease, false, true, Key::Space, false, 0},
      {Qt::Key_Shift, QEvent::KeyPress, false, true, Key::Shift, true, 0},
      {Qt::Key_Control, QEvent::KeyPress, false, false, Key::Ctrl, true, 1},
      {Qt::Key_Escape, QEvent::KeyPress, false, true, Key::Escape, true, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << QKeySequence(s.key).toString().toStdString()
                                    << (s.type == QEvent::KeyPress ? " down" : " up")
                                    << (s.repeat ? " repeat" : "") << (s.pumping ? " pumping" : ""));
    window.keys = 0;
    QMetaObject::invokeMethod(
        qApp, [&] { qt_handleKeyEvent(handle, s.type, s.key, Qt::NoModifier, QString(), s.repeat); },
        Qt::QueuedConnection);
    if (s.pumping) PumpEvents();
    else gui::Pump();
    EXPECT_EQ(IsKeyDown(s.polled), s.down);
    EXPECT_EQ(window.keys, s.widgetKeys);
  }
  ReleaseAllKeys();
}

// The capture keeps the mouse of the program's other windows from them, not
// the holder's own; another window's release leaves it; a modal window above
// the holder ends it.
TEST(MouseCapture, OnlyTheHoldersWindowGetsTheMouseUntilAModalWindowOpens) {
  InputWindow holder, other;
  auto click = [](InputWindow& w) {
    w.presses = 0;
    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 70));
    return w.presses;
  };
  SetMouseCapture(&holder);
  EXPECT_EQ(click(other), 0);
  EXPECT_EQ(click(holder), 1);
  ReleaseMouseCapture(&other);
  EXPECT_EQ(MouseCapture(), &holder);
  EXPECT_EQ(click(other), 0);

  auto box = std::make_unique<QDialog>();
  box->setWindowModality(Qt::ApplicationModal);
  box->show();
  gui::Pump();
  EXPECT_EQ(MouseCapture(), nullptr);
  box.reset();
  gui::Pump();
  EXPECT_EQ(click(other), 1);

  SetMouseCapture(&holder);
  ReleaseMouseCapture(&holder);
  EXPECT_EQ(MouseCapture(), nullptr);
  EXPECT_EQ(click(other), 1);
}

}  // namespace
