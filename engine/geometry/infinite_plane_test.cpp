/*
 * Checks the plane's render hits, its half-open intervals, its shadow rule, picking in the views,
 * and how its transforms behave. The ray tests take their context from a scene that starts in
 * rendering mode; the picking test switches that off to reach the other branch. Expected distances
 * count lengths of the ray's direction, which need not be a unit vector.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/geometry/infinite_plane.h"
#include "engine/geometry/span.h"
#include "engine/test_support/geometry_test_support.h"

namespace {

InfinitePlane PlaneAt(double z) {
  InfinitePlane p(0);
  p.MoveTo(0, 0, static_cast<float>(z), nullptr);
  return p;
}

TEST(InfinitePlane, RenderHitsFaceTheRayAndParallelRaysMiss) {
  TestScene scene;
  InfinitePlane plane = PlaneAt(5);
  struct Row {
    VECTEUR origin, direction;
    double t;  // 0: no hit
    VECTEUR normal;
  };
  // In the second row the direction is 2 long, so the 5 units to the plane give t = 2.5, and the
  // normal is flipped because the ray comes from below.
  const Row rows[] = {
      {{1, 2, 10}, {0, 0, -1}, 5, {0, 0, 1}},
      {{1, 2, 0}, {0, 0, 2}, 2.5, {0, 0, -1}},
      {{0, 0, 10}, {1, 0, 0.00000005}, 0, {}},  // |n·d| <= 0.0000001
      {{0, 0, 10}, {0, 0, 1}, 0, {}},           // behind the origin
  };
  for (const Row& r : rows) {
    Ray ray = MakeRay(r.origin, r.direction);
    // A hit lowers t, so each row starts again from the far limit.
    double t = kFarDistance;
    VECTEUR p, n;
    BasicObject* hit = plane.FindNearestIntersection(&ray, &scene.info, t, p, n);
    ASSERT_EQ(hit != nullptr, r.t != 0);
    if (!hit) continue;
    EXPECT_DOUBLE_EQ(t, r.t);
    EXPECT_EQ(n, r.normal);
    EXPECT_TRUE(p.ApproxEqual({1, 2, 0}));  // relative to the centre
  }
}

TEST(InfinitePlane, OneHalfOpenIntervalInEitherDirection) {
  TestScene scene;
  InfinitePlane plane = PlaneAt(5);
  struct Row {
    VECTEUR origin, direction;
    bool empty;
    double tIn, tOut;
  };
  // In the last row the slope 0.000005 is under the interval query's limit of 0.00001, so there is
  // no span, although the render query, with its limit of 0.0000001, would not call this ray
  // parallel.
  const Row rows[] = {
      {{0, 0, 0}, {0, 0, 1}, false, kStartedInside, 5},
      {{0, 0, 10}, {0, 0, -1}, false, 5, kFarDistance},
      {{0, 0, 8}, {0, 0, 1}, false, kStartedInside, -3},  // the plane behind still counts
      {{0, 0, 0}, {1, 0, 0.000005}, true, 0, 0},
  };
  for (const Row& r : rows) {
    Ray ray = MakeRay(r.origin, r.direction);
    // The query hands over a new list, which the test has to free.
    std::unique_ptr<SPANLIST> list(plane.FindAllIntersections(&ray, &scene.info));
    ASSERT_EQ(list->IsEmpty(), r.empty);
    if (r.empty) continue;
    ASSERT_EQ(list->Count(), 1);
    EXPECT_DOUBLE_EQ((*list)[0].tIn, r.tIn);
    EXPECT_DOUBLE_EQ((*list)[0].tOut, r.tOut);
    EXPECT_EQ((*list)[0].objIn, &plane);
  }
  EXPECT_TRUE(plane.IsInside({3, 3, 4.9}, &scene.info));
  // The boundary belongs to the outside.
  EXPECT_FALSE(plane.IsInside({3, 3, 5}, &scene.info));
  EXPECT_FALSE(plane.IsInside({3, 3, 6}, &scene.info));
}

TEST(InfinitePlane, ShadowRaysPassAPlaneThatCastsNoShadowButTheSkipListDoesNot) {
  TestScene scene({{true, false}});
  InfinitePlane plane = PlaneAt(0);
  Ray ray = MakeRay({0, 0, 3}, {0, 0, -1});
  ray.skipList = new TArray<TObject3D*>(1, 0, 1);
  ray.skipList->Add(&plane);  // one-sided and around the camera: still seen
  double t = kFarDistance;
  // The sevens are marker values: they show below that a refused shadow ray writes neither the
  // distance nor the point.
  VECTEUR p{7, 7, 7}, n{7, 7, 7};
  EXPECT_EQ(plane.FindNearestIntersection(&ray, &scene.info, t, p, n), &plane);
  ray.shadowRay = true;
  t = kFarDistance;
  // The first query has overwritten the markers, so they are set again.
  p = n = {7, 7, 7};
  EXPECT_EQ(plane.FindNearestIntersection(&ray, &scene.info, t, p, n), nullptr);
  EXPECT_EQ(t, kFarDistance);
  EXPECT_EQ(p, (VECTEUR{7, 7, 7}));
}

TEST(InfinitePlane, PickingRule) {
  TestScene scene;
  scene.info.rendering = false;
  InfinitePlane plane = PlaneAt(0);
  struct Row {
    const char* name;
    EViewType view;
    VECTEUR origin, direction;
    double t;  // 0: not picked
  };
  // The second row passes because 7 is under 8. The third and fourth start above the slab's top at
  // z = 8 and do not come down to it. The last meets that top after 100 - 8 = 92.
  const Row rows[] = {
      {"camera view, grazing far away", ViewCamera, {0, 0, 500}, {1, 0, 0.01}, 10000},
      {"front view, grazing within 8", ViewFront, {0, 0, 7}, {1, 0, 0.000001}, 10000},
      {"front view, grazing far away", ViewFront, {0, 0, 50}, {1, 0, 0.000001}, 0},
      {"front view, grazing 9 units off, above the slab", ViewFront, {-100, 0, 9}, {1, 0, 0}, 0},
      {"straight down onto the slab", ViewTop, {0, 0, 100}, {0, 0, -1}, 92},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    scene.info.viewType = r.view;
    Ray ray = MakeRay(r.origin, r.direction);
    // A distance of 3 would hide a slab hit at 92, so that row gets the far limit instead.
    double t = 3;  // the 10000 answer ignores the incoming distance
    if (r.t == 92) t = kFarDistance;
    VECTEUR p, n;
    BasicObject* hit = plane.FindNearestIntersection(&ray, &scene.info, t, p, n);
    EXPECT_EQ(hit != nullptr, r.t != 0);
    if (hit) {
      // The slab distance passes through a float, hence the wider tolerance.
      EXPECT_NEAR(t, r.t, 1e-4);
    }
  }
}

TEST(Planar, KeepsUnitColumnsAndTheNormal) {
  InfinitePlane plane(0);
  const Matrix before = plane.forward;
  // Scaling and slanting must leave the plane's matrix as it was.
  plane.Scale(2, 3, 4, nullptr, false);
  EXPECT_TRUE(plane.forward.ApproxEqual(before));
  plane.Slant(10, 20, 30, nullptr);
  EXPECT_TRUE(plane.forward.ApproxEqual(before));

  // With the last argument true the angles replace the earlier rotation, so repeating the call
  // changes nothing. With false, as further down, they add up: 30 and then 60 equal 90.
  plane.Rotate(0, 90, 0, nullptr, true);
  const Matrix once = plane.forward;
  plane.Rotate(0, 90, 0, nullptr, true);
  EXPECT_TRUE(plane.forward.ApproxEqual(once));
  // The normal is the third column of forward and has to follow it through rotations.
  EXPECT_TRUE(plane.normal.ApproxEqual({once.m[0][2], once.m[1][2], once.m[2][2]}));

  InfinitePlane twice(0);
  twice.Rotate(0, 0, 30, nullptr, false);
  twice.Rotate(0, 0, 60, nullptr, false);
  InfinitePlane direct(0);
  direct.Rotate(0, 0, 90, nullptr, false);
  EXPECT_TRUE(twice.forward.ApproxEqual(direct.forward));
}

}  // namespace
