#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <sstream>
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

// The intervals' solid, worked from the grid: over the block between the first
// and last grid lines, above the floor just below 0 and above the clip cut,
// under the flat surface. 1 inside, 0 outside, -1 within 1e-6 of its boundary.
int SolidSide(Terrain& t, const VECTEUR& p) {
  const double near = 1e-6, floor = std::max(-0.0005, t.clipAltitude * 0.08 - 0.00001);
  const double W1 = t.width - 1, H1 = t.height - 1;
  if (p.x < -near || p.x > W1 + near || p.y < -near || p.y > H1 + near) return 0;
  if (p.x < near || p.x > W1 - near || p.y < near || p.y > H1 - near) return -1;
  const double surface = FlatSurfaceAt(t, p.x, p.y);
  if (std::fabs(p.z - surface) < near || std::fabs(p.z - floor) < near) return -1;
  return p.z > floor && p.z < surface;
}

// A terrain of hills and pits down to negative altitudes.
std::unique_ptr<Terrain> HillsAndPits(std::mt19937& rng, int w, int h, int clip) {
  std::uniform_int_distribution<int> noise(-400, 400);
  const double f = 0.2 + 0.6 * std::uniform_real_distribution<double>(0, 1)(rng);
  return MakeTerrain(w, h, [&](int x, int y) {
    return static_cast<int>(400 + 700 * std::sin(x * f) * std::cos(y * f * 0.7) + noise(rng));
  }, clip);
}

