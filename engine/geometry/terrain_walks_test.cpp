#include <gtest/gtest.h>

#include <iostream>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/foundation/ray.h"
#include "engine/geometry/span.h"
#include "engine/geometry/terrain.h"
#include "engine/geometry/terrain_grid.h"
#include "engine/test_support/geometry_test_support.h"
#include "engine/test_support/terrain_test_support.h"

namespace {

// A random terrain: a low plain with a few high peaks, so that the walks both
// skip clusters and enter them; its edge lines at 0, so no ray from above the
// ground meets a wall. Some are turned, scaled and moved.
struct Landscape {
  std::unique_ptr<Terrain> terrain;
  double hw, hh;

  explicit Landscape(std::mt19937& rng) {
    std::uniform_int_distribution<int> side(5, 70), plain(0, 150), peak(400, 3000), chance(0, 99);
    const int w = side(rng), h = side(rng);
    terrain = MakeTerrain(w, h, [&](int x, int y) {
      if (x == 0 || y == 0 || x == w - 1 || y == h - 1) return 0;
      return chance(rng) < 4 ? peak(rng) : plain(rng);
    });
    hw = w / 2;
    hh = h / 2;
    if (chance(rng) < 50) {
      std::uniform_real_distribution<float> angle(-180, 180), scale(0.5f, 2), shift(-30, 30);
      terrain->Rotate(angle(rng), angle(rng) / 4, angle(rng), nullptr, true);
      terrain->Scale(scale(rng), scale(rng), scale(rng), nullptr, false);
      terrain->MoveTo(shift(rng), shift(rng), shift(rng), nullptr);
    }
  }
  Terrain& operator*() const { return *terrain; }
  Terrain* operator->() const { return terrain.get(); }

  // The world ray through two grid-space points.
  Ray WorldRay(const VECTEUR& from, const VECTEUR& to) const {
    VECTEUR o = from - VECTEUR{hw, hh, 0}, d = to - from;
    terrain->AppliquerTransformation(&o);
    terrain->AppliquerTransformation(&d);
    return MakeRay(o + terrain->center, Normalized(d));
  }
  double Top() const { return (terrain->maxAltitude + 1) * 0.08; }

