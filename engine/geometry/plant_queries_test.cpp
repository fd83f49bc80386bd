#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "engine/foundation/impact_info.h"
#include "engine/geometry/geometry_utils.h"
#include "engine/geometry/plant.h"
#include "engine/test_support/plant_test_support.h"
#include "engine/test_support/geometry_test_support.h"
#include "engine/test_support/vector_expect.h"

namespace {
VECTEUR D(const VECFLOAT& v) { return {v.x, v.y, v.z}; }

struct Hit {
  bool found = false;
  double t = 0;
  VECTEUR point, normal;
  RayHitPart part;  // what the query recorded in the ray
};

Hit Nearest(TPlant& p, Ray ray, TDrawInfo* info, double limit = 200000) {
  Hit h;
  h.t = limit;
  h.found = p.FindNearestIntersection(&ray, info, h.t, h.point, h.normal) == &p;
  h.part = ray.hitPart;
  if (!h.found) h.t = 0;
  return h;
}

// Reference for one segment: the cylinder of radius r about the axis
// between heights 0 and L (open at its base) and the ball of radius r about
// its top; the nearest root beyond the smallest accepted distance.
struct Reference {
  bool found = false;
  double s = 0;
  VECTEUR normal;  // outward for a hit from outside, facing the ray's start otherwise
};

Reference SegmentReference(const PlantCylinder& c, const VECTEUR& o, const VECTEUR& d) {
  const VECTEUR a = D(c.axis), b = D(c.base), top = c.Top();
  const double r2 = c.radius2;
  Reference best;
  auto offer = [&](double s, const VECTEUR& outward) {
    if (!(s > 0.00001) || (best.found && !(s < best.s))) return;
    best.found = true;
    best.s = s;
    // Facing the ray's start: the outward normal when the ray comes from outside.
    best.normal = Dot(outward, d) < 0 ? outward : -1.0 * outward;
  };
  // Side: |(o + s d - b) - ((o + s d - b).a) a|^2 = r^2.
  const VECTEUR w = o - b;
  const VECTEUR dp = d - Dot(d, a) * a, wp = w - Dot(w, a) * a;
  const double qa = Dot(dp, dp), qb = 2 * Dot(dp, wp), qc = Dot(wp, wp) - r2;
  const double disc = qb * qb - 4 * qa * qc;
  if (qa > 0 && disc >= 0)
    for (double s : {(-qb - std::sqrt(disc)) / (2 * qa), (-qb + std::sqrt(disc)) / (2 * qa)}) {
      const VECTEUR q = o + s * d - b;
      const double h = Dot(q, a);
      if (h >= 0 && h <= c.length) offer(s, Normalized(q - h * a));
    }
  const VECTEUR k = o - top;
  const double bb = Dot(k, d), cc = Dot(k, k) - r2, dd = bb * bb - cc;
  if (dd >= 0)
    for (double s : {-bb - std::sqrt(dd), -bb + std::sqrt(dd)}) offer(s, Normalized(o + s * d - top));
  return best;
}

// Reference for one leaf: the first sign change of the height above the
// patch along the ray, refined by bisection, with (u, v) strictly inside.
Reference LeafReference(const PlantParaboloid& l, const VECTEUR& o, const VECTEUR& d, double reach) {
  auto uv = [&](double s, double& u, double& v) {
    const VECTEUR q = o + s * d - D(l.origin);
    u = q.x * l.cosAngle + q.y * l.sinAngle;
    v = -q.x * l.sinAngle + q.y * l.cosAngle;
    return q.z - (l.a * u * u + l.b * v * v);
  };
  Reference best;
  const int steps = 20000;
  double u, v;
  double prev = 0.00001, fPrev = uv(prev, u, v);
  for (int i = 1; i <= steps; ++i) {
    const double s = 0.00001 + reach * i / steps;
    const double f = uv(s, u, v);
    if ((f > 0) != (fPrev > 0)) {
      double lo = prev, hi = s, flo = fPrev;
      for (int k = 0; k < 200; ++k) {
        const double mid = 0.5 * (lo + hi);
        const double fm = uv(mid, u, v);
        if ((fm > 0) == (flo > 0)) {
          lo = mid;
          flo = fm;
        } else {
          hi = mid;
        }
      }
      const double root = 0.5 * (lo + hi);
      uv(root, u, v);
      if (l.uMin < u && u < l.uMax && l.vMin < v && v < l.vMax) {
        best.found = true;
        best.s = root;
        return best;
      }
    }
    prev = s;
    fPrev = f;
  }
  return best;
}

VECTEUR RandomUnit(std::mt19937& rng) {
  std::normal_distribution<double> g;
  for (;;) {
    const VECTEUR v{g(rng), g(rng), g(rng)};
    if (Length(v) > 1e-3) return Normalized(v);
  }
}

// Random segments in random frames, hit by rays from outside the box aimed
// near them: side and cap hits are those of the closed forms.
TEST(PlantQueries, SegmentHitsAreTheCylinderAndBallOfTheClosedForm) {
  std::mt19937 rng(19);
  std::uniform_real_distribution<double> uni(-1, 1);
  int hits = 0, checked = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    TPlant p;
    const VECTEUR axis = RandomUnit(rng);
    const double radius = 0.1 + 0.4 * (uni(rng) + 1);
    PlantCylinder c = MakeSegment(PlantVec(uni(rng), uni(rng), 5 + uni(rng)), PlantVec(axis.x, axis.y, axis.z), 1 + (uni(rng) + 1),
                              static_cast<float>(radius));
    c.barkOffset = 2.5f;
    p.AddCylinder(c);
    p.BuildBox();
    const VECTEUR target = D(c.base) + (c.length * 0.5 * (uni(rng) + 1.2)) * D(c.axis) +
                           (1.5 * radius) * VECTEUR{uni(rng), uni(rng), uni(rng)};
    const VECTEUR start = target + 12.0 * RandomUnit(rng);
    const VECTEUR dir = Normalized(target - start);
    const VECTEUR cross = Cross(dir, D(c.axis));
    if (Dot(cross, cross) <= 0.00002) continue;  // along the axis: skipped by design
    ++checked;
    TestScene scene;
    const Hit h = Nearest(p, MakeRay(start, dir), &scene.info);
    const Reference ref = SegmentReference(c, start, dir);
    ASSERT_EQ(h.found, ref.found) << trial;
    if (!ref.found) continue;
    ++hits;
    EXPECT_NEAR(h.t, ref.s - 0.01, 1e-6 * (1 + ref.s)) << trial;
    ExpectNear(h.normal, ref.normal, 1e-5);
    // The texture height runs along the axis from the base, plus the bark offset.
    const VECTEUR q = start + ref.s * dir - D(c.base);
    const double height = Dot(q, D(c.axis));
    if (height <= c.length) {
      EXPECT_NEAR(h.point.z, height + 2.5, 1e-5) << trial;
    }
  }
  EXPECT_GT(checked, 2500);
  EXPECT_GT(hits, 1000);
}

