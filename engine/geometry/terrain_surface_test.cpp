#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/foundation/ray.h"
#include "engine/geometry/span.h"
#include "engine/geometry/terrain.h"
#include "engine/geometry/terrain_grid.h"
#include "engine/test_support/geometry_test_support.h"
#include "engine/test_support/terrain_test_support.h"
#include "engine/test_support/vector_expect.h"

namespace {

struct CellHit {
  bool hit = false;
  VECTEUR point;
  double t = 0;
  VECTEUR normal;
};

// The cell test on the cell containing (x, y), for a grid-space ray.
CellHit Cell(Terrain& terrain, double x, double y, VECTEUR o, VECTEUR d, double tmin = 0, double tmax = 100000) {
  Ray ray = MakeRay(o, Normalized(d));
  CellHit h;
  terrain.Lock();
  h.hit = IntersectCell(&terrain, &ray, x, y, h.point.z, h.t, tmin, tmax, h.normal);
  terrain.Unlock();
  h.point.x = x;
  h.point.y = y;
  return h;
}

TEST(TerrainCell, FlatCellUnderAVerticalRay) {
  auto flat = FlatTerrain(6, 6, 100);
  const CellHit h = Cell(*flat, 2, 3, {2.3, 3.6, 20}, {0, 0, -1});
  ASSERT_TRUE(h.hit);
  EXPECT_DOUBLE_EQ(h.point.z, 8);
  EXPECT_DOUBLE_EQ(h.t, 12);
  ExpectNear(h.normal, {0, 0, 1}, 1e-12);
  // Outside the terrain proper: no cell.
  EXPECT_FALSE(Cell(*flat, 6, 3, {6.3, 3.6, 20}, {0, 0, -1}).hit);
  EXPECT_FALSE(Cell(*flat, -1.5, 3, {-1.5, 3.6, 20}, {0, 0, -1}).hit);
}

TEST(TerrainCell, BothTrianglesReportTheDiagonalAndTheUpperReplacesByItsRule) {
  // Cell (1, 1): three corners at 0, the far one at 100, so the lower
  // triangle is the plane z = 0 and the upper one z = 8 (x + y - 3).
  auto terrain = MakeTerrain(5, 5, [](int x, int y) { return x == 2 && y == 2 ? 100 : 0; });
  auto upper = [](double u, double v) { return 8 * (u + v - 1); };
  struct Row {
    double u, v;  // the vertical ray's position in the cell
    int clip;
    double z;
  };
  const Row rows[] = {
      {0.3, 0.4, 0, 0},                                 // lower alone
      {0.49997, 0.49997, 0, 0},                         // both pass, the lower is nearer
      {0.50003, 0.50003, 0, upper(0.50003, 0.50003)},   // both pass, the upper is nearer
      {0.49997, 0.49997, 1, upper(0.49997, 0.49997)},   // the lower lies below the clip: the farther upper
      {0.5002, 0.5002, 0, upper(0.5002, 0.5002)},       // beyond the lower's margin
      {0.7, 0.8, 0, upper(0.7, 0.8)},                   // upper alone
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.u) + ", " + std::to_string(row.v) + " clip " + std::to_string(row.clip));
    terrain->clipAltitude = static_cast<std::int16_t>(row.clip);
    const CellHit h = Cell(*terrain, 1, 1, {1 + row.u, 1 + row.v, 50}, {0, 0, -1});
    ASSERT_TRUE(h.hit);
    EXPECT_NEAR(h.point.z, row.z, 1e-12);
    EXPECT_NEAR(h.t, 50 - row.z, 1e-12);
  }
}

