#pragma once
// What the drawing thread reads of the scene window: its scene and its four
// views' cores (main camera view first). The thread reads the pointer at each
// cycle; the GUI changes the pointer, and what it points at, only with the
// thread parked or stopped.
#include <array>

class ViewCore;
struct TPaysage;

struct SceneViews {
  TPaysage* scene = nullptr;
  std::array<ViewCore*, 4> views{};
};

// Null while no scene window shows its views.
SceneViews* CurrentSceneViews();
void SetCurrentSceneViews(SceneViews* views);