// Random leaves, including flat ones and vertical rays (no quadratic term):
// hits are the first root of the patch equation inside the rectangle.
TEST(PlantQueries, LeafHitsAreTheRootsOfThePatchEquation) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> uni(-1, 1);
  int hits = 0;
  for (int trial = 0; trial < 1500; ++trial) {
    const int kind = trial % 3;  // curved, flat, vertical ray
    TPlant p;
    const float a = kind == 1 ? 0.0f : static_cast<float>(uni(rng) * 0.8);
    const float b = kind == 1 ? 0.0f : static_cast<float>(uni(rng) * 0.8);
    const PlantParaboloid l = MakeLeaf(PlantVec(uni(rng), uni(rng), 4 + uni(rng)), a, b, static_cast<float>(-0.3 - uni(rng) * 0.2),
                                   static_cast<float>(0.4 + uni(rng) * 0.2), static_cast<float>(-0.5 + uni(rng) * 0.1),
                                   static_cast<float>(0.5 + uni(rng) * 0.1), 3.1 * uni(rng));
    p.AddParaboloid(l);
    p.BuildBox();
    const VECTEUR target = D(l.origin) + VECTEUR{uni(rng) * 0.8, uni(rng) * 0.8, uni(rng) * 0.3};
    const VECTEUR dir = kind == 2 ? VECTEUR{0, 0, uni(rng) < 0 ? -1.0 : 1.0} : RandomUnit(rng);
    const VECTEUR start = target - 6.0 * dir;
    const Hit h = Nearest(p, MakeRay(start, dir), nullptr);
    const Reference ref = LeafReference(l, start, dir, 12);
    ASSERT_EQ(h.found, ref.found) << trial;
    if (!ref.found) continue;
    ++hits;
    EXPECT_NEAR(h.t, ref.s - 0.01, 1e-5 * ref.s) << trial;
    // The leaf's upper side, whichever side the ray came from.
    EXPECT_GT(h.normal.z, 0) << trial;
  }
  EXPECT_GT(hits, 300);
}

