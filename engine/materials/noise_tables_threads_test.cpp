#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/materials/noise_kernels.h"
#include "engine/materials/noise_tables.h"

namespace {

TEST(NoiseTablesThreads, FastRandomFromSeveralThreadsLosesNoDraw) {
  constexpr int kThreads = 4;
  SetFastRandomSeed(0);
  std::vector<std::vector<int>> got(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&got, t] {
      for (int i = 0; i < 4096; ++i) got[t].push_back(FastRandom());
    });
  for (auto& th : threads) th.join();
  // Every entry read exactly once per lap, whatever the interleaving.
  std::vector<int> count(4096);
  for (const auto& g : got)
    for (int v : g) ++count[v];
  for (int v = 0; v < 4096; ++v) ASSERT_EQ(count[v], kThreads) << v;
  EXPECT_EQ(CurrentFastRandomIndex(), 4096);
  SetFastRandomSeed(0);
}

// The GUI thread may run InitNoise (and FreeNoiseData) again while previews
// evaluate: readers keep reading the same tables. The first values are taken
// before this test calls InitNoise at all.
TEST(NoiseTablesThreads, KernelsReadOnWhileTheTablesAreInitialisedAgain) {
  constexpr int kReaders = 3, kPoints = 500;
  auto point = [](int i) { return 0.37f * static_cast<float>(i) - 91.5f; };
  std::vector<float> expected;
  for (int i = 0; i < kPoints; ++i) {
    expected.push_back(GradientNoise(point(i), 0.5f * point(i), 2.25f));
    expected.push_back(CrystalsNoise(point(i), -point(i), 0.75f));
  }
  std::atomic<bool> done{false};
  std::vector<int> wrong(kReaders, 0);
  std::vector<std::thread> readers;
  for (int t = 0; t < kReaders; ++t)
    readers.emplace_back([&, t] {
      for (int round = 0; !done.load() || round < 3; ++round)
        for (int i = 0; i < kPoints; ++i) {
          wrong[t] += GradientNoise(point(i), 0.5f * point(i), 2.25f) != expected[2 * i];
          wrong[t] += CrystalsNoise(point(i), -point(i), 0.75f) != expected[2 * i + 1];
        }
    });
  for (int i = 0; i < 50; ++i) {
    FreeNoiseData();
    EXPECT_TRUE(InitNoise());
  }
  done = true;
  for (std::thread& t : readers) t.join();
  EXPECT_EQ(wrong, std::vector<int>(kReaders, 0));
}

}  // namespace
