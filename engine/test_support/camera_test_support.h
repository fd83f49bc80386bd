#pragma once
// For the camera tests: a scene with its object list and a context over it;
// the objects are the test's own.
#include "engine/foundation/draw_info.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"

struct SceneFixture {
  ObjectsList objects;
  TPaysage scene;
  TDrawInfo info;
  SceneFixture() {
    scene.objects = &objects;
    info.scene = &scene;
  }
};
