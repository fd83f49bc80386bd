// The scene window's views over the drawing thread, on the demo landscape.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "app/scenewindow/kor_child.h"
#include "app/scenewindow/landscape_window_test_support.h"
#include "app/scenewindow/scene_window_host.h"
#include "app/test_support/gui_harness.h"
#include "app/views/draw_thread.h"
#include "app/views/draw_thread_test_support.h"
#include "app/views/kor_wireframe.h"
#include "app/views/scene_views.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/sphere.h"
#include "examples/landscape/landscape_scene.h"

namespace {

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

// A sphere that counts its drawings off the GUI thread; the first such one
// waits at the gate until the test opens it.
class GatedSphere final : public Sph {
 public:
  explicit GatedSphere(std::atomic<int>& draws) : Sph(0), draws_(draws) {}
  void DrawWireFrame(TDrawInfo* info, bool ghost) override {
    if (std::this_thread::get_id() != gui_) {
      ++draws_;
      std::unique_lock<std::mutex> hold(lock_);
      if (!entered_) {
        entered_ = true;
        changed_.notify_all();
        changed_.wait(hold, [this] { return open_; });
      }
    }
    Sph::DrawWireFrame(info, ghost);
  }
  void AwaitEntered() {
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [this] { return entered_; });
  }
  void Open() {
    std::lock_guard<std::mutex> hold(lock_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::atomic<int>& draws_;
  std::thread::id gui_ = std::this_thread::get_id();
  std::mutex lock_;
  std::condition_variable changed_;
  bool entered_ = false, open_ = false;
};

// Pauses that let the GUI side take the lock, without time passing.
class YieldingPause final : public TDrawThread::Waiter {
 public:
  void Pause(std::unique_lock<std::mutex>& hold, std::condition_variable&, std::chrono::milliseconds,
             const std::function<bool()>&) override {
    hold.unlock();
    std::this_thread::yield();
    hold.lock();
  }
};

TEST(SceneWindowViews, AWindowGoneWhileTheThreadIsParkedInItsDrawingIsNotDrawnAgain) {
  SetSceneWindowHost(nullptr);
  std::atomic<int> draws{0};
  auto window = std::make_unique<TKorChild>();
  std::vector<GatedSphere*> spheres;
  for (int i = 0; i < 5; ++i) {
    spheres.push_back(new GatedSphere(draws));
    window->AddObject(spheres.back(), -1, 0);
  }
  ASSERT_TRUE(window->Create());
  window->Widget()->resize(401, 301);
  window->ShowViews();
  gui::Pump();

  TDrawThread thread(std::make_unique<YieldingPause>());
  SetDrawThread(&thread);
  thread.Start();
  GatedSphere& last = *spheres.back();  // the first one the thread draws
  last.AwaitEntered();
  // Another thread asks for the park while the drawing waits at the gate:
  // the thread parks at its next check point, inside the main view's drawing.
  std::thread suspender([&thread] { thread.Suspend(); });
  while (thread.SuspendCount() == 0) std::this_thread::yield();
  last.Open();
  suspender.join();
  ASSERT_TRUE(thread.Parked());
  const int drawn = draws.load();
  EXPECT_LT(drawn, 5) << "parked with objects of the main view still to draw";

  // The objects outlive their window here, so that a drawing would be seen;
  // the address-sanitizer build also sees any touch of the views gone.
  for (int i = 0; i < 5; ++i) window->Scene.objects->Detach(0);
  std::fill(std::begin(window->Scene.layerStart), std::end(window->Scene.layerStart), 0);
  window.reset();
  thread.Resume();
  thread.Stop();
  EXPECT_EQ(draws.load(), drawn);
  SetDrawThread(nullptr);
  for (GatedSphere* sphere : spheres) delete sphere;
}

}  // namespace
