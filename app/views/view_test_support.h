#pragma once
// For the views' tests: objects that record their drawing, a scene kept
// sorted by layer, a waiter whose pauses take no time.
#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "app/views/draw_thread.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/camera.h"
#include "engine/test_support/scene_window_fixture.h"
#include "engine/test_support/test_obj.h"

struct DrawRecord {
  int id;
  bool locked;
  bool operator==(const DrawRecord&) const = default;
};

class RecordingObject : public TestObj {
 public:
  RecordingObject(std::vector<DrawRecord>& log, int id, unsigned layer) : log_(log), id_(id) { SetLayer(layer); }
  void DrawWireFrame(TDrawInfo* info, bool locked) override {
    if (info && info->surface) log_.push_back({id_, locked});
  }

 private:
  std::vector<DrawRecord>& log_;
  int id_;
};

// Sorts the scene's objects by layer (stable) and sets the layers' starts.
inline void SortByLayer(TPaysage& scene) {
  ObjectsList& list = *scene.objects;
  std::vector<BasicObject*> objects;
  for (int i = 0; i < list.GetItemsInContainer(); ++i) objects.push_back(list[i]);
  std::stable_sort(objects.begin(), objects.end(),
                   [](BasicObject* a, BasicObject* b) { return a->GetLayer() < b->GetLayer(); });
  for (int i = 0; i < static_cast<int>(objects.size()); ++i) list[i] = objects[i];
  for (int layer = 0, i = 0; layer <= TPaysage::kLayers; ++layer) {
    while (i < static_cast<int>(objects.size()) && static_cast<int>(objects[i]->GetLayer()) < layer) ++i;
    scene.layerStart[layer] = layer == TPaysage::kLayers ? static_cast<int>(objects.size()) : i;
  }
}

// The client size of the picking and tool tests' views: 400 x 300 pictures.
inline constexpr int kClientWidth = 406, kClientHeight = 322;

// Points the camera from eye at target, level.
inline void AimCamera(TCamera& camera, const VECTEUR& eye, const VECTEUR& target) {
  const VECTEUR view = Normalized(target - eye);
  const VECTEUR side = Normalized(Cross({0, 0, 1}, view));
  const VECTEUR up = Cross(view, side);
  const VECTEUR axes[3] = {side, up, view};
  for (int c = 0; c < 3; ++c) {
    camera.forward.m[0][c] = static_cast<float>(axes[c].x);
    camera.forward.m[1][c] = static_cast<float>(axes[c].y);
    camera.forward.m[2][c] = static_cast<float>(axes[c].z);
  }
  camera.inverse = camera.forward;
  camera.inverse.Invert();
  camera.normal = view;
  camera.MoveTo(static_cast<float>(eye.x), static_cast<float>(eye.y), static_cast<float>(eye.z), nullptr);
}

// Pauses that return at once, after letting other threads take the lock.
// The hook, when set, runs on the pausing thread with the drawing lock held.
class QuickWaiter : public TDrawThread::Waiter {
 public:
  explicit QuickWaiter(std::function<void()> hook = {}) : hook_(std::move(hook)) {}
  void Pause(std::unique_lock<std::mutex>& hold, std::condition_variable&, std::chrono::milliseconds,
             const std::function<bool()>&) override {
    ++pauses;
    if (hook_) hook_();
    hold.unlock();
    std::this_thread::yield();
    hold.lock();
  }
  std::atomic<int> pauses{0};

 private:
  std::function<void()> hook_;
};
