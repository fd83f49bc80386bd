#pragma once
// What the atmosphere windows' GUI tests share: the program started on an
// empty scene, the keys, and the pages' controls read and used by id.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTabBar>
#include <optional>
#include <string>

#include "app/platform/controls.h"
#include "app/platform/tab_control.h"
#include "app/shell/kor_app.h"
#include "app/shell/sdi_frame.h"
#include "app/shell/testdata/opened_scene.h"
#include "app/test_support/gui_harness.h"
#include "engine/foundation/paysage.h"

// Unnamed, so that a unity build's other tests' helpers of the same names
// overload these.
namespace {

inline std::string Text(const TWindow& page, int id) {
  auto* edit = qobject_cast<QLineEdit*>(page.Control(id));
  return edit ? edit->text().toLatin1().toStdString() : std::string("<none>");
}
inline int Slider(const TWindow& page, int id) {
  auto* slider = dynamic_cast<THSlider*>(page.Control(id));
  return slider ? slider->value() : -1;
}
// A user's move of a slider, as the trackbar reports it.
inline void Slide(const TWindow& page, int id, QAbstractSlider::SliderAction action) {
  if (auto* slider = dynamic_cast<THSlider*>(page.Control(id))) slider->triggerAction(action);
}
inline std::string Title(const TWindow& page, int id) {
  auto* box = qobject_cast<QGroupBox*>(page.Control(id));
  return box ? box->title().toStdString() : std::string("<none>");
}
// The user selects an edit's text and types over it.
inline void TypeOver(QWidget* control, const std::string& text) {
  auto* edit = qobject_cast<QLineEdit*>(control);
  ASSERT_TRUE(edit);
  edit->setFocus();
  edit->selectAll();
  gui::Type(edit, text);
}
inline bool Enabled(const TWindow& page, int id) { return page.Control(id) && page.Control(id)->isEnabled(); }

inline void ClickTab(TTabControl& tabs, int index) {
  const QPointF at(tabs.Bar()->tabRect(index).center());
  QMouseEvent press(QEvent::MouseButtonPress, at, tabs.Bar()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(tabs.Bar(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, tabs.Bar()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(tabs.Bar(), &release);
}

// A user's drag of a slider's thumb to position.
inline void DragTo(const TWindow& page, int id, int position) {
  if (auto* slider = dynamic_cast<THSlider*>(page.Control(id))) slider->setSliderPosition(position);
}

// The program on an empty scene; the tool windows closed after each test.
class AtmosphereWindowTest : public testing::Test {
 public:
  void SetUp() override {
    ForgetEarlierRuns();
    app_.emplace(CommandLine());
    ASSERT_TRUE(app_->Start());
    OpenEmptyScene(*app_);
    gui::Pump();
  }
  void TearDown() override {
    if (!app_) return;
    for (TWindow* window : {app_->SkyAndCloudsWindow, app_->LightAndSunWindow, app_->FogAndHazeWindow, app_->MaterialSummary})
      if (window && window->HasWindow()) window->DestroyWindow();
    gui::Pump();
    Scene().modified = 0;
    EXPECT_TRUE(app_->CanClose());
  }
  TKorChild& Window() { return *app_->SceneWindowOf(); }
  TPaysage& Scene() { return Window().Scene; }
  QMainWindow* Frame() { return app_->MainFrame()->Frame(); }
  // A key where the user's keys go: the focused window (an open tool window
  // passes it on to the frame's accelerators), else the frame.
  void PressF(Qt::Key key) {
    QWidget* focus = QApplication::focusWidget();
    gui::Key(focus ? focus : Frame(), key);
    gui::Pump();
  }
  // Pressed again: the same window raised, and no new snapshot.
  void ExpectRaisedWithoutSnapshot(const TWindow& window, Qt::Key key, float TPaysage::*field) {
    const WindowHandle handle = window.Handle();
    const float kept = Window().UndoScene.*field;
    Window().UndoScene.*field = 3;
    PressF(key);
    EXPECT_EQ(window.Handle(), handle);
    EXPECT_EQ(Window().UndoScene.*field, 3);
    Window().UndoScene.*field = kept;
  }
  void Refresh() {
    Window().NotifyChange(1);
    Window().RefreshToolWindows();
  }

  std::optional<TKorApp> app_;
};

}  // namespace
