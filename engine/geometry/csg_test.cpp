#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "engine/foundation/objects_list.h"
#include "engine/geometry/csg.h"
#include "engine/geometry/group.h"
#include "engine/geometry/infinite_plane.h"
#include "engine/geometry/mesh.h"
#include "engine/geometry/span_merge.h"
#include "engine/geometry/sphere.h"
#include "engine/test_support/geometry_test_support.h"
#include "engine/test_support/mesh_test_support.h"
#include "engine/test_support/solid_fixtures.h"
#include "engine/test_support/test_obj.h"

namespace {

SPANLIST RandomList(std::mt19937& gen) {
  std::uniform_real_distribution<double> u(0, 100);
  std::vector<double> ends;
  const int n = 2 * std::uniform_int_distribution<int>(0, 4)(gen);
  for (int i = 0; i < n; ++i) ends.push_back(u(gen));
  std::sort(ends.begin(), ends.end());
  SPANLIST l;
  for (int i = 0; i < n; i += 2) {
    SPAN s;
    s.tIn = ends[i];
    s.tOut = ends[i + 1];
    l.Add(s);
  }
  return l;
}

bool Covers(const SPANLIST& l, double x) {
  for (const SPAN& s : l)
    if (s.tIn <= x && x <= s.tOut) return true;
  return false;
}

bool NearAnEnd(const SPANLIST& a, const SPANLIST& b, double x) {
  for (const SPANLIST* l : {&a, &b})
    for (const SPAN& s : *l)
      if (std::fabs(s.tIn - x) < 1e-3 || std::fabs(s.tOut - x) < 1e-3) return true;
  return false;
}

// Every merge against point membership; every result ascending and disjoint,
// so that merging it again is sound.
TEST(SpanMerges, AgreeWithPointMembershipAndStayAscending) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(0, 100);
  for (int trial = 0; trial < 300; ++trial) {
    const SPANLIST p = RandomList(gen), q = RandomList(gen);
    const SPANLIST results[3] = {UnionOfSpans(p, q), IntersectionOfSpans(p, q), DifferenceOfSpans(p, q)};
    for (int k = 0; k < 3; ++k) {
      const SPANLIST& r = results[k];
      for (int i = 0; i + 1 < r.Count(); ++i) EXPECT_LT(r[i].tOut, r[i + 1].tIn) << "merge " << k;
      for (int i = 0; i < 50; ++i) {
        const double x = u(gen);
        if (NearAnEnd(p, q, x)) continue;
        const bool inP = Covers(p, x), inQ = Covers(q, x);
        const bool expected = k == 0 ? (inP || inQ) : k == 1 ? (inP && inQ) : (inP && !inQ);
        EXPECT_EQ(Covers(r, x), expected) << "merge " << k << " trial " << trial << " at " << x;
      }
    }
  }
  // Touching intervals join.
  SPANLIST a, b;
  SPAN first, second;
  first.tIn = 1, first.tOut = 2;
  second.tIn = 2, second.tOut = 3;
  a.Add(first);
  b.Add(second);
  const SPANLIST joined = UnionOfSpans(a, b);
  ASSERT_EQ(joined.Count(), 1);
  EXPECT_EQ(joined[0].tIn, 1);
  EXPECT_EQ(joined[0].tOut, 3);
}

std::unique_ptr<SPANLIST> Along(BasicObject& o, TDrawInfo* info, VECTEUR origin = {-10, 0, 0}) {
  Ray ray = MakeRay(origin, {1, 0, 0});
  return std::unique_ptr<SPANLIST>(o.FindAllIntersections(&ray, info));
}

