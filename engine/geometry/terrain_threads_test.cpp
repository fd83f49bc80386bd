/*
 * Compares the answers of four threads tracing one shared terrain with those of a single thread.
 * The same 200 rays are answered serially first, then by every thread at once, and each list of
 * answers must equal the serial one in order and value.
 */
#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

#include "engine/foundation/ray.h"
#include "engine/geometry/span.h"
#include "engine/geometry/terrain.h"
#include "engine/test_support/geometry_test_support.h"
#include "engine/test_support/terrain_test_support.h"

namespace {

struct Answer {
  bool hit;
  double t;
  int intervals;
  double firstIn;
  bool inside;
  // Compares the doubles exactly, without tolerance, since equal inputs must give equal results.
  bool operator==(const Answer&) const = default;
};

// Render threads trace one terrain at once: its queries only read it (the
// lock counts aside), so every thread sees what one thread alone sees.
TEST(TerrainThreads, ConcurrentQueriesAnswerAsOneThreadAlone) {
  std::mt19937 rng(12);
  auto terrain = MakeTerrain(40, 30, [&](int, int) { return static_cast<int>(rng() % 2000); });
  TestScene scene;
  std::vector<Ray> rays;
  std::uniform_real_distribution<double> u(-1, 1);
  for (int k = 0; k < 200; ++k)
    rays.push_back(MakeRay({25 * u(rng), 20 * u(rng), 200 + 20 * u(rng)},
                           Normalized({0.3 * u(rng), 0.3 * u(rng), -1})));
  auto answer = [&](Ray& ray) {
    Answer a{};
    double t = kFarDistance;
    VECTEUR p, n;
    a.hit = terrain->FindNearestIntersection(&ray, &scene.info, t, p, n) != nullptr;
    a.t = t;
    SPANLIST* list = terrain->FindAllIntersections(&ray, &scene.info);
    a.intervals = list->Count();
    a.firstIn = list->IsEmpty() ? 0 : (*list)[0].tIn;
    delete list;
    // Rays start at heights of 180 to 220, so 190 along them the point lies between about -10 and
    // 45, low enough to meet the relief.
    a.inside = terrain->IsInside(ray.origin + 190 * ray.direction, &scene.info);
    return a;
  };
  std::vector<Answer> alone;
  for (Ray& r : rays) alone.push_back(answer(r));

  std::vector<std::vector<Answer>> seen(4);
  std::vector<std::thread> threads;
  for (auto& mine : seen)
    threads.emplace_back([&] {
      // Queries take a non-const ray, so each thread works on its own copies.
      std::vector<Ray> copies = rays;
      for (Ray& r : copies) mine.push_back(answer(r));
    });
  for (std::thread& t : threads) t.join();
  for (const auto& mine : seen) EXPECT_EQ(mine, alone);
  // Lock counts must balance even when threads change them simultaneously.
  EXPECT_EQ(terrain->block.LockCount(), 0);
}

}  // namespace