TEST(TerrainCell, RaysParallelToATrianglesPlaneMissIt) {
  auto flat = FlatTerrain(5, 5, 100);
  // Level rays in and above the plane of a flat cell.
  EXPECT_FALSE(Cell(*flat, 2, 2, {1.5, 2.5, 8}, {1, 0, 0}).hit);
  EXPECT_FALSE(Cell(*flat, 2, 2, {1.5, 2.5, 9}, {1, 0.2, 0}).hit);
  // Along the upper plane of the tilted cell above, meeting only the lower one.
  auto terrain = MakeTerrain(5, 5, [](int x, int y) { return x == 2 && y == 2 ? 100 : 0; });
  const CellHit h = Cell(*terrain, 1, 1, {1.3, 1.2, 0.8}, {-1, 0, -8});
  ASSERT_TRUE(h.hit);
  ExpectNear(h.point, {1.2, 1.2, 0}, 1e-12);
}

TEST(TerrainCell, SmoothNormalOnAUniformSlopeAndTowardsTheEdges) {
  const int n = 12;
  auto slope = MakeTerrain(n, n, [](int x, int) { return 10 * x; });
  const VECTEUR tilted = Normalized({-0.8, 0, 1});
  std::mt19937 rng(2);
  std::uniform_real_distribution<double> unit(0.001, 0.999);
  for (int X = 0; X < n; ++X)
    for (int k = 0; k < 4; ++k) {
      const double x = X + unit(rng), y = 5 + unit(rng);
      const CellHit h = Cell(*slope, x, y, {x, y, 50}, {0, 0, -1});
      ASSERT_TRUE(h.hit);
      EXPECT_NEAR(h.point.z, 0.8 * X, 1e-9);  // the lower triangle's plane through the point
      if (X >= 1 && X <= n - 3) {
        ExpectNear(h.normal, tilted, 1e-12);
      } else {
        // The border repeats the edge: flatter than the slope.
        EXPECT_GT(h.normal.z, tilted.z + 1e-6) << X;
        EXPECT_NEAR(Length(h.normal), 1, 1e-12);
      }
    }
  // Straight from the neighbourhood: the same at every point of an interior cell.
  int P[4][4];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) P[i][j] = 10 * i + 40;
  for (auto [x, y] : {std::pair{3.1, 7.2}, {3.9, 7.9}, {3.5, 7.5}, {3.0, 7.0}}) {
    VECTEUR normal = Normalized({-0.8, 0, 1});
    SmoothCellNormal(x, y, P, normal);
    ExpectNear(normal, tilted, 1e-12);
  }
}

TEST(TerrainCell, CubeRoot) {
  EXPECT_EQ(cubrt(-8), -2);
  EXPECT_EQ(cubrt(0), 0);
  for (double d : {1e-9, 0.001, 0.5, 3.0, 27.0, 1e6, 12345.678})
    for (double sign : {1.0, -1.0}) EXPECT_NEAR(cubrt(sign * d), std::cbrt(sign * d), 1e-14 * std::cbrt(d) + 1e-300);
}

