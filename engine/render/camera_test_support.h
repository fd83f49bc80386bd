#pragma once
// For the camera tests: a scene with its object list and a context over it;
// the objects are the test's own.
#include "draw_info.h"
#include "objects_list.h"
#include "paysage.h"

struct SceneFixture {
  ObjectsList objects;
  TPaysage scene;
  TDrawInfo info;
  SceneFixture() {
    scene.objects = &objects;
    info.scene = &scene;
  }
};
