#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/foundation/ray.h"
#include "engine/geometry/span.h"
#include "engine/geometry/terrain.h"
#include "engine/test_support/geometry_test_support.h"
#include "engine/test_support/terrain_test_support.h"
#include "engine/test_support/vector_expect.h"

namespace {

struct Hit {
  bool hit = false;
  double t = 0;
  VECTEUR point, normal;
};

Hit Nearest(Terrain& terrain, TDrawInfo* info, VECTEUR origin, VECTEUR direction, bool fromInside = false,
            bool shadow = false, double limit = kFarDistance) {
  Ray ray = MakeRay(origin, direction);
  if (fromInside) {
    ray.skipList = new TArray<TObject3D*>(1, 0, 1);
    ray.skipList->Add(&terrain);
  }
  ray.shadowRay = shadow;
  Hit h;
  h.t = limit;
  h.hit = terrain.FindNearestIntersection(&ray, info, h.t, h.point, h.normal) == &terrain;
  return h;
}

// Material 0 casts no shadows, 1 is one-sided, 2 is the default.
TestScene& Scene() {
  static TestScene scene({{false, false}, {true, true}, {false, true}});
  return scene;
}

TEST(TerrainNearestHit, Cases) {
  TDrawInfo* info = &Scene().info;
  // 20 x 20 points at altitude 100 (height 8); grid space is the object's
  // shifted by (10, 10).
  auto flat = FlatTerrain(20, 20, 100, 0, false, 2);
  auto clipped = FlatTerrain(20, 20, 100, 50, false, 2);
  auto oneSided = FlatTerrain(20, 20, 100, 0, false, 1);
  auto noShadow = FlatTerrain(20, 20, 100, 0, false, 0);
  // A pit of altitude 10 in the middle, under the clip altitude 50.
  auto pit = MakeTerrain(20, 20, [](int x, int y) { return x >= 8 && x <= 12 && y >= 8 && y <= 12 ? 10 : 100; },
                         50, false, 2);
  auto doubled = FlatTerrain(20, 20, 100, 0, false, 2);
  doubled->Scale(2, 2, 2, nullptr, false);
  const VECTEUR down{0, 0, -1}, up{0, 0, 1};
  struct Row {
    const char* name;
    Terrain* terrain;
    VECTEUR origin, direction;
    bool fromInside, shadow;
    double limit;
    bool hit;
    double t;
    VECTEUR normal;
  };
  const Row rows[] = {
      {"vertical from above", flat.get(), {0.3, 0.2, 20}, down, false, false, kFarDistance, true, 12, up},
      {"over the cluster maxima", flat.get(), {-12, 0.3, 8.062}, Normalized({1, 0.1, -0.001}), false, false,
       kFarDistance, false, 0, {}},
      {"wall x = 0 below the edge", flat.get(), {-15, 0.3, 4}, {1, 0, 0}, false, false, kFarDistance, true, 5,
       {-1, 0, 0}},
      {"wall x = 0 beside the first row", flat.get(), {-15, -9.5, 4}, {1, 0, 0}, false, false, kFarDistance, true,
       5, {-1, 0, 0}},
      {"wall y = height below the edge", flat.get(), {0.3, 15, 4}, {0, -1, 0}, false, false, kFarDistance, true, 5,
       {0, 1, 0}},
      {"floor from below", flat.get(), {0.3, 0.2, -5}, up, false, false, kFarDistance, true, 4.9995, {0, 0, -1}},
      {"surface only below the clip", pit.get(), {0.3, 0.2, 20}, down, false, false, kFarDistance, false, 0, {}},
      {"beside the pit", pit.get(), {-5.5, 0.2, 20}, down, false, false, kFarDistance, true, 12, up},
      {"inside, down to the floor", flat.get(), {0.3, 0.2, 5}, down, true, false, kFarDistance, true, 5.0005, up},
      {"inside, down to the clip floor", clipped.get(), {0.3, 0.2, 5}, down, true, false, kFarDistance, true, 1,
       up},
      {"inside, a wall first", flat.get(), {9.5, 0.2, 5}, Normalized({1, 0, -0.1}), true, false, kFarDistance, true,
       0.5 * std::sqrt(1.01), {-1, 0, 0}},
      {"inside, out through the surface", flat.get(), {0.3, 0.2, 5}, up, true, false, kFarDistance, true, 3,
       {0, 0, -1}},
      {"inside a one-sided terrain", oneSided.get(), {0.3, 0.2, 5}, up, true, false, kFarDistance, false, 0, {}},
      {"shadow ray, no shadows cast", noShadow.get(), {0.3, 0.2, 20}, down, false, true, kFarDistance, false, 0, {}},
      {"shadow ray, shadows cast", flat.get(), {0.3, 0.2, 20}, down, false, true, kFarDistance, true, 12, up},
      {"hit exactly at the limit", flat.get(), {0.3, 0.2, 20}, down, false, false, 12, false, 0, {}},
      {"hit just inside the limit", flat.get(), {0.3, 0.2, 20}, down, false, false, 12.000001, true, 12, up},
      {"wall at 0.000005", flat.get(), {-10.000005, 0.3, 4}, {1, 0, 0}, false, false, kFarDistance, true, 0.00001,
       {-1, 0, 0}},
      {"wall at 0.00002", flat.get(), {-10.00002, 0.3, 4}, {1, 0, 0}, false, false, kFarDistance, true, 0.00002,
       {-1, 0, 0}},
      {"below the surface going down", flat.get(), {0.3, 0.2, 5}, down, false, false, kFarDistance, true, 0.00002,
       up},
      {"below the surface of a doubled terrain", doubled.get(), {0.6, 0.4, 10}, down, false, false, kFarDistance,
       true, 0.00004, up},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Hit h = Nearest(*row.terrain, info, row.origin, row.direction, row.fromInside, row.shadow, row.limit);
    ASSERT_EQ(h.hit, row.hit);
    if (!row.hit) {
      EXPECT_EQ(h.t, row.limit);  // untouched
      continue;
    }
    EXPECT_NEAR(h.t, row.t, 1e-9);
    ExpectNear(h.normal, row.normal, 1e-9);
  }
  // Points come back in grid space.
  const Hit h = Nearest(*flat, info, {0.3, 0.2, 20}, down);
  ExpectNear(h.point, {10.3, 10.2, 8}, 1e-9);
}

TEST(TerrainNearestHit, SurfaceAltitudeAt) {
  std::mt19937 rng(4);
  auto random = MakeTerrain(12, 9, [&](int, int) { return static_cast<int>(rng() % 3000); }, 40);
  std::uniform_real_distribution<double> ux(0, 12), uy(0, 9);
  random->Lock();
  for (int k = 0; k < 200; ++k) {
    const double x = ux(rng), y = uy(rng);
    const double expected = random->GetAltitude(static_cast<int>(x), static_cast<int>(y)) * 0.08;
    ASSERT_NEAR(SurfaceAltitudeAt(random.get(), x, y), expected, 1e-9) << x << ", " << y;
  }
  random->Unlock();
  random->cubicSurface = 1;
  EXPECT_DOUBLE_EQ(SurfaceAltitudeAt(random.get(), 3.5, 4.5), 40 * 0.08);
  // Outside the terrain: the clip height too.
  random->cubicSurface = 0;
  EXPECT_DOUBLE_EQ(SurfaceAltitudeAt(random.get(), -1.5, 4.5), 40 * 0.08);
}

// On altitudes a x^2 + b y^2 the Catmull-Rom profiles and the cross
// differences are exact, so the cubic patch is the surface z = 0.08 (a x^2 + b y^2).
TEST(TerrainNearestHit, CubicSurfaceOfAQuadraticIsExact) {
  const int n = 40;
  const double a = 3, b = 5;
  auto bowl = MakeTerrain(n, n, [&](int x, int y) { return static_cast<int>(a * x * x + b * y * y); }, 0, true);
  TDrawInfo* info = &Scene().info;
  std::mt19937 rng(8);
  std::uniform_real_distribution<double> inner(2.5, n - 4.5), unit(-1, 1), height(0, 40);
  int checked = 0;
  for (int k = 0; k < 400; ++k) {
    // From above the interior to a point on the surface within it.
    const double hx = inner(rng), hy = inner(rng);
    const VECTEUR target{hx, hy, 0.08 * (a * hx * hx + b * hy * hy)};
    VECTEUR o{inner(rng), inner(rng), 0};
    o.z = 0.08 * (a * o.x * o.x + b * o.y * o.y) + 5 + height(rng);
    const VECTEUR d = Normalized(target - o);
    // The closed form: o + t d meets z = 0.08 (a x^2 + b y^2) at the smaller root.
    const double qa = 0.08 * (a * d.x * d.x + b * d.y * d.y);
    const double qb = 0.08 * 2 * (a * o.x * d.x + b * o.y * d.y) - d.z;
    const double qc = 0.08 * (a * o.x * o.x + b * o.y * o.y) - o.z;
    const double sq = std::sqrt(qb * qb - 4 * qa * qc);
    const double t1 = (-qb - sq) / (2 * qa), t2 = (-qb + sq) / (2 * qa);
    const double t = t1 > 0 ? t1 : t2;
    const VECTEUR p = o + t * d;
    const VECTEUR normal = Normalized({-0.16 * a * p.x, -0.16 * b * p.y, 1});
    // The world ray: object space is grid space shifted back by (20, 20).
    const Hit h = Nearest(*bowl, info, o - VECTEUR{20, 20, 0}, d);
    ASSERT_TRUE(h.hit) << k;
    EXPECT_NEAR(h.t, t, 1e-6 * t) << k;
    EXPECT_NEAR(Length(h.point - p), 0, 1e-6 * Length(p)) << k;
    EXPECT_NEAR(Length(h.normal - normal), 0, 1e-6) << k;
    ++checked;
  }
  EXPECT_EQ(checked, 400);
}

// A ray that starts outside a wall nearer than the least hit distance starts
// on it, as one just inside would: above the wall's edge it meets the surface
// where a search of every cell's triangles does, below it the wall at once.
TEST(TerrainNearestHit, RaysFromWithinTheMarginOutsideEachWall) {
  TDrawInfo* info = &Scene().info;
  std::mt19937 rng(12);
  std::uniform_real_distribution<double> unit(0, 1);
  std::uniform_int_distribution<int> side(16, 45), noise(0, 200);
  int above = 0, below = 0;
  for (int k = 0; k < 24; ++k) {
    const int w = side(rng), h = side(rng);
    const double f = 0.1 + 0.4 * unit(rng);
    auto t = MakeTerrain(w, h, [&](int x, int y) { return static_cast<int>(900 + 600 * std::sin(x * f + y * 0.3) + noise(rng)); },
                         0, false, 2);
    const VECTEUR shift{static_cast<double>(w / 2), static_cast<double>(h / 2), 0};
    const double top = (t->maxAltitude + 1) * 0.08;
    for (int wall = 0; wall < 4; ++wall) {
      // The wall's outward normal, and where along it.
      const VECTEUR out = wall == 0 ? VECTEUR{-1, 0, 0} : wall == 1 ? VECTEUR{1, 0, 0} : wall == 2 ? VECTEUR{0, -1, 0}
                                                                                                      : VECTEUR{0, 1, 0};
      for (int r = 0; r < 12; ++r) {
        VECTEUR o{w * unit(rng), h * unit(rng), 0};
        if (wall < 2) o.x = wall == 0 ? 0 : w;
        if (wall >= 2) o.y = wall == 2 ? 0 : h;
        const double ground = FlatSurfaceAt(*t, o.x, o.y);
        const bool overEdge = r % 2 == 0;
        o.z = overEdge ? ground + 0.01 + (top - ground) * unit(rng) : ground * (0.05 + 0.9 * unit(rng));
        // Over the edge: down onto a point of the surface; below it: any way in.
        VECTEUR d;
        if (overEdge) {
          const double x = 1 + (w - 2) * unit(rng), y = 1 + (h - 2) * unit(rng);
          d = Normalized(VECTEUR{x, y, FlatSurfaceAt(*t, x, y)} - o);
        } else {
          d = Normalized(-1.0 * out + VECTEUR{unit(rng) - 0.5, unit(rng) - 0.5, unit(rng) - 0.5});
        }
        const double inward = -Dot(d, out);
        if (inward < 0.05) continue;
        o = o + (0.00001 * inward * (0.05 + 0.9 * unit(rng))) * out;
        const Hit hit = Nearest(*t, info, o - shift, d);
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h) + ", wall " + std::to_string(wall) + ", ray " +
                     std::to_string(r));
        ASSERT_TRUE(hit.hit);
        if (!overEdge) {
          EXPECT_LE(hit.t, 0.00002);
          ExpectNear(hit.normal, out, 1e-12);
          ++below;
          continue;
        }
        VECTEUR at;
        const double expected = NearestFlatCrossing(*t, o, d, 0.00001, 4 * (w + h + top), &at);
        ++above;
        if (std::fabs(hit.t - expected) < 1e-7) continue;
        // Where the walk's margins at the 4-cell clusters let a sliver go, a
        // little later; a graze at a cell's edge may count as a crossing.
        const bool sliver = std::fmod(at.x + 0.02, 4) < 0.04 || std::fmod(at.y + 0.02, 4) < 0.04;
        EXPECT_TRUE((sliver && hit.t > expected) || OnTheSurfaceAtAnEdge(*t, hit.point))
            << "expected " << expected << ", found " << hit.t << " at " << hit.point.x << ", " << hit.point.y << ", "
            << hit.point.z;
      }
    }
  }
  EXPECT_GT(above, 300);
  EXPECT_GT(below, 300);
}

}  // namespace
