#include "engine/geometry/interval_queries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/foundation/objects_list.h"
#include "engine/foundation/ray.h"
#include "engine/geometry/csg.h"
#include "engine/geometry/group.h"
#include "engine/geometry/sphere.h"
#include "engine/test_support/geometry_test_support.h"
#include "engine/test_support/solid_fixtures.h"
#include "engine/test_support/test_obj.h"

namespace {

// A solid as a tree of spheres under the four combinations: built once as
// engine objects and once as a membership test for points.
struct Node {
  char kind;  // 'S' sphere, 'W' sphere behind a foreign object, 'U', 'I', 'D', 'G' (group)
  VECTEUR c;
  double r = 0;
  std::vector<Node> kids;
  BasicObject* leaf = nullptr;  // the engine's sphere, once built
};

Node S(double x, double y, double z, double r) { return {'S', {x, y, z}, r, {}}; }
Node W(double x, double y, double z, double r) { return {'W', {x, y, z}, r, {}}; }
Node Op(char kind, std::vector<Node> kids) { return {kind, {}, 0, std::move(kids)}; }

bool Inside(const Node& n, const VECTEUR& p) {
  switch (n.kind) {
    case 'S':
    case 'W':
      return Length(p - n.c) < n.r;
    case 'I':
      return std::all_of(n.kids.begin(), n.kids.end(), [&](const Node& k) { return Inside(k, p); });
    case 'D':
      return Inside(n.kids[0], p) &&
             std::none_of(n.kids.begin() + 1, n.kids.end(), [&](const Node& k) { return Inside(k, p); });
    default:
      return std::any_of(n.kids.begin(), n.kids.end(), [&](const Node& k) { return Inside(k, p); });
  }
}

void Leaves(const Node& n, std::vector<const Node*>& out) {
  if (n.kind == 'S' || n.kind == 'W') out.push_back(&n);
  for (const Node& k : n.kids) Leaves(k, out);
}

// A leaf from outside the engine: it answers through its own virtual query,
// which runs engine queries of its own first (a query inside a query).
class Foreign : public TestObj {
 public:
  Foreign(Sph* sphere, BasicObject* busy) : sphere_(sphere), busy_(busy) {}
  SPANLIST* FindAllIntersections(Ray* ray, TDrawInfo* info) override {
    SPANLIST own;
    FindIntervals(busy_, ray, info, own);
    Ray across = MakeRay(ray->origin, {0, 1, 0});
    FindIntervals(busy_, &across, info, own);
    static_cast<void>(busy_->IsInside(ray->origin, info));
    return sphere_->FindAllIntersections(ray, info);
  }

