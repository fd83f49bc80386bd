/*
 * Checks the geometry helpers against hand-computed rows and, for the base, against properties
 * that hold for many directions. The box tests pin down the fixed face order and the open bounds,
 * then question a single face at its limits. The last test builds up one object list and one scene
 * step by step, so its later expectations depend on the objects added before them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/foundation/draw_info.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/ray.h"
#include "engine/geometry/cube.h"
#include "engine/geometry/geometry_utils.h"
#include "engine/geometry/infinite_plane.h"
#include "engine/test_support/borrowed_lists.h"

namespace {

TEST(BuildBase, OrthonormalWithTheThirdAlongTheDirection) {
  struct Row {
    VECTEUR direction, first, second, third;
  };
  const Row rows[] = {
      {{0, 0, 2}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{0, 3, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  // no direction: the upright base
  };
  for (const Row& r : rows) {
    VECTEUR a, b, c;
    BuildBase(r.direction, a, b, c);
    EXPECT_TRUE(a.ApproxEqual(r.first));
    EXPECT_TRUE(b.ApproxEqual(r.second));
    EXPECT_TRUE(c.ApproxEqual(r.third));
  }
  // Every direction, the x axis among them, gets a right-handed unit frame.
  std::mt19937 gen(3);
  // The generator has a fixed seed, so a failing direction comes back on the next run.
  std::uniform_real_distribution<double> u(-1, 1);
  // These reach the special branches: the third is so close to x that its perpendicular is about
  // 1.4e-9 long, under the 1e-6 limit, and the last takes the vertical case with a negative y.
  std::vector<VECTEUR> directions = {{1, 0, 0}, {-4, 0, 0}, {1, 1e-9, -1e-9}, {0, -1, 0}};
  for (int i = 0; i < 200; ++i) directions.push_back({u(gen), u(gen), u(gen)});
  for (const VECTEUR& d : directions) {
    VECTEUR a, b, c;
    BuildBase(d, a, b, c);
    for (const VECTEUR* v : {&a, &b, &c}) EXPECT_NEAR(Length(*v), 1, 1e-9);
    EXPECT_NEAR(Dot(a, b), 0, 1e-9);
    EXPECT_NEAR(Dot(b, c), 0, 1e-9);
    EXPECT_NEAR(Dot(a, c), 0, 1e-9);
    // Lengths and right angles alone would also accept a mirrored frame; the cross product rules
    // that out.
    EXPECT_TRUE(Cross(a, b).ApproxEqual(c));
    EXPECT_TRUE(c.ApproxEqual(Normalized(d)));
  }
}

TEST(RayHitsBoxFaces, FirstFaceInItsOrderNotTheNearest) {
  VECTEUR X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1}, centre{0, 0, 0}, lo{-1, -1, -1}, hi{1, 1, 1};
  struct Row {
    const char* name;
    VECTEUR origin, direction;
    double t;  // 0: no hit
  };
  // In the slanting row the near x face would be hit at t = 2, at height 0.6, but z = -1 is tried
  // earlier and is reached at 4 / 1.2 = 3.33 with x = 0.33, inside the bounds. The edge row fails
  // because y = 1 is not strictly below the bound 1.
  const Row rows[] = {
      // From outside, along x: the far x face is tried after the near one.
      {"enter along x", {-5, 0.5, 0.5}, {1, 0, 0}, 4},
      // From above, slanting down: the far z face (z = lo) comes first in the order.
      {"z faces before x faces", {-3, 0.2, 3}, {1, 0, -1.2}, 4 / 1.2},
      {"behind the origin", {5, 0, 0}, {1, 0, 0}, 0},
      {"parallel to the faces it would need", {-5, 2, 0}, {1, 0, 0}, 0},
      {"exactly on a corner edge is outside the open face", {-5, 1, 0}, {1, 0, 0}, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Ray ray;
    ray.origin = r.origin;
    ray.direction = r.direction;
    // t is also the upper limit of the search, so it must start beyond the expected hits and be
    // set anew for each row.
    double t = 1000;
    const bool hit = RayHitsBoxFaces(&ray, t, X, Y, Z, centre, lo, hi);
    EXPECT_EQ(hit, r.t != 0);
    if (hit) {
      EXPECT_NEAR(t, r.t, 1e-9);
    }
  }
  // One face: refused when parallel, behind, or exactly 0.00001 ahead.
  Ray ray;
  // Here s is 0.00001, and the test asks for strictly more.
  ray.origin = {0, 0, -0.00001};
  ray.direction = {0, 0, 1};
  VECTEUR P = X, Q = Y, N = Z, F{0, 0, 0};
  double t = 10;
  EXPECT_FALSE(RayHitsBoxFace(&ray, t, P, Q, N, F, -1, -1, 1, 1));
  ray.origin = {0, 0, -0.5};
  EXPECT_TRUE(RayHitsBoxFace(&ray, t, P, Q, N, F, -1, -1, 1, 1));
  EXPECT_DOUBLE_EQ(t, 0.5);
  ray.direction = {1, 0, 0.000001};
  t = 10;
  EXPECT_FALSE(RayHitsBoxFace(&ray, t, P, Q, N, F, -1e9, -1e9, 1e9, 1e9));
}

TEST(SceneHelpers, BarycentreBoxAndClipPlane) {
  ObjectsList list;
  // The centre starts away from zero to show that an empty list really overwrites it.
  VECTEUR centre{9, 9, 9}, lo, hi;
  FindBarycenter(centre, &list);
  EXPECT_EQ(centre, (VECTEUR{0, 0, 0}));
  FindBoundingBox(lo, hi, nullptr, false);
  EXPECT_EQ(lo, (VECTEUR{100000, 100000, 100000}));
  EXPECT_EQ(hi, (VECTEUR{-100000, -100000, -100000}));

  TCube a(0), b(0);
  // The cube reaches 1 to each side of its centre, so b spans (1, 3, 5) to (3, 5, 7) and sets the
  // upper corner, while a, left at the origin, sets the lower one.
  b.MoveTo(2, 4, 6, nullptr);
  list.Add(&a);
  list.Add(&b);
  FindBarycenter(centre, &list);
  EXPECT_EQ(centre, (VECTEUR{1, 2, 3}));
  FindBoundingBox(lo, hi, &list, false);
  EXPECT_EQ(lo, (VECTEUR{-1, -1, -1}));
  EXPECT_EQ(hi, (VECTEUR{3, 5, 7}));

  TPaysage scene;
  const BorrowedLists borrowed(scene);
  ObjectsList& objects = *scene.objects;
  TDrawInfo info;
  info.scene = &scene;
  // A leftover height, which the call must clear although the scene has no plane yet.
  info.clipAltitude = 3;
  FindClipPlane(&info);
  EXPECT_EQ(info.clipAltitude, TDrawInfo::kNoClipAltitude);
  InfinitePlane tilted(0), level(0);
  tilted.Rotate(10, 0, 0, nullptr, true);
  level.MoveTo(0, 0, -4, nullptr);
  // The cube in front is passed over: the first plane counts, not the first object.
  objects.Add(&a);
  objects.Add(&level);
  objects.Add(&tilted);
  FindClipPlane(&info);
  EXPECT_EQ(info.clipAltitude, -4);
  objects.AddAt(&tilted, 0);  // a tilted first plane: no clipping, the later one is not looked for
  FindClipPlane(&info);
  EXPECT_EQ(info.clipAltitude, TDrawInfo::kNoClipAltitude);
}

}  // namespace
