// The keyboard's nudges in the program, by key to the focused view with the
// modifiers recorded as the window system records them, and the alignment
// and flip items by id.
#include <gtest/gtest.h>

#include <QWidget>
#include <cmath>

#include "app/platform/key_state.h"
#include "app/scenewindow/empty_scene_program.h"
#include "app/scenewindow/kor_child.h"
#include "app/shell/default_content.h"
#include "app/shell/kind_table.h"
#include "app/shell/kor_app.h"
#include "app/shell/sdi_frame.h"
#include "app/shell/testdata/opened_scene.h"
#include "app/test_support/gui_harness.h"
#include "app/views/draw_thread.h"
#include "app/views/kor_wireframe.h"
#include "app/views/view_edits.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/camera.h"

namespace {

class NudgesInTheProgram : public EmptySceneProgram {
 public:
  void SetUp() override {
    EmptySceneProgram::SetUp();
    if (HasFatalFailure()) return;
    app_.MainFrame()->Frame()->activateWindow();
    EngineEnvironment().GridStep.x = 4;
  }
  void TearDown() override {
    SetKeyDown(Key::Shift, false);
    SetKeyDown(Key::Ctrl, false);
    EmptySceneProgram::TearDown();
  }
  QWidget* View(int i) const { return window_->Views[static_cast<std::size_t>(i)]->Widget(); }
  BasicObject* Object(int i) const { return window_->Scene.objects->At(i); }
  BasicObject* LastObject() const { return Object(window_->Scene.objects->GetItemsInContainer() - 1); }
  // Makes view i the active one and gives it the keyboard.
  void Focus(int i) {
    window_->Views[static_cast<std::size_t>(i)]->Activate();
    View(i)->setFocus();
  }
  // A key with modifiers held as the keyboard records them.
  static void Press(QWidget* view, Qt::Key key, bool shift, bool ctrl) {
    SetKeyDown(Key::Shift, shift);
    SetKeyDown(Key::Ctrl, ctrl);
    Qt::KeyboardModifiers m;
    if (shift) m |= Qt::ShiftModifier;
    if (ctrl) m |= Qt::ControlModifier;
    gui::Key(view, key, m);
    SetKeyDown(Key::Shift, false);
    SetKeyDown(Key::Ctrl, false);
  }

};

TEST_F(NudgesInTheProgram, KeysMoveTheSelectionInTheActiveView) {
  struct Row {
    Qt::Key key;
    bool shift;
    VECTEUR moved;  // in the top view, grid step 4
  };
  const Row rows[] = {{Qt::Key_Up, false, {0, 4, 0}},       {Qt::Key_Up, true, {0, 0.4, 0}},
                      {Qt::Key_Down, false, {0, -4, 0}},    {Qt::Key_Right, false, {4, 0, 0}},
                      {Qt::Key_Left, true, {-0.4, 0, 0}},   {Qt::Key_PageDown, false, {0, 0, 4}},
                      {Qt::Key_PageUp, false, {0, 0, -4}}};
  window_->SendCommand(101);
  BasicObject* sphere = LastObject();
  ASSERT_EQ(window_->SelectedObjects->GetItemsInContainer(), 1);
  Focus(1);
  ASSERT_EQ(window_->GetActiveViewIndex(), 1);
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.key << " shift " << r.shift);
    const VECTEUR before = sphere->GetCenter();
    window_->Scene.modified = 0;
    Press(View(1), r.key, r.shift, false);
    const VECTEUR d = sphere->GetCenter() - before;
    EXPECT_NEAR(d.x, r.moved.x, 1e-5);
    EXPECT_NEAR(d.y, r.moved.y, 1e-5);
    EXPECT_NEAR(d.z, r.moved.z, 1e-5);
    EXPECT_NE(window_->Scene.modified, 0);
    EXPECT_TRUE(window_->UndoAvailable);
  }
  // Ctrl scales by 1 + 0.04 s; Undo gives the last step back.
  TBoundingBox box;
  sphere->IncludeObjectInBox(box, true, true);
  const double width = box.max.x - box.min.x;
  Press(View(1), Qt::Key_Up, false, true);
  TBoundingBox scaled;
  sphere->IncludeObjectInBox(scaled, true, true);
  EXPECT_NEAR(scaled.max.x - scaled.min.x, width * 1.16, 1e-4);
}

// With nothing selected the main view's arrows move the camera, Ctrl its
// focal (Ctrl+Down then Ctrl+Up gives it back), and Undo puts the camera back.
TEST_F(NudgesInTheProgram, NothingSelectedMovesTheCameraWithItsUndo) {
  window_->DeselectAll();
  {
    TEnableDrawMainThread parked;
    auto* added = new TCamera();
    added->MoveTo(0, -50, 10, nullptr);
    ASSERT_TRUE(window_->AddObject(added, -1, -1));
  }
  window_->DeselectAll();
  TCamera* camera = SceneCamera(window_->Scene);
  ASSERT_NE(camera, nullptr);
  Focus(0);
  ASSERT_EQ(window_->GetActiveViewIndex(), 0);
  const VECTEUR eye = camera->GetCenter();
  const float focal = camera->focal;
  Press(View(0), Qt::Key_PageUp, false, false);
  const VECTEUR moved = camera->GetCenter() - eye;
  EXPECT_NEAR(Length(moved), 4, 1e-4);
  const VECTEUR d = camera->ViewAxis();
  EXPECT_NEAR(moved.x * d.x + moved.y * d.y + moved.z * d.z, 4, 1e-4);  // forward
  window_->SendCommand(108);
  camera = SceneCamera(window_->Scene);
  ASSERT_NE(camera, nullptr);
  EXPECT_NEAR(Length(camera->GetCenter() - eye), 0, 1e-5);

  Press(View(0), Qt::Key_Down, false, true);
  EXPECT_NEAR(camera->focal, focal / 1.16f, 1e-3);
  Press(View(0), Qt::Key_Up, false, true);
  EXPECT_NEAR(camera->focal, focal, 1e-3);
}

// The menu's alignment and flip ids in the front view, and nothing in the
// main view but the snapshot.
TEST_F(NudgesInTheProgram, AlignAndFlipByTheirIds) {
  for (int i = 0; i < 2; ++i) window_->SendCommand(101);
  BasicObject* a = Object(window_->Scene.objects->GetItemsInContainer() - 2);
  BasicObject* b = LastObject();
  a->MoveTo(0, 0, 10, nullptr);
  b->MoveTo(6, 0, -3, nullptr);
  window_->DeselectAll();
  window_->SetObjectSelected(a, true);
  window_->SetObjectSelected(b, true);
  Focus(0);
  window_->DiscardUndo();
  window_->SendCommand(251);
  EXPECT_EQ(b->GetCenter().z, -3);
  EXPECT_TRUE(window_->UndoAvailable);
  Focus(2);
  window_->SendCommand(251);
  EXPECT_NEAR(b->GetCenter().z, 10, 1e-5);
  window_->SendCommand(5008);  // about x = 3
  EXPECT_NEAR(a->GetCenter().x, 6, 1e-5);
  EXPECT_NEAR(b->GetCenter().x, 0, 1e-5);
  gui::Screenshot(View(2), "nudge_front_view_aligned");
}

}  // namespace