// The cubic model's chord root on Hermite data from cubics with known roots:
// h(tau) = c (tau - r1)(tau - r2)(tau - r3), among them rays that nearly touch
// the patch (two close roots) and a triple root.
TEST(TerrainCell, ChordRootIsTheSmallestRootWithinTheChord) {
  struct Row {
    double c, r1, r2, r3, delta;
    double root;  // 1e8: none in the chord
  };
  const Row rows[] = {
      {1, 0.2, 0.5, 0.8, 1, 0.2},
      {-2, 0.7, 1.5, -3, 1, 0.7},
      {0.5, -0.5, 1.5, 2, 1, 1e8},
      {1, 0.3, 0.301, 0.9, 1, 0.3},
      {1, 0.1, 0.6, 0.601, 1, 0.1},
      {3, 0.25, 0.2501, 5, 0.5, 0.25},
      {1, 1.0 / 3, 1.0 / 3, 1.0 / 3, 1, 1.0 / 3},
      {1e-3, 0.45, 0.451, 2.5, 1, 0.45},
      {1, -0.0000005, 0.6, 4, 1, -0.0000005},  // just before the entry
      {1, -0.000002, 1.0000005, 4, 1, 1.0000005},  // beyond the entry's margin; just past the exit
      {1, -0.000002, 1.000002, 4, 1, 1e8},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.r1) + " " + std::to_string(row.r2) + " " + std::to_string(row.r3));
    auto h = [&](double t) { return row.c * (t - row.r1) * (t - row.r2) * (t - row.r3); };
    auto dh = [&](double t) {
      return row.c * ((t - row.r2) * (t - row.r3) + (t - row.r1) * (t - row.r3) + (t - row.r1) * (t - row.r2));
    };
    const double root = SmallestChordRoot(h(0), dh(0), h(row.delta), dh(row.delta), row.delta);
    if (row.root == 1e8)
      EXPECT_EQ(root, 1e8);
    else
      EXPECT_NEAR(root, row.root, 2e-5);  // a triple root is found to the cube root of the rounding
  }
  // Quadratic and linear heights.
  EXPECT_NEAR(SmallestChordRoot(0.25, -1, 0.25, 1, 1), 0.5, 1e-6);  // (tau - 0.5)^2 touching
  EXPECT_NEAR(SmallestChordRoot(0.3, -0.6, -0.3, -0.6, 1), 0.5, 1e-12);
  EXPECT_EQ(SmallestChordRoot(0.3, 0, 0.3, 0, 1), 1e8);  // level: no crossing, no answer
}

TEST(TerrainCell, CubicModelCases) {
  auto flat = FlatTerrain(8, 8, 100, 0, true);
  const VECTEUR d = Normalized({1, 0.3, -0.2});
  // A ray through the point (2, 2.5, z) of the entry edge x = 2 of cell (2, 2),
  // from 10 units before it.
  auto through = [&](double z) { return VECTEUR{2, 2.5, z} - 10 * d; };
  const double chord = 1 / d.x;
  struct Row {
    const char* name;
    double tau;  // where the plane z = 8 is met, from the entry edge
    bool hit;
  };
  const Row rows[] = {
      {"inside the chord", 0.4, true},
      {"just before the entry", -0.0000005, true},
      {"before the entry's margin", -0.000002, false},
      {"just beyond the exit", chord + 0.0000005, true},
      {"beyond the exit's margin", chord + 0.000002, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const VECTEUR o = through(8 - row.tau * d.z);
    const CellHit h = Cell(*flat, 2, 2, o, d);
    ASSERT_EQ(h.hit, row.hit);
    if (!row.hit) continue;
    EXPECT_NEAR(h.t, 10 + row.tau, 1e-9);
    EXPECT_NEAR(h.point.z, 8, 1e-9);
    ExpectNear(h.normal, {0, 0, 1}, 1e-12);
  }
  // A level ray over equal altitudes has no crossing.
  EXPECT_FALSE(Cell(*flat, 2, 2, {1.5, 2.5, 8.5}, {1, 0, 0}).hit);
  EXPECT_FALSE(Cell(*flat, 2, 2, {1.5, 2.5, 8}, {1, 0, 0}).hit);
  // Through the corner: a chord shorter than 0.001 gives nothing, even though
  // the ray meets z = 8 there; a little farther in it does.
  const VECTEUR corner = Normalized({1, 1, -0.001});
  for (auto [offset, hit] : {std::pair{0.0003, false}, {0.003, true}}) {
    // The ray crosses x = 2 at y = 3 - offset and y = 3 at x = 2 + offset.
    const VECTEUR mid{2 + offset / 2, 3 - offset / 2, 8};
    EXPECT_EQ(Cell(*flat, 2, 2, mid - 5 * corner, corner).hit, hit) << offset;
  }
}

}  // namespace

