// Several threads query one scene at once: each has its own scratch memory,
// so every answer equals the one a single thread gives.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "engine/foundation/objects_list.h"
#include "engine/foundation/ray.h"
#include "engine/geometry/csg.h"
#include "engine/geometry/cube.h"
#include "engine/geometry/group.h"
#include "engine/geometry/interval_queries.h"
#include "engine/geometry/sphere.h"
#include "engine/test_support/geometry_test_support.h"
#include "engine/test_support/solid_fixtures.h"

namespace {

// Entry k of each vector belongs to ray k; the nearest distances are compared exactly, with no
// tolerance.
struct Answers {
  std::vector<SPANLIST> intervals;
  std::vector<double> nearest;
  std::vector<bool> inside;
  bool operator==(const Answers& o) const {
    return intervals == o.intervals && nearest == o.nearest && inside == o.inside;
  }
};

// Sweeps 400 parallel rays across the solid, y running from -3 to 2.985 in steps of 0.015, and
// puts three kinds of query to the solid for each.
Answers Ask(BasicObject* solid, TDrawInfo* info) {
  Answers a;
  SPANLIST kept;
  for (int k = 0; k < 400; ++k) {
    const double y = -3 + 0.015 * k;
    Ray ray = MakeRay({-10, y, 0.1}, {1, 0, 0});
    ray.skipList->Add(static_cast<TObject3D*>(solid));
    FindIntervals(solid, &ray, info, kept);
    // Stores a copy, so the next ray can refill kept.
    a.intervals.push_back(kept);
    double t = kFarDistance;
    VECTEUR p, n;
    // A miss is recorded as -1, so whatever t holds after one never enters the comparison.
    a.nearest.push_back(solid->FindNearestIntersection(&ray, info, t, p, n) ? t : -1);
    a.inside.push_back(solid->IsInside({0.5 * y, y, 0.2}, info));
  }
  return a;
}

TEST(IntervalQueriesThreads, FourThreadsGetTheAnswersOfOne) {
  TestScene scene;
  const std::unique_ptr<BasicObject> solid = Of<TCSGDifference>(
      {Of<TCSGUnion>({SphereAt(0, 2.5), Of<Group>({SphereAt({2, 1, 0}, 1), new TCube(0)}).release()}).release(),
       Of<TCSGIntersection>({SphereAt(-1, 1.2), SphereAt({-0.5, 0.5, 0}, 1.2)}).release(), SphereAt({1.5, -1, 0}, 0.7)});
  const Answers alone = Ask(solid.get(), &scene.info);
  std::vector<Answers> each(4);
  std::vector<std::thread> threads;
  // Each thread writes only its own element; the vector has its full size beforehand, so the
  // captured references stay valid until the joins.
  for (Answers& a : each) threads.emplace_back([&] {
    // Each round overwrites the one before, so only the fifth is compared.
    for (int round = 0; round < 5; ++round) a = Ask(solid.get(), &scene.info);
  });
  for (std::thread& t : threads) t.join();
  for (const Answers& a : each) EXPECT_TRUE(a == alone);
}

}  // namespace
