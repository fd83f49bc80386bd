// The views' tips in the program: the tool-tip event a hover sends, the
// text shown, and the move that pops it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>
#include <cstring>

#include "app/platform/key_state.h"
#include "app/scenewindow/empty_scene_program.h"
#include "app/scenewindow/kor_child.h"
#include "app/shell/default_content.h"
#include "app/shell/kind_table.h"
#include "app/shell/kor_app.h"
#include "app/shell/testdata/opened_scene.h"
#include "app/test_support/gui_harness.h"
#include "app/views/kor_wireframe.h"
#include "app/views/view_picking.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"

namespace {

// Adds one named object to the started program and deselects it, so that the hovers below have a
// known target and no selection handles in the way.
class TipsInTheProgram : public EmptySceneProgram {
 public:
  void SetUp() override {
    EmptySceneProgram::SetUp();
    // A fatal failure in the base class returns from its SetUp alone; without this check the lines
    // below would use a window that may not be there.
    if (HasFatalFailure()) return;
    window_->SendCommand(101);
    // The new object is taken to be the last of the list.
    ball_ = window_->Scene.objects->At(window_->Scene.objects->GetItemsInContainer() - 1);
    std::strncpy(ball_->name, "Round pebble", BasicObject::kNameSize - 1);
    window_->DeselectAll();
  }
  void TearDown() override {
    // The key state and the tip are global, so they are put back here for the tests that follow.
    SetKeyDown(Key::Space, false);
    QToolTip::hideText();
    EmptySceneProgram::TearDown();
  }
  QWidget* View(int i) const { return window_->Views[static_cast<std::size_t>(i)]->Widget(); }
  QPoint TopPointOf(const VECTEUR& p) const {
    double x = 0, y = 0;
    // The projection gives picture coordinates; events use client coordinates, which also count
    // the border and the caption.
    OrthoPicturePoint(window_->Views[1]->Core().PrepareGuiInfo(window_->Scene), p, x, y);
    return QPoint(ClampedPixel(x) + TKorWireFrame::kBorder, ClampedPixel(y) + TKorWireFrame::kCaptionHeight);
  }
  // The hover's tool-tip event; the text then shown ("" none).
  static std::string Hover(QWidget* view, QPoint at) {
    // sendEvent handles the event before it returns, so the tip can be read right after it.
    QHelpEvent help(QEvent::ToolTip, at, view->mapToGlobal(at));
    QApplication::sendEvent(view, &help);
    return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
  }

  BasicObject* ball_ = nullptr;
};

TEST_F(TipsInTheProgram, HoverShowsWhatAClickWouldDo) {
  EXPECT_TRUE(View(1)->testAttribute(Qt::WA_AlwaysShowToolTips));
  const QPoint onBall = TopPointOf(ball_->GetCenter());
  EXPECT_EQ(Hover(View(1), onBall), "Round pebble");
  gui::Screenshot(View(1), "tip_view_top");
  // Qt draws a tip in a top-level widget of its own, found here by its class name.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->inherits("QTipLabel") && w->isVisible()) gui::Screenshot(w, "tip_shown_round_pebble");
  ASSERT_NE(window_->Tools(), nullptr);
  EXPECT_TRUE(window_->Tools()->tipShown);
  // The next move pops it.
  window_->Views[1]->MouseMove(onBall + QPoint(1, 0));
  EXPECT_FALSE(window_->Tools()->tipShown);

  EXPECT_EQ(window_->Views[1]->TooltipAt(QPoint(8, 24)), "");
  EXPECT_FALSE(window_->Tools()->tipShown);
  // With the ball gone, the main view's corner shows what lies behind the objects.
  ball_->MoveTo(1e5f, 1e5f, 0, nullptr);  // out of every view
  EXPECT_EQ(window_->Views[0]->TooltipAt(QPoint(8, 24)), "Sky");
  SetKeyDown(Key::Space, true);
  // Space held down takes over from whatever lies under the pointer; the same point gave an empty
  // tip above.
  EXPECT_EQ(window_->Views[1]->TooltipAt(QPoint(8, 24)), "Move view");
}

}  // namespace