// Wherever the clearance says a flat cell needs no test, the cell test finds no
// hit there: rays of every slope, from high above to a hair over the surface,
// against every cell of rough terrains. It must also clear cells, or it saves
// nothing. Its answer is the ray's height at both slab ends against the top
// over the widened cell; the highest corner asked first must not change it.
TEST(TerrainCell, ClearedFlatCellsHaveNoHit) {
  struct Case {
    const char* name;
    int roughness;  // altitude range between neighbours
    double over;    // how far above the surface rays pass, at most
  };
  const Case cases[] = {{"gentle, high rays", 40, 30}, {"rough, close rays", 3000, 0.5}, {"steps, grazing", 800, 0.01}};
  std::mt19937 rng(59);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::uniform_int_distribution<int> height(0, c.roughness);
    const auto terrain = MakeTerrain(24, 20, [&](int, int) { return height(rng); });
    TerrainAccess access(*terrain);
    const TerrainView& v = access.View();
    std::uniform_real_distribution<double> ux(0, 24), uy(0, 20), unit(0, 1);
    int cleared = 0;
    for (int k = 0; k < 400; ++k) {
      VECTEUR O{ux(rng), uy(rng), 0};
      O.z = SurfaceHeightAt(v, O.x, O.y) + c.over * unit(rng) + 1e-7;
      const double a = 6.2831853 * unit(rng);
      VECTEUR D{std::cos(a), std::sin(a), (unit(rng) - 0.7) * std::pow(10.0, -4 * unit(rng))};
      if (k % 7 == 0) D.x = 0;
      if (k % 11 == 0) D.y = 0;
      // Components whose inverses are huge, or too large to hold.
      if (k % 13 == 0) D.x = std::pow(10.0, -12 - 300 * unit(rng));
      if (k % 17 == 0) D.y = -std::pow(10.0, -12 - 300 * unit(rng));
      // Along grid lines and a slab's widened ends.
      if (k % 5 == 0) O.x = std::round(O.x) + (k % 3 - 1) * 0.001;
      if (k % 9 == 0) O.y = std::round(O.y);
      D = Normalized(D);
      const FlatCellClearance clearance(O, D);
      // The clearance as one comparison with the top, its slab ends swapped into order.
      auto abovePlanes = [&](int X, int Y) {
        double tIn = 0, tOut = 1e300;
        for (const auto& [o, d, inverse, lo] : {std::tuple{O.x, D.x, clearance.inverseX, X},
                                               std::tuple{O.y, D.y, clearance.inverseY, Y}}) {
          const double a = lo - FlatCellClearance::kWiden, b = lo + 1 + FlatCellClearance::kWiden;
          if (d == 0) {
            if (!(o >= a && o <= b)) return false;
            continue;
          }
          double s0 = (a - o) * inverse, s1 = (b - o) * inverse;
          if (s0 > s1) std::swap(s0, s1);
          tIn = std::max(tIn, s0);
          tOut = std::min(tOut, s1);
        }
        if (!(tIn <= tOut) || !(tOut < 1e300)) return false;
        const CornerAltitudes c(v, X, Y);
        const int slopes = std::abs(c.a10 - c.a00) + std::abs(c.a01 - c.a00) + std::abs(c.a01 - c.a11) +
                           std::abs(c.a10 - c.a11);
        const double top = c.Highest() * Terrain::kAltitudeScale +
                           slopes * Terrain::kAltitudeScale * 3 * FlatCellClearance::kWiden;
        const double zIn = O.z + tIn * D.z, zOut = O.z + tOut * D.z;
        const double margin = 1e-4 + 1e-9 * (std::fabs(O.z) + std::fabs(zIn) + std::fabs(zOut));
        return zIn > top + margin && zOut > top + margin;
      };
      for (int Y = 0; Y < 20; ++Y)
        for (int X = 0; X < 24; ++X) {
          ASSERT_EQ(clearance.Clears(v, X, Y), abovePlanes(X, Y)) << "cell " << X << ", " << Y << ", ray " << k;
          if (!clearance.Clears(v, X, Y)) continue;
          ++cleared;
          double x = X, y = Y, z = 0, t = 0;
          VECTEUR n;
          ASSERT_FALSE(CellSurfaceHit(v, O, D, x, y, z, t, 0, 1e6, n))
              << "cell " << X << ", " << Y << " cleared, hit at " << t << " by the ray from " << O.x << ", " << O.y
              << ", " << O.z << " along " << D.x << ", " << D.y << ", " << D.z;
        }
    }
    EXPECT_GT(cleared, 400);  // a cell for each ray
  }
}

