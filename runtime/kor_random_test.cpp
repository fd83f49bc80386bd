/*
 * Pins the shared random sequence to exact values, since one changed draw would shift all that
 * follow. Each test that draws seeds first, so none depends on what ran before it.
 */
#include "runtime/kor_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Taken while the test program loads, before any test draws.
const std::uint32_t kStateAtLoad = kor::RandomState();

TEST(KorRandom, StateIsOneAtLoad) { EXPECT_EQ(kStateAtLoad, 1u); }

TEST(KorRandom, KnownSequenceAfterSeedOne) {
  KorSrand(1);
  // From state 1 the next state is 22695478, whose upper half is 346.
  const int expected[] = {346, 130, 10982, 1090, 11656, 7117, 17595, 6415, 22948, 31126};
  for (int e : expected) EXPECT_EQ(KorRand(), e);
}

TEST(KorRandom, SeedZeroStartsWithZeroThenTheSameSequence) {
  KorSrand(0);
  // State 0 steps to 1, whose upper bits give 0; from there the draws are those of seed 1.
  EXPECT_EQ(KorRand(), 0);
  const int expected[] = {346, 130, 10982, 1090, 11656};
  for (int e : expected) EXPECT_EQ(KorRand(), e);
}

TEST(KorRandom, MatchesTheRecurrenceOverManySeeds) {
  for (int seed : {1, 7, -1, -32768, 123456789, 65535}) {
    KorSrand(seed);
    std::uint32_t s = static_cast<std::uint32_t>(seed);
    for (int i = 0; i < 1000; ++i) {
      s = s * 22695477u + 1u;
      int v = KorRand();
      ASSERT_EQ(v, static_cast<int>((s >> 16) & 0x7fff)) << "seed " << seed << " draw " << i;
      ASSERT_GE(v, 0);
      ASSERT_LE(v, KOR_RAND_MAX);
    }
  }
}

TEST(KorRandom, NegativeSixteenBitSeedSignExtends) {
  short seed = -2;
  KorSrand(seed);
  // Without sign extension the state would be 0x0000fffe.
  EXPECT_EQ(kor::RandomState(), 0xfffffffeu);
}

}  // namespace
