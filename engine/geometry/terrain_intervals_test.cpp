#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/foundation/objects_list.h"
#include "engine/foundation/ray.h"
#include "engine/geometry/csg.h"
#include "engine/geometry/span.h"
#include "engine/geometry/sphere.h"
#include "engine/geometry/terrain.h"
#include "engine/test_support/geometry_test_support.h"
#include "engine/test_support/terrain_test_support.h"
#include "engine/test_support/vector_expect.h"

namespace {

std::vector<SPAN> Intervals(BasicObject& o, TDrawInfo* info, VECTEUR origin, VECTEUR direction,
                            Terrain* inside = nullptr) {
  Ray ray = MakeRay(origin, direction);
  if (inside) ray.skipList->Add(inside);
  SPANLIST* list = o.FindAllIntersections(&ray, info);
  std::vector<SPAN> v(list->begin(), list->end());
  delete list;
  return v;
}

TEST(TerrainIntervals, Cases) {
  TestScene scene;
  const VECTEUR down{0, 0, -1}, up{0, 0, 1}, east{1, 0, 0};
  struct Row {
    const char* name;
    int clip;
    VECTEUR origin, direction;
    bool fromInside;
    std::vector<SPAN> expected;  // tIn, tOut, nIn, nOut are compared
  };
  auto span = [](double tIn, double tOut, VECTEUR nIn, VECTEUR nOut) {
    SPAN s;
    s.tIn = tIn, s.tOut = tOut, s.nIn = nIn, s.nOut = nOut;
    return s;
  };
  // 20 x 20 points at altitude 100 (height 8); the grid is the object shifted by (10, 10).
  const Row rows[] = {
      {"a miss", 0, {30, 0.2, 20}, down, false, {}},
      {"vertical, clip 0", 0, {0.3, 0.2, 20}, down, false, {span(12, 20.00001, up, up)}},
      {"vertical, clip 50", 50, {0.3, 0.2, 20}, down, false, {span(12, 16.00001, up, up)}},
      {"vertical, clip 200", 200, {0.3, 0.2, 20}, down, false, {}},
      {"inside, falling", 0, {0.3, 0.2, 5}, down, true, {span(kStartedInside, 5.00001, up, up)}},
      {"inside, level", 0, {0.3, 0.2, 5}, east, true, {span(kStartedInside, 8.7, east, east)}},
      {"inside, rising, clip 50", 50, {0.3, 0.2, 5}, up, true, {span(-1.00001, 3, {0, 0, -1}, {0, 0, -1})}},
      {"through the wall below the edge", 0, {-15, 0.3, 4}, east, false, {span(5, 24, {-1, 0, 0}, east)}},
      {"level below the clip", 75, {-15, 0.3, 4}, east, false, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto flat = FlatTerrain(20, 20, 100, row.clip);
    const std::vector<SPAN> got =
        Intervals(*flat, &scene.info, row.origin, row.direction, row.fromInside ? flat.get() : nullptr);
    ASSERT_EQ(got.size(), row.expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].tIn, row.expected[i].tIn, 1e-7);
      EXPECT_NEAR(got[i].tOut, row.expected[i].tOut, 1e-7);
      ExpectNear(got[i].nIn, row.expected[i].nIn, 1e-9);
      ExpectNear(got[i].nOut, row.expected[i].nOut, 1e-9);
      EXPECT_EQ(got[i].objIn, flat.get());
      EXPECT_EQ(got[i].objOut, flat.get());
      // An interval that starts inside takes its exit's point and normal.
      if (row.fromInside && got[i].tIn == kStartedInside) {
        EXPECT_EQ(got[i].pIn, got[i].pOut);
        EXPECT_EQ(got[i].nIn, got[i].nOut);
      }
    }
  }
  // The surface crossing carries its grid-space point, the clip cut a point along the ray.
  auto flat = FlatTerrain(20, 20, 100, 50);
  const std::vector<SPAN> v = Intervals(*flat, &scene.info, {0.3, 0.2, 20}, down);
  ASSERT_EQ(v.size(), 1u);
  ExpectNear(v[0].pIn, {10.3, 10.2, 8}, 1e-9);
  ExpectNear(v[0].pOut, {0.3, 0.2, 4 - 0.00001}, 1e-9);
}

TEST(TerrainIntervals, InsideBelowTheSurfaceAndAboveTheClip) {
  TestScene scene;
  auto hill = MakeTerrain(24, 18, [](int x, int y) { return 200 + 30 * x + 10 * y; }, 150);
  std::mt19937 rng(6);
  std::uniform_real_distribution<double> ux(-11.5, 10.5), uy(-8.5, 7.5), uz(0, 40);
  for (int k = 0; k < 300; ++k) {
    const VECTEUR p{ux(rng), uy(rng), uz(rng)};
    // The plane through the points: grid x = p.x + 12, y = p.y + 9.
    const double surface = 0.08 * (200 + 30 * (p.x + 12) + 10 * (p.y + 9));
    const double clip = 150 * 0.08;
    if (std::fabs(p.z - surface) < 1e-6 || std::fabs(p.z - clip) < 1e-4) continue;
    EXPECT_EQ(hill->IsInside(p, &scene.info), p.z < surface && p.z > clip) << p.x << ", " << p.y << ", " << p.z;
  }
}

// The merges need ascending, disjoint intervals from each child.
TEST(TerrainIntervals, CombinedWithASphereTheIntervalsStayAscendingAndDisjoint) {
  TestScene scene;
  std::mt19937 rng(9);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int kind = 0; kind < 2; ++kind) {
    ObjectsList list;
    auto* sphere = new Sph(0);
    sphere->Scale(5, 5, 5, nullptr, false);
    sphere->MoveTo(2, -1, 6, nullptr);
    std::mt19937 hills(4);
    auto terrain = MakeTerrain(30, 26, [&](int x, int y) {
      return static_cast<int>(60 + 40 * std::sin(x * 0.7) * std::cos(y * 0.5) + hills() % 20);
    });
    list.Add(sphere);
    list.Add(terrain.release());
    std::unique_ptr<TCSG> csg;
    if (kind == 0)
      csg = std::make_unique<TCSGUnion>(&list);
    else
      csg = std::make_unique<TCSGDifference>(&list);
    int nonEmpty = 0;
    for (int k = 0; k < 300; ++k) {
      const VECTEUR o{20 * u(rng), 20 * u(rng), 5 + 10 * u(rng)};
      // Towards the sphere, whose lower part the terrain overlaps.
      const VECTEUR d = Normalized(VECTEUR{2 + 4 * u(rng), -1 + 4 * u(rng), 6 + 4 * u(rng)} - o);
      const std::vector<SPAN> v = Intervals(*csg, &scene.info, o, d);
      nonEmpty += !v.empty();
      for (std::size_t i = 0; i < v.size(); ++i) {
        ASSERT_LE(v[i].tIn, v[i].tOut) << kind << " ray " << k;
        if (i > 0) {
          ASSERT_LT(v[i - 1].tOut, v[i].tIn) << kind << " ray " << k;
        }
      }
    }
    EXPECT_GT(nonEmpty, 150);
  }
}

}  // namespace
