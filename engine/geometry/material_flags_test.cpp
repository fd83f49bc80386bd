#include "engine/geometry/material_flags.h"

#include <gtest/gtest.h>

#include "engine/foundation/draw_info.h"
#include "engine/foundation/paysage.h"
#include "engine/materials/texture.h"
#include "engine/test_support/borrowed_lists.h"
#include "engine/test_support/test_obj.h"

namespace {

// The ray queries read the switches of the scene's material at an object's
// index; anything they cannot read gives a two-sided material that casts
// shadows.
TEST(MaterialFlags, ReadTheSceneMaterialAtTheIndex) {
  Texture plain, glass, ghost;
  glass.oneSided = 1;
  ghost.castShadows = 0;
  TPaysage scene;
  const BorrowedLists borrowed(scene);
  for (Texture* m : {&plain, &glass, &ghost, static_cast<Texture*>(nullptr)}) scene.materials->Add(m);
  TDrawInfo info;
  info.scene = &scene;
  TDrawInfo noScene;

  const struct {
    const TDrawInfo* info;
    unsigned int index;
    bool oneSided, castShadows;
    const Texture* material;  // what the material lookup by the same rule gives
  } cases[] = {
      {&info, 0, false, true, &plain},      {&info, 1, true, true, &glass},   {&info, 2, false, false, &ghost},
      {&info, 3, false, true, nullptr},     {&info, 4, false, true, nullptr}, {&info, 0xFFFFFFFFu, false, true, nullptr},
      {&noScene, 1, false, true, nullptr},  {nullptr, 1, false, true, nullptr},
  };
  for (const auto& c : cases) {
    const MaterialFlags f = SceneMaterialFlags(c.info, c.index);
    EXPECT_EQ(f.oneSided, c.oneSided) << c.index;
    EXPECT_EQ(f.castShadows, c.castShadows) << c.index;
    EXPECT_EQ(SceneTexture(c.info, c.index), c.material) << c.index;
  }
  TestObj object(2);
  EXPECT_FALSE(ObjectMaterialFlags(&info, &object).castShadows);
  EXPECT_TRUE(ObjectMaterialFlags(&info, nullptr).castShadows);
}

}  // namespace