// The clearance works out its inverses and whether it may order its slab ends
// two lanes at a time; each must be what the scalar forms give, to the bit,
// for zeros of either sign, denormals, overflowing inverses, infinities and
// NaN, in the direction and in the origin.
TEST(TerrainCell, ClearanceSetUpAnswersAsTheScalarForms) {
  const double nan = std::nan(""), inf = HUGE_VAL;
  const double components[] = {0, -0.0, 4e-320, -1e-300, 1e-308, 1, -3, 1e300, inf, -inf, nan};
  const double origins[] = {0, -5.5, 1e300, inf, -inf, nan};
  auto sameBits = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  for (double dx : components)
    for (double dy : components)
      for (double ox : origins)
        for (double oy : {0.5, ox}) {
          const VECTEUR O{ox, oy, 3}, D{dx, dy, -0.5};
          const FlatCellClearance clearance(O, D);
          const double ix = dx != 0 ? 1 / dx : 0, iy = dy != 0 ? 1 / dy : 0;
          const bool ordered = std::isfinite(ix) && ix != 0 && std::isfinite(iy) && iy != 0 && std::isfinite(ox) &&
                               std::isfinite(oy);
          SCOPED_TRACE(testing::Message() << "d " << dx << ", " << dy << ", o " << ox << ", " << oy);
          EXPECT_TRUE(sameBits(clearance.inverseX, ix)) << clearance.inverseX;
          EXPECT_TRUE(sameBits(clearance.inverseY, iy)) << clearance.inverseY;
          EXPECT_EQ(clearance.ordered, ordered);
        }
}

// The corner test of the walk from above reads a cell's own corners unless
// the point's floor or the floor of the point plus one says otherwise; it
// must answer as the four floor-indexed heights do: points on the cell's
// lines, a hair inside them, just below zero, where p + 1 rounds up to the
// next line (below 1, 2, 4, ...), at and a hair around the lowest corner.
TEST(TerrainCell, CornerTestAnswersAsTheFloorIndexedCorners) {
  std::mt19937 rng(81);
  std::uniform_int_distribution<int> height(0, 400);
  const auto terrain = MakeTerrain(70, 40, [&](int, int) { return height(rng); });
  TerrainAccess access(*terrain);
  const TerrainView& v = access.View();
  auto floorIndexed = [&](float px, float py, float pz) {
    const int x0 = FloorInt(px), y0 = FloorInt(py), x1 = FloorInt(px + 1), y1 = FloorInt(py + 1);
    return v.Height(x0, y0) >= pz && v.Height(x1, y0) >= pz && v.Height(x1, y1) >= pz && v.Height(x0, y1) >= pz;
  };
  auto along = [](int X) {
    const float lo = static_cast<float>(X), hi = static_cast<float>(X + 1);
    std::vector<float> at = {lo, std::nextafter(lo, hi), lo + 0.5f, std::nextafter(hi, lo),
                             std::nextafter(std::nextafter(hi, lo), lo)};
    if (X == 0) at.insert(at.end(), {-0.0f, -1e-30f, -0.25f, std::nextafter(-1.0f, 0.0f)});
    return at;
  };
  int agreeing = 0, under = 0;
  for (const int X : {0, 1, 3, 7, 15, 31, 63, 20, 68})
    for (const int Y : {0, 1, 3, 7, 15, 31, 22, 38}) {
      const CornerAltitudes c(v, X, Y);
      const float low = static_cast<float>(c.Lowest() * Terrain::kAltitudeScale);
      const float high = static_cast<float>(c.Highest() * Terrain::kAltitudeScale);
      for (const float px : along(X))
        for (const float py : along(Y))
          for (const float pz : {std::nextafter(low, -1.0f), low, std::nextafter(low, 1e9f), high, -5.0f}) {
            ASSERT_EQ(TruncInt(px), X);
            ASSERT_EQ(TruncInt(py), Y);
            const bool expected = floorIndexed(px, py, pz);
            ASSERT_EQ(AtOrBelowCorners(v, px, py, pz, X, Y, c), expected)
                << "cell " << X << ", " << Y << " at " << px << ", " << py << ", " << pz;
            ++agreeing;
            under += expected;
          }
    }
  EXPECT_GT(under, agreeing / 10);
  EXPECT_LT(under, agreeing - agreeing / 10);
}

