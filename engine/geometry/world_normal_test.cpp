#include "engine/geometry/world_normal.h"

#include <gtest/gtest.h>

#include "engine/foundation/obj.h"
#include "engine/geometry/bounding_volume.h"
#include "engine/geometry/cube.h"
#include "engine/geometry/group.h"
#include "engine/geometry/sphere.h"
#include "engine/test_support/terrain_test_support.h"

namespace {

// The remembered type answers as dynamic_cast does, whatever the order of
// the objects asked about: runs of one type, alternations, solids and
// containers without matrices, and null.
TEST(WorldNormal, AsObjAnswersAsDynamicCast) {
  Sph sphere(0), other(0);
  TCube cube(0);
  Group group(nullptr);
  auto terrain = FlatTerrain(4, 4, 10);
  TBoundingVolume volume(nullptr);
  BasicObject* const objects[] = {&sphere, &sphere, &other, &group, &group, &cube, terrain.get(), &volume,
                                  nullptr, &sphere, &volume,  &cube,  nullptr, &group, terrain.get(), &other};
  for (int pass = 0; pass < 2; ++pass)
    for (BasicObject* o : objects) EXPECT_EQ(AsObj(o), dynamic_cast<Obj*>(o)) << (o ? o->type : -1);
}

}  // namespace
