#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/foundation/engine_link.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/csg.h"
#include "engine/geometry/cube.h"
#include "engine/geometry/group.h"
#include "engine/geometry/span.h"
#include "engine/geometry/sphere.h"
#include "engine/test_support/geometry_test_support.h"

namespace {

// Counts its destructions.
class CountedCube : public TCube {
 public:
  explicit CountedCube(int* deaths, unsigned int material = 0) : TCube(material), deaths_(deaths) {}
  ~CountedCube() override { ++*deaths_; }

 private:
  int* deaths_;
};

TCube* CubeAt(double x, double y = 0, unsigned int material = 0) {
  auto* c = new TCube(material);
  c->MoveTo(static_cast<float>(x), static_cast<float>(y), 0, nullptr);
  return c;
}

std::unique_ptr<Group> GroupOf(std::initializer_list<BasicObject*> children) {
  ObjectsList list;
  for (BasicObject* c : children) list.Add(c);
  return std::make_unique<Group>(&list);
}

TEST(Aggregate, BuildingAndAnswersFromTheChildren) {
  Group empty(nullptr);
  EXPECT_EQ(empty.GetNumberOfChildren(), 0);
  EXPECT_EQ(empty.GetTexture(), 0u);
  EXPECT_EQ(empty.material, 0);
  EXPECT_EQ(empty.GetCenter(), (VECTEUR{0, 0, 0}));
  EXPECT_GT(empty.box.min.x, empty.box.max.x);
  EXPECT_STREQ(empty.name, "Group");

  TCube* a = CubeAt(0, 0, 3);
  TCube* b = CubeAt(4, 0, 3);
  TCube* first = CubeAt(-4, 6, 4);
  auto g = GroupOf({a, b});
  EXPECT_EQ(g->GetTexture(), 3u);
  EXPECT_EQ(a->parent, g.get());
  EXPECT_TRUE(g->GetCenter().ApproxEqual({2, 0, 0}));
  g->Add(first, 0);
  EXPECT_EQ((*g->children)[0], first);
  EXPECT_EQ(first->parent, g.get());
  EXPECT_TRUE(g->GetCenter().ApproxEqual({0, 2, 0}));
  EXPECT_EQ(g->GetTexture(), 0xFFFFFFFFu);
  EXPECT_EQ(g->box.min, (VECTEUR{-5, -1, -1}));
  EXPECT_EQ(g->box.max, (VECTEUR{5, 7, 1}));

  auto outer = GroupOf({g.release(), CubeAt(10)});
  EXPECT_EQ(outer->GetNumberOfChildren(), 4);
  EXPECT_EQ(outer->GetNumberOfPolygons(), 48);
  int objects = 0, lights = 0;
  outer->GetNumberOfObjects(objects, lights);
  EXPECT_EQ(objects, 6);  // both groups and the four cubes
  EXPECT_EQ(lights, 0);

  outer->Select(true);
  EXPECT_TRUE(a->IsSelected());
  EXPECT_FALSE(outer->IsSelected());
  outer->SetLayer(5);
  EXPECT_EQ(a->OwnLayer(), 5u);
}

// Add(child, index) puts the child at that position, or last for kAppend or
// an index past the count: the children never hold null entries, and the
// centre and the box follow the children as they stand.
TEST(Aggregate, AddPastTheCountAppends) {
  const std::vector<unsigned int> orders[] = {{3}, {0, 0, 0}, {5, 0, 1, 99, kAppend, 2}, {kAppend, 1, 1, 7, 0}};
  for (const auto& order : orders) {
    for (int kind = 0; kind < 3; ++kind) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << ", " << order.size() << " children");
      std::unique_ptr<TAggregate> a;
      if (kind == 0) a = std::make_unique<Group>(nullptr);
      if (kind == 1) a = std::make_unique<TCSGIntersection>(nullptr);
      if (kind == 2) a = std::make_unique<TCSGDifference>(nullptr);
      std::vector<BasicObject*> want;
      double x = 0;
      for (unsigned int index : order) {
        TCube* c = CubeAt(x += 0.75);
        EXPECT_TRUE(a->Add(c, index));
        want.insert(want.begin() + std::min<std::size_t>(index, want.size()), c);
      }
      ASSERT_EQ(a->children->Count(), static_cast<int>(want.size()));
      VECTEUR sum;
      double lo = 1e9, hi = -1e9;
      for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(a->children->At(static_cast<int>(i)), want[i]);
        EXPECT_EQ(want[i]->parent, a.get());
        sum = sum + want[i]->GetCenter();
        lo = std::min(lo, want[i]->GetCenter().x - 1);
        hi = std::max(hi, want[i]->GetCenter().x + 1);
      }
      EXPECT_TRUE(a->GetCenter().ApproxEqual(sum * (1.0 / static_cast<double>(want.size()))));
      const double firstX = want[0]->GetCenter().x;
      if (kind == 0) {  // the union of the children's boxes
        EXPECT_EQ(a->box.min.x, lo);
        EXPECT_EQ(a->box.max.x, hi);
      }
      if (kind == 2) {  // the first child's box
        EXPECT_EQ(a->box.min.x, firstX - 1);
        EXPECT_EQ(a->box.max.x, firstX + 1);
      }
    }
  }
}

