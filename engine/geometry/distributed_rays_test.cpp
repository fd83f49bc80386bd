#include "engine/geometry/distributed_rays.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "runtime/kor_random.h"

namespace {

// The first draw after seeding 1 is (346, 130) of the generator.
TEST(JitterConeDirection, FirstDirectionIsTheFirstDraw) {
  KorSrand(1);
  VECTEUR d[1];
  const float w = JitterConeDirection(0.1f, d, 0);
  const double phi = 346 * 0.00019175339082219803, theta = 130 * (0.1f * 3.05185e-5);
  EXPECT_NEAR(d[0].x, std::cos(phi) * std::sin(theta), 1e-15);
  EXPECT_NEAR(d[0].y, -std::sin(phi) * std::sin(theta), 1e-15);
  EXPECT_NEAR(d[0].z, std::cos(theta), 1e-15);
  EXPECT_NEAR(w, std::exp(-theta * theta / (0.1 * 0.1)), 1e-6);
}

// Each candidate is what a first draw would be from the same place in the
// sequence: direction n is the one of five farthest from those before it.
TEST(JitterConeDirection, LaterDirectionsAreTheFarthestOfFiveCandidates) {
  for (const float angle : {0.05f, 0.5f, 1.2f}) {
    for (const int seed : {1, 7, 12345}) {
      SCOPED_TRACE(testing::Message() << "angle " << angle << ", seed " << seed);
      KorSrand(seed);
      std::vector<VECTEUR> set(8);
      JitterConeDirection(angle, set.data(), 0);
      for (int n = 1; n < 8; ++n) {
        const std::uint32_t state = kor::RandomState();
        VECTEUR candidates[5];
        float weights[5];
        for (int i = 0; i < 5; ++i) weights[i] = JitterConeDirection(angle, &candidates[i], 0);
        KorSrand(static_cast<int>(state));  // back to where the draw of direction n starts
        int best = -1;
        double farthest = 0;
        for (int i = 0; i < 5; ++i) {
          double nearest = 1e8;
          for (int k = 0; k < n; ++k)
            nearest = std::min(nearest, std::fabs(candidates[i].x - set[k].x) + std::fabs(candidates[i].y - set[k].y) +
                                            std::fabs(candidates[i].z - set[k].z));
          if (nearest > farthest) farthest = nearest, best = i;
        }
        ASSERT_GE(best, 0);
        const float w = JitterConeDirection(angle, set.data(), n);
        EXPECT_EQ(set[n], candidates[best]);
        EXPECT_EQ(w, weights[best]);
        const double theta = std::acos(std::min(1.0, set[n].z));
        EXPECT_LE(theta, angle * (1 + 1e-6));
        EXPECT_NEAR(Length(set[n]), 1.0, 1e-12);
        EXPECT_NEAR(w, std::exp(-theta * theta / (double(angle) * angle)), 1e-5);
      }
    }
  }
}

// When every candidate repeats a direction already drawn, none is farther
// than 0: the first candidate is stored with weight 1 (direction n is never
// left unwritten). Angle 0 gives the axis and draws nothing.
TEST(JitterConeDirection, EdgeCasesStoreADirection) {
  KorSrand(99);
  const std::uint32_t start = kor::RandomState();
  VECTEUR set[6];
  for (int i = 0; i < 5; ++i) JitterConeDirection(0.3f, &set[i], 0);
  KorSrand(static_cast<int>(start));
  set[5] = {9, 9, 9};
  EXPECT_EQ(JitterConeDirection(0.3f, set, 5), 1.0f);
  EXPECT_EQ(set[5], set[0]);

  const std::uint32_t before = kor::RandomState();
  for (const int n : {0, 3}) {
    set[n] = {9, 9, 9};
    EXPECT_EQ(JitterConeDirection(0, set, n), 1.0f);
    EXPECT_EQ(set[n], (VECTEUR{0, 0, 1}));
  }
  EXPECT_EQ(kor::RandomState(), before);
}

// Against a brute-force weighted mean and spread in double precision.
TEST(WeightedStandardDiv, AgainstBruteForce) {
  std::uint32_t s = 3;
  const auto next = [&s](int range) { return static_cast<int>((s = s * 1664525u + 1013904223u) >> 8) % range; };
  for (int count = 1; count <= 26; count += 5) {
    std::vector<WeightedSample> samples(count);
    for (WeightedSample& x : samples) {
      x.colour = {static_cast<std::uint16_t>(next(256)), static_cast<std::uint16_t>(next(256)),
                  static_cast<std::uint16_t>(next(256))};
      x.weight = 0.36f + next(1000) * 0.00064f;
    }
    double total = 0, m[3] = {0, 0, 0};
    for (const WeightedSample& x : samples) {
      total += x.weight;
      m[0] += x.weight * x.colour.r, m[1] += x.weight * x.colour.g, m[2] += x.weight * x.colour.b;
    }
    const double mean[3] = {std::floor(m[0] / total), std::floor(m[1] / total), std::floor(m[2] / total)};
    CLRINT got;
    const float spread = WeightedStandardDiv(samples.data(), count, got);
    SCOPED_TRACE(count);
    // The mean is truncated after single-precision sums: it may fall one below.
    EXPECT_NEAR(got.r, mean[0], 1.0);
    EXPECT_NEAR(got.g, mean[1], 1.0);
    EXPECT_NEAR(got.b, mean[2], 1.0);
    double sum = 0;
    for (const WeightedSample& x : samples)
      sum += x.weight * (std::pow(x.colour.r - got.r, 2) + std::pow(x.colour.g - got.g, 2) +
                         std::pow(x.colour.b - got.b, 2));
    EXPECT_NEAR(spread, std::sqrt(sum) / total, 1e-3 * (1 + std::sqrt(sum) / total));
  }
  CLRINT got{1, 1, 1};
  EXPECT_EQ(WeightedStandardDiv(nullptr, 0, got), 0.0f);
  EXPECT_EQ(got.r + got.g + got.b, 0);
}

}  // namespace