// Where the linear root takes over: rays straight down onto a curved leaf
// and rays of every slope onto a flat one.
TEST(PlantQueries, LeavesAreHitByVerticalRaysAndOnFlatPatches) {
  TPlant p;
  p.AddParaboloid(MakeLeaf(PlantVec(0, 0, 2), 0.5f, 0.25f, -1, 1, -1, 1, 0.4));
  p.BuildBox();
  const struct {
    VECTEUR start, dir;
  } cases[] = {{{0, 0, 10}, {0, 0, -1}}, {{0.3, -0.2, 10}, {0, 0, -1}}, {{0.7, 0.5, -5}, {0, 0, 1}}};
  for (const auto& c : cases) {
    const PlantParaboloid l = MakeLeaf(PlantVec(0, 0, 2), 0.5f, 0.25f, -1, 1, -1, 1, 0.4);
    const Reference ref = LeafReference(l, c.start, c.dir, 20);
    ASSERT_TRUE(ref.found);
    const Hit h = Nearest(p, MakeRay(c.start, c.dir), nullptr);
    ASSERT_TRUE(h.found);
    EXPECT_NEAR(h.t, ref.s - 0.01, 1e-9 * ref.s);
  }
  TPlant flat;
  flat.AddParaboloid(MakeLeaf(PlantVec(0, 0, 1), 0, 0, -1, 1, -1, 1));
  flat.BuildBox();
  for (double slope : {0.0, 0.3, 1.0, 3.0}) {
    const VECTEUR dir = Normalized(VECTEUR{slope, 0, -1});
    const Hit h = Nearest(flat, MakeRay(VECTEUR{0.2, 0.1, 1} - 2.0 * dir, dir), nullptr);
    ASSERT_TRUE(h.found) << slope;
    EXPECT_NEAR(h.t, 2 - 0.01, 1e-9) << slope;
    ExpectNear(h.normal, {0, 0, 1}, 1e-12);
  }
}

TEST(PlantQueries, TheEdgesOfALeafAreNotPartOfIt) {
  TPlant p;
  p.AddParaboloid(MakeLeaf(PlantVec(0, 0, 1), 0, 0, -1, 0.5f, -0.25f, 1));
  p.BuildBox();
  const struct {
    double x, y;
    bool hit;
  } cases[] = {{-1, 0, false}, {-0.999, 0, true}, {0.5, 0, false}, {0.4999, 0, true},
               {0, -0.25, false}, {0, -0.2499, true}, {0, 1, false}, {0, 0.999, true}};
  for (const auto& c : cases)
    EXPECT_EQ(Nearest(p, MakeRay({c.x, c.y, 5}, {0, 0, -1}), nullptr).found, c.hit) << c.x << " " << c.y;
}

// A straight branch: two segments one above the other, and a horizontal one
// above them.
class Branch : public ::testing::Test {
 protected:
  void SetUp() override {
    p.AddCylinder(MakeSegment(PlantVec(0, 0, 0), PlantVec(0, 0, 1), 2, 0.5f, 0));
    p.AddCylinder(MakeSegment(PlantVec(0, 0, 2), PlantVec(0, 0, 1), 2, 0.5f, 1));
    p.AddCylinder(MakeSegment(PlantVec(-1, 0, 6), PlantVec(1, 0, 0), 2, 0.25f, 2));
    p.BuildBox();
  }
  TestScene scene{{{}, {}, {}}};
  TPlant p;
};

