#include "engine/geometry/world_normal.h"

#include <gtest/gtest.h>

#include "engine/foundation/obj.h"
#include "engine/geometry/bounding_volume.h"
#include "engine/geometry/cone.h"
#include "engine/geometry/cube.h"
#include "engine/geometry/cylinder.h"
#include "engine/geometry/group.h"
#include "engine/geometry/infinite_plane.h"
#include "engine/geometry/plant.h"
#include "engine/geometry/sphere.h"
#include "engine/test_support/terrain_test_support.h"

namespace {

// The remembered types answer as dynamic_cast does, whatever the order of
// the objects asked about: runs of one type, alternations, more types than
// are remembered, solids and containers without matrices, and null.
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
  Cyl cylinder(0);
  TCone cone(0);
  TPlant plant(0);
  InfinitePlane plane(0);
  BasicObject* const many[] = {&sphere, &cube, &group, terrain.get(), &volume, &cylinder, &cone, &plant, &plane};
  unsigned pick = 1;
  for (int n = 0; n < 400; ++n) {
    pick = pick * 1103515245u + 12345u;
    BasicObject* o = many[(pick >> 16) % 9];
    EXPECT_EQ(AsObj(o), dynamic_cast<Obj*>(o)) << o->type;
  }
}

}  // namespace
