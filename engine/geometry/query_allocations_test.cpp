// The queries a render makes per ray allocate nothing once warm. The global
// operator new of this test binary is replaced: it counts the calls made on
// the calling thread while an AllocationCounter lives there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "engine/foundation/objects_list.h"
#include "engine/foundation/ray.h"
#include "engine/foundation/scratch_buffer.h"
#include "engine/geometry/csg.h"
#include "engine/geometry/cube.h"
#include "engine/geometry/group.h"
#include "engine/geometry/interval_queries.h"
#include "engine/geometry/span.h"
#include "engine/geometry/sphere.h"
#include "engine/test_support/geometry_test_support.h"
#include "engine/test_support/solid_fixtures.h"

namespace {
thread_local bool tCounting = false;
thread_local long tAllocations = 0;

void* Allocate(std::size_t n) {
  if (tCounting) ++tAllocations;
  return std::malloc(n ? n : 1);
}
void* AllocateOrThrow(std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return AllocateOrThrow(n); }
void* operator new[](std::size_t n) { return AllocateOrThrow(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

// Counts this thread's allocations during its life.
class AllocationCounter {
 public:
  AllocationCounter() {
    tAllocations = 0;
    tCounting = true;
  }
  ~AllocationCounter() { tCounting = false; }
  long Count() const { return tAllocations; }
};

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

}  // namespace