TEST(Csg, IntersectionEndsLieInsideByTheShrinkOfEachLaterMerge) {
  TestScene scene;
  // Along the ray a covers [7, 13), b [6.5, 14.5), c [9, 15).
  struct Row {
    const char* order;
    int inChild, outChild;  // positions in the combination
    double inShift, outShift;
  };
  const Row rows[] = {
      {"abc", 2, 0, 0, -2e-6},
      {"cab", 0, 1, 2e-6, -1e-6},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.order);
    BasicObject* a = SphereAt(0, 3);
    BasicObject* b = SphereAt(1, 3.5);
    BasicObject* c = SphereAt(2, 3);
    BasicObject* byName[3] = {row.order[0] == 'a' ? a : c, row.order[0] == 'a' ? b : a, row.order[0] == 'a' ? c : b};
    auto csg = Of<TCSGIntersection>({byName[0], byName[1], byName[2]});
    auto l = Along(*csg, &scene.info);
    ASSERT_EQ(l->Count(), 1);
    const SPAN own = (*Along(*byName[row.inChild], &scene.info))[0];
    const SPAN ownOut = (*Along(*byName[row.outChild], &scene.info))[0];
    EXPECT_NEAR((*l)[0].tIn, own.tIn + row.inShift, 1e-12);
    EXPECT_NEAR((*l)[0].tOut, ownOut.tOut + row.outShift, 1e-12);
    EXPECT_EQ((*l)[0].objIn, byName[row.inChild]);
    EXPECT_EQ((*l)[0].objOut, byName[row.outChild]);
  }
}

// Counts how often it is asked for intervals; answers an empty list.
class Missed : public TestObj {
 public:
  int asked = 0;
  SPANLIST* FindAllIntersections(Ray*, TDrawInfo*) override {
    ++asked;
    return new SPANLIST;
  }
};

TEST(Csg, MissesAndEmptyCombinations) {
  TestScene scene;
  for (auto* empty : std::initializer_list<TCSG*>{new TCSGUnion(nullptr), new TCSGIntersection(nullptr),
                                                  new TCSGDifference(nullptr)}) {
    EXPECT_TRUE(Along(*empty, &scene.info)->IsEmpty());
    EXPECT_FALSE(empty->IsInside({0, 0, 0}, &scene.info));
    double t = kFarDistance;
    VECTEUR p, n;
    Ray ray = MakeRay({-10, 0, 0}, {1, 0, 0});
    EXPECT_EQ(empty->FindNearestIntersection(&ray, &scene.info, t, p, n), nullptr);
    delete empty;
  }
  // An intersection stops at the first child the ray misses.
  auto* missed = new Missed;
  auto* later = new Missed;
  auto inter = Of<TCSGIntersection>({SphereAt(0, 3), missed, later});
  EXPECT_TRUE(Along(*inter, &scene.info)->IsEmpty());
  EXPECT_EQ(missed->asked, 1);
  EXPECT_EQ(later->asked, 0);
  // A union of a missed child and a hit one gives the hit one's intervals exactly.
  Sph* hit = SphereAt(0, 3);
  auto uni = Of<TCSGUnion>({new Missed, hit});
  auto alone = Along(*hit, &scene.info);
  EXPECT_EQ(*Along(*uni, &scene.info), *alone);
  // A difference whose solid is missed is empty; a missed subtracted child changes nothing.
  EXPECT_TRUE(Along(*Of<TCSGDifference>({new Missed, SphereAt(0, 3)}), &scene.info)->IsEmpty());
  Sph* solid = SphereAt(0, 3);
  auto diff = Of<TCSGDifference>({solid, new Missed});
  EXPECT_EQ(*Along(*diff, &scene.info), *Along(*solid, &scene.info));
}