 private:
  std::unique_ptr<Sph> sphere_;
  BasicObject* busy_;
};

BasicObject* Build(Node& n, BasicObject* busy) {
  if (n.kind == 'S' || n.kind == 'W') {
    Sph* s = SphereAt(n.c, n.r);
    n.leaf = s;
    return n.kind == 'S' ? static_cast<BasicObject*>(s) : new Foreign(s, busy);
  }
  ObjectsList list;
  for (Node& k : n.kids) list.Add(Build(k, busy));
  switch (n.kind) {
    case 'U': return new TCSGUnion(&list);
    case 'I': return new TCSGIntersection(&list);
    case 'D': return new TCSGDifference(&list);
    default: return new Group(&list);
  }
}

struct End {
  double t;
  BasicObject* object;
};
struct Interval {
  End in, out;  // in.object null: the ray starts inside
};

// Every sphere surface crossed ahead of the origin, in order, and between
// each two the membership of the solid: the intervals the merges must give.
// Empty when two surfaces lie too close to tell apart through the shrinks.
bool Expected(const Node& root, const Ray& ray, std::vector<Interval>& out) {
  std::vector<const Node*> leaves;
  Leaves(root, leaves);
  std::vector<End> ends;
  for (const Node* s : leaves) {
    const VECTEUR oc = ray.origin - s->c;
    const double b = Dot(ray.direction, oc), disc = b * b - (Dot(oc, oc) - s->r * s->r);
    if (disc <= 0) continue;
    for (double t : {-b - std::sqrt(disc), -b + std::sqrt(disc)})
      if (t > 1e-3) ends.push_back({t, s->leaf});
  }
  std::sort(ends.begin(), ends.end(), [](const End& a, const End& b) { return a.t < b.t; });
  for (std::size_t k = 0; k + 1 < ends.size(); ++k)
    if (ends[k + 1].t - ends[k].t < 1e-3) return false;
  out.clear();
  bool inside = Inside(root, ray.origin);
  if (inside) out.push_back({{0, nullptr}, {}});
  for (std::size_t k = 0; k < ends.size(); ++k) {
    const double next = k + 1 < ends.size() ? ends[k + 1].t : ends[k].t + 1;
    const bool after = Inside(root, ray.origin + 0.5 * (ends[k].t + next) * ray.direction);
    if (after == inside) continue;
    if (after)
      out.push_back({ends[k], {}});
    else
      out.back().out = ends[k];
    inside = after;
  }
  return true;
}

double Uniform(std::mt19937& g, double lo, double hi) { return lo + (hi - lo) * (g() / 4294967296.0); }

std::vector<Node> Solids() {
  std::vector<Node> solids;
  solids.push_back(Op('D', {S(0, 0, 0, 2), S(1, 0, 0, 1), S(-1, 0.3, 0, 0.8)}));
  solids.push_back(Op('I', {S(0, 0, 0, 2), S(1, 0.2, 0, 2), Op('U', {S(0.5, 1, 0, 1.2), W(0.5, -1, 0.2, 1.1)})}));
  solids.push_back(Op('U', {Op('D', {S(-2, 0, 0, 1.5), S(-2, 0.5, 0.3, 0.7)}),
                            Op('I', {S(1, 0, 0, 1.5), S(1.8, 0, 0.1, 1.4)}), Op('G', {S(0, 2, 0, 0.6), W(0, -2, 0, 0.9)})}));
  solids.push_back(Op('D', {Op('G', {S(0, 0, 0, 2.2), S(1.5, 0, 0, 1.5), S(-1.5, 0.2, 0, 1.4)}),
                            Op('U', {S(0.4, 0, 1.2, 0.9), Op('D', {S(-0.4, 0, -0.5, 1.3), S(-0.4, 0, -0.5, 0.5)})}),
                            W(1.6, 0.1, 0, 0.6)}));
  solids.push_back(
      Op('D', {Op('U', {Op('I', {Op('D', {S(0, 0, 0, 2.5), S(0, 0, 0, 1)}), S(0.7, 0.3, 0, 2.3)}), S(2.5, 0, 0, 0.8)}),
               W(-1.8, 0, 0, 0.7), S(0, 0, 2.2, 0.8)}));
  Node many = Op('G', {});
  for (int k = 0; k < 12; ++k)
    many.kids.push_back((k % 4 == 3 ? W : S)(-5.5 + k, 0.3 * std::sin(k), 0.2 * std::cos(k), 0.35 + 0.05 * (k % 3)));
  solids.push_back(std::move(many));
  return solids;
}

// The allocation-free intervals equal the virtual query's and the intervals
// of the solid's membership, for trees of combinations with foreign leaves
// that run queries of their own while their callers hold scratch memory.
TEST(IntervalQueries, CombinationsAgreeWithTheMembershipOfTheirSolid) {
  TestScene scene;
  Node holed = Op('D', {S(0, 0, 0, 3), S(0, 0, 0, 1)});
  std::unique_ptr<BasicObject> busy(Build(holed, nullptr));
  std::mt19937 g(11);
  int compared = 0;
  for (Node& solid : Solids()) {
    std::unique_ptr<BasicObject> object(Build(solid, busy.get()));
    SPANLIST fast;
    for (int k = 0; k < 200; ++k) {
      // From outside towards the cluster, or from a point inside it.
      const bool fromInside = k % 4 == 0;
      VECTEUR origin{Uniform(g, -3, 3), Uniform(g, -3, 3), Uniform(g, -3, 3)};
      if (!fromInside) origin = Normalized(origin) * 12.0;
      const VECTEUR aim{Uniform(g, -2, 2), Uniform(g, -1, 1), Uniform(g, -1, 1)};
      Ray ray = MakeRay(origin, Normalized(fromInside ? aim : aim - origin));
      std::vector<Interval> want;
      if (!Expected(solid, ray, want)) continue;
      SCOPED_TRACE(testing::Message() << solid.kind << " ray " << k);
      FindIntervals(object.get(), &ray, &scene.info, fast);
      const std::unique_ptr<SPANLIST> answer(object->FindAllIntersections(&ray, &scene.info));
      EXPECT_TRUE(fast == *answer);
      ASSERT_EQ(fast.Count(), static_cast<int>(want.size()));
      for (int i = 0; i < fast.Count(); ++i) {
        const SPAN& s = fast[i];
        if (want[i].in.object) {
          EXPECT_NEAR(s.tIn, want[i].in.t, 1e-4);
          EXPECT_EQ(s.objIn, want[i].in.object);
        } else {
          EXPECT_LT(s.tIn, 0);
        }
        EXPECT_NEAR(s.tOut, want[i].out.t, 1e-4);
        EXPECT_EQ(s.objOut, want[i].out.object);
      }
      ++compared;
    }
  }
  EXPECT_GT(compared, 1000);
}

TEST(IntervalQueries, InsideTestsAgreeWithTheMembershipOfTheirSolid) {
  TestScene scene;
  Node holed = Op('D', {S(0, 0, 0, 3), S(0, 0, 0, 1)});
  std::unique_ptr<BasicObject> busy(Build(holed, nullptr));
  std::mt19937 g(5);
  int inside = 0, outside = 0;
  for (Node& solid : Solids()) {
    std::unique_ptr<BasicObject> object(Build(solid, busy.get()));
    std::vector<const Node*> leaves;
    Leaves(solid, leaves);
    for (int k = 0; k < 500; ++k) {
      const VECTEUR p{Uniform(g, -4, 4), Uniform(g, -2.5, 2.5), Uniform(g, -2.5, 2.5)};
      // Points on a surface are ambiguous; a probe along one is too.
      const bool clear = std::all_of(leaves.begin(), leaves.end(), [&](const Node* s) {
        return std::fabs(Length(p - s->c) - s->r) > 1e-3 && std::fabs(std::hypot(p.x - s->c.x, p.y - s->c.y) - s->r) > 1e-3;
      });
      if (!clear) continue;
      const bool want = Inside(solid, p);
      EXPECT_EQ(object->IsInside(p, &scene.info), want) << solid.kind << " at " << p.x << " " << p.y << " " << p.z;
      (want ? inside : outside) += 1;
    }
  }
  EXPECT_GT(inside, 100);
  EXPECT_GT(outside, 100);
}

// The virtual query of a foreign object may answer no list at all.
TEST(IntervalQueries, AForeignObjectWithoutAListHasNoIntervals) {
  TestScene scene;
  TestObj foreign;
  Ray ray = MakeRay({-10, 0, 0}, {1, 0, 0});
  SPANLIST out;
  out.Add(SPAN{});
  FindIntervals(&foreign, &ray, &scene.info, out);
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_FALSE(ProbeStartsInside(&foreign, {0, 0, 0}, &scene.info));
}

}  // namespace
