#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/render/ray_shading.h"

namespace {

// Preview threads count their rays alongside the scene tracer: no count is
// lost, whatever the interleaving.
TEST(TracedRayCountThreads, CountsFromManyThreadsAddUp) {
  ResetTracedRayCount();
  constexpr int kThreads = 6, kRays = 20000;
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([] {
      for (int j = 0; j < kRays; ++j) CountTracedRay();
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(TracedRayCount(), static_cast<std::uint32_t>(kThreads * kRays));
  ResetTracedRayCount();
}

}  // namespace
