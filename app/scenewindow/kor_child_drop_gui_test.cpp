// A material dragged over the views of the program: the drag events sent to
// a view as Qt sends them, with a material file's bytes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>
#include <cstring>
#include <string>
#include <vector>

#include "app/platform/clipboard.h"
#include "app/scene/data_stream.h"
#include "app/scene/kind_files.h"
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
#include "app/views/material_drag_record.h"
#include "app/views/purge_materials_pending.h"
#include "app/views/view_picking.h"
#include "engine/foundation/memory_block.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/camera.h"
#include "engine/materials/texture.h"

namespace {

// Writes a material to a memory stream and returns the bytes as a file would hold them, so a drag
// can carry them. The scale tells one test's material from another's.
std::vector<std::uint8_t> MaterialBytes(float scale) {
  Texture material;
  material.scale = scale;
  std::strncpy(material.name, "Dragged", sizeof material.name - 1);
  TDataStream stream;
  stream.CreateMemory();
  std::string description = "a dragged material";
  EXPECT_TRUE(WriteMaterialFile(material, stream, &description));
  // The length is read from the write position before the block is taken out of the stream.
  const auto size = static_cast<std::size_t>(stream.GetPosition());
  std::unique_ptr<MemoryBlock> block = stream.TakeBlock();
  // The lock must last until the bytes are copied; the returned vector is built before the lock is
  // released.
  BlockLock lock(*block);
  const auto* bytes = lock.As<const std::uint8_t>();
  return std::vector<std::uint8_t>(bytes, bytes + size);
}

// The program with an empty scene, to which three selected balls and a camera are added. The
// helpers send Qt's drag events straight to a view and report its answer, so a test can play a
// drag step by step: Enter, Move, then Drop or Leave.
class DropOnViews : public EmptySceneProgram {
 public:
  void SetUp() override {
    EmptySceneProgram::SetUp();
    // A failed ASSERT in the base's SetUp returns only from that function, so it is checked here
    // before window_ is used.
    if (HasFatalFailure()) return;
    for (int i = 0; i < 3; ++i) {
      window_->SendCommand(101);
      // The new ball is fetched as the last object of the scene, so this must directly follow the
      // command that made it. The balls end up at x -30, 0 and 30.
      balls_.push_back(Last());
      balls_.back()->MoveTo(static_cast<float>(-30 + 30 * i), 0, 0, nullptr);
    }
    {
      // Held to the end of the block, so the camera is made, moved and added under the guard.
      TEnableDrawMainThread parked;
      camera_ = new TCamera();
      camera_->MoveTo(0, 100, 0, nullptr);
      ASSERT_TRUE(window_->AddObject(camera_, -1, -1));
    }
    // Cleared first, so that exactly the three balls are selected and not the camera.
    window_->DeselectAll();
    for (BasicObject* b : balls_) window_->SetObjectSelected(b, true);
    // The purge flag, the modified mark and the undo are reset last, after the setup's own
    // commands, so anything a test finds set comes from the drag.
    PurgeMaterialsPending() = false;
    window_->Scene.modified = 0;
    window_->DiscardUndo();
  }
  void TearDown() override {
    PurgeMaterialsPending() = false;
    EmptySceneProgram::TearDown();
  }
  BasicObject* Last() const {
    return window_->Scene.objects->At(window_->Scene.objects->GetItemsInContainer() - 1);
  }
  QWidget* Top() const { return window_->Views[1]->Widget(); }
  // The client point of a scene point in the top view.
  QPoint At(const VECTEUR& p) const {
    TKorWireFrame& view = *window_->Views[1];
    double x = 0, y = 0;
    // Projects with the view's own current settings, so the point follows its scale and offset.
    OrthoPicturePoint(view.Core().PrepareGuiInfo(window_->Scene), p, x, y);
    // The picture starts inside the border and below the caption, so both are added to get a
    // widget point.
    return QPoint(ClampedPixel(x) + TKorWireFrame::kBorder, ClampedPixel(y) + TKorWireFrame::kCaptionHeight);
  }
  // Without a drawing thread this is 0, so the checks for a resumed thread hold either way.
  int Suspended() const { return DrawThread() ? DrawThread()->SuspendCount() : 0; }
  static bool Enter(QWidget* view, QMimeData& data, QPoint at) {
    QDragEnterEvent e(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once, so the view's answer can be read from the event on the next
    // line.
    QApplication::sendEvent(view, &e);
    return e.isAccepted();
  }
  static bool Move(QWidget* view, QMimeData& data, QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QDragMoveEvent e(at, Qt::CopyAction, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(view, &e);
    // Accepting is not enough: the view must also have left the action at copy.
    return e.isAccepted() && e.dropAction() == Qt::CopyAction;
  }
  static bool Drop(QWidget* view, QMimeData& data, QPoint at) {
    QDropEvent e(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &e);
    return e.isAccepted();
  }
  static void Leave(QWidget* view) {
    QDragLeaveEvent e;
    QApplication::sendEvent(view, &e);
  }
  int Selected() const { return window_->SelectedObjects->GetItemsInContainer(); }

  std::vector<BasicObject*> balls_;
  TCamera* camera_ = nullptr;
};

// A drop on one of three selected balls gives that one the material, the
// three come back selected, the drawing resumes; Undo gives the old one.
TEST_F(DropOnViews, ADropOnOneOfThreeSelected) {
  QMimeData data;
  PutIntoMimeData(data, KorFormat::Material, MaterialBytes(3));
  // The count before the drop is also the index a newly appended material gets: with 4 materials,
  // the new one is number 4.
  const int materials = window_->Scene.materials->GetItemsInContainer();
  const unsigned before = balls_[1]->GetTexture();
  // The point lies clear of all three balls, so the empty selection comes from entering alone.
  ASSERT_TRUE(Enter(Top(), data, At({60, 60, 0})));
  EXPECT_EQ(Selected(), 0);
  EXPECT_TRUE(SharedMaterialDrag().holding);
  if (DrawThread()) {
    EXPECT_GT(Suspended(), 0);
  }
  EXPECT_FALSE(Move(Top(), data, At({60, 60, 0})));  // nothing there
  EXPECT_TRUE(Move(Top(), data, At({0, 0, 0})));
  ASSERT_EQ(Selected(), 1);
  EXPECT_EQ(window_->SelectedObjects->At(0), balls_[1]);
  gui::Screenshot(window_->Views[1]->Widget(), "drop_material_over_top_view");
  EXPECT_TRUE(Drop(Top(), data, At({0, 0, 0})));
  EXPECT_EQ(window_->Scene.materials->GetItemsInContainer(), materials + 1);
  EXPECT_EQ(balls_[1]->GetTexture(), static_cast<unsigned>(materials));
  // Only the ball under the pointer may change, although three were selected before the drag.
  EXPECT_EQ(balls_[0]->GetTexture(), before);
  EXPECT_EQ(Selected(), 3);
  EXPECT_FALSE(SharedMaterialDrag().holding);
  EXPECT_EQ(Suspended(), 0);
  EXPECT_NE(window_->Scene.modified, 0);
  EXPECT_TRUE(PurgeMaterialsPending().load());
  // The ball is looked up again by its place in the list, so the check does not rely on the old
  // pointer after Undo.
  const int at = window_->Scene.objects->Find(balls_[1]);
  window_->SendCommand(108);
  EXPECT_EQ(window_->Scene.objects->At(at)->GetTexture(), before);
  // The restored number must still name a material in the list.
  EXPECT_LT(static_cast<int>(before), window_->Scene.materials->GetItemsInContainer());
}

// Across the camera nothing is selected and the drop is refused; Shift adds
// each ball passed over once; the leave restores the selection.
TEST_F(DropOnViews, CamerasRefuseAndShiftAdds) {
  QMimeData data;
  PutIntoMimeData(data, KorFormat::Material, MaterialBytes(4));
  const QPoint camera = At({0, 100, 0});
  ASSERT_TRUE(Top()->rect().contains(camera));
  ASSERT_TRUE(Enter(Top(), data, camera));
  EXPECT_FALSE(Move(Top(), data, At({0, 100, 0})));
  EXPECT_EQ(Selected(), 0);
  // A refused drop must still end the drag: the three are selected again, the scene is unmodified
  // and the drawing resumes.
  EXPECT_FALSE(Drop(Top(), data, At({0, 100, 0})));
  EXPECT_EQ(Selected(), 3);
  EXPECT_EQ(window_->Scene.modified, 0);
  EXPECT_EQ(Suspended(), 0);

  ASSERT_TRUE(Enter(Top(), data, At({-30, 0, 0})));
  // Two balls are each passed twice. A count of 2 shows that a second pass neither adds a ball
  // again nor takes it out.
  for (double x : {-30.0, 0.0, -30.0, 0.0}) EXPECT_TRUE(Move(Top(), data, At({x, 0, 0}), Qt::ShiftModifier));
  EXPECT_EQ(Selected(), 2);
  Leave(Top());
  EXPECT_EQ(Selected(), 3);
  EXPECT_EQ(Suspended(), 0);
  EXPECT_FALSE(SharedMaterialDrag().holding);
}

// Another format, or bytes that do not read, change nothing.
TEST_F(DropOnViews, OtherDataChangesNothing) {
  QMimeData text;
  text.setText("a sphere");
  // Text is refused from the start, so the selection is never put aside.
  EXPECT_FALSE(Enter(Top(), text, At({0, 0, 0})));
  EXPECT_FALSE(Move(Top(), text, At({0, 0, 0})));
  EXPECT_FALSE(Drop(Top(), text, At({0, 0, 0})));
  EXPECT_EQ(Selected(), 3);

  QMimeData garbled;
  std::vector<std::uint8_t> bytes = MaterialBytes(5);
  // Half the bytes under the right format: Enter and Move still accept, and the failure shows only
  // at the drop.
  bytes.resize(bytes.size() / 2);
  PutIntoMimeData(garbled, KorFormat::Material, bytes);
  const int materials = window_->Scene.materials->GetItemsInContainer();
  ASSERT_TRUE(Enter(Top(), garbled, At({0, 0, 0})));
  EXPECT_TRUE(Move(Top(), garbled, At({0, 0, 0})));
  EXPECT_FALSE(Drop(Top(), garbled, At({0, 0, 0})));
  EXPECT_EQ(window_->Scene.materials->GetItemsInContainer(), materials);
  // The failed drop has to restore the selection as a good one does, and leave no undo step.
  EXPECT_EQ(Selected(), 3);
  EXPECT_EQ(window_->Scene.modified, 0);
  EXPECT_FALSE(window_->UndoAvailable);
  EXPECT_EQ(Suspended(), 0);
}

}  // namespace