  double SurfaceAt(double x, double y) const { return FlatSurfaceAt(*terrain, x, y); }
  bool InFootprint(const VECTEUR& p) const {
    return p.x >= 0 && p.x < terrain->width && p.y >= 0 && p.y < terrain->height;
  }
};

// The nearest crossing of the grid-space ray with any cell's surface within
// the terrain proper, over all cells; in the caller's units. 0 when none.
double NearestOverAllCells(Terrain& terrain, Ray& world, VECTEUR& at) {
  Ray local;
  terrain.AppliquerTransformationInverse(&local, &world);
  const double len = Length(local.direction);
  local.direction = local.direction * (1 / len);
  local.origin = local.origin + VECTEUR{static_cast<double>(terrain.width / 2), static_cast<double>(terrain.height / 2), 0};
  double best = 1e30;
  terrain.Lock();
  for (int Y = 0; Y < terrain.height; ++Y)
    for (int X = 0; X < terrain.width; ++X) {
      double x = X, y = Y, z, t;
      VECTEUR n;
      if (!IntersectCell(&terrain, &local, x, y, z, t, 0, 1e6, n)) continue;
      if (x < 0 || x >= terrain.width || y < 0 || y >= terrain.height || !(t < best)) continue;
      best = t;
      at = {x, y, z};
    }
  terrain.Unlock();
  return best < 1e30 ? best / len : 0;
}

// Within 0.02 of a cluster boundary (every 4 cells) or of the far edges, moved
// in by farEdge: where the walks' margins may skip a sliver. On a cell's edge
// the margins of the cell test let both neighbours answer.
bool NearBoundary(const VECTEUR& p, const Terrain& t, double farEdge = 0) {
  auto near = [](double v, double period, double margin) {
    const double r = std::fmod(v, period);
    return r < margin || r > period - margin;
  };
  return near(p.x, 4, 0.02) || near(p.y, 4, 0.02) || near(p.x, 1, 0.0002) || near(p.y, 1, 0.0002) ||
         p.x > t.width - farEdge - 0.02 || p.y > t.height - farEdge - 0.02;
}

// Rays aimed at the footprint, from above (steep to grazing, the slope being
// the height gained per unit of ground crossed) and from the sides.
std::vector<Ray> RaysAt(const Landscape& l, std::mt19937& rng, bool sides) {
  const Terrain& t = *l.terrain;
  std::uniform_real_distribution<double> ux(0, t.width), uy(0, t.height), unit(0, 1);
  std::vector<Ray> rays;
  while (rays.size() < 60) {
    const VECTEUR to{ux(rng), uy(rng), unit(rng) * l.Top()};
    const double a = 6.2831853 * unit(rng);
    const double reach = sides ? std::max(t.width, t.height) + 5.0 : 2 + 30 * unit(rng);
    const double slope = sides ? 0.3 * unit(rng) : 0.02 * std::pow(100.0, unit(rng));
    const VECTEUR from{to.x + std::cos(a) * reach, to.y + std::sin(a) * reach, to.z + slope * reach};
    // Only rays that start above the surface.
    if (l.InFootprint(from) && from.z <= l.SurfaceAt(from.x, from.y)) continue;
    rays.push_back(l.WorldRay(from, to));
  }
  return rays;
}

TEST(TerrainWalks, NearestHitIsTheNearestCellCrossingOutsideTheWalksMargins) {
  std::mt19937 rng(21);
  TestScene scene;
  int compared = 0, hits = 0;
  std::ostringstream disagreements;
  disagreements.precision(12);
  int outside = 0;
  for (int k = 0; k < 40; ++k) {
    Landscape l(rng);
    for (bool sides : {false, true})
      for (Ray& ray : RaysAt(l, rng, sides)) {
        VECTEUR expectedAt;
        const double expected = NearestOverAllCells(*l, ray, expectedAt);
        double t = kFarDistance;
        VECTEUR p, n;
        const bool hit = l->FindNearestIntersection(&ray, &scene.info, t, p, n) == l.terrain.get();
        ++compared;
        hits += hit;
        if (hit == (expected > 0) && (!hit || std::fabs(t - expected) <= 1e-5)) continue;
        // Only where a margin of the walks lets a sliver go.
        const VECTEUR& where = expected > 0 ? expectedAt : p;
        disagreements << "terrain " << k << " (" << l->width << " x " << l->height << "): expected "
                      << expected << " at " << where.x << ", " << where.y << ", found " << (hit ? t : 0) << "\n";
        if (!NearBoundary(where, *l)) ++outside;
      }
  }
  EXPECT_EQ(outside, 0) << disagreements.str();
  EXPECT_GT(hits, compared / 4);
  std::cout << "walk disagreements, all at margins:\n" << disagreements.str();
}

TEST(TerrainWalks, FirstIntervalEntryAheadIsTheNearestHit) {
  std::mt19937 rng(33);
  TestScene scene;
  std::ostringstream disagreements;
  disagreements.precision(12);
  int outside = 0, compared = 0;
  for (int k = 0; k < 30; ++k) {
    Landscape l(rng);
    for (Ray& ray : RaysAt(l, rng, false)) {
      double t = kFarDistance;
      VECTEUR p, n;
      const bool hit = l->FindNearestIntersection(&ray, &scene.info, t, p, n) == l.terrain.get();
      SPANLIST* list = l->FindAllIntersections(&ray, &scene.info);
      // The line's intervals behind the origin come first.
      bool entered = false;
      double tIn = 0;
      VECTEUR pIn;
      for (const SPAN& s : *list)
        if (!entered && s.tIn > 0) entered = true, tIn = s.tIn, pIn = s.pIn;
      delete list;
      ++compared;
      if (hit == entered && (!hit || std::fabs(t - tIn) <= 1e-5)) continue;
      const VECTEUR& where = hit ? p : pIn;
      disagreements << "terrain " << k << ": nearest " << (hit ? t : 0) << ", first entry " << tIn << " at "
                    << where.x << ", " << where.y << "\n";
      // The intervals' block ends at the last grid line, a cell short of the footprint.
      if (!NearBoundary(where, *l, 1)) ++outside;
    }
  }
  EXPECT_EQ(outside, 0) << disagreements.str();
  EXPECT_GT(compared, 0);
}

// Rays from inside the solid (the terrain in their inside list), most of them
// near level so that many leave through the walls, on terrains of every size
// from 16 to 130 points, and clipped ones: each leaves at the nearest of a
// brute-force search of every cell's triangles, the four walls and the floor.
TEST(TerrainWalks, RaysFromInsideLeaveWhereTheCellsTheWallsOrTheFloorSay) {
  std::mt19937 rng(50);
  TestScene scene;
  std::uniform_real_distribution<double> unit(0, 1);
  std::uniform_int_distribution<int> side(16, 130), noise(0, 300);
  int rays = 0, farWalls = 0, outside = 0;
  std::ostringstream disagreements;
  disagreements.precision(12);
  for (int k = 0; k < 70; ++k) {
    const int w = side(rng), h = side(rng), clip = k % 3 == 0 ? 700 : 0;
    const double fx = 0.05 + 0.3 * unit(rng), fy = 0.05 + 0.3 * unit(rng), phase = 6 * unit(rng);
    auto terrain = MakeTerrain(w, h, [&](int x, int y) {
      return static_cast<int>(1500 + 900 * std::sin(x * fx + phase) * std::cos(y * fy) + noise(rng));
    }, clip);
    Terrain& t = *terrain;
    const double clipZ = clip * 0.08;
    for (int r = 0; r < 40; ++r) {
      // Half of them start within three cells of a far wall and head for it.
      const bool nearFar = r % 2 == 0;
      VECTEUR o;
      double surface;
      do {
        o.x = nearFar && r % 4 == 0 ? w - 3 * unit(rng) : w * unit(rng);
        o.y = nearFar && r % 4 == 2 ? h - 3 * unit(rng) : h * unit(rng);
        surface = FlatSurfaceAt(t, o.x, o.y);
      } while (surface < clipZ + 0.01);
      o.z = clipZ + 0.001 + (surface - clipZ - 0.002) * unit(rng);
      double a = 6.2831853 * unit(rng);
      if (nearFar) a = r % 4 == 0 ? a / 2 - 1.5707963 : a / 2;  // towards x = w or y = h
      const VECTEUR d = Normalized({std::cos(a), std::sin(a), 0.5 * (unit(rng) - 0.5)});
      // The walls and the floor ahead, then the surface before them.
      const double tx = d.x > 0 ? (w - o.x) / d.x : d.x < 0 ? -o.x / d.x : 1e30;
      const double ty = d.y > 0 ? (h - o.y) / d.y : d.y < 0 ? -o.y / d.y : 1e30;
      const double tWall = std::min(tx, ty);
      const double tFloor = d.z < 0 ? (clipZ - o.z) / d.z : 1e30;
      VECTEUR crossing;
      const double tSurface = NearestFlatCrossing(t, o, d, 0.00001, std::min(tWall, tFloor), &crossing);
      const double expected = std::min({tSurface, tWall, tFloor});
      // The floor lies 0.0005 lower for rays from inside a terrain clipped at 0.
      const double slack = expected == tFloor && clip == 0 ? 0.0005 / -d.z : 0;
      const bool farWall = expected == tWall && ((tx <= ty && d.x > 0) || (ty < tx && d.y > 0));
      farWalls += farWall;
      ++rays;

      Ray ray = MakeRay(o - VECTEUR{static_cast<double>(w / 2), static_cast<double>(h / 2), 0}, d);
      ray.skipList->Add(&t);
      double got = kFarDistance;
      VECTEUR p, n;
      const bool hit = t.FindNearestIntersection(&ray, &scene.info, got, p, n) == &t;
      if (hit && got > expected - 1e-7 && got < expected + slack + 1e-7) continue;
      disagreements << w << " x " << h << " clip " << clip << ", from " << o.x << ", " << o.y << ", " << o.z
                    << (farWall ? " to a far wall" : "") << ": expected " << expected << ", "
                    << (hit ? "found " + std::to_string(got) : std::string("no hit")) << "\n";
      // A surface crossing in a sliver the walk's margins let go is met a
      // little later; a graze at a cell's edge may count as a crossing.
      const bool later = got > expected && expected == tSurface && NearBoundary(crossing, t);
      if (!hit || !(later || OnTheSurfaceAtAnEdge(t, p))) ++outside;
    }
  }
  EXPECT_EQ(outside, 0) << disagreements.str();
  EXPECT_GT(farWalls, rays / 5);
}

// A walk from above stops once the rising ray is over the terrain's highest
// point, or the highest point ahead of its 16-cell cluster, with that point
// reached in a cluster behind; every answer (hit or not, distance, point,
// normal) is the one of the same walk with the highest point out of reach and
// no tables ahead, which never stops early. Rays rise from the ground, from
// just over peaks and from outside the footprint, at every slope, level ones
// included, on both surface models; wide terrains give many clusters to skip,
// and a ridge across the middle of some keeps the highest point ahead low on
// one side of it.
TEST(TerrainWalks, RisingRaysStopOverTheHighestPointWithTheSameAnswer) {
  struct Case {
    const char* name;
    int width, height, plain, peak;
    bool cubic, ridge;
  };
  const Case cases[] = {{"wide, flat model", 300, 90, 100, 600, false, false},
                        {"wide, cubic model", 90, 300, 100, 600, true, false},
                        {"low plain, tall peaks", 160, 160, 20, 500, false, false},
                        {"rough", 70, 70, 300, 350, true, false},
                        {"ridge, flat model", 200, 120, 100, 400, false, true},
                        {"ridge, cubic model", 120, 200, 60, 300, true, true}};
  std::mt19937 rng(5959);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::uniform_int_distribution<int> plain(0, c.plain), chance(0, 999);
    const auto terrain = MakeTerrain(c.width, c.height, [&](int x, int) {
      if (c.ridge && x == c.width / 2) return c.peak + plain(rng);
      return chance(rng) == 0 ? c.peak : plain(rng);
    }, 0, c.cubic);
    TerrainAccess access(*terrain);
    const TerrainView& view = access.View();
    TerrainView unreachable = view;
    unreachable.maxAltitude = 1 << 28;
    unreachable.ahead = nullptr;
    const double top = view.maxAltitude * Terrain::kAltitudeScale;
    // The highest points, where a ray reaching the top can still meet the surface.
    std::vector<VECTEUR> summits;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        if (view.A(x, y) == view.maxAltitude) summits.push_back({double(x), double(y), top});
    ASSERT_FALSE(summits.empty());
    std::uniform_real_distribution<double> ux(-5, c.width + 5), uy(-5, c.height + 5), unit(0, 1);
    std::uniform_int_distribution<std::size_t> summit(0, summits.size() - 1);
    int risen = 0, hits = 0;
    for (int k = 0; k < 8000; ++k) {
      const double a = 6.2831853 * unit(rng);
      VECTEUR D{std::cos(a), std::sin(a), k % 13 == 0 ? 0.0 : std::pow(10.0, -3 + 3.5 * unit(rng))};
      if (k % 17 == 0) D.z = -0.01 * unit(rng);
      if (k % 7 == 0) D.x = 0;
      if (k % 11 == 0) D.y = 0;
      D = Normalized(D);
      VECTEUR O{ux(rng), uy(rng), 0};
      if (k % 2 == 0) {
        // Up past a summit, a hair under, at or over it.
        const VECTEUR past = summits[summit(rng)] + VECTEUR{0.6 * unit(rng) - 0.3, 0.6 * unit(rng) - 0.3,
                                                            std::pow(10.0, -7 + 6 * unit(rng)) * (k % 4 ? 1 : -1)};
        O = past - D * (1 + 30 * unit(rng));
      } else {
        const bool inside = O.x >= 0 && O.x < c.width && O.y >= 0 && O.y < c.height;
        const double ground = inside ? SurfaceHeightAt(view, O.x, O.y) : 0;
        O.z = k % 5 == 0 ? top * unit(rng) : ground + std::pow(10.0, -6 + 6 * unit(rng));
      }
      if (D.z > 0 && O.z + D.z * (c.width + c.height) / 4 > top) ++risen;
      VECTEUR p1, n1, p2, n2;
      double t1 = 0, t2 = 0;
      const bool hit1 = WalkFromAbove(view, O, D, p1, n1, t1, 1e6);
      const bool hit2 = WalkFromAbove(unreachable, O, D, p2, n2, t2, 1e6);
      ASSERT_EQ(hit1, hit2) << "ray " << k;
      EXPECT_EQ(t1, t2) << "ray " << k;
      if (!hit1) continue;
      ++hits;
      EXPECT_EQ(p1, p2) << "ray " << k;
      EXPECT_EQ(n1, n2) << "ray " << k;
    }
    EXPECT_GT(risen, 800);
    EXPECT_GT(hits, 300);
  }
}