TEST_F(Branch, SideCapInsideAndAlongTheAxis) {
  const struct {
    const char* name;
    VECTEUR start, dir;
    double surface;
    VECTEUR normal;
    unsigned int material;
  } cases[] = {
      {"side from outside", {5, 0, 1}, {-1, 0, 0}, 4.5, {1, 0, 0}, 0},
      {"upper side", {0, -5, 3}, {0, 1, 0}, 4.5, {0, -1, 0}, 1},
      {"cap of the last segment", {3, 0, 8}, {-0.6, 0, -0.8}, 4.5, {0.6, 0, 0.8}, 1},
      {"cap from the other side", {-4, 0, 7}, {0.8, 0, -0.6}, 4.5, {-0.8, 0, 0.6}, 1},
      {"far side from inside", {0.1, 0, 1}, {1, 0, 0}, 0.4, {-1, 0, 0}, 0},
      {"along the axis: the next segment", {0, 0, -1}, {0, 0, 1}, 6.75, {0, 0, -1}, 2},
      {"along the horizontal axis: none", {-3, 0, 6}, {1, 0, 0}, -1, {}, 0},
  };
  for (const auto& c : cases) {
    p.material = 7;
    const Hit h = Nearest(p, MakeRay(c.start, c.dir), &scene.info);
    // The plant's own index stays; the part hit is named in the ray.
    EXPECT_EQ(p.material, 7u) << c.name;
    if (c.surface < 0) {
      EXPECT_FALSE(h.found) << c.name;
      EXPECT_EQ(h.part.object, nullptr) << c.name;
      continue;
    }
    ASSERT_TRUE(h.found) << c.name;
    EXPECT_NEAR(h.t, c.surface - 0.01, 1e-9) << c.name;
    ExpectNear(h.normal, c.normal, 1e-6);
    EXPECT_EQ(h.part.object, &p) << c.name;
    EXPECT_EQ(h.part.material, c.material) << c.name;
  }
}

TEST_F(Branch, ARayMissingTheBoxTestsNoPart) {
  // The box no longer covers the parts: a ray through them outside it misses.
  p.box = TBoundingBox({10, 10, 0}, {11, 11, 1});
  EXPECT_FALSE(Nearest(p, MakeRay({5, 0, 1}, {-1, 0, 0}), &scene.info).found);
  EXPECT_FALSE(Nearest(p, MakeRay({10.5, 10.5, 5}, {0, 0, -1}), &scene.info).found);
}

TEST_F(Branch, ALimitBelowTheSurfaceGivesNoHit) {
  EXPECT_FALSE(Nearest(p, MakeRay({5, 0, 1}, {-1, 0, 0}), &scene.info, 4.4).found);
  EXPECT_TRUE(Nearest(p, MakeRay({5, 0, 1}, {-1, 0, 0}), &scene.info, 4.6).found);
}

// Close to a surface the pull-back shrinks so the distance stays positive,
// and the intervals add back what was taken.
TEST_F(Branch, DistancesNearTheSurfaceStayPositive) {
  for (double gap : {0.5, 0.02, 0.01, 0.004, 0.0001}) {
    const Hit h = Nearest(p, MakeRay({0.5 + gap, 0, 1}, {-1, 0, 0}), &scene.info);
    ASSERT_TRUE(h.found) << gap;
    EXPECT_GT(h.t, 0) << gap;
    EXPECT_NEAR(h.t, gap - std::min(0.01, gap / 2), 1e-9) << gap;
    Ray ray = MakeRay({0.5 + gap, 0, 1}, {-1, 0, 0});
    std::unique_ptr<SPANLIST> list(p.FindAllIntersections(&ray, &scene.info));
    ASSERT_EQ(list->Count(), 1) << gap;
    EXPECT_NEAR((*list)[0].tIn, gap, 1e-9) << gap;
    EXPECT_NEAR((*list)[0].tOut, gap + 1 - 0.00001, 1e-9) << gap;
  }
}

