#pragma once
// For the camera tests: a scene with its object list and a context over it;
// the objects are the test's own.
#include "engine/foundation/draw_info.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"

struct SceneFixture {
  TPaysage scene;
  ObjectsList& objects = *scene.objects;
  TDrawInfo info;
  SceneFixture() { info.scene = &scene; }
  ~SceneFixture() { scene.ForgetBorrowed(); }
  SceneFixture(const SceneFixture&) = delete;
  SceneFixture& operator=(const SceneFixture&) = delete;
};
