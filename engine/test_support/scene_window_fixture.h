#pragma once
// For tests and benchmarks of render preparation: the scene window the
// engine reads, over a scene of its own. It owns the top-level objects.
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/scene_window.h"

class SceneWindowFixture : public SceneWindow {
 public:
  TPaysage scene;
  ObjectsList& objects = *scene.objects;
  ObjectsList selection;
  float frameRate = 15;
  SceneWindowFixture() = default;
  // Deleted here, whatever deleter a test connected.
  ~SceneWindowFixture() override {
    for (BasicObject* o : objects) delete o;
    scene.ForgetBorrowed(TPaysage::kBorrowedObjects);
  }
  SceneWindowFixture(const SceneWindowFixture&) = delete;
  SceneWindowFixture& operator=(const SceneWindowFixture&) = delete;
  float GetFrameRate() const override { return frameRate; }
  TPaysage* GetScene() override { return &scene; }
  ObjectsList* GetSelectedObjects() override { return &selection; }
};