TEST(Aggregate, TransformsTurnChildrenAboutTheCentre) {
  TCube* a = CubeAt(0);
  TCube* b = CubeAt(2);
  auto g = GroupOf({a, b});  // centre (1, 0, 0)
  g->Rotate(0, 0, 90, nullptr, false);
  EXPECT_TRUE(b->center.ApproxEqual({1, 1, 0})) << b->center.x << " " << b->center.y;
  EXPECT_TRUE(a->center.ApproxEqual({1, -1, 0}));
  EXPECT_NEAR(b->forward.m[1][0], 1, 1e-6);  // the child turned as well
  const VECTEUR held = g->rotation;
  g->Rotate(static_cast<float>(held.x), static_cast<float>(held.y), static_cast<float>(held.z), nullptr, true);
  EXPECT_TRUE(b->center.ApproxEqual({1, 1, 0}));

  // Scaling spreads the children about the centre, and scales each of them.
  g->Scale(1, 2, 1, nullptr, false);
  EXPECT_TRUE(b->center.ApproxEqual({1, 2, 0}));
  EXPECT_TRUE(a->center.ApproxEqual({1, -2, 0}));
  EXPECT_TRUE(g->scale.ApproxEqual({1, 2, 1}));
  g->MoveTo(11, 0, 0, nullptr);
  EXPECT_TRUE(b->center.ApproxEqual({11, 2, 0}));
  EXPECT_TRUE(g->box.min.ApproxEqual({9, -1, -1}));  // the box moved along
  g->MoveOf(0, 0, 5, nullptr);
  EXPECT_TRUE(a->center.ApproxEqual({11, -2, 5}));
}

TEST(Aggregate, GroupRaysPickingAndTheBoxOnlyFlag) {
  TestScene scene;
  TCube* far = CubeAt(0, 0);
  TCube* near = CubeAt(0, 0);
  near->MoveTo(0, 0, 5, nullptr);
  auto g = GroupOf({far, near});
  Ray down = MakeRay({0, 0, 20}, {0, 0, -1});
  double t = kFarDistance;
  VECTEUR p, n;
  // Rendering: the nearer child, whatever the order.
  EXPECT_EQ(g->FindNearestIntersection(&down, &scene.info, t, p, n), near);
  EXPECT_DOUBLE_EQ(t, 14);
  // Picking: the first child that answers.
  scene.info.rendering = false;
  t = kFarDistance;
  EXPECT_EQ(g->FindNearestIntersection(&down, &scene.info, t, p, n), far);

  // Box-only picking follows the box into its turned place: [−1, 5] along x
  // turned 90 degrees about the centre (2, 0, 0) spans y in [−3, 3] at x = 2.
  auto boxed = GroupOf({CubeAt(0), CubeAt(4)});
  boxed->flags |= BasicObject::kBoxOnlyBit;
  boxed->Rotate(0, 0, 90, nullptr, false);
  struct Row {
    double x, y;
    bool picked;
  };
  for (const Row& r : {Row{2, 2.5, true}, Row{4.5, 0, false}, Row{2, -2.9, true}}) {
    Ray ray = MakeRay({r.x, r.y, 20}, {0, 0, -1});
    t = 7;
    EXPECT_EQ(boxed->FindNearestIntersection(&ray, &scene.info, t, p, n) == boxed.get(), r.picked) << r.x << r.y;
    EXPECT_EQ(t, 7);
  }

  // Inside: through the union of the children.
  scene.info.rendering = true;
  EXPECT_TRUE(g->IsInside({0, 0, 4.5}, &scene.info));
  EXPECT_FALSE(g->IsInside({0, 0, 2.5}, &scene.info));
  auto l = std::unique_ptr<SPANLIST>(g->FindAllIntersections(&down, &scene.info));
  EXPECT_EQ(l->Count(), 2);
}

std::vector<int> entryCalls;
void KeepEntry(ObjectsList*, int index) { entryCalls.push_back(index); }

TEST(Aggregate, DestructionReleasesChildrenAndEndsWithAStubbornDeleter) {
  int deaths = 0;
  {
    auto g = GroupOf({new CountedCube(&deaths), new CountedCube(&deaths)});
  }
  EXPECT_EQ(deaths, 2);

  // A deleter that leaves the list as it is: the loop removes the entries itself.
  TEnvironment* env = nullptr;
  Connect(env, nullptr, nullptr, nullptr, KeepEntry, nullptr, nullptr);
  auto* a = new CountedCube(&deaths);
  auto* b = new CountedCube(&deaths);
  delete GroupOf({a, b}).release();
  Connect(env, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(entryCalls, (std::vector<int>{0, 0}));
  EXPECT_EQ(deaths, 2);  // the deleter owns them now
  delete a;
  delete b;
}

}  // namespace
