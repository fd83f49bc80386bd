/*
 * Builds a small scene for each row of a table, keys the camera's properties, and checks both the
 * length and the end of the animation. The rows put the latest key on different properties and set
 * the scene's end before and after that key.
 */
#include "app/animation/animation_length.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/camera.h"

namespace {

TEST(AnimationLength, TheActiveCamerasLastKeyOverAllItsProperties) {
  struct Key {
    int property;
    float time;
  };
  struct Case {
    const char* name;
    bool camera;
    std::vector<Key> keys;
    // 0 leaves the end unset, so the expected animationEnd then equals length.
    float end;  // the scene's end of animation
    float length, animationEnd;
  };
  const Case cases[] = {
      {"no camera", false, {}, 0, 0, 0},
      {"a camera without keys", true, {}, 0, 0, 0},
      {"focal at 3", true, {{TCamera::PropertyFocal, 3}}, 0, 3, 3},
      {"focal at 3, blur at 5.5", true, {{TCamera::PropertyFocal, 3}, {TCamera::PropertyBlur, 5.5f}}, 0, 5.5f, 5.5f},
      {"blur at 2, focus at 1", true, {{TCamera::PropertyBlur, 2}, {TCamera::PropertyFocus, 1}}, 0, 2, 2},
      {"an end set", true, {{TCamera::PropertyFocal, 3}}, 1.5f, 3, 1.5f},
      {"an end past the keys", true, {{TCamera::PropertyFocal, 3}}, 8, 3, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPaysage scene;
    scene.sequenceEndTime = c.end;
    // A row without a camera leaves the scene empty, and both results must be 0.
    if (c.camera) {
      auto* camera = new TCamera(nullptr);
      for (const Key& k : c.keys) camera->SetAnimPropertyAtTime(nullptr, k.property, k.time, true);
      scene.objects->Add(camera);
    }
    EXPECT_FLOAT_EQ(AnimationLength(scene), c.length);
    EXPECT_FLOAT_EQ(AnimationEnd(scene), c.animationEnd);
  }
}

}  // namespace