TEST_F(Branch, ABranchGivesOneIntervalAndALeafNone) {
  Ray ray = MakeRay({5, 0, 1}, {-1, 0, 0});
  std::unique_ptr<SPANLIST> list(p.FindAllIntersections(&ray, &scene.info));
  ASSERT_EQ(list->Count(), 1);
  const SPAN& s = (*list)[0];
  EXPECT_NEAR(s.tIn, 4.5, 1e-9);
  EXPECT_NEAR(s.tOut, 5.5 - 0.00001, 1e-9);
  EXPECT_EQ(s.objIn, &p);
  EXPECT_EQ(s.objOut, &p);
  ExpectNear(s.nIn, {1, 0, 0}, 1e-9);
  ExpectNear(s.nOut, {1, 0, 0}, 1e-9);  // the far side seen from inside faces back
  EXPECT_FALSE(ray.skipList);

  TPlant leaf;
  leaf.AddParaboloid(MakeLeaf(PlantVec(0, 0, 1), 0.2f, 0.2f, -1, 1, -1, 1));
  leaf.BuildBox();
  Ray down = MakeRay({0, 0, 5}, {0, 0, -1});
  std::unique_ptr<SPANLIST> none(leaf.FindAllIntersections(&down, &scene.info));
  EXPECT_EQ(none->Count(), 0);
  EXPECT_TRUE(Nearest(leaf, down, &scene.info).found);

  // A ray starting inside (the plant in its inside list) opens at its start.
  Ray inside = MakeRay({0.1, 0, 1}, {1, 0, 0});
  inside.skipList->Add(&p);
  std::unique_ptr<SPANLIST> open(p.FindAllIntersections(&inside, &scene.info));
  ASSERT_EQ(open->Count(), 1);
  EXPECT_EQ((*open)[0].tIn, -200000);
  EXPECT_NEAR((*open)[0].tOut, 0.4, 1e-9);
}

TEST_F(Branch, NoPointIsInside) {
  for (const VECTEUR& q : {VECTEUR{0, 0, 1}, VECTEUR{0, 0, 3}, VECTEUR{0.4, 0, 0.1}, VECTEUR{5, 5, 5}, VECTEUR{0, 0, 6}})
    EXPECT_FALSE(p.IsInside(q, &scene.info));
}

// The one-sided and shadow switches are read from the part about to be
// reported, whatever the plant hit before.
TEST(PlantQueries, TheReportedPartsMaterialDecidesTheSwitches) {
  TestScene scene({{}, {true, true}, {false, false}});
  TPlant p;
  p.AddCylinder(MakeSegment(PlantVec(0, 0, 0), PlantVec(0, 0, 1), 2, 0.5f, 0));
  p.AddCylinder(MakeSegment(PlantVec(3, 0, 0), PlantVec(0, 0, 1), 2, 0.5f, 1));
  p.AddCylinder(MakeSegment(PlantVec(6, 0, 0), PlantVec(0, 0, 1), 2, 0.5f, 2));
  p.BuildBox();
  const struct {
    double x;
    bool inside, shadow, hit;
  } cases[] = {
      {0, true, false, true},  {3, true, false, false}, {6, true, false, true},
      {0, false, true, true},  {3, false, true, true},  {6, false, true, false},
  };
  for (const auto& c : cases)
    for (unsigned int before : {0u, 1u, 2u}) {
      p.material = static_cast<std::uint16_t>(before);
      Ray ray = MakeRay({c.x + 0.1, 0, 1}, {1, 0, 0});
      if (c.inside) ray.skipList->Add(&p);
      ray.shadowRay = c.shadow;
      EXPECT_EQ(Nearest(p, ray, &scene.info).found, c.hit) << c.x << " " << before;
    }
}

// A leaf's transparency from its material: 0.99 and more lets a rendering
// ray through to the leaf behind; the views never evaluate it.
int transparencyCalls = 0;
float transparencyValue = 0;
const Texture* cutMaterial = nullptr;
float CountingTransparency(Texture& material, ImpactInfo&, TObject3D*) {
  ++transparencyCalls;
  return &material == cutMaterial ? transparencyValue : 0.0f;
}

