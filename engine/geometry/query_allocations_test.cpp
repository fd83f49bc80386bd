// The queries a render makes per ray allocate nothing once warm, and what
// they keep between calls survives a failed allocation (the test program's
// operator new is replaced: allocation_counter.h).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "engine/foundation/objects_list.h"
#include "engine/foundation/ray.h"
#include "engine/foundation/scratch_buffer.h"
#include "engine/geometry/bounding_volume.h"
#include "engine/geometry/csg.h"
#include "engine/geometry/cube.h"
#include "engine/geometry/group.h"
#include "engine/geometry/interval_queries.h"
#include "engine/geometry/span.h"
#include "engine/geometry/sphere.h"
#include "engine/test_support/allocation_counter.h"
#include "engine/test_support/geometry_test_support.h"
#include "engine/test_support/solid_fixtures.h"

namespace {

volatile bool gSink;
void Use(bool answer) { gSink = answer; }

// Allocations of one call of f, after two calls that let buffers grow.
long AllocationsPerCall(const std::function<void()>& f) {
  f();
  f();
  AllocationCounter counter;
  f();
  return counter.Count();
}

TEST(QueryAllocations, TheCounterSeesAllocationsOfThisThreadOnly) {
  AllocationCounter counter;
  auto a = std::make_unique<int>(1);
  auto b = std::make_unique<int[]>(4);
  std::vector<int> v(3);
  EXPECT_EQ(counter.Count(), 3);
}

TEST(QueryAllocations, NoneOnceWarm) {
  TestScene scene;
  TDrawInfo* info = &scene.info;
  Sph sphere(0);
  sphere.Scale(2, 2, 2, nullptr, false);
  auto group = Of<Group>({SphereAt(0, 2), new TCube(0)});
  auto difference = Of<TCSGDifference>({SphereAt(0, 3), SphereAt(1, 1)});

  Ray plain = MakeRay({-10, 0.5, 0}, {1, 0, 0});
  Ray skipping = MakeRay({-10, 0.5, 0}, {1, 0, 0});
  for (TObject3D* o : std::initializer_list<TObject3D*>{&sphere, group.get(), difference.get()})
    skipping.skipList->Add(o);
  SPANLIST kept;  // the caller's list, reused from call to call
  // Calls with a skip list take a fresh copy of the ray, so that a query that
  // moved its list to the heap would show on every call.

  struct Row {
    const char* query;
    std::function<void()> call;
  };
  const Row rows[] = {
      {"sphere intervals", [&] { FindIntervals(&sphere, &plain, info, kept); }},
      {"sphere intervals with a skip list",
       [&] {
         Ray fresh(skipping);
         FindIntervals(&sphere, &fresh, info, kept);
       }},
      {"sphere inside", [&] { Use(sphere.IsInside({0.5, 0, 0}, info)); }},
      {"group inside", [&] { Use(group->IsInside({0.5, 0, 0}, info)); }},
      {"difference nearest hit",
       [&] {
         double t = kFarDistance;
         VECTEUR p, n;
         Ray fresh(skipping);
         Use(difference->FindNearestIntersection(&fresh, info, t, p, n) != nullptr);
       }},
      {"difference inside", [&] { Use(difference->IsInside({-2, 0, 0}, info)); }},
      {"difference intervals",
       [&] {
         Ray fresh(skipping);
         FindIntervals(difference.get(), &fresh, info, kept);
       }},
      {"ray copy with a skip list", [&] { Ray copy(skipping); }},
      {"asking a copy for its skip list",
       [&] {
         Ray copy(skipping);
         Use(copy.skipList && !!copy.skipList && copy.skipList != nullptr);
       }},
      {"ray assignment with a skip list",
       [&] {
         Ray target;
         target = skipping;
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.query);
    EXPECT_EQ(AllocationsPerCall(row.call), 0);
  }
}

// The virtual query pays for the list it hands over and nothing else: as
// much as building that list oneself, skip list or not.
TEST(QueryAllocations, TheVirtualQueryAllocatesOnlyTheListItReturns) {
  TestScene scene;
  auto difference = Of<TCSGDifference>({SphereAt(0, 3), SphereAt(1, 1)});
  std::unique_ptr<Sph> sphere(SphereAt(0, 2));
  for (BasicObject* o : std::initializer_list<BasicObject*>{sphere.get(), difference.get()}) {
    for (bool withSkipList : {false, true}) {
      SCOPED_TRACE(testing::Message() << o->name << (withSkipList ? " with a skip list" : ""));
      Ray ray = MakeRay({-10, 0.5, 0}, {1, 0, 0});
      if (withSkipList) ray.skipList->Add(sphere.get());
      const std::unique_ptr<SPANLIST> answer(o->FindAllIntersections(&ray, &scene.info));
      ASSERT_FALSE(answer->IsEmpty());
      const long ownList = AllocationsPerCall([&] {
        auto* l = new SPANLIST;
        for (const SPAN& s : *answer) l->Add(s);
        delete l;
      });
      EXPECT_EQ(AllocationsPerCall([&] { delete o->FindAllIntersections(&ray, &scene.info); }), ownList);
    }
  }
}

TEST(QueryAllocations, AScratchBufferThatCannotGrowChangesNothing) {
  ScratchBuffer buffer;
  int* before = buffer.Alloc<int>(10);
  const ScratchBuffer::Mark mark = buffer.GetMark();
  {
    FailedAllocations failing;
    EXPECT_THROW(buffer.Alloc(1 << 20, 8), std::bad_alloc);
  }
  EXPECT_EQ(buffer.GetMark().block, mark.block);
  EXPECT_EQ(buffer.GetMark().offset, mark.offset);
  EXPECT_EQ(buffer.Alloc<int>(1), before + 10);
  EXPECT_NE(buffer.Alloc(1 << 20, 8), nullptr);
}

// The tree search's stack grows while a search runs; when it cannot, the
// search fails and the stack is as it was, so the next search is exact.
TEST(QueryAllocations, ASearchWhoseStackCannotGrowLeavesItClean) {
  TestScene scene;
  constexpr int kVolumes = 4096;  // more than any other search of these tests holds
  std::vector<std::unique_ptr<Sph>> spheres;
  TBoundingVolume root(nullptr);
  for (int k = 0; k < kVolumes; ++k) {
    spheres.emplace_back(SphereAt(3.0 * k, 1));
    ObjectsList one;
    one.Add(spheres.back().get());
    root.children->Add(new TBoundingVolume(&one));
  }
  root.SeparateUnboundeds();
  const std::size_t before = SearchStackSize();
  Ray along = MakeRay({-10, 0, 0}, {1, 0, 0});
  double t = kFarDistance;
  VECTEUR p, n;
  TObject3D* hit = nullptr;
  {
    FailedAllocations failing;
    EXPECT_THROW(root.FindNearestBoundedIntersection(&along, &scene.info, t, p, n, hit), std::bad_alloc);
  }
  EXPECT_EQ(SearchStackSize(), before);
  t = kFarDistance;
  root.FindNearestBoundedIntersection(&along, &scene.info, t, p, n, hit);
  EXPECT_EQ(hit, spheres[0].get());
  EXPECT_NEAR(t, 9, 1e-9);
  EXPECT_EQ(SearchStackSize(), before);
}

}  // namespace
