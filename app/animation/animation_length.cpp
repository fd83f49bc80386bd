/*
 * Measures an animation by asking the active camera for its key times and reading the last one in
 * the list.
 */
#include "app/animation/animation_length.h"

#include "engine/foundation/draw_info.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/camera_view.h"
#include "runtime/kor_array.h"

float AnimationLength(TPaysage& scene) {
  TDrawInfo info;
  info.scene = &scene;
  info.clipAltitude = -100000;
  TCamera* camera = GetActiveCamera(&info);
  if (!camera) return 0;
  TArray<float> times(1, 0, 1);
  camera->GetAllKeyFrameList(times);
  const int n = times.GetItemsInContainer();
  return n > 0 && times[n - 1] > 0 ? times[n - 1] : 0.0f;
}

float AnimationEnd(TPaysage& scene) {
  // Exactly 0 means unset, so an end of 1.5 wins over a last key at 3.
  return scene.sequenceEndTime != 0 ? scene.sequenceEndTime : AnimationLength(scene);
}
