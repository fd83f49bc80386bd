// The creation commands in the program: by id, by key on the frame, their
// hints, the first-start materials, and the four views holding one of each.
#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>

#include "app/platform/menu.h"
#include "app/platform/message_box.h"
#include "app/scenewindow/default_plane_materials.h"
#include "app/scenewindow/kor_child.h"
#include "app/scenewindow/scene_window_host.h"
#include "app/shell/kor_app.h"
#include "app/shell/testdata/opened_scene.h"
#include "app/shell/sdi_frame.h"
#include "app/test_support/gui_harness.h"
#include "app/views/draw_thread.h"
#include "app/views/draw_thread_test_support.h"
#include "app/views/kor_wireframe.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paths.h"

namespace {

namespace fs = std::filesystem;

struct Command {
  int id;
  Qt::Key key;
  BasicObject::ObjectType type;
};
constexpr Command kCommands[] = {
    {101, Qt::Key_S, BasicObject::TypeSphere},          {102, Qt::Key_unknown, BasicObject::TypeCylinder},
    {103, Qt::Key_U, BasicObject::TypeCube},            {104, Qt::Key_O, BasicObject::TypeCone},
    {105, Qt::Key_Y, BasicObject::TypePyramid},         {11845, Qt::Key_P, BasicObject::TypePlane},
    {140, Qt::Key_W, BasicObject::TypeInfinitePlane},   {141, Qt::Key_G, BasicObject::TypeInfinitePlane},
    {142, Qt::Key_A, BasicObject::TypeInfinitePlane},   {129, Qt::Key_Q, BasicObject::TypeDirectionalLight},
    {10046, Qt::Key_L, BasicObject::TypePointLight},    {10047, Qt::Key_X, BasicObject::TypeSpotLight},
};

BasicObject* SelectedAlone(TKorChild& window) {
  return window.SelectedObjects->GetItemsInContainer() == 1 ? window.SelectedObjects->At(0) : nullptr;
}

TEST(SceneWindowCreation, EachCommandByIdAndByItsKeyOnTheFrame) {
  ForgetEarlierRuns();
  TKorApp app{CommandLine()};
  ASSERT_TRUE(app.Start());
  // The first start wrote the planes' materials into the program folder.
  for (const char* file : {kDefaultWaterMaterialFile, kDefaultCloudMaterialFile})
    EXPECT_TRUE(fs::is_regular_file(gui::Home() + "/" + file)) << file;

  QMainWindow* frame = app.MainFrame()->Frame();
  TKorChild& window = *app.SceneWindowOf();
  // Before the views show, the keys are grey: nothing is made.
  gui::Key(frame, Qt::Key_S, Qt::ShiftModifier);
  EXPECT_EQ(window.Scene.objects->GetItemsInContainer(), 0);
  EXPECT_FALSE(app.IdleAction(0));
  EXPECT_EQ(window.Scene.objects->GetItemsInContainer(), 0);  // the views wait for a scene
  OpenEmptyScene(app);
  ASSERT_TRUE(window.MainViewShown());
  frame->activateWindow();

  for (const Command& c : kCommands) {
    SCOPED_TRACE(c.id);
    // The item's hint is its status tip.
    TMenu* menu = app.MainFrame()->MenuWith(c.id);
    ASSERT_TRUE(menu);
    ASSERT_TRUE(menu->Item(c.id));
    EXPECT_EQ(menu->Item(c.id)->statusTip().toStdString(), MessageText(c.id));

    const int before = window.Scene.objects->GetItemsInContainer();
    window.SendCommand(c.id);
    ASSERT_EQ(window.Scene.objects->GetItemsInContainer(), before + 1);
    ASSERT_TRUE(SelectedAlone(window));
    EXPECT_EQ(SelectedAlone(window)->type, c.type);
    if (c.key == Qt::Key_unknown) continue;
    gui::Key(frame, c.key, Qt::ShiftModifier);
    ASSERT_EQ(window.Scene.objects->GetItemsInContainer(), before + 2);
    EXPECT_EQ(SelectedAlone(window)->type, c.type);
  }
  // Shift+C is Store camera settings' key first: no cylinder.
  const int count = window.Scene.objects->GetItemsInContainer();
  gui::Key(frame, Qt::Key_C, Qt::ShiftModifier);
  EXPECT_EQ(window.Scene.objects->GetItemsInContainer(), count);
  EXPECT_EQ(window.Scene.modified, 1);

  window.Scene.modified = 0;  // closes without the save question
  EXPECT_TRUE(app.CanClose());
}

TEST(SceneWindowCreation, TheFourViewsHoldOneOfEach) {
  SetSceneWindowHost(nullptr);
  TDrawThread thread(std::make_unique<NoPause>());  // never started
  SetDrawThread(&thread);
  const std::uint8_t pointsAtCamera = EngineEnvironment().pointsAtCamera;
  EngineEnvironment().pointsAtCamera = 0;
  {
    TKorChild window;
    ASSERT_TRUE(window.Create());
    window.Widget()->resize(801, 601);
    window.ShowViews();
    gui::Pump();
    window.Scene.viewScale = 1.2f;
    // Each at a centre of its own: the primitives in one row, planes and lights in the next.
    int i = 0;
    for (const Command& c : kCommands) {
      window.Scene.viewOffset = {-(-125.0 + 50.0 * (i % 6)), -40.0 + 80.0 * (i / 6), 20.0 * (i % 3)};
      window.SendCommand(c.id);
      ++i;
    }
    EXPECT_EQ(window.Scene.objects->GetItemsInContainer(), 12);
    window.Scene.viewOffset = {0, 0, 0};
    window.RedrawViews(false);
    DrawUntilIdle(thread);
    gui::Pump();
    for (auto& view : window.Views) ASSERT_NE(view->Core().ShownPicture(), nullptr) << view->Caption();
    EXPECT_FALSE(gui::Screenshot(window.Widget(), "scene_window_created_objects").empty());
    window.Scene.modified = 0;
  }
  EngineEnvironment().pointsAtCamera = pointsAtCamera;
  SetDrawThread(nullptr);
}

}  // namespace
