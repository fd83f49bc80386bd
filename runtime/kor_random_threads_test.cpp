/*
 * Checks that concurrent draws neither lose nor repeat a step: four threads take 20000 values,
 * which must be the first 20000 of the same seed drawn alone.
 */
#include "runtime/kor_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

TEST(KorRandomThreads, DrawTogetherExactlyThePrefixOfTheSequence) {
  constexpr int kThreads = 4, kDraws = 5000;
  KorSrand(99);
  std::vector<std::vector<int>> got(kThreads);
  std::vector<std::thread> pool;
  for (int t = 0; t < kThreads; ++t)
    pool.emplace_back([&, t] {
      for (int i = 0; i < kDraws; ++i) got[t].push_back(KorRand());
    });
  for (auto& th : pool) th.join();
  std::vector<int> all;
  for (auto& g : got) all.insert(all.end(), g.begin(), g.end());
  KorSrand(99);
  std::vector<int> expected;
  for (int i = 0; i < kThreads * kDraws; ++i) expected.push_back(KorRand());
  // Threads interleave in no fixed order, so both lists are sorted; duplicates stay and are
  // compared too.
  std::sort(all.begin(), all.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(all, expected);
}

}  // namespace
