// The two walks through groups and boolean objects, against a recursive
// walk of the tree written out by hand.
#include "app/scene/list_expanders.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "engine/foundation/objects_list.h"
#include "engine/geometry/csg.h"
#include "engine/geometry/cube.h"
#include "engine/geometry/group.h"
#include "engine/geometry/sphere.h"

namespace {

std::vector<TObject3D*> Entries(const TArray<TObject3D*>& list) { return {list.begin(), list.end()}; }

// Breadth-first over the children lists: the order both walks give.
std::vector<TObject3D*> Reference(ObjectsList& in, bool keep) {
  std::vector<TObject3D*> out;
  std::deque<BasicObject*> queue(in.begin(), in.end());
  std::vector<BasicObject*> order;
  // The walk appends children at the end, so a level's leaves come before
  // the next level's entries.
  for (std::size_t i = 0; i < queue.size(); ++i) {
    BasicObject* o = queue[i];
    if (auto* a = dynamic_cast<TAggregate*>(o)) {
      if (keep) order.push_back(o);
      for (BasicObject* c : *a->GetPointerToList()) queue.push_back(c);
    } else {
      order.push_back(o);
    }
  }
  for (BasicObject* o : order) out.push_back(dynamic_cast<TObject3D*>(o));
  return out;
}

TEST(ListExpanders, AGroupOfASphereAndAUnionOfTwoCubes) {
  auto* sphere = new Sph();
  auto* cubeA = new TCube();
  auto* cubeB = new TCube();
  auto* csg = new TCSGUnion();
  csg->Add(cubeA, kAppend);
  csg->Add(cubeB, kAppend);
  auto group = std::make_unique<Group>();
  group->Add(sphere, kAppend);
  group->Add(csg, kAppend);
  ObjectsList in;
  in.Add(group.get());

  TArray<TObject3D*> leaves;
  ExpandListAllAggregates(&leaves, &in);
  EXPECT_EQ(Entries(leaves), (std::vector<TObject3D*>{sphere, cubeA, cubeB}));
  TArray<TObject3D*> all;
  ExpandListAllAggregatesKeepingAggregates(&all, &in);
  EXPECT_EQ(Entries(all), (std::vector<TObject3D*>{group.get(), sphere, csg, cubeA, cubeB}));
  EXPECT_EQ(in.Count(), 1);
}

TEST(ListExpanders, TreesOfEveryShapeFollowTheWalkOrderAndAppend) {
  // Trees described by nesting: 'g' opens a group, 'u' a union, ')' closes,
  // 's' a sphere.
  const char* trees[] = {"", "s", "sss", "g)", "gs)s", "gsgs)s)s", "ugg))", "gus)gs)s)us)", "sgsgsgs)))s"};
  for (const char* tree : trees) {
    SCOPED_TRACE(tree);
    ObjectsList in;
    std::vector<std::unique_ptr<BasicObject>> roots;
    std::vector<TAggregate*> open;
    for (const char* c = tree; *c; ++c) {
      BasicObject* made = nullptr;
      if (*c == ')') {
        open.pop_back();
        continue;
      }
      if (*c == 's') made = new Sph();
      if (*c == 'g') made = new Group();
      if (*c == 'u') made = new TCSGUnion();
      if (open.empty()) {
        roots.emplace_back(made);
        in.Add(made);
      } else {
        open.back()->Add(made, kAppend);
      }
      if (*c != 's') open.push_back(dynamic_cast<TAggregate*>(made));
    }
    for (const bool keep : {false, true}) {
      auto* marker = new Sph();
      TArray<TObject3D*> out;
      out.Add(marker);  // out is not emptied first
      (keep ? ExpandListAllAggregatesKeepingAggregates : ExpandListAllAggregates)(&out, &in);
      std::vector<TObject3D*> expected{marker};
      for (TObject3D* o : Reference(in, keep)) expected.push_back(o);
      EXPECT_EQ(Entries(out), expected) << keep;
      delete marker;
    }
  }
}

}  // namespace