// Where no position the walk truncates can leave the int range, WalkFromAbove
// truncates without saturating, and takes the hardware truncation of where
// the ray reaches a cluster's bound; it must answer as the walk that always
// saturates. Rays from above and from the ground, grazing, along grid lines,
// with components too small for single precision's inverse (d.z too, so that
// the bound is reached at an infinite distance, or at 0 times infinity from
// a start at height 0 over clusters of height 0), starting high up, outside
// the footprint or far along.
TEST(TerrainWalks, TruncationWithoutSaturationGivesTheSameWalk) {
  std::mt19937 rng(8118);
  std::uniform_real_distribution<double> unit(0, 1);
  int hits = 0, rays = 0;
  for (int l = 0; l < 6; ++l) {
    std::uniform_int_distribution<int> side(5, 200), plain(0, 150), chance(0, 99);
    const int w = side(rng), h = side(rng);
    // Every other terrain has a plain at height 0 under its first 24 x 24 points.
    const auto terrain = MakeTerrain(w, h, [&](int x, int y) {
      return l % 2 == 1 && x < 24 && y < 24 ? 0 : chance(rng) < 3 ? 2000 : plain(rng);
    }, 0, l % 3 == 2);
    TerrainAccess access(*terrain);
    const TerrainView& view = access.View();
    std::uniform_real_distribution<double> ux(-8, w + 8), uy(-8, h + 8);
    for (int k = 0; k < 3000; ++k, ++rays) {
      const double a = 6.2831853 * unit(rng);
      VECTEUR D{std::cos(a), std::sin(a), (unit(rng) - 0.6) * std::pow(10.0, -5 * unit(rng))};
      const double tiny[] = {0, 1e-39, 1e-30, 1e-12};
      if (k % 7 == 0) D.x = tiny[k / 7 % 4] * (k % 2 ? 1 : -1);
      if (k % 11 == 0) D.y = tiny[k / 11 % 4] * (k % 3 ? 1 : -1);
      if (k % 13 == 0) D = {tiny[k % 4], -tiny[k / 13 % 4], -1};
      const double tinyZ[] = {1e-39, -1e-39, 1e-31, -3e-31, 9e-31, 2e-30, 0};
      if (k % 17 == 0) D = {D.x, D.y, tinyZ[k / 17 % 7]};
      D = Normalized(D);
      VECTEUR O{ux(rng), uy(rng), 0};
      if (k % 5 == 0) O.x = std::round(O.x);
      const bool inside = O.x >= 0 && O.x < w && O.y >= 0 && O.y < h;
      O.z = (inside ? SurfaceHeightAt(view, O.x, O.y) : 0) + std::pow(10.0, -6 + 7 * unit(rng));
      const double high[] = {0, 0, 2e7, 1e39};
      if (k % 31 == 0) O.z = high[k / 31 % 4];
      if (k % 37 == 0) {
        // From the first cluster's plain at height 0 (or far above it, straight
        // down), rising by a hair towards the grid's corner.
        O = {1 + 14 * unit(rng), 1 + 14 * unit(rng), k % 74 == 0 ? 0.0 : 1e39};
        D = O.z == 0 ? Normalized(VECTEUR{0.5 + 3 * unit(rng) - O.x, 0.5 + 3 * unit(rng) - O.y, tinyZ[k % 3]})
                     : VECTEUR{0, 0, -1};
      }
      double t = 0;
      // Far along, past where the start's truncation could saturate, or nowhere.
      if (k % 19 == 0) t = std::pow(10.0, 10 * unit(rng));
      if (k % 23 == 0) {
        // A NaN start truncates to cell 0, 0 when saturating: aim there.
        t = std::nan("");
        D = Normalized({unit(rng) - 0.5, unit(rng) - 0.5, -1});
        O = VECTEUR{0.5, 0.5, SurfaceHeightAt(view, 0.5, 0.5)} - D;
      }
      VECTEUR p1, n1, p2, n2;
      double t1 = t, t2 = t;
      const bool hit1 = WalkFromAbove(view, O, D, p1, n1, t1, 1e9);
      const bool hit2 = WalkFromAboveSaturating(view, O, D, p2, n2, t2, 1e9);
      ASSERT_EQ(hit1, hit2) << "ray " << k;
      ASSERT_EQ(std::memcmp(&t1, &t2, sizeof t1), 0) << "ray " << k;  // NaN when it stays untouched
      if (!hit1) continue;
      ++hits;
      EXPECT_EQ(p1, p2) << "ray " << k;
      EXPECT_EQ(n1, n2) << "ray " << k;
    }
  }
  EXPECT_GT(hits, rays / 4);
}

}  // namespace

