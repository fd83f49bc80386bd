/*
 * Checks the mesh's block grid by comparing its answers with ones reached without it: cells worked
 * out from the box, a loop over all triangles, a second intersection formula, and a cube object of
 * the same shape. A typical test fills a mesh, prepares it so that the box, face normals and
 * blocks exist, then sends rays through the public queries. Meshes are sometimes altered after
 * preparation, through a lock on their sections, to reach cases that preparation would not
 * produce. Random cases come from fixed seeds, so a failure repeats, and loops that may skip cases
 * or miss end with a lower bound on how many really counted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/foundation/objects_list.h"
#include "engine/geometry/csg.h"
#include "engine/geometry/cube.h"
#include "engine/geometry/interval_queries.h"
#include "engine/geometry/mesh.h"
#include "engine/geometry/span.h"
#include "engine/geometry/sphere.h"
#include "engine/test_support/geometry_test_support.h"
#include "engine/test_support/mesh_test_support.h"

namespace {

double Axis(const VECTEUR& v, int a) { return a == 0 ? v.x : a == 1 ? v.y : v.z; }

// The cell of a point along one axis, from the box and n alone.
int CellOf(const TMesh& m, const VECTEUR& p, int a) {
  // Works on the fraction of the box's width, so it shares no code with MeshCells. Floor and
  // truncation differ only below zero, where both end at cell 0 after limiting; a point on the
  // upper side gives n and is limited to n - 1.
  const double lo = Axis(m.box.min, a), hi = Axis(m.box.max, a);
  const int c = static_cast<int>(std::floor((Axis(p, a) - lo) / (hi - lo) * m.blocsPerAxis));
  return std::min(std::max(c, 0), static_cast<int>(m.blocsPerAxis) - 1);
}

// A block index out of range gives a null pointer and count 0, which makes an empty set. The set
// forgets the order of the list, so order has to be checked on the raw pointer.
std::set<std::int32_t> Listed(const TMesh& m, std::uint32_t block) {
  std::uint32_t n;
  const std::int32_t* f = m.BlocFaces(block, n);
  return {f, f + n};
}

// One triangle in the plane z = 0 (normal +z once prepared).
void MakeFloorTriangle(TMesh& m, std::uint16_t material = 0) {
  // The long edge runs along x + y = 2. The origin is therefore well inside, while (2, 2) is
  // outside the triangle yet inside its bounding box, which makes a ray there reach the triangle
  // test and fail in it.
  FillMesh(m, {{-1, -1, 0}, {3, -1, 0}, {-1, 3, 0}}, {{0, 1, 2}}, material);
  PrepareForTracing(m);
}

struct Found {
  bool hit = false;
  double t = 0;
  VECTEUR point, normal;
  RayHitPart part;  // what the query recorded in the ray
};

// The ray is taken by value because the query writes hitPart into it; the caller's ray stays as it
// was. f.t goes in as the search limit and comes back as the distance, so after a miss it still
// holds the limit and only f.hit tells the two apart.
Found Nearest(BasicObject& o, Ray ray, TDrawInfo* info = nullptr, double limit = kFarDistance) {
  Found f;
  f.t = limit;
  f.hit = o.FindNearestIntersection(&ray, info, f.t, f.point, f.normal) != nullptr;
  f.part = ray.hitPart;
  return f;
}

// The nearest hit of the same triangle test over every triangle, in the
// caller's distance units.
Found BruteForce(TMesh& m, const Ray& ray, double limit) {
  // HitTriangle wants a unit direction in object space, so the ray is transformed and normalized
  // as NearestTriangle does. Distances then count object units, and len converts them: the limit
  // is multiplied by it, the result divided. With an untransformed direction of length 2, a face 5
  // units away is reported at 2.5.
  Ray local;
  Ray copy(ray);
  m.AppliquerTransformationInverse(&local, &copy);
  const double len = Length(local.direction);
  const MeshRay r(local.origin, local.direction * (1 / len));
  MeshLock s(m);
  double best = limit * len;
  Found f;
  MeshHit hit;
  // HitTriangle lowers best on each hit and refuses anything not nearer, so the last accepted
  // triangle is the nearest one whatever the order.
  for (std::uint32_t i = 0; i < m.face3Count; ++i)
    if (m.HitTriangle(*s, i, r, m.doubleSided != 0, best, hit)) {
      f.hit = true;
      f.t = best / len;
      f.normal = Normalized(hit.normal);
    }
  return f;
}

// Three independent normal deviates have no preferred direction, so the normalized vector is
// spread evenly over the sphere; uniform coordinates would crowd towards the corners of a cube.
// The braces fix the order of the draws from left to right, which keeps a seed's sequence the
// same.
VECTEUR RandomUnit(std::mt19937& random) {
  std::normal_distribution<double> g;
  return Normalized(VECTEUR{g(random), g(random), g(random)});
}

// The expected number is the cube root of a fifth of the triangle count, cut to an integer and at
// least 1. For 4 triangles it is 0.93, raised to 1; for 1000 it is 5.85, giving 5; for 50000 it is
// 21.5, giving 21.
TEST(MeshGrid, BlocksPerAxisFollowTheTriangleCount) {
  struct Row {
    int triangles;
    std::uint32_t perAxis;
  };
  for (const Row& row : {Row{4, 1}, Row{1000, 5}, Row{50000, 21}}) {
    SCOPED_TRACE(row.triangles);
    TMesh m;
    MakeTriangleSoup(m, row.triangles, 3);
    EXPECT_EQ(m.blocsPerAxis, row.perAxis);
    EXPECT_EQ(m.BlocCount(), row.perAxis * row.perAxis * row.perAxis);
  }
}

TEST(MeshGrid, ATriangleIsListedInEveryBlockOfItsCornersCells) {
  TMesh m;
  MakeTriangleSoup(m, 1000, 11, 10, 6);
  ASSERT_EQ(m.blocsPerAxis, 5u);
  const int n = 5;
  std::vector<std::set<std::int32_t>> expected(m.BlocCount());
  int oneCell = 0, several = 0;
  for (std::uint32_t t = 0; t < m.face3Count; ++t) {
    const auto c = TriangleCorners(m, t);
    int lo[3], hi[3];
    // A triangle belongs to the whole box of cells spanned by its corners, even to cells its
    // surface does not touch. Corners in x cells 1, 3 and 2 thus give the range 1 to 3.
    for (int a = 0; a < 3; ++a) {
      lo[a] = std::min({CellOf(m, c[0], a), CellOf(m, c[1], a), CellOf(m, c[2], a)});
      hi[a] = std::max({CellOf(m, c[0], a), CellOf(m, c[1], a), CellOf(m, c[2], a)});
    }
    (lo[0] == hi[0] && lo[1] == hi[1] && lo[2] == hi[2] ? oneCell : several)++;
    // The block number has x running fastest, as in MeshCells::Index: cell (1, 2, 3) with 5 per
    // axis is 1 + 5 * (2 + 5 * 3) = 86.
    for (int z = lo[2]; z <= hi[2]; ++z)
      for (int y = lo[1]; y <= hi[1]; ++y)
        for (int x = lo[0]; x <= hi[0]; ++x) expected[x + n * (y + n * z)].insert(static_cast<std::int32_t>(t));
  }
  // Both kinds must occur in number, or the comparison below would not exercise the ranges of
  // several cells.
  ASSERT_GT(oneCell, 20);
  ASSERT_GT(several, 50);
  for (std::uint32_t b = 0; b < m.BlocCount(); ++b) {
    std::uint32_t count;
    const std::int32_t* f = m.BlocFaces(b, count);
    EXPECT_TRUE(std::is_sorted(f, f + count)) << b;
    EXPECT_EQ(Listed(m, b), expected[b]) << b;
  }
}

// The enlargement is 0.00002 times the integer part of the minimum corner's length. (1, 1, 1) has
// length 1.73 and counts as 1; (3, 4, 0) has 5, giving 0.0001; (-600, 800, 0) has 1000, giving
// 0.02.
TEST(MeshGrid, TheBoxIsEnlargedByTheDistanceOfItsMinimumCorner) {
  struct Row {
    VECFLOAT low;
    double enlargement;
  };
  const Row rows[] = {
      {{0.5f, 0.1f, 0.2f}, 0.00002},  // integer part 0 counts as 1
      {{1, 1, 1}, 0.00002},
      {{3, 4, 0}, 0.0001},
      {{-600, 800, 0}, 0.02},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.enlargement);
    TMesh m;
    const VECFLOAT high{row.low.x + 2, row.low.y + 3, row.low.z + 4};
    // The third vertex takes its coordinates from the other two, so low and high alone decide the
    // box.
    FillMesh(m, {row.low, high, {row.low.x, high.y, row.low.z}}, {{0, 1, 2}});
    m.BuildBox();
    EXPECT_NEAR(m.box.min.x, row.low.x - row.enlargement, 1e-5);
    EXPECT_NEAR(m.box.max.z, high.z + row.enlargement, 1e-5);
    // The height is 3 before enlargement, and what remains is the enlargement on both sides. This
    // check is ten times tighter than the two above, which allow an error half as large as the
    // smallest enlargement.
    EXPECT_NEAR((m.box.max.y - m.box.min.y) - 3, 2 * row.enlargement, 1e-6);
  }
}

TEST(MeshGrid, IncludeObjectInBoxTurnsTheBoxCornersNotTheVertices) {
  TMesh m;
  // A diamond whose vertices lie on the axes: turned 45 degrees they would
  // reach only 0.707, the box's corners reach 1.414.
  FillMesh(m, {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}}, {{0, 1, 2}, {0, 2, 3}});
  PrepareForTracing(m);
  m.Rotate(0, 0, 45, nullptr, false);
  m.MoveTo(10, 0, 0, nullptr);
  TBoundingBox world, local;
  m.IncludeObjectInBox(world, false, true);
  m.IncludeObjectInBox(local, true, false);
  // The box's corner (m, m) lands on an axis when turned by 45 degrees, at sqrt(2) * m. Here m is
  // 1.00002, the vertex at 1 plus the enlargement, so the reach is about 1.41424.
  const double reach = std::sqrt(2.0) * m.box.max.x;
  EXPECT_NEAR(local.max.x, reach, 1e-5);
  EXPECT_NEAR(local.min.y, -reach, 1e-5);
  EXPECT_NEAR(world.max.x, 10 + reach, 1e-5);
  EXPECT_NEAR(world.min.x, 10 - reach, 1e-5);
  // A mesh never split still has an inverted box, minimum above maximum, and must add nothing. The
  // target box then stays inverted too, which is what the last check reads.
  TMesh unsplit;
  TBoundingBox nothing;
  unsplit.IncludeObjectInBox(nothing, false, true);
  EXPECT_GT(nothing.min.x, nothing.max.x);
}

TEST(MeshGrid, SidesParallelRaysAndTheSurfaceJustLeft) {
  struct Row {
    const char* name;
    bool doubleSided;
    VECTEUR origin, direction;
    bool hit;
    double t;
  };
  // Distances count lengths of the direction, so a direction of length 2 meets the plane 5 units
  // away at 2.5. The nearly parallel ray would reach the plane inside the triangle at distance 1;
  // it is refused only because its slope of 0.000001 against the normal is within the 0.00001
  // cutoff. The rays starting on the surface are refused because a hit must lie farther off than
  // kMinHitDistance.
  const Row rows[] = {
      {"front", false, {0, 0, 5}, {0, 0, -1}, true, 5},
      {"front, long direction", false, {0, 0, 5}, {0, 0, -2}, true, 2.5},
      {"back of a one-sided mesh", false, {0, 0, -5}, {0, 0, 1}, false, 0},
      {"back of a double-sided mesh", true, {0, 0, -5}, {0, 0, 1}, true, 5},
      {"slanted back", true, {-3, 0, -4}, {0.6, 0, 0.8}, true, 5},
      {"parallel", true, {0, 0, 0.000001}, {1, 0, 0}, false, 0},
      {"nearly parallel", true, {-1, 0, 0.000001}, {1, 0, -0.000001}, false, 0},
      {"starting on the surface", true, {0, 0, 0.000001}, {0, 0, -1}, false, 0},
      {"starting on it, going up", true, {0, 0, 0}, {0, 0, 1}, false, 0},
      {"beside the triangle", true, {2, 2, 5}, {0, 0, -1}, false, 0},
      {"beyond the limit", true, {0, 0, 500000}, {0, 0, -1}, false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TMesh m;
    MakeFloorTriangle(m);
    m.doubleSided = row.doubleSided;
    const Found f = Nearest(m, MakeRay(row.origin, row.direction));
    ASSERT_EQ(f.hit, row.hit);
    if (!row.hit) continue;
    EXPECT_NEAR(f.t, row.t, 1e-9);
    // The normal faces the origin; the point lies 0.00001 on the ray's side.
    const double side = row.origin.z > 0 ? 1 : -1;
    EXPECT_EQ(f.normal, (VECTEUR{0, 0, side}));
    EXPECT_NEAR(f.point.z, side * 0.00001, 1e-12);
  }
}

TEST(MeshGrid, DistantRaysMeetTheNearFaceAtTheBoxsSide) {
  // The cube's faces lie 0.00002 inside its box: the walk must start at the
  // box's side to that precision, however far the ray comes from.
  TMesh m;
  MakeCubeMesh(m);
  for (double far : {10.0, 1000.0, 99999.0, 100000.0, 150000.0})
    for (const VECTEUR& axis : {VECTEUR{0, 0, 1}, VECTEUR{-1, 0, 0}, VECTEUR{0, 1, 0}}) {
      SCOPED_TRACE(far);
      // The cross product is perpendicular to the axis, so the shift leaves the distance to the
      // face at far - 1. It is at most 0.46 long, half the length of (0.3, 0.5, 0.7), so the ray
      // still meets the face, whose half-width is 1. For the z axis it is (-0.25, 0.15, 0).
      const VECTEUR aside = Cross(axis, {0.3, 0.5, 0.7}) * 0.5;
      const Found f = Nearest(m, MakeRay(far * axis + aside, axis * -1.0));
      ASSERT_TRUE(f.hit);
      EXPECT_NEAR(f.t, far - 1, 1e-9 * far);
      EXPECT_NEAR(Dot(f.normal, axis), 1, 1e-9);
    }
}

TEST(MeshGrid, SmoothCornersTakeTheVertexNormalTurnedToTheFace) {
  struct Row {
    const char* name;
    std::uint8_t smoothed;
    VECFLOAT vertexNormal;
    bool fromBehind;
    VECTEUR expected;
  };
  const double r = 1 / std::sqrt(2.0);
  // The ray meets the triangle exactly at the marked corner, so that corner has weight 1 and the
  // others 0, and the result is its normal alone. (-2, 0, -2) points against the face, so its
  // weight is negated and it counts as (2, 0, 2). From behind, the finished normal is turned once
  // more to face the ray.
  const Row rows[] = {
      {"marked corner", kSmoothA, {1, 0, 1}, false, {r, 0, r}},
      {"marked corner, normal pointing down", kSmoothA, {-2, 0, -2}, false, {r, 0, r}},
      {"marked corner from behind", kSmoothA, {1, 0, 1}, true, {-r, 0, -r}},
      {"unmarked corner", kSmoothB, {1, 0, 1}, false, {0, 0, 1}},
      {"marked, zero vertex normal", kSmoothA, {0, 0, 0}, false, {0, 0, 1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TMesh m;
    MakeFloorTriangle(m);
    {
      MeshLock s(m);
      ASSERT_NE(s->normals, nullptr);
      s->faces3[0].smoothed = row.smoothed;
      // The corner at (-1, -1).
      for (std::uint32_t i = 0; i < 3; ++i)
        if (s->vertices[i].x == -1 && s->vertices[i].y == -1) s->normals[i] = row.vertexNormal;
      ASSERT_EQ(s->faces3[0].normal, (VECFLOAT{0, 0, 1}));
    }
    const double z = row.fromBehind ? -3 : 3;
    const Found f = Nearest(m, MakeRay({-1, -1, z}, {0, 0, -z}));
    ASSERT_TRUE(f.hit);
    EXPECT_NEAR(f.normal.x, row.expected.x, 1e-6);
    EXPECT_NEAR(f.normal.y, row.expected.y, 1e-6);
    EXPECT_NEAR(f.normal.z, row.expected.z, 1e-6);
  }
  // Between the corners the normal is interpolated: halfway along the edge
  // from the marked corner it is the sum of half of each.
  TMesh m;
  MakeFloorTriangle(m);
  {
    MeshLock s(m);
    s->faces3[0].smoothed = kSmoothA | kSmoothB | kSmoothC;
    for (std::uint32_t i = 0; i < 3; ++i) s->normals[i] = s->vertices[i].x == 3 ? VECFLOAT{1, 0, 1} : VECFLOAT{0, 0, 1};
  }
  // (1, -1) is the middle of the edge from (-1, -1) to (3, -1), so the weights are one half each:
  // 0.5 * (0, 0, 1) + 0.5 * (1, 0, 1) = (0.5, 0, 1). The 1e-9 moves the ray just inside the edge
  // and gives the third corner a negligible weight.
  const Found f = Nearest(m, MakeRay({1, -1 + 1e-9, 2}, {0, 0, -1}));
  ASSERT_TRUE(f.hit);
  const VECTEUR half = Normalized(VECTEUR{0.5, 0, 1});
  EXPECT_NEAR(f.normal.x, half.x, 1e-6);
  EXPECT_NEAR(f.normal.z, half.z, 1e-6);
}

TEST(MeshGrid, TheFaceHitGivesTheMaterialAndItsSwitches) {
  // Materials: 0 plain, 1 one-sided, 2 casting no shadow.
  TestScene scene({{}, {true, true}, {false, false}});
  struct Row {
    const char* name;
    std::uint16_t material;
    bool insideList, shadow;
    bool hit;
  };
  const Row rows[] = {
      {"plain", 0, true, true, true},
      {"one-sided, outside", 1, false, false, true},
      {"one-sided, from inside", 1, true, false, false},
      {"no shadow, camera ray", 2, true, false, true},
      {"no shadow, shadow probe", 2, false, true, false},
      {"beyond the list: the defaults", 4, true, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TMesh m(3);
    // The mesh's own material says nothing: the face's does.
    FillMesh(m, {{-1, -1, 0}, {3, -1, 0}, {-1, 3, 0}, {-1, -1, 5}, {3, -1, 5}, {-1, 3, 5}}, {{0, 1, 2}, {3, 4, 5}},
             row.material);
    {
      // The first triangle differs, so the mesh as a whole has no one material.
      MeshLock s(m);
      s->faces3[0].material = 5;
    }
    PrepareForTracing(m);
    // The ray starts between the two triangles and goes up, so the one at z = 0 with material 5 is
    // behind it. Only the one at z = 5 can be hit, and its material must decide the outcome.
    Ray ray = MakeRay({0, 0, 2}, {0, 0, 1});
    ray.shadowRay = row.shadow;
    if (row.insideList) {
      ray.skipList = new TArray<TObject3D*>(1, 0, 1);
      ray.skipList->Add(&m);
    }
    const Found f = Nearest(m, ray, &scene.info);
    EXPECT_EQ(f.hit, row.hit);
    // The hit names the face's material in the ray; the mesh stays as it was.
    EXPECT_EQ(f.part.object, row.hit ? &m : nullptr);
    EXPECT_EQ(f.part.material, row.hit ? row.material : 0);
    // The hit's material goes into the ray because the mesh is only read during tracing and may be
    // shared by threads.
    EXPECT_EQ(m.material, 3);
  }
}

TEST(MeshGrid, NearestHitEqualsTheTriangleTestOverAllTriangles) {
  struct Row {
    const char* name;
    int kind;  // 0 soup, 1 sphere
    int size;
    bool transformed, doubleSided;
  };
  const Row rows[] = {
      {"small soup", 0, 30, false, true},
      {"soup of 2000", 0, 2000, false, true},
      {"soup, one-sided, transformed", 0, 2000, true, false},
      {"sphere", 1, 24, false, true},
      {"sphere, transformed", 1, 40, true, true},
      {"sphere, one-sided", 1, 40, false, false},
  };
  std::mt19937 random(7);
  std::uniform_real_distribution<double> spread(-14, 14);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TMesh m;
    if (row.kind == 0)
      MakeTriangleSoup(m, row.size, 5, 10, 4);
    else
      MakeSphereMesh(m, row.size, 2 * row.size, 8);
    m.doubleSided = row.doubleSided;
    if (row.transformed) {
      m.Rotate(20, -35, 50, nullptr, false);
      m.Scale(1.5f, 0.7f, 2, nullptr, false);
      m.MoveTo(3, -4, 5, nullptr);
    }
    int hits = 0;
    for (int i = 0; i < 600; ++i) {
      // Half the rays start inside the box, some with a short limit.
      const VECTEUR target = m.center + VECTEUR{spread(random), spread(random), spread(random)} * 0.5;
      // Odd rays start 40 units from their target, even ones at the target itself. The factors
      // 0.5, 1.5 and 2.5 make the directions differ in length, so a mix-up between object units
      // and direction lengths shows. Ray 0 has length 0.5 and limit 3, and so searches 1.5 world
      // units.
      const VECTEUR origin = i % 2 ? target + 40.0 * RandomUnit(random) : target;
      const VECTEUR direction = (i % 2 ? target - origin : RandomUnit(random)) * (0.5 + i % 3);
      const double limit = i % 5 == 0 ? 3.0 : kFarDistance;
      const Ray ray = MakeRay(origin, direction);
      const Found grid = Nearest(m, ray, nullptr, limit);
      const Found brute = BruteForce(m, ray, limit);
      ASSERT_EQ(grid.hit, brute.hit) << i;
      if (!grid.hit) continue;
      ++hits;
      // The grid walk measures from where the ray enters the box and adds that distance
      // afterwards, while the loop measures from the origin. The two round differently, hence a
      // tolerance that grows with the distance.
      EXPECT_NEAR(grid.t, brute.t, 1e-7 * (1 + brute.t)) << i;
      EXPECT_NEAR(grid.normal.x, brute.normal.x, 1e-6) << i;
      EXPECT_NEAR(grid.normal.z, brute.normal.z, 1e-6) << i;
    }
    // Two searches that both miss agree trivially, so enough real hits are required. The size of a
    // sphere row is its subdivision and not a triangle count, so the sphere rows get the lower
    // bound of 20.
    EXPECT_GT(hits, row.size < 100 ? 20 : 100);
  }
}

TEST(MeshGrid, TriangleTestAgreesWithMollerTrumboreAwayFromEdges) {
  std::mt19937 random(21);
  std::uniform_real_distribution<double> coord(-5, 5), weight(0.05, 0.9);
  int checked = 0;
  for (int i = 0; i < 500; ++i) {
    TMesh m;
    m.smooth = 0;
    m.SetSmooth(false);
    std::vector<VECFLOAT> v;
    for (int k = 0; k < 3; ++k)
      v.push_back({static_cast<float>(coord(random)), static_cast<float>(coord(random)),
                   static_cast<float>(coord(random))});
    FillMesh(m, v, {{0, 1, 2}});
    m.PrepareFaceNormals();
    const auto c = TriangleCorners(m, 0);
    // Aim at a point well inside the triangle.
    double b1 = weight(random), b2 = weight(random);
    // Keeps the first corner's weight at 0.05 or more; the other two have that from their range.
    // The target then stays clear of all three edges, where rounding could decide either way.
    if (b1 + b2 > 0.95) continue;
    const VECTEUR target = c[0] + b1 * (c[1] - c[0]) + b2 * (c[2] - c[0]);
    const VECTEUR origin = target + 10.0 * RandomUnit(random);
    const VECTEUR d = Normalized(target - origin);
    // Möller-Trumbore.
    const VECTEUR e1 = c[1] - c[0], e2 = c[2] - c[0], p = Cross(d, e2);
    const double det = Dot(e1, p);
    // The determinant is twice the triangle's area times the cosine between the ray and the
    // normal. Small values mean a sliver or a ray along the plane, where the divisions below lose
    // their precision.
    if (std::fabs(det) < 1e-3) continue;
    const VECTEUR s = origin - c[0], q = Cross(s, e1);
    const double u = Dot(s, p) / det, w = Dot(d, q) / det, t = Dot(e2, q) / det;
    ASSERT_GT(u, 0);
    ASSERT_GT(w, 0);
    MeshLock sections(m);
    double best = kFarDistance;
    MeshHit hit;
    ASSERT_TRUE(m.HitTriangle(*sections, 0, MeshRay(origin, d), true, best, hit)) << i;
    // The face normal is stored in floats: the plane is that close.
    const double tolerance = 1e-5 * (1 + t);
    EXPECT_NEAR(hit.distance, t, tolerance) << i;
    const VECTEUR n = Normalized(Cross(e1, e2));
    // The random winding may turn the normal either way, so the sign is chosen to make it point
    // against the ray. HitTriangle does the same with the sign of k, and moves the hit point
    // 0.00001 to that side.
    const double facing = Dot(n, d) < 0 ? 1 : -1;
    const VECTEUR expectedPoint = origin + t * d + 0.00001 * facing * n;
    EXPECT_NEAR(Length(hit.point - expectedPoint), 0, tolerance) << i;
    EXPECT_NEAR(Length(Normalized(hit.normal) - facing * n), 0, 1e-6) << i;
    ++checked;
  }
  EXPECT_GT(checked, 200);
}

// Rays from outside the unit cube towards points within it.
std::vector<Ray> RaysThroughTheCube(unsigned seed, int count) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> inner(-0.9, 0.9);
  std::vector<Ray> rays;
  for (int i = 0; i < count; ++i) {
    const VECTEUR target{inner(random), inner(random), inner(random)};
    // A target is at most 1.56 from the centre, so an origin 6 away from it is at least 4.44 out,
    // beyond the cube's corners at 1.73. The factors 0.25 to 1.75 give directions of length 1.5 to
    // 10.5.
    const VECTEUR origin = target + 6.0 * RandomUnit(random);
    rays.push_back(MakeRay(origin, (target - origin) * (0.25 + (i % 4) * 0.5)));
  }
  return rays;
}

TEST(MeshGrid, AClosedCubeMeshHasTheIntervalOfTheCube) {
  TestScene scene;
  TMesh mesh;
  MakeCubeMesh(mesh);
  TCube cube;
  for (Ray ray : RaysThroughTheCube(3, 300)) {
    const std::unique_ptr<SPANLIST> m(mesh.FindAllIntersections(&ray, &scene.info));
    const std::unique_ptr<SPANLIST> c(cube.FindAllIntersections(&ray, &scene.info));
    ASSERT_EQ(m->Count(), 1);
    ASSERT_EQ(c->Count(), 1);
    const SPAN& ms = (*m)[0];
    const SPAN& cs = (*c)[0];
    const double step = 0.0001 + 1e-6;  // one step past the entry is not counted
    EXPECT_NEAR(ms.tIn, cs.tIn, 1e-6);
    EXPECT_GE(ms.tOut, cs.tOut - step);
    EXPECT_LE(ms.tOut, cs.tOut + 1e-6);
    EXPECT_EQ(ms.objIn, &mesh);
    EXPECT_EQ(ms.objOut, &mesh);
    EXPECT_NEAR(Dot(ms.nIn, cs.nIn), 1, 1e-9);
    EXPECT_NEAR(Dot(ms.nOut, cs.nOut), 1, 1e-9);
  }
  // A ray that starts inside: the mesh in its inside list opens the interval.
  Ray inside = MakeRay({0.2, 0.1, 0}, {1, 0, 0});
  inside.skipList = new TArray<TObject3D*>(1, 0, 1);
  inside.skipList->Add(&mesh);
  const std::unique_ptr<SPANLIST> l(mesh.FindAllIntersections(&inside, &scene.info));
  ASSERT_EQ(l->Count(), 1);
  EXPECT_EQ((*l)[0].tIn, kStartedInside);
  // From x = 0.2 to the face at x = 1.
  EXPECT_NEAR((*l)[0].tOut, 0.8, 1e-6);
  EXPECT_EQ(inside.skipList->Count(), 1);  // the caller's list is left as it was
}

TEST(MeshGrid, ASphereMinusTheCubeMeshIsCarvedLikeMinusTheCube) {
  TestScene scene;
  auto sphereOf = [] {
    auto* s = new Sph(0);
    s->Scale(1.3f, 1.3f, 1.3f, nullptr, false);
    return s;
  };
  auto* mesh = new TMesh;
  MakeCubeMesh(*mesh);
  ObjectsList withMesh, withCube;
  withMesh.Add(sphereOf());
  withMesh.Add(mesh);
  withCube.Add(sphereOf());
  withCube.Add(new TCube);
  TCSGDifference carvedByMesh(&withMesh), carvedByCube(&withCube);
  int twoPieces = 0;
  for (Ray ray : RaysThroughTheCube(9, 300)) {
    const std::unique_ptr<SPANLIST> m(carvedByMesh.FindAllIntersections(&ray, &scene.info));
    const std::unique_ptr<SPANLIST> c(carvedByCube.FindAllIntersections(&ray, &scene.info));
    ASSERT_EQ(m->Count(), c->Count());
    // Two pieces mean that the cube took the middle out of the ray's stretch through the sphere
    // and left a part on either side.
    twoPieces += m->Count() == 2;
    for (int i = 0; i < m->Count(); ++i) {
      const SPAN& ms = (*m)[i];
      EXPECT_LT(ms.tIn, ms.tOut);
      if (i > 0) {
        EXPECT_LT((*m)[i - 1].tOut, ms.tIn);
      }
      EXPECT_NEAR(ms.tIn, (*c)[i].tIn, 0.0002);
      EXPECT_NEAR(ms.tOut, (*c)[i].tOut, 0.0002);
    }
  }
  EXPECT_GT(twoPieces, 100);
}

TEST(MeshGrid, IntervalsInScratchMemoryAreTheListsAndReuseIt) {
  TestScene scene;
  TMesh mesh;
  MakeSphereMesh(mesh, 12, 24, 1.5);
  auto* hole = new TMesh;
  MakeCubeMesh(*hole);
  auto* ball = new Sph;
  ObjectsList pair;
  pair.Add(ball);
  pair.Add(hole);
  TCSGDifference carved(&pair);
  std::size_t grown = 0;
  for (int round = 0; round < 2; ++round)
    for (Ray ray : RaysThroughTheCube(round == 0 ? 1 : 2, 50)) {
      ray.skipList = new TArray<TObject3D*>(1, 0, 1);  // lists the sphere: no effect on the mesh
      ray.skipList->Add(ball);
      for (BasicObject* o : {static_cast<BasicObject*>(&mesh), static_cast<BasicObject*>(&carved)}) {
        const std::unique_ptr<SPANLIST> list(o->FindAllIntersections(&ray, &scene.info));
        ScratchScope scope;
        const SpanRun run = IntervalsOf(o, &ray, &scene.info);
        ASSERT_EQ(run.count, list->Count());
        for (int i = 0; i < run.count; ++i) EXPECT_TRUE(run[i] == (*list)[i]);
      }
      // The second round finds the scratch memory grown enough.
      if (round == 0) grown = ThreadScratch().Capacity();
      EXPECT_EQ(ThreadScratch().Capacity(), grown);
    }
}

TEST(MeshGrid, RepeatedPicksAndCopiesSeeTheMesh) {
  TMesh m;
  MakeCubeMesh(m);
  const Ray ray = MakeRay({0.3, 0.2, 5}, {0, 0, -1});
  // Picks in a view count no traced rays: every one must test the faces.
  for (int i = 0; i < 3; ++i) {
    const Found f = Nearest(m, ray);
    ASSERT_TRUE(f.hit) << i;
    EXPECT_NEAR(f.t, 4, 1e-9);
  }
  // The copy is walked on the same thread and has the same triangle indices, so both meshes use
  // the same marks. Only the new number taken by each walk keeps one mesh's tested triangles from
  // being skipped in the other.
  TMesh copy(m);
  EXPECT_TRUE(Nearest(copy, ray).hit);
  EXPECT_TRUE(Nearest(m, ray).hit);
  Ray r(ray);
  const std::unique_ptr<SPANLIST> twice(m.FindAllIntersections(&r, nullptr));
  ASSERT_EQ(twice->Count(), 1);
  EXPECT_NEAR((*twice)[0].tOut, 6, 0.0002);
}

TEST(MeshGrid, InsideAClosedMeshIsAnOddNumberOfCrossings) {
  struct Row {
    const char* name;
    int kind;  // 0 cube, 1 sphere, 2 open cube
    bool doubleSided;
    std::uint16_t material;
  };
  const Row rows[] = {
      {"cube", 0, true, 0},
      {"cube, one-sided faces of a one-sided material", 0, false, 1},
      {"sphere", 1, true, 0},
      {"sphere, one-sided", 1, false, 1},
      {"open cube", 2, true, 0},
  };
  TestScene scene({{}, {true, true}});
  std::mt19937 random(5);
  std::uniform_real_distribution<double> coord(-1.6, 1.6);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TMesh m;
    if (row.kind == 1) {
      MakeSphereMesh(m, 30, 60, 1.2);
    } else {
      MakeCubeMesh(m);
      if (row.kind == 2) {
        // Without one triangle, its three edges belong to a single triangle each. Splitting again
        // finds these odd edges and leaves the mesh not closed, and IsInside then answers false
        // for every point.
        m.face3Count = 11;  // drop the last triangle
        m.SplitIntoBlocs();
      }
    }
    m.SetTexture(row.material);
    m.doubleSided = row.doubleSided;
    // The centre probe meets the top's diagonal, shared by two triangles.
    EXPECT_EQ(m.IsInside({0, 0, 0}, &scene.info), row.kind != 2);
    m.Rotate(10, 20, 30, nullptr, false);
    m.MoveTo(1, 2, 3, nullptr);
    EXPECT_EQ(m.IsClosed(), row.kind != 2);
    EXPECT_EQ(m.IsInside({1, 2, 3}, &scene.info), row.kind != 2);
    int tested = 0;
    for (int i = 0; i < 400; ++i) {
      const VECTEUR local{coord(random), coord(random), coord(random)};
      bool inside;
      if (row.kind == 1) {
        // The mesh lies between the sphere and the sphere shrunk by cos(pi / 30)^2.
        const double r = Length(local);
        if (r > 1.2 * 0.99 && r < 1.2) continue;
        inside = r < 1.2 * 0.99;
      } else {
        const double edge = std::max({std::fabs(local.x), std::fabs(local.y), std::fabs(local.z)});
        if (std::fabs(edge - 1) < 1e-3) continue;
        inside = edge < 1 && row.kind == 0;
      }
      VECTEUR world = local;
      // Rotation first, then the centre is added, the same order in which IncludeObjectInBox
      // places its corners. The expected answer is known in object space, the query takes a world
      // point.
      m.AppliquerTransformation(&world);
      world = world + m.center;
      EXPECT_EQ(m.IsInside(world, &scene.info), inside) << local.x << " " << local.y << " " << local.z;
      ++tested;
    }
    EXPECT_GT(tested, 300);
  }
}

TEST(MeshGrid, TrianglesReplacedSinceTheSplitAreSkipped) {
  TMesh m;
  MakeTriangleSoup(m, 400, 2);
  // The importer replaces the faces by fewer, and traces before splitting again.
  std::vector<Face3> kept;
  {
    MeshLock s(m);
    // The first 10 triangles keep their indices and their vertices, so the old blocks still list
    // them in the right cells. Indices 10 to 399 also remain in the lists but are now beyond
    // face3Count, and the walk has to pass over them to agree with the loop over all triangles.
    kept.assign(s->faces3, s->faces3 + 10);
  }
  const std::uint32_t vertices = m.vertexCount;
  std::vector<VECFLOAT> v;
  {
    MeshLock s(m);
    v.assign(s->vertices, s->vertices + vertices);
  }
  m.AllocateSections(vertices, 0, 10, 0);
  {
    MeshLock s(m);
    std::copy(v.begin(), v.end(), s->vertices);
    std::copy(kept.begin(), kept.end(), s->faces3);
  }
  std::mt19937 random(4);
  for (int i = 0; i < 200; ++i) {
    const VECTEUR origin = 30.0 * RandomUnit(random);
    const Ray ray = MakeRay(origin, VECTEUR{} - origin + 8.0 * RandomUnit(random));
    const Found grid = Nearest(m, ray);
    const Found brute = BruteForce(m, ray, kFarDistance);
    EXPECT_EQ(grid.hit, brute.hit);
  }
  m.PrepareNormals();
  EXPECT_EQ(m.needsPreparation, 0);
}

}  // namespace
