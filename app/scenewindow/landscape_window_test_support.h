#pragma once
// For the scene window's GUI tests: the landscape example's objects in a
// window's scene, at the zoom the views show them whole.
#include "app/scenewindow/kor_child.h"
#include "engine/foundation/objects_list.h"
#include "examples/landscape/landscape_scene.h"

inline void TakeLandscape(TKorChild& window) {
  LandscapeScene landscape;
  ObjectsList& objects = *landscape.scene.objects;
  while (!objects.IsEmpty()) {
    BasicObject* object = objects.At(0);
    objects.Detach(0);
    window.AddObject(object, -1, 0);
  }
  window.Scene.viewScale = 1.6f;
}
