// The scene window's views over the drawing thread, on the demo landscape.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <memory>

#include "app/scenewindow/kor_child.h"
#include "app/scenewindow/scene_window_host.h"
#include "app/test_support/gui_harness.h"
#include "app/views/draw_thread.h"
#include "app/views/draw_thread_test_support.h"
#include "app/views/kor_wireframe.h"
#include "app/views/scene_views.h"
#include "engine/foundation/objects_list.h"
#include "examples/landscape/landscape_scene.h"

namespace {

// The landscape's objects, moved into the window's scene.
void TakeLandscape(TKorChild& window) {
  LandscapeScene landscape;
  ObjectsList& objects = *landscape.scene.objects;
  while (!objects.IsEmpty()) {
    BasicObject* object = objects.At(0);
    objects.Detach(0);
    window.AddObject(object, -1, 0);
  }
  window.Scene.viewScale = 1.6f;
}

int CountNotWhite(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) != qRgb(255, 255, 255);
  return count;
}

TEST(SceneWindowViews, TheThreadDrawsTheLandscapeIntoEveryView) {
  SetSceneWindowHost(nullptr);
  TDrawThread thread(std::make_unique<NoPause>());  // never started
  SetDrawThread(&thread);
  {
    TKorChild window;
    TakeLandscape(window);
    ASSERT_TRUE(window.Create());
    window.Widget()->resize(801, 601);
    window.ShowViews();
    gui::Pump();
    ASSERT_EQ(CurrentSceneViews()->scene, &window.Scene);

    DrawUntilIdle(thread);
    gui::Pump();
    for (auto& view : window.Views) {
      SCOPED_TRACE(view->Caption());
      ASSERT_NE(view->Core().ShownPicture(), nullptr);
      EXPECT_FALSE(view->Core().NeedsSynchronousPaint());
      const TRect r = view->GetDrawRect();
      const QImage picture = view->Widget()->grab().toImage().copy(r.left, r.top, r.Width(), r.Height());
      EXPECT_GT(CountNotWhite(picture), picture.width() * picture.height() / 50) << "the landscape shows";
    }
    // The main view is wider than 4:3: grey bands at the sides.
    const TRect r = window.Views[0]->GetDrawRect();
    const QImage main = window.Views[0]->Widget()->grab().toImage();
    EXPECT_EQ(main.pixel(r.left + 1, r.top + r.Height() / 2), qRgb(192, 192, 192));
    EXPECT_EQ(main.pixel(r.right - 2, r.top + r.Height() / 2), qRgb(192, 192, 192));
    gui::Screenshot(window.Widget(), "scene_window_landscape");

    // A redraw marks every view stale until the thread has drawn it again.
    window.RedrawViews(false);
    for (auto& view : window.Views) EXPECT_TRUE(view->Core().NeedsSynchronousPaint());
    EXPECT_EQ(thread.GetState(), TDrawThread::kReset);
    DrawUntilIdle(thread);
    gui::Pump();
    for (auto& view : window.Views) EXPECT_FALSE(view->Core().NeedsSynchronousPaint());
  }
  EXPECT_EQ(CurrentSceneViews(), nullptr) << "the window's views go with it";
  SetDrawThread(nullptr);
}

}  // namespace