TEST(PlantQueries, LeavesAreCutOutOnlyWhileRendering) {
  TestScene scene({{}, {}});
  TPlant p;
  p.AddParaboloid(MakeLeaf(PlantVec(0, 0, 3), 0, 0, -1, 1, -1, 1, 0, 1));
  p.AddParaboloid(MakeLeaf(PlantVec(0, 0, 1), 0, 0, -1, 1, -1, 1, 0, 0));
  p.BuildBox();
  cutMaterial = SceneTexture(&scene.info, 1);
  ASSERT_NE(cutMaterial, nullptr);
  const LeafTransparencyReader installed = SetLeafTransparencyReader(CountingTransparency);
  // The upper leaf has the cut material; the lower one is opaque.
  const struct {
    float transparency;
    bool rendering;
    double surface;
    int calls;
  } cases[] = {{0.99f, true, 4, 2}, {1.0f, true, 4, 2}, {0.989f, true, 2, 1}, {0.0f, true, 2, 1},
               {1.0f, false, 2, 0}, {0.99f, false, 2, 0}};
  for (const auto& c : cases) {
    transparencyValue = c.transparency;
    transparencyCalls = 0;
    scene.info.rendering = c.rendering;
    const Hit h = Nearest(p, MakeRay({0.2, 0.1, 5}, {0, 0, -1}), &scene.info);
    EXPECT_EQ(h.found, c.surface > 0) << c.transparency;
    if (h.found) {
      EXPECT_NEAR(h.t, c.surface - 0.01, 1e-9) << c.transparency;
    }
    EXPECT_EQ(transparencyCalls, c.calls) << c.transparency << " " << c.rendering;
  }
  SetLeafTransparencyReader(installed);
  // The materials' own reader: an opaque default material is hit.
  scene.info.rendering = true;
  EXPECT_TRUE(Nearest(p, MakeRay({0.2, 0.1, 5}, {0, 0, -1}), &scene.info).found);
}

// Texture points: the segment's frame with the bark offset on its height;
// the leaf's rectangle spread over a 15-unit square.
TEST(PlantQueries, TexturePointsLieInThePartsFrames) {
  TPlant p;
  PlantCylinder c = MakeSegment(PlantVec(0, 0, 0), PlantVec(0, 0, 1), 2, 0.5f);
  c.barkOffset = 10;
  p.AddCylinder(c);
  p.AddParaboloid(MakeLeaf(PlantVec(5, 0, 1), 0.5f, 0, -1, 3, -2, 2));
  p.BuildBox();
  const Hit side = Nearest(p, MakeRay({0, -5, 1.5}, {0, 1, 0}), nullptr);
  ASSERT_TRUE(side.found);
  EXPECT_NEAR(side.point.z, 11.5, 1e-9);
  EXPECT_NEAR(std::hypot(side.point.x, side.point.y), 0.5, 1e-9);
  const struct {
    double u, v;
  } at[] = {{0, 0}, {2, 1}, {-0.5, -1.5}, {2.9, 1.9}};
  for (const auto& q : at) {
    const Hit h = Nearest(p, MakeRay({5 + q.u, q.v, 9}, {0, 0, -1}), nullptr);
    ASSERT_TRUE(h.found);
    EXPECT_NEAR(h.point.x, 15 * ((q.u + 1) / 4 - 0.5), 1e-9);
    EXPECT_NEAR(h.point.y, 15 * ((q.v + 2) / 4 - 0.5), 1e-9);
    EXPECT_NEAR(h.point.z, 0.5 * q.u * q.u + 1, 1e-9);
    ExpectNear(h.normal, Normalized(VECTEUR{-q.u, 0, 1}), 1e-9);
  }
}

// Placed plants answer in world distances along the caller's direction.
TEST(PlantQueries, TransformedPlantsAnswerInWorldDistances) {
  TPlant p;
  p.AddCylinder(MakeSegment(PlantVec(0, 0, 0), PlantVec(0, 0, 1), 2, 0.5f));
  p.BuildBox();
  p.Scale(2, 2, 2, nullptr, false);
  p.MoveTo(10, 0, 0, nullptr);
  const Hit h = Nearest(p, MakeRay({20, 0, 1}, {-2, 0, 0}), nullptr);
  ASSERT_TRUE(h.found);
  // The surface is 9 world units away, 4.5 lengths of the direction.
  EXPECT_NEAR(h.t, 4.5 - 0.01, 1e-5);
}
}  // namespace

