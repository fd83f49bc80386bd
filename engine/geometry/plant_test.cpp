#include "engine/geometry/plant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/draw_info.h"
#include "engine/test_support/plant_test_support.h"
#include "engine/test_support/wireframe_capture.h"

namespace {

PlantSphere Ball(VECFLOAT centre, float radius, std::uint16_t material = 0) {
  PlantSphere s;
  s.centre = centre;
  s.radius = radius;
  s.material = material;
  return s;
}

std::vector<PlantCylinder> Cylinders(TPlant& p) {
  PlantLock lock(p);
  return {p.cylinders, p.cylinders + p.cylinderCount};
}
std::vector<PlantParaboloid> Leaves(TPlant& p) {
  PlantLock lock(p);
  return {p.paraboloids, p.paraboloids + p.paraboloidCount};
}
std::vector<PlantSphere> Spheres(TPlant& p) {
  PlantLock lock(p);
  return {p.spheres, p.spheres + p.sphereCount};
}

bool SameBytes(const void* a, const void* b, std::size_t n) { return std::memcmp(a, b, n) == 0; }

float LE32(const std::vector<std::uint8_t>& d, std::size_t at) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= std::uint32_t{d[at + i]} << (8 * i);
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

TEST(Plant, StartsEmpty) {
  TPlant p(5);
  EXPECT_EQ(p.type, BasicObject::TypePlant);
  EXPECT_STREQ(p.name, ObjectNames(BasicObject::TypePlant));
  EXPECT_EQ(p.GetBlockSize(), 0u);
  EXPECT_EQ(p.GetNumberOfPolygons(), 0);
  EXPECT_EQ(p.GetTexture(), 0xFFFFFFFFu);
  EXPECT_EQ(p.gridSize, 0);
  EXPECT_TRUE(p.grid.empty());
  EXPECT_EQ(p.speciesFile[0], 0);
  EXPECT_EQ(p.HeadMaterial(), 5u);
  EXPECT_EQ(p.block.LockCount(), 0);
}

// The stored forms: each field at its offset, little-endian, reserved as 0,
// and reading gives the record back.
TEST(Plant, PartRecordsHaveTheirStoredFormAndReadBack) {
  PlantCylinder c = MakeSegment(PlantVec(1, 2, 3), PlantVec(0, 0.6, 0.8), 4.5f, 0.5f, 0x1234);
  c.reserved = 0xDEADBEEF;
  c.bottomBend = PlantVec(0.1, 0.2, 0.3);
  c.topBend = PlantVec(-0.4, -0.5, -0.6);
  c.barkOffset = 9.25f;
  ByteWriter w;
  c.Write(w);
  ASSERT_EQ(w.Size(), PlantCylinder::kStoredSize);
  const auto& d = w.Data();
  EXPECT_EQ(d[0] | d[1] | d[2] | d[3], 0);
  EXPECT_EQ(d[4], 0x34);
  EXPECT_EQ(d[5], 0x12);
  const std::pair<std::size_t, float> cylinderFields[] = {{6, 1},     {10, 2},     {14, 3},     {18, 0},    {22, 0.6f},
                                                          {26, 0.8f}, {30, 0.1f},  {34, 0.2f},  {38, 0.3f}, {42, -0.4f},
                                                          {46, -0.5f}, {50, -0.6f}, {54, 0.25f}, {58, 4.5f}, {62, 9.25f}};
  for (auto [at, value] : cylinderFields) EXPECT_EQ(LE32(d, at), value) << at;
  ByteReader r(d);
  PlantCylinder back = PlantCylinder::Read(r);
  c.reserved = 0;
  EXPECT_EQ(back, c);

  PlantParaboloid p = MakeLeaf(PlantVec(7, 8, 9), 0.5f, -0.25f, -1, 2, -3, 4, 0, 77);
  p.cosAngle = 0.6f;
  p.sinAngle = 0.8f;
  p.reserved = 5;
  ByteWriter wp;
  p.Write(wp);
  ASSERT_EQ(wp.Size(), PlantParaboloid::kStoredSize);
  const auto& dp = wp.Data();
  EXPECT_EQ(dp[0] | dp[1] | dp[2] | dp[3], 0);
  EXPECT_EQ(dp[4], 77);
  const std::pair<std::size_t, float> leafFields[] = {{6, 0.5f}, {10, -0.25f}, {14, -1}, {18, 2}, {22, -3},  {26, 4},
                                                      {30, 7},   {34, 8},      {38, 9},  {42, 0.6f}, {46, 0.8f}};
  for (auto [at, value] : leafFields) EXPECT_EQ(LE32(dp, at), value) << at;
  ByteReader rp(dp);
  PlantParaboloid pb = PlantParaboloid::Read(rp);
  p.reserved = 0;
  EXPECT_EQ(pb, p);

  PlantSphere s = Ball(PlantVec(-1, -2, -3), 2.5f, 300);
  ByteWriter ws;
  s.Write(ws);
  ASSERT_EQ(ws.Size(), PlantSphere::kStoredSize);
  const auto& ds = ws.Data();
  EXPECT_EQ(ds[4] | (ds[5] << 8), 300);
  const std::pair<std::size_t, float> sphereFields[] = {{6, 2.5f}, {10, -1}, {14, -2}, {18, -3}};
  for (auto [at, value] : sphereFields) EXPECT_EQ(LE32(ds, at), value) << at;
  ByteReader rs(ds);
  PlantSphere sb = PlantSphere::Read(rs);
  EXPECT_EQ(sb, s);
}

// Parts appended in any order end up cylinders, leaves, spheres, each kind
// in the order of its appends; the block holds exactly the counts' records.
TEST(Plant, AppendsKeepTheKindsInTheirSections) {
  TPlant p;
  // Material numbers tag the appends: kind * 10 + rank within the kind.
  p.AddParaboloid(MakeLeaf(PlantVec(0, 0, 1), 0, 0, -1, 1, -1, 1, 0, 20));
  p.AddSphere(Ball(PlantVec(0, 0, 1), 1, 30));
  p.AddCylinder(MakeSegment(PlantVec(0, 0, 0), PlantVec(0, 0, 1), 1, 0.1f, 10));
  p.AddParaboloid(MakeLeaf(PlantVec(0, 0, 2), 0, 0, -1, 1, -1, 1, 0, 21));
  p.AddCylinder(MakeSegment(PlantVec(0, 0, 1), PlantVec(0, 0, 1), 1, 0.1f, 11));
  p.AddSphere(Ball(PlantVec(0, 0, 2), 1, 31));
  EXPECT_EQ(p.cylinderCount, 2u);
  EXPECT_EQ(p.paraboloidCount, 2u);
  EXPECT_EQ(p.sphereCount, 2u);
  EXPECT_EQ(p.GetBlockSize(), 2 * sizeof(PlantCylinder) + 2 * sizeof(PlantParaboloid) + 2 * sizeof(PlantSphere));
  EXPECT_EQ(p.GetStoredSize(), 2u * 66 + 2u * 50 + 2u * 22);
  EXPECT_EQ(p.block.Size(), p.GetBlockSize());
  const auto cs = Cylinders(p);
  const auto ls = Leaves(p);
  const auto ss = Spheres(p);
  EXPECT_EQ(cs[0].material, 10);
  EXPECT_EQ(cs[1].material, 11);
  EXPECT_EQ(ls[0].material, 20);
  EXPECT_EQ(ls[1].material, 21);
  EXPECT_EQ(ss[0].material, 30);
  EXPECT_EQ(ss[1].material, 31);
  EXPECT_EQ(cs[1].base, PlantVec(0, 0, 1));
  EXPECT_EQ(p.GetNumberOfPolygons(), 2 * 64 + 2 * 128 + 2 * 256);
  // Locks nest.
  p.Lock();
  p.Lock();
  p.Unlock();
  EXPECT_EQ(p.block.LockCount(), 1);
  p.Unlock();
  EXPECT_EQ(p.block.LockCount(), 0);
}

TEST(Plant, AHeadMaterialIsTheFirstPartsByKind) {
  struct Case {
    bool cylinder, leaf, sphere;
    unsigned int head;
  };
  const Case cases[] = {{true, true, true, 1}, {false, true, true, 2}, {false, false, true, 3}, {false, false, false, 9}};
  for (const Case& c : cases) {
    TPlant p(9);
    if (c.sphere) p.AddSphere(Ball(PlantVec(0, 0, 0), 1, 3));
    if (c.leaf) p.AddParaboloid(MakeLeaf(PlantVec(0, 0, 0), 0, 0, -1, 1, -1, 1, 0, 2));
    if (c.cylinder) p.AddCylinder(MakeSegment(PlantVec(0, 0, 0), PlantVec(0, 0, 1), 1, 1, 1));
    p.material = 42;
    p.RestoreHeadMaterial();
    EXPECT_EQ(p.material, c.head == 9 ? 42u : c.head);
  }
}

// A block short of its counts (a damaged file) is never read or extended.
TEST(Plant, ABlockShortOfItsCountsIsNeitherReadNorGrown) {
  TPlant p;
  p.AddCylinder(MakeSegment(PlantVec(0, 0, 0), PlantVec(0, 0, 1), 1, 1, 4));
  p.cylinderCount = 3;
  EXPECT_FALSE(p.Lock());
  EXPECT_EQ(p.cylinders, nullptr);
  p.Unlock();
  EXPECT_FALSE(p.AddSphere(Ball(PlantVec(0, 0, 0), 1)));
  EXPECT_EQ(p.GetTexture(), 0xFFFFFFFFu);
  p.Smooth(30);
  p.SetTexture(2);
  EXPECT_EQ(p.material, 2u);
}

TEST(Plant, SmoothingBendsOnlyAcrossGentleJoints) {
  struct Case {
    const char* name;
    VECFLOAT secondAxis;
    bool bent;
  };
  const double s = std::sqrt(0.5);
  const Case cases[] = {{"collinear", PlantVec(0, 0, 1), true},
                        {"20 degrees", PlantVec(std::sin(0.349066), 0, std::cos(0.349066)), true},
                        {"45 degrees", PlantVec(s, 0, s), false},
                        {"right angle", PlantVec(1, 0, 0), false}};
  for (const Case& c : cases) {
    TPlant p;
    PlantCylinder first = MakeSegment(PlantVec(1, 1, 0), PlantVec(0, 0, 1), 2, 0.1f);
    first.barkOffset = 0.5f;
    p.AddCylinder(first);
    p.AddCylinder(MakeSegment(PlantVec(1, 1, 2.005), c.secondAxis, 3, 0.1f));
    {
      PlantLock lock(p);
      p.cylinders[1].barkOffset = 7;
    }
    p.Smooth(30);
    const auto cs = Cylinders(p);
    const VECTEUR a{0, 0, 1}, b{c.secondAxis.x, c.secondAxis.y, c.secondAxis.z};
    if (c.bent) {
      const VECTEUR mean = Normalized(a + b);
      for (const VECFLOAT& bend : {cs[0].topBend, cs[1].bottomBend}) {
        EXPECT_NEAR(bend.x, mean.x, 1e-6) << c.name;
        EXPECT_NEAR(bend.y, mean.y, 1e-6) << c.name;
        EXPECT_NEAR(bend.z, mean.z, 1e-6) << c.name;
      }
      EXPECT_FLOAT_EQ(cs[1].barkOffset, 2.5f) << c.name;
    } else {
      EXPECT_EQ(cs[0].topBend, PlantVec(0, 0, 0)) << c.name;
      EXPECT_EQ(cs[1].bottomBend, PlantVec(0, 0, 0)) << c.name;
      EXPECT_EQ(cs[1].barkOffset, 7) << c.name;
    }
    // Nothing touches the root's base or the tip's top.
    EXPECT_EQ(cs[0].bottomBend, PlantVec(0, 0, 0)) << c.name;
    EXPECT_EQ(cs[1].topBend, PlantVec(0, 0, 0)) << c.name;
    EXPECT_EQ(cs[0].barkOffset, 0.5f) << c.name;
  }
}

// A fork: the trunk's top meets two branches, each turning 40 degrees away;
// with 30 degrees nothing bends, with 60 the trunk's top bend is the mean of
// all three axes.
TEST(Plant, ASegmentWhoseNeighboursAllTurnAwayGetsNoBends) {
  const double a = 0.698132;
  for (float angle : {30.0f, 60.0f}) {
    TPlant p;
    p.AddCylinder(MakeSegment(PlantVec(0, 0, 0), PlantVec(0, 0, 1), 1, 0.1f));
    p.AddCylinder(MakeSegment(PlantVec(0, 0, 1), PlantVec(std::sin(a), 0, std::cos(a)), 1, 0.1f));
    p.AddCylinder(MakeSegment(PlantVec(0, 0, 1), PlantVec(-std::sin(a), 0, std::cos(a)), 1, 0.1f));
    p.Smooth(angle);
    const auto cs = Cylinders(p);
    if (angle == 30.0f) {
      for (const auto& c : cs) {
        EXPECT_EQ(c.topBend, PlantVec(0, 0, 0));
        EXPECT_EQ(c.bottomBend, PlantVec(0, 0, 0));
      }
    } else {
      EXPECT_NEAR(cs[0].topBend.z, 1.0, 1e-6);
      EXPECT_NEAR(cs[0].topBend.x, 0.0, 1e-6);
      // The two branches share their base: each sees the other (80 degrees
      // apart: no) and the trunk (40: yes).
      const VECTEUR mean = Normalized(VECTEUR{std::sin(a), 0, std::cos(a)} + VECTEUR{0, 0, 1});
      EXPECT_NEAR(cs[1].bottomBend.x, mean.x, 1e-6);
      EXPECT_NEAR(cs[1].bottomBend.z, mean.z, 1e-6);
    }
  }
}

// The box holds every point of every cylinder (with its cap) and leaf above
// the base plane, and nothing below it; sphere parts add nothing.
TEST(Plant, TheBoxHoldsEveryPartAboveTheBasePlane) {
  TPlant p;
  p.AddCylinder(MakeSegment(PlantVec(0, 0, -0.5), PlantVec(0, 0, 1), 2, 0.3f));
  const double k = std::sqrt(1.0 / 3);
  p.AddCylinder(MakeSegment(PlantVec(1, 2, 3), PlantVec(k, k, k), 1.5, 0.2f));
  p.AddParaboloid(MakeLeaf(PlantVec(-2, 1, 4), 0.7f, -0.3f, -1, 0.5f, -0.6f, 0.8f, 0.9));
  p.AddParaboloid(MakeLeaf(PlantVec(3, -1, 2), -0.5f, 0.4f, 0.2f, 1.2f, 0.1f, 0.9f, -2.1));
  p.BuildBox();
  const TBoundingBox built = p.box;
  EXPECT_EQ(built.min.z, 0);
  const auto cs = Cylinders(p);
  const auto ls = Leaves(p);
  auto inside = [&](const VECTEUR& q) {
    return q.x >= built.min.x && q.x <= built.max.x && q.y >= built.min.y && q.y <= built.max.y &&
           q.z <= built.max.z && (q.z < 0 || q.z >= built.min.z);
  };
  for (const PlantCylinder& c : cs) {
    // Points of the segment's solid: radius r about the axis from base to
    // the top, and the cap of radius r about the top.
    const VECTEUR axis{c.axis.x, c.axis.y, c.axis.z};
    const VECTEUR side = Normalized(Cross(axis, std::fabs(axis.x) < 0.9 ? VECTEUR{1, 0, 0} : VECTEUR{0, 1, 0}));
    const VECTEUR other = Cross(axis, side);
    const double r = std::sqrt(c.radius2);
    for (int i = 0; i <= 20; ++i)
      for (int j = 0; j < 24; ++j) {
        const double phi = j * 0.2617993878, h = c.length * i / 20.0;
        const VECTEUR q = VECTEUR{c.base.x, c.base.y, c.base.z} + h * axis + r * std::cos(phi) * side +
                          r * std::sin(phi) * other;
        EXPECT_TRUE(inside(q));
        const VECTEUR capped = c.Top() + r * std::cos(phi) * side + r * std::sin(phi) * other + r * 0.05 * i * axis;
        EXPECT_TRUE(inside(capped));
      }
  }
  for (const PlantParaboloid& l : ls)
    for (int i = 0; i <= 20; ++i)
      for (int j = 0; j <= 20; ++j) {
        const float u = l.uMin + (l.uMax - l.uMin) * i / 20.0f, v = l.vMin + (l.vMax - l.vMin) * j / 20.0f;
        EXPECT_TRUE(inside(l.At(u, v)));
      }
  p.AddSphere(Ball(PlantVec(50, 50, 50), 10));
  p.box = TBoundingBox();
  p.BuildBox();
  EXPECT_EQ(p.box.min, built.min);
  EXPECT_EQ(p.box.max, built.max);
}

TEST(Plant, AVerticalSegmentsBoxIsItsClosedForm) {
  TPlant p;
  p.AddCylinder(MakeSegment(PlantVec(2, 3, 1), PlantVec(0, 0, 1), 4, 0.5f));
  p.BuildBox();
  const float m = 0.00002f;
  EXPECT_NEAR(p.box.min.x, 1.5 - m, 1e-6);
  EXPECT_NEAR(p.box.max.x, 2.5 + m, 1e-6);
  EXPECT_NEAR(p.box.min.y, 2.5 - m, 1e-6);
  EXPECT_NEAR(p.box.max.y, 3.5 + m, 1e-6);
  EXPECT_NEAR(p.box.min.z, 0.5 - m, 1e-6);
  EXPECT_NEAR(p.box.max.z, 5.5 + m, 1e-6);
  // The size is the scale's length times the box's diagonal.
  EXPECT_NEAR(p.size, std::sqrt(3.0) * std::sqrt(1 + 1 + 25.0), 1e-3);
  // A plant without parts has no box and size 0.
  TPlant empty;
  empty.BuildBox();
  EXPECT_EQ(empty.size, 0);
}

// Where the patch's height is extreme inside its rectangle: the origin's
// point (0, 0) when both ranges hold 0, the edge midlines when one does.
TEST(Plant, ALeafAroundItsOriginPutsTheOriginInTheBox) {
  struct Case {
    float a, b, uMin, uMax, vMin, vMax;
  };
  const Case cases[] = {{1, 1, -1, 1, -1, 1}, {2, 0.5f, -0.5f, 2, -1, 0.3f}, {0.3f, 0.3f, -1, 1, 0.5f, 1},
                        {0.4f, -0.4f, 0.2f, 1, -1, 1}};
  for (const Case& c : cases) {
    TPlant p;
    const PlantParaboloid l = MakeLeaf(PlantVec(0, 0, 3), c.a, c.b, c.uMin, c.uMax, c.vMin, c.vMax, 0.3);
    p.AddParaboloid(l);
    p.BuildBox();
    // Brute force: the lowest and highest patch point.
    double lo = 1e9, hi = -1e9;
    for (int i = 0; i <= 400; ++i)
      for (int j = 0; j <= 400; ++j) {
        const VECTEUR q = l.At(c.uMin + (c.uMax - c.uMin) * i / 400.0f, c.vMin + (c.vMax - c.vMin) * j / 400.0f);
        lo = std::min(lo, q.z);
        hi = std::max(hi, q.z);
      }
    EXPECT_LE(p.box.min.z, lo);
    EXPECT_GE(p.box.max.z, hi);
    EXPECT_NEAR(p.box.min.z, lo, 1e-4);
    EXPECT_NEAR(p.box.max.z, hi, 1e-4);
  }
}

TEST(Plant, MaterialsOfTheParts) {
  TPlant p;
  p.AddCylinder(MakeSegment(PlantVec(0, 0, 0), PlantVec(0, 0, 1), 1, 1, 4));
  p.AddCylinder(MakeSegment(PlantVec(0, 0, 1), PlantVec(0, 0, 1), 1, 1, 4));
  p.AddParaboloid(MakeLeaf(PlantVec(0, 0, 0), 0, 0, -1, 1, -1, 1, 0, 4));
  p.AddSphere(Ball(PlantVec(0, 0, 0), 1, 4));
  EXPECT_EQ(p.GetTexture(), 4u);
  // Any part differing makes the plant mixed.
  for (int which = 0; which < 4; ++which) {
    TPlant q(p);
    {
      PlantLock lock(q);
      std::uint16_t* m[] = {&q.cylinders[0].material, &q.cylinders[1].material, &q.paraboloids[0].material,
                            &q.spheres[0].material};
      *m[which] = 6;
    }
    EXPECT_EQ(q.GetTexture(), 0xFFFFFFFFu) << which;
    q.DecrementTextureIfGT(4);
    EXPECT_EQ(q.GetTexture(), 0xFFFFFFFFu) << which;
    q.DecrementTextureIfGT(3);
    EXPECT_EQ(q.GetTexture(), 0xFFFFFFFFu) << which;
    // 6 -> 5 -> 4, 4 -> 3: now 3 against 4.
    q.SetTexture(3);
    EXPECT_EQ(q.GetTexture(), 3u) << which;
    EXPECT_EQ(q.material, 3u);
    EXPECT_EQ(q.block.LockCount(), 0);
  }
  // Only leaves: no cylinder to compare with.
  TPlant leaves;
  leaves.AddParaboloid(MakeLeaf(PlantVec(0, 0, 0), 0, 0, -1, 1, -1, 1, 0, 2));
  EXPECT_EQ(leaves.GetTexture(), 0xFFFFFFFFu);
}

TEST(Plant, WireframeDrawsEveryStrideThPartOrTheBox) {
  struct Case {
    std::uint32_t cylinders, leaves, spheres;
    int detail;
    bool boxOnly;
    std::size_t segments;
  };
  const Case cases[] = {
      {5, 3, 2, 1, false, 5 + 12},      {600, 0, 0, 1, false, 600},     {600, 0, 0, 2, false, 200},
      {600, 0, 0, 3, false, 120},       {0, 60, 0, 2, false, 4 * 20},   {299, 29, 0, 4, false, 299 + 4 * 29},
      {5, 3, 0, 0, false, 12},          {5, 3, 0, 1, true, 12},         {600, 60, 0, -1, false, 12},
      {900, 90, 0, -3, false, 12},
  };
  for (const Case& c : cases) {
    TPlant p;
    for (std::uint32_t i = 0; i < c.cylinders; ++i)
      p.AddCylinder(MakeSegment(PlantVec(i * 0.01, 0, 0), PlantVec(0, 0, 1), 1, 0.01f));
    for (std::uint32_t i = 0; i < c.leaves; ++i) p.AddParaboloid(MakeLeaf(PlantVec(i * 0.01, 1, 1), 0.1f, 0.1f, -1, 1, -1, 1));
    for (std::uint32_t i = 0; i < c.spheres; ++i) p.AddSphere(Ball(PlantVec(5, 5, 5), 1));
    p.BuildBox();
    if (c.boxOnly) p.flags |= BasicObject::kBoxOnlyBit;
    const WireframeDrawing d = DrawWireframeForTest(p, c.detail);
    EXPECT_EQ(d.segments.size(), c.segments) << c.cylinders << " " << c.detail;
  }
}

TEST(Plant, WireframeLinesArePlacedByTheMatrixAndCentre) {
  TPlant p;
  p.AddCylinder(MakeSegment(PlantVec(1, 0, 0), PlantVec(0, 0, 1), 2, 0.1f));
  p.BuildBox();
  p.Rotate(0, 0, 90, nullptr, true);
  p.MoveTo(10, 20, 30, nullptr);
  const WireframeDrawing d = DrawWireframeForTest(p, 1);
  ASSERT_EQ(d.segments.size(), 1u);
  VECTEUR a{1, 0, 0}, b{1, 0, 2};
  p.AppliquerTransformation(&a);
  p.AppliquerTransformation(&b);
  a = a + p.center;
  b = b + p.center;
  EXPECT_NEAR(d.segments[0].first.x, a.x, 1e-4);
  EXPECT_NEAR(d.segments[0].first.y, a.y, 1e-4);
  EXPECT_NEAR(d.segments[0].second.z, b.z, 1e-4);
  EXPECT_NEAR(std::fabs(a.y - 20), 1, 1e-4);  // the base turned a quarter about z
}

TEST(Plant, AssignmentCopiesDeeplyAndIndependently) {
  TPlant src(3);
  src.AddCylinder(MakeSegment(PlantVec(0, 0, 0), PlantVec(0, 0, 1), 2, 0.2f, 3));
  src.AddParaboloid(MakeLeaf(PlantVec(0, 0, 2), 0.3f, 0.2f, -1, 1, -1, 1, 0.5, 4));
  src.AddSphere(Ball(PlantVec(1, 1, 1), 1, 5));
  src.BuildBox();
  src.reserved = 2.5f;
  src.SetSpeciesFile("oak.esp");
  src.gridSize = 1;
  src.grid.resize(1);
  src.grid[0].lists[1] = {7, 8, 9};
  src.MoveTo(4, 5, 6, nullptr);

  TPlant copy;
  copy.AddCylinder(MakeSegment(PlantVec(9, 9, 9), PlantVec(1, 0, 0), 1, 1));
  copy = src;
  EXPECT_EQ(copy.cylinderCount, 1u);
  EXPECT_EQ(copy.paraboloidCount, 1u);
  EXPECT_EQ(copy.sphereCount, 1u);
  EXPECT_EQ(copy.block.Size(), src.block.Size());
  {
    PlantLock a(src), b(copy);
    EXPECT_TRUE(SameBytes(src.cylinders, copy.cylinders, src.GetBlockSize()));
    EXPECT_NE(static_cast<void*>(src.cylinders), static_cast<void*>(copy.cylinders));
  }
  EXPECT_EQ(copy.box.min, src.box.min);
  EXPECT_EQ(copy.box.max, src.box.max);
  EXPECT_EQ(copy.reserved, 2.5f);
  EXPECT_STREQ(copy.speciesFile, "oak.esp");
  EXPECT_EQ(copy.gridSize, 1);
  EXPECT_EQ(copy.grid[0].lists[1], (std::vector<std::uint32_t>{7, 8, 9}));
  EXPECT_EQ(copy.center, src.center);
  EXPECT_EQ(copy.material, 3u);

  copy.SetTexture(9);
  copy.grid[0].lists[1][0] = 1;
  EXPECT_EQ(src.GetTexture(), 0xFFFFFFFFu);
  EXPECT_EQ(Cylinders(src)[0].material, 3);
  EXPECT_EQ(src.grid[0].lists[1][0], 7u);

  // Self-assignment keeps everything.
  const std::uint64_t size = src.GetBlockSize();
  TPlant& alias = src;
  src = alias;
  EXPECT_EQ(src.GetBlockSize(), size);
  EXPECT_EQ(Leaves(src)[0].material, 4);
  EXPECT_STREQ(src.speciesFile, "oak.esp");

  // A copy of a plant without a grid drops its own.
  TPlant bare;
  copy = bare;
  EXPECT_EQ(copy.gridSize, 0);
  EXPECT_TRUE(copy.grid.empty());
  EXPECT_EQ(copy.GetBlockSize(), 0u);
}

TEST(Plant, TheSpeciesFileIsCutToItsFieldAndTerminated) {
  const std::string names[] = {"", "short.esp", std::string(49, 'a'), std::string(50, 'b'), std::string(200, 'c')};
  for (const std::string& name : names) {
    TPlant p;
    p.SetSpeciesFile(name.c_str());
    EXPECT_EQ(std::string(p.speciesFile), name.substr(0, 49));
    // An unterminated field copies bounded, too.
    std::memset(p.speciesFile, 'x', sizeof p.speciesFile);
    TPlant q;
    q = p;
    EXPECT_EQ(std::string(q.speciesFile), std::string(49, 'x'));
  }
}
}  // namespace
