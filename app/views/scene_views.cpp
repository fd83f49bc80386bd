#include "app/views/scene_views.h"

#include <atomic>

namespace {
std::atomic<SceneViews*> current{nullptr};
}

SceneViews* CurrentSceneViews() { return current.load(); }
void SetCurrentSceneViews(SceneViews* views) { current.store(views); }
