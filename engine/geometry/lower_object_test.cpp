/*
 * Checks the downward ray query on small scenes whose answers can be worked out by hand, and the
 * flattening of nested aggregates into leaves. The first test reuses one scene and empties its
 * object list between stages, so earlier objects cannot answer. The second compares the leaves
 * pointer by pointer.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/bounding_volume.h"
#include "engine/geometry/csg.h"
#include "engine/geometry/cube.h"
#include "engine/geometry/flatten_aggregates.h"
#include "engine/geometry/group.h"
#include "engine/geometry/infinite_plane.h"
#include "engine/geometry/lower_object.h"
#include "engine/geometry/sphere.h"
#include "engine/test_support/borrowed_lists.h"
#include "engine/test_support/test_obj.h"

namespace {

TEST(LowerObject, FindsWhatLiesStraightBelow) {
  TPaysage scene;
  const BorrowedLists borrowed(scene);
  ObjectsList& objects = *scene.objects;
  VECTEUR hit, normal;
  // With no objects the distance keeps its starting value, so z 3 gives a hit at 3 - 200000.
  EXPECT_EQ(GetLowerObjectInformation(&scene, {1, 2, 3}, &hit, &normal), nullptr);
  EXPECT_EQ(hit, (VECTEUR{1, 2, 3 - 200000}));
  EXPECT_EQ(normal, (VECTEUR{0, 0, 1}));

  // The ray starts at z 10. The hidden cube at 5 and the camera at 6 would be met before the slope
  // at 0, so slope wins only if both are skipped; above at 20 lies behind the start and floor at
  // -10 is farther.
  TCube hidden(0), above(0), camera(0), slope(0), floor(0);
  hidden.MoveTo(0, 0, 5, nullptr);
  hidden.SetLayer(3);
  scene.SetLayerStatus(3, TPaysage::kLayerHidden);
  above.MoveTo(0, 0, 20, nullptr);
  camera.MoveTo(0, 0, 6, nullptr);
  camera.type = BasicObject::TypeCamera;
  slope.Rotate(30, 0, 0, nullptr, true);
  slope.Scale(5, 5, 0.5, nullptr, false);
  slope.MoveTo(0, 0, 0, nullptr);
  floor.MoveTo(0, 0, -10, nullptr);
  // Floor goes in first and slope last, so the nearer hit has to replace one already found.
  for (BasicObject* o : {static_cast<BasicObject*>(&floor), static_cast<BasicObject*>(&hidden),
                         static_cast<BasicObject*>(&above), static_cast<BasicObject*>(&camera),
                         static_cast<BasicObject*>(&slope)})
    objects.Add(o);
  EXPECT_EQ(GetLowerObjectInformation(&scene, {0, 0, 10}, &hit, &normal), &slope);
  // The top face of the tilted slab: its world normal, unit length.
  VECTEUR top{slope.forward.m[0][2], slope.forward.m[1][2], slope.forward.m[2][2]};
  // The first two columns span the top face. Their cross product stays perpendicular to it under
  // the uneven scale, which the third column need not.
  EXPECT_TRUE(normal.ApproxEqual(Normalized(Cross({slope.forward.m[0][0], slope.forward.m[1][0], slope.forward.m[2][0]},
                                                  {slope.forward.m[0][1], slope.forward.m[1][1], slope.forward.m[2][1]}))))
      << normal.x << " " << normal.y << " " << normal.z;
  EXPECT_GT(Dot(normal, top), 0);
  EXPECT_NEAR(Length(normal), 1, 1e-9);
  EXPECT_NEAR(hit.x, 0, 1e-12);
  EXPECT_LT(hit.z, 10);

  // A tilted infinite plane answers in scene axes: its normal is not turned again.
  ObjectsList& planes = *scene.objects;
  planes.Flush();
  InfinitePlane plane(0);
  plane.Rotate(40, 0, 0, nullptr, true);
  planes.Add(&plane);
  ASSERT_EQ(GetLowerObjectInformation(&scene, {0, 0, 10}, &hit, &normal), &plane);
  EXPECT_TRUE(normal.ApproxEqual(plane.normal));
  EXPECT_NEAR(hit.z, 0, 1e-9);

  // Through a group the leaf comes back.
  auto* inner = new TCube(0);
  ObjectsList members;
  members.Add(inner);
  Group group(&members);
  scene.objects->Flush();
  scene.objects->Add(&group);
  EXPECT_EQ(GetLowerObjectInformation(&scene, {0, 0, 10}, &hit, &normal), inner);
  EXPECT_EQ(normal, (VECTEUR{0, 0, 1}));
  // The cube's top face is at z 1, nine below the start.
  EXPECT_NEAR(hit.z, 1, 1e-9);
}

TEST(FlattenAggregates, LeavesInOrderAtEveryDepth) {
  auto* a = new Sph(0);
  auto* b = new TCube(0);
  auto* c = new Sph(0);
  auto* d = new TCube(0);
  ObjectsList csgList;
  csgList.Add(b);
  csgList.Add(c);
  auto* diff = new TCSGDifference(&csgList);
  ObjectsList groupList;
  groupList.Add(a);
  groupList.Add(diff);
  Group group(&groupList);
  TestObj loose;
  TArray<TObject3D*> renderList;
  renderList.Add(&loose);
  renderList.Add(&group);
  renderList.Add(d);
  // A render's volumes list the scene's objects without owning them.
  Sph e(0);
  ObjectsList volumeList;
  volumeList.Add(&e);
  TBoundingVolume volume(&volumeList);
  renderList.Add(&volume);
  const TArray<TObject3D*> flat = FlattenAggregates(renderList);
  // Four entries give six leaves: loose, then a, b and c out of the group and its difference, then
  // d, then e out of the volume.
  ASSERT_EQ(flat.Count(), 6);
  const TObject3D* expected[6] = {&loose, a, b, c, d, &e};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(flat[i], expected[i]) << i;
  EXPECT_EQ(renderList.Count(), 4);  // the caller's list is left as it was
  // d was listed directly and sits in no aggregate, so it is freed here.
  delete d;
}

}  // namespace