TEST(Csg, SphereMinusSphereGivesTwoIntervalsCarvedByTheInnerOne) {
  TestScene scene;
  Sph* outer = SphereAt(0, 3);
  Sph* inner = SphereAt(0, 1);
  const SPAN o = (*Along(*outer, &scene.info))[0], i = (*Along(*inner, &scene.info))[0];
  auto diff = Of<TCSGDifference>({outer, inner});
  auto l = Along(*diff, &scene.info);
  ASSERT_EQ(l->Count(), 2);
  EXPECT_NEAR((*l)[0].tIn, o.tIn + 1e-6, 1e-12);
  EXPECT_EQ((*l)[0].tOut, i.tIn);
  EXPECT_EQ((*l)[0].objOut, inner);
  EXPECT_EQ((*l)[1].tIn, i.tOut);
  EXPECT_EQ((*l)[1].objIn, inner);
  EXPECT_NEAR((*l)[1].tOut, o.tOut - 1e-6, 1e-12);
  // The carved entry keeps the inner sphere's inward normal: it faces the ray.
  EXPECT_LT((*l)[1].nIn.x, 0);

  EXPECT_TRUE(diff->IsInside({2, 0, 0}, &scene.info));
  EXPECT_FALSE(diff->IsInside({0, 0, 0}, &scene.info));
  EXPECT_FALSE(diff->IsInside({5, 0, 0}, &scene.info));

  // A subtracted child with two intervals splits the solid twice; the pieces
  // stay in order, so a further merge still sees an ascending list.
  auto holes = Of<TCSGUnion>({SphereAt(-1.5, 0.5), SphereAt(1.5, 0.5)});
  auto carved = Of<TCSGDifference>({SphereAt(0, 3), holes.release()});
  l = Along(*carved, &scene.info);
  ASSERT_EQ(l->Count(), 3);
  for (int k = 0; k + 1 < l->Count(); ++k) EXPECT_LT((*l)[k].tOut, (*l)[k + 1].tIn);
  auto plug = Of<TCSGUnion>({carved.release(), SphereAt(-1.5, 0.25)});
  EXPECT_EQ(Along(*plug, &scene.info)->Count(), 4);
}

TEST(Csg, NearestHitRulesOfTheCombination) {
  TestScene scene({{}, {false, false}, {true, true}});
  // From inside: the exit.
  Sph* only = SphereAt(0, 3);
  auto uni = Of<TCSGUnion>({only});
  Ray ray = MakeRay({0, 0, 0}, {1, 0, 0});
  double t = kFarDistance;
  VECTEUR p, n;
  EXPECT_EQ(uni->FindNearestIntersection(&ray, &scene.info, t, p, n), only);
  EXPECT_NEAR(t, 3, 1e-6);

  // A shadow ray whose nearest end belongs to a child casting no shadow: no hit,
  // though a later child would stop it. (The infinite plane gives its interval
  // whatever the ray; a sphere would already refuse the shadow ray itself.)
  auto* ground = new InfinitePlane(1);
  ground->Rotate(0, 90, 0, nullptr, true);
  ground->MoveTo(-5, 0, 0, nullptr);
  auto shaded = Of<TCSGUnion>({ground, SphereAt(5, 1, 0)});
  Ray shadow = MakeRay({-10, 0, 0}, {1, 0, 0});
  shadow.shadowRay = true;
  t = kFarDistance;
  EXPECT_EQ(shaded->FindNearestIntersection(&shadow, &scene.info, t, p, n), nullptr);
  EXPECT_EQ(t, kFarDistance);

  // One-sided: only when the skip list holds a child of this combination.
  Sph* oneSided = SphereAt(0, 3, 2);
  auto shell = Of<TCSGUnion>({oneSided});
  Ray fromInside = MakeRay({0, 0, 0}, {1, 0, 0});
  fromInside.skipList = new TArray<TObject3D*>(1, 0, 1);
  t = kFarDistance;
  EXPECT_NE(shell->FindNearestIntersection(&fromInside, &scene.info, t, p, n), nullptr);
  fromInside.skipList->Add(oneSided);
  t = kFarDistance;
  EXPECT_EQ(shell->FindNearestIntersection(&fromInside, &scene.info, t, p, n), nullptr);
}