namespace {

// The exported walks take grid-space rays from anywhere. From millions of
// cells out a single-precision step rounds to nothing, so such starts find
// nothing rather than stepping on the spot for ever; a start thousands of
// cells out still comes down on the grid.
TEST(TerrainWalks, ExportedWalksAnswerRaysFromFarOutside) {
  const auto terrain = MakeTerrain(40, 30, [](int x, int y) { return 200 + 10 * ((x + y) % 7); });
  const struct {
    double x;
    bool hit;
  } cases[] = {{-3e3, true}, {-2e7, false}, {-1e9, false}, {-1e300, false}, {std::nan(""), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    // Aimed at the grid's middle, coming down from over it.
    const VECTEUR target{20, 15, 10};
    VECTEUR O{c.x, 15, 0};
    const VECTEUR D = std::isfinite(c.x) ? Normalized(VECTEUR{20 - c.x, 0, -1e-3 * (20 - c.x)})
                                         : VECTEUR{1, 0, -1e-3};
    O.z = target.z - D.z / D.x * (target.x - O.x);
    if (!std::isfinite(O.z)) O.z = 100;
    Ray ray = MakeRay(O, D);
    VECTEUR p, n;
    double t = 0;
    EXPECT_EQ(inter(terrain.get(), &ray, p, n, t, 1e300, false), c.hit);
    t = 0;
    interExit(terrain.get(), &ray, p, n, t, 1e300, false);  // returns, whatever it finds
  }
}

}  // namespace