// Thousands of rays from every side (level, vertical, along the axes, and from
// inside the solid) through terrains with negative altitudes and clip levels on
// both sides of 0, some turned and scaled: at small steps along each ray a
// point lies in one of the intervals exactly when it lies in the solid, to the
// list's end; and the terrain's own inside test agrees there too.
TEST(TerrainIntervals, EveryStretchOfTheRayAgreesWithTheSolid) {
  TestScene scene;
  std::mt19937 rng(77);
  std::uniform_real_distribution<double> unit(0, 1);
  std::uniform_int_distribution<int> side(3, 40), kind(0, 9);
  const int clips[] = {0, -300, 250, 700};
  int rays = 0, nonEmpty = 0, startedInside = 0, wrong = 0, insideTests = 0;
  std::ostringstream log;
  log.precision(12);
  for (int k = 0; k < 48; ++k) {
    const int w = side(rng), h = side(rng), clip = clips[k % 4];
    auto terrain = HillsAndPits(rng, w, h, clip);
    Terrain& t = *terrain;
    if (k % 3 == 1) {
      t.Rotate(40 * unit(rng), 10 * unit(rng), 90 * unit(rng), nullptr, true);
      t.Scale(0.5 + unit(rng), 0.5 + unit(rng), 0.5 + unit(rng), nullptr, false);
      t.MoveTo(10 * unit(rng), -5, 3, nullptr);
    }
    // Grid points and directions to world ones.
    const VECTEUR shift{static_cast<double>(w / 2), static_cast<double>(h / 2), 0};
    auto world = [&](VECTEUR grid) {
      VECTEUR p = grid - shift;
      t.AppliquerTransformation(&p);
      return p + t.center;
    };
    const double top = (t.maxAltitude + 1) * 0.08, low = -700 * 0.08;
    for (int r = 0; r < 50; ++r) {
      // A target in the block, and a way to it; every fifth ray starts at a
      // target inside the solid.
      const bool fromInside = r % 5 == 0;
      VECTEUR target;
      for (int tries = 0; tries < 50; ++tries) {
        target = {(w - 1) * unit(rng), (h - 1) * unit(rng), low + (top - low) * unit(rng)};
        if (!fromInside || SolidSide(t, target) == 1) break;
      }
      if (fromInside && SolidSide(t, target) != 1) continue;
      VECTEUR d;
      switch (kind(rng)) {
        case 0: d = {0, 0, unit(rng) < 0.5 ? 1.0 : -1.0}; break;
        case 1: d = {unit(rng) < 0.5 ? 1.0 : -1.0, 0, 0}; break;
        case 2: d = {0, unit(rng) < 0.5 ? 1.0 : -1.0, 0}; break;
        case 3: d = Normalized({unit(rng) - 0.5, unit(rng) - 0.5, 0}); break;
        default: d = Normalized({unit(rng) - 0.5, unit(rng) - 0.5, 2 * (unit(rng) - 0.5)});
      }
      const VECTEUR o = fromInside ? target : target - (w + h + top - low) * unit(rng) * d;
      const double scale = Length(world(d) - world(VECTEUR{}));  // world units per grid unit along d
      Ray ray = MakeRay(world(o), (1 / scale) * (world(d) - world(VECTEUR{})));
      if (fromInside) ray.skipList->Add(&t);
      startedInside += fromInside;
      SPANLIST* list = t.FindAllIntersections(&ray, &scene.info);
      const std::vector<SPAN> spans(list->begin(), list->end());
      delete list;
      ++rays;
      nonEmpty += !spans.empty();
      bool ordered = true;
      for (std::size_t i = 0; i < spans.size(); ++i)
        ordered = ordered && spans[i].tIn <= spans[i].tOut && (i == 0 || spans[i - 1].tOut <= spans[i].tIn);
      if (!ordered) log << "terrain " << k << " ray " << r << ": intervals out of order\n";
      // The stretch through the block and a cell beyond, at steps of a
      // twentieth of a cell; points within 0.0001 of an interval's end are on
      // its surface.
      double tA = -1e30, tB = 1e30;
      const double lo[3] = {-1, -1, low - 1}, hi[3] = {w + 0.0, h + 0.0, top + 1};
      for (int a = 0; a < 3; ++a) {
        const double oa = a == 0 ? o.x : a == 1 ? o.y : o.z, da = a == 0 ? d.x : a == 1 ? d.y : d.z;
        if (da == 0) continue;
        const double t0 = (lo[a] - oa) / da, t1 = (hi[a] - oa) / da;
        tA = std::max(tA, std::min(t0, t1));
        tB = std::min(tB, std::max(t0, t1));
      }
      if (fromInside) tA = std::max(tA, 0.001);
      int bad = 0, n = 0;
      for (double u = tA + 0.05 * unit(rng); u < tB && bad < 3; u += 0.05) {
        const int expected = SolidSide(t, o + u * d);
        if (expected < 0) continue;
        bool onEnd = false, inSpan = false;
        for (const SPAN& s : spans) {
          onEnd = onEnd || std::fabs(u * scale - s.tIn) < 1e-4 || std::fabs(u * scale - s.tOut) < 1e-4;
          inSpan = inSpan || (s.tIn < u * scale && u * scale < s.tOut);
        }
        if (onEnd) continue;
        const bool insideTest = ++n % 8 == 0 && t.IsInside(ray.origin + (u * scale) * ray.direction, &scene.info);
        insideTests += n % 8 == 0;
        if (inSpan == (expected == 1) && (n % 8 != 0 || insideTest == (expected == 1))) continue;
        ++bad;
        log << w << " x " << h << " clip " << clip << " terrain " << k << " ray " << r << " at " << u * scale << ": "
            << (expected ? "inside" : "outside") << (inSpan ? ", in an interval" : ", in none")
            << (n % 8 == 0 ? insideTest ? ", inside by IsInside" : ", outside by IsInside" : "") << "\n";
      }
      wrong += bad > 0 || !ordered;
    }
  }
  EXPECT_EQ(wrong, 0) << log.str();
  EXPECT_GT(nonEmpty, rays / 3);
  EXPECT_GT(startedInside, 200);
  EXPECT_GT(insideTests, 20000);
}

// The inside test at random points, against the same solid.
TEST(TerrainIntervals, InsideTestIsBetweenTheFloorTheClipAndTheSurface) {
  TestScene scene;
  std::mt19937 rng(78);
  std::uniform_real_distribution<double> unit(0, 1);
  std::uniform_int_distribution<int> side(2, 30);
  int inside = 0, points = 0;
  for (int k = 0; k < 40; ++k) {
    const int w = side(rng), h = side(rng), clip = (k % 4 - 1) * 250;
    auto t = HillsAndPits(rng, w, h, clip);
    for (int r = 0; r < 200; ++r) {
      const VECTEUR p{(w + 1) * unit(rng) - 1, (h + 1) * unit(rng) - 1, 150 * unit(rng) - 60};
      const int expected = SolidSide(*t, p);
      if (expected < 0) continue;
      const VECTEUR object = p - VECTEUR{static_cast<double>(w / 2), static_cast<double>(h / 2), 0};
      ASSERT_EQ(t->IsInside(object, &scene.info), expected == 1)
          << w << " x " << h << " clip " << clip << " at " << p.x << ", " << p.y << ", " << p.z;
      inside += expected;
      ++points;
    }
  }
  EXPECT_GT(inside, points / 20);
}

}  // namespace