// The blended normal keeps recent cells' vertex normals per thread; every
// answer must be the one a thread with nothing kept computes. Cells that
// share a slot, the same cell asked for either triangle, a face normal that
// is not the face's own (or is, but for the sign of a zero), points on the
// diagonal and the cell's edges.
TEST(TerrainCell, KeptVertexNormalsGiveTheNormalsComputedAfresh) {
  std::mt19937 rng(8181);
  std::uniform_int_distribution<int> height(0, 3000);
  struct Neighbourhood {
    int P[4][4];
  };
  std::vector<Neighbourhood> cells(40);
  for (std::size_t k = 0; k < cells.size(); ++k)
    for (auto& column : cells[k].P)
      for (int& a : column) a = k % 5 == 0 ? 700 : height(rng);  // some flat: zero components
  // Cells differing only away from the centre, which pick the same slot.
  for (int k = 0; k < 6; ++k) {
    Neighbourhood n = cells[k];
    n.P[0][k % 4] += 1 + k;
    cells.push_back(n);
  }
  auto ownFace = [](const int P[4][4], bool lower) {
    constexpr double s = Terrain::kAltitudeScale;
    return lower ? Normalized({(P[1][1] - P[2][1]) * s, (P[1][1] - P[1][2]) * s, 1})
                 : Normalized({(P[1][2] - P[2][2]) * s, (P[2][1] - P[2][2]) * s, 1});
  };
  struct Ask {
    std::size_t cell;
    double u, v;
    int face;  // 0 own, 1 own with zeros negated, 2 another
  };
  std::vector<Ask> asks;
  const double points[][2] = {{0.25, 0.25}, {0.5, 0.5}, {0.75, 0.25}, {0.7, 0.6}, {0, 0}, {0.999999, 0}, {0, 0.3}};
  for (std::size_t c = 0; c < cells.size(); ++c)
    for (const auto& p : points)
      for (int face = 0; face < 3; ++face) asks.push_back({c, p[0], p[1], face});
  auto normalFor = [&](const Ask& a) {
    VECTEUR n = ownFace(cells[a.cell].P, a.u + a.v < 1);
    if (a.face == 1) n = {n.x == 0 ? -0.0 : n.x, n.y == 0 ? -0.0 : n.y, n.z};
    if (a.face == 2) n = Normalized({0.3, -0.2, 1});
    SmoothCellNormal(3 + a.u, 5 + a.v, cells[a.cell].P, n);
    return n;
  };
  // Asked twice over in a shuffled order, so that kept cells are found, replaced and found again.
  std::vector<std::size_t> order(2 * asks.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k % asks.size();
  std::shuffle(order.begin(), order.end(), rng);
  for (std::size_t k : order) {
    const Ask& a = asks[k];
    VECTEUR fresh;
    std::thread([&] { fresh = normalFor(a); }).join();
    const VECTEUR kept = normalFor(a);
    ASSERT_EQ(std::memcmp(&kept, &fresh, sizeof(VECTEUR)), 0)
        << "cell " << a.cell << " at " << a.u << ", " << a.v << " face " << a.face;
  }
}