// A combination holding a mesh of several materials: its nearest hit names
// the face it lies on, as testing every triangle finds it, and that face's
// material decides the combination's own one-sided rule (a ray inside the
// other child passes a one-sided face).
TEST(Csg, AMeshInACombinationNamesTheFaceHitAndItsSwitches) {
  TestScene scene({{}, {}, {true, true}, {}});  // material 2 is one-sided
  auto* mesh = new TMesh;
  MakeCubeMesh(*mesh);
  std::mt19937 gen(31);
  {
    MeshLock s(*mesh);
    for (std::uint32_t i = 0; i < mesh->face3Count; ++i) s->faces3[i].material = static_cast<std::uint16_t>(gen() % 4);
    s->faces3[0].material = 0;
    s->faces3[1].material = 2;
  }
  Sph* other = SphereAt(VECTEUR{20, 0, 0}, 1);
  auto combination = Of<TCSGUnion>({mesh, other});
  std::normal_distribution<double> g;
  int checked = 0, passedOneSided = 0;
  for (int round = 0; round < 300; ++round) {
    const VECTEUR from = 5.0 * Normalized(VECTEUR{g(gen), g(gen), g(gen)});
    const VECTEUR to = 0.7 * Normalized(VECTEUR{g(gen), g(gen), g(gen)});
    const VECTEUR d = Normalized(to - from);
    double distance = 0;
    const int face = FirstTriangleHit(*mesh, from, d, distance);
    if (face < 0) continue;
    // A one-sided face where the ray leaves would drop the interval: not this case.
    double beyond = 0;
    const int exit = FirstTriangleHit(*mesh, from + (distance + 1e-4) * d, d, beyond);
    if (exit < 0) continue;
    std::uint16_t material, exitMaterial;
    {
      MeshLock s(*mesh);
      material = s->faces3[face].material;
      exitMaterial = s->faces3[exit].material;
    }
    if (exitMaterial == 2) continue;
    for (bool insideOther : {false, true}) {
      Ray ray = MakeRay(from, d);
      if (insideOther) ray.skipList.Add(other);
      double t = kFarDistance;
      VECTEUR p, n;
      BasicObject* hit = combination->FindNearestIntersection(&ray, &scene.info, t, p, n);
      if (insideOther && material == 2) {
        EXPECT_EQ(hit, nullptr) << round;
        ++passedOneSided;
        continue;
      }
      ASSERT_EQ(hit, mesh) << round << " " << insideOther;
      EXPECT_NEAR(t, distance, 1e-3) << round;
      EXPECT_EQ(ray.hitPart.object, mesh) << round;
      EXPECT_EQ(ray.hitPart.material, material) << round;
    }
    ++checked;
  }
  EXPECT_GT(checked, 150);
  EXPECT_GT(passedOneSided, 10);
}

TEST(Csg, BoxesOfIntersectionAndDifference) {
  auto box = [](BasicObject& o) {
    TBoundingBox b;
    o.IncludeObjectInBox(b, false, true);
    return b;
  };
  auto inter = Of<TCSGIntersection>({SphereAt(0, 2), SphereAt(3, 2)});
  EXPECT_EQ(box(*inter).min, (VECTEUR{1, -2, -2}));
  EXPECT_EQ(box(*inter).max, (VECTEUR{2, 2, 2}));
  EXPECT_EQ(inter->box.min, (VECTEUR{1, -2, -2}));
  // Built empty and filled one by one, it comes to the same box.
  TCSGIntersection loaded(nullptr);
  loaded.Add(SphereAt(0, 2), kAppend);
  loaded.Add(SphereAt(3, 2), kAppend);
  EXPECT_EQ(loaded.box.min, inter->box.min);
  EXPECT_EQ(loaded.box.max, inter->box.max);

  auto diff = Of<TCSGDifference>({SphereAt(0, 2), SphereAt(3, 2)});
  EXPECT_EQ(box(*diff).max, (VECTEUR{2, 2, 2}));
  EXPECT_EQ(diff->box.max, (VECTEUR{2, 2, 2}));
  diff->Add(SphereAt(10, 1), 0);  // a new first child sets the box
  EXPECT_EQ(diff->box.max, (VECTEUR{11, 1, 1}));
  EXPECT_EQ(diff->type, BasicObject::TypeDifference);
  EXPECT_STREQ(diff->name, "Difference");
}

}  // namespace