// The boxed search against the plain one: the same answer to the bit.
namespace plant_runs {
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(const VECTEUR& a, const VECTEUR& b) {
  return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

struct Probe {
  VECTEUR origin, direction;
};

// How many probes the plant answers differently with its run boxes (built
// with the margin given) than with none.
int Differences(TPlant& plant, const std::vector<Probe>& probes, double margin) {
  TPlant plain(plant);
  plain.runs = {};
  plant.BoundParts(margin);
  EXPECT_TRUE(plant.runs.built);
  int differ = 0;
  for (const Probe& p : probes) {
    const Hit boxed = Nearest(plant, MakeRay(p.origin, p.direction), nullptr);
    const Hit unboxed = Nearest(plain, MakeRay(p.origin, p.direction), nullptr);
    const bool same = boxed.found == unboxed.found && SameBits(boxed.t, unboxed.t) &&
                      SameBits(boxed.point, unboxed.point) && SameBits(boxed.normal, unboxed.normal) &&
                      boxed.part.material == unboxed.part.material;
    differ += same ? 0 : 1;
  }
  return differ;
}

// Rays that graze each segment's side, run along it at its radius, pass
// through its cap's top, and meet each leaf edge-on, at its corners and
// through its middle, each from a few far points.
std::vector<Probe> HardProbes(TPlant& plant, std::mt19937& rng) {
  std::vector<Probe> probes;
  std::uniform_real_distribution<double> unit(-1, 1);
  auto aim = [&](const VECTEUR& at, const VECTEUR& along) {
    probes.push_back({at - 40.0 * along, along});
    probes.push_back({at + 40.0 * along, -1.0 * along});
  };
  PlantLock lock(plant);
  for (std::uint32_t i = 0; lock.Valid() && i < plant.cylinderCount; ++i) {
    const PlantCylinder& c = plant.cylinders[i];
    VECTEUR u, v, w;
    BuildBase(D(c.axis), u, v, w);
    const double r = std::sqrt(static_cast<double>(c.radius2));
    const VECTEUR base = D(c.base), top = base + static_cast<double>(c.length) * w;
    for (double h : {0.0, 0.5, 1.0}) {
      const VECTEUR on = base + h * c.length * w + r * u;
      aim(on, v);                                   // tangent to the side
      aim(on, w);                                   // along the side
      aim(on + 1e-9 * u, Normalized(v + 1e-7 * w));  // just past it
    }
    aim(top + r * w, u);                          // tangent to the cap's top
    aim(top, w);                                  // through the cap
    aim(top, Normalized(VECTEUR{unit(rng), unit(rng), unit(rng)}));
  }
  for (std::uint32_t i = 0; lock.Valid() && i < plant.paraboloidCount; ++i) {
    const PlantParaboloid& l = plant.paraboloids[i];
    const VECTEUR mid = l.At(0.5f * (l.uMin + l.uMax), 0.5f * (l.vMin + l.vMax));
    for (const VECTEUR& corner : {l.At(l.uMin, l.vMin), l.At(l.uMax, l.vMax), l.At(l.uMin, l.vMax), mid}) {
      aim(corner, Normalized(corner - mid + VECTEUR{0, 0, 1e-12}));  // edge-on
      aim(corner, VECTEUR{0, 0, 1});
      aim(corner, Normalized(VECTEUR{unit(rng), unit(rng), unit(rng)}));
    }
  }
  return probes;
}

// A branching plant: chains of segments, each ending in a leaf, some of
// them growing from the same point or lying on one another.
std::unique_ptr<TPlant> GrownPlant(std::mt19937& rng, int chains, double scale) {
  auto plant = std::make_unique<TPlant>();
  std::uniform_real_distribution<double> unit(-1, 1);
  for (int c = 0; c < chains; ++c) {
    VECTEUR at{scale * unit(rng), scale * unit(rng), scale * (1 + unit(rng))};
    for (int s = 0; s < 5; ++s) {
      const VECTEUR axis = Normalized(VECTEUR{0.4 * unit(rng), 0.4 * unit(rng), 1});
      const double length = scale * 0.3 * (1.2 + unit(rng)), radius = scale * 0.03 * (1.1 + unit(rng));
      const PlantCylinder seg = MakeSegment(PlantVec(at.x, at.y, at.z), PlantVec(axis.x, axis.y, axis.z),
                                            static_cast<float>(length), static_cast<float>(radius), 1);
      EXPECT_TRUE(plant->AddCylinder(seg));
      if (c % 4 == 0) {
        EXPECT_TRUE(plant->AddCylinder(seg));  // parts that coincide
      }
      at = seg.Top();
    }
    const float half = static_cast<float>(scale * 0.2);
    EXPECT_TRUE(plant->AddParaboloid(MakeLeaf(PlantVec(at.x, at.y, at.z), static_cast<float>(0.5 / scale),
                                              static_cast<float>(-0.3 / scale), -half, half, -half / 2, half,
                                              3 * unit(rng), 2)));
  }
  plant->Smooth(30);
  plant->BuildBox();
  return plant;
}
}  // namespace plant_runs

TEST(PlantQueries, RunBoxesSkipOnlyPartsThatCouldNotBeHitNearer) {
  struct Case {
    int chains;
    double scale;
  };
  for (const Case& c : {Case{1, 1}, Case{3, 0.01}, Case{12, 1}, Case{40, 30}, Case{90, 2000}}) {
    SCOPED_TRACE(testing::Message() << c.chains << " chains at scale " << c.scale);
    std::mt19937 rng(c.chains);
    auto plant = plant_runs::GrownPlant(rng, c.chains, c.scale);
    std::vector<plant_runs::Probe> probes = plant_runs::HardProbes(*plant, rng);
    // Random rays through the plant's box from around it.
    const VECTEUR lo = plant->box.GetMin(), hi = plant->box.GetMax(), mid = 0.5 * (lo + hi);
    for (int i = 0; i < 3000; ++i) {
      const VECTEUR from = mid + 2 * Length(hi - lo) * RandomUnit(rng);
      std::uniform_real_distribution<double> t(0, 1);
      const VECTEUR to{lo.x + t(rng) * (hi.x - lo.x), lo.y + t(rng) * (hi.y - lo.y), lo.z + t(rng) * (hi.z - lo.z)};
      probes.push_back({from, Normalized(to - from)});
    }
    EXPECT_EQ(plant_runs::Differences(*plant, probes, PlantPartRuns::kRelativeMargin), 0);
  }
}

TEST(PlantQueries, RunBoxesFollowTheParts) {
  std::mt19937 rng(5);
  auto plant = plant_runs::GrownPlant(rng, 10, 1);
  const Ray ray = MakeRay({40, 0.1, -20}, {-1, 0, 0});
  // Grown after the boxes were made: the new part is found all the same.
  ASSERT_TRUE(plant->AddCylinder(MakeSegment(PlantVec(0, 0, -50), PlantVec(0, 0, 1), 100, 0.5, 7)));
  plant->box.Include(VECTEUR{-1, -1, -50});
  plant->box.Include(VECTEUR{1, 1, 50});
  EXPECT_EQ(Nearest(*plant, ray, nullptr).part.material, 7);
  // A copy answers from its own parts.
  TPlant copy(*plant);
  EXPECT_EQ(Nearest(copy, ray, nullptr).part.material, 7);
}

// Rays grazing a tilted segment's cap at the extremes of its box, a few
// units of rounding inside and outside: the cap's own arithmetic accepts some
// points just past the exact box, which only the margin keeps.
TEST(PlantQueries, RunBoxesKeepTheHitsOfRoundedGrazingRays) {
  TPlant plant;
  const VECTEUR axis = Normalized(VECTEUR{0.3, 0.2, 1});
  ASSERT_TRUE(plant.AddCylinder(MakeSegment(PlantVec(0.1, 0.2, 0.3), PlantVec(axis.x, axis.y, axis.z), 1.3f, 0.25f)));
  plant.BuildBox();
  const PlantCylinder c = [&] {
    PlantLock lock(plant);
    return plant.cylinders[0];
  }();
  VECTEUR u, v, w;
  BuildBase(D(c.axis), u, v, w);
  const VECTEUR top = D(c.base) + static_cast<double>(c.length) * w;
  const double r = std::sqrt(static_cast<double>(c.radius2));
  std::vector<plant_runs::Probe> probes;
  for (int j = -40; j <= 40; ++j)
    for (double far : {3.0, 40.0, 900.0}) {
      const VECTEUR at{top.x + r + j * 1e-16, top.y, top.z};
      probes.push_back({at - far * VECTEUR{0, 1, 0}, {0, 1, 0}});
      probes.push_back({at - far * VECTEUR{0, 0, 1}, {0, 0, 1}});
      const VECTEUR az{top.x, top.y, top.z + r + j * 1e-16};
      probes.push_back({az - far * VECTEUR{1, 0, 0}, {1, 0, 0}});
      probes.push_back({az + far * VECTEUR{0, 1, 0}, {0, -1, 0}});
    }
  EXPECT_EQ(plant_runs::Differences(plant, probes, PlantPartRuns::kRelativeMargin), 0);
  // The rays are sharp enough to tell: exact boxes lose some of these hits.
  EXPECT_GT(plant_runs::Differences(plant, probes, 0), 0);
}
