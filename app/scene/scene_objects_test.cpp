#include "app/scene/scene_objects.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/sphere.h"

namespace {

// The start table a list's layers give: the first index of layer L or
// above, the count for 8.
std::vector<std::int32_t> StartsOf(TPaysage& scene) {
  std::vector<std::int32_t> starts;
  for (unsigned l = 0; l <= 8; ++l) {
    int i = 0;
    while (i < scene.objects->Count() && (*scene.objects)[i]->OwnLayer() < l) ++i;
    starts.push_back(i);
  }
  return starts;
}

TEST(SceneObjects, ObjectsGoToTheirLayersRangeAndTheTableFollows) {
  struct Step {
    int position, layer;
    bool added;
  };
  // Against the start table recomputed from the list after every step.
  const Step steps[] = {{-1, -1, true}, {-1, 5, true}, {-1, 0, true}, {0, 5, true},
                        {-1, 3, true},  {99, 3, true}, {-1, 8, false}, {-1, -2, false}};
  TPaysage scene;
  scene.activeLayer = 2;
  for (const Step& s : steps) {
    auto* sphere = new Sph();
    const int before = scene.objects->Count();
    const bool added = AddObject(scene, sphere, s.position, s.layer);
    EXPECT_EQ(added, s.added) << s.layer;
    if (!added) {
      delete sphere;
      EXPECT_EQ(scene.objects->Count(), before);
      continue;
    }
    EXPECT_EQ(sphere->OwnLayer(), static_cast<unsigned>(s.layer == -1 ? 2 : s.layer));
    EXPECT_EQ(std::vector<std::int32_t>(scene.layerStart, scene.layerStart + 9), StartsOf(scene));
  }
  // No active layer: nothing goes in.
  scene.activeLayer = -1;
  Sph loose;
  EXPECT_FALSE(AddObject(scene, &loose, -1, -1));
}

}  // namespace
