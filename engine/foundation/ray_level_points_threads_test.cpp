#include "engine/foundation/ray_level_points.h"

#include <gtest/gtest.h>

#include <barrier>
#include <thread>
#include <vector>

namespace {

// Renders and previews trace on several threads at once: what one thread's
// rays store for their levels is never seen by another's.
TEST(RayLevelPointsThreads, EachThreadKeepsItsOwnPoints) {
  constexpr int kThreads = 4;
  std::barrier step(kThreads);
  std::vector<int> wrong(kThreads, -1);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      TRayLevelPoints& mine = ThreadRayLevelPoints();
      int bad = 0;
      for (const VECTEUR& p : mine.levelPoints) bad += !(p == VECTEUR{0, 0, 0});  // zeroed at first use
      for (int level = 0; level < TRayLevelPoints::kLevels; ++level) mine.levelPoints[level] = {double(t), double(level), 1};
      step.arrive_and_wait();  // every thread has written before any reads back
      for (int level = 0; level < TRayLevelPoints::kLevels; ++level)
        bad += !(ThreadRayLevelPoints().levelPoints[level] == VECTEUR{double(t), double(level), 1});
      wrong[t] = bad;
    });
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
  EXPECT_EQ(TRayLevelPoints::kLevels, 16);
}

}  // namespace
