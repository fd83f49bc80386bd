#include "app/editors/terrain/terrain_spots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace {
// The integer square root by counting up.
std::int64_t CountedRoot(std::int64_t v) {
  std::int64_t r = 0;
  while ((r + 1) * (r + 1) <= v) ++r;
  return r;
}
}  // namespace

TEST(TerrainSpots, GridFollowsTheCountOfSpotsPer16384Cells) {
  struct Case {
    int w, h, density;
    std::int64_t cap;
  } cases[] = {
      {16, 16, 100, INT64_MAX},
      {16, 16, 10, 50},
      {16, 16, 300, INT64_MAX},
      {16, 16, 10000, INT64_MAX},
      {16, 16, 6, INT64_MAX},
      {80, 80, 6, INT64_MAX},
      {128, 128, 6, INT64_MAX},
      {1024, 1024, 10000, INT64_MAX},
      {1024, 1024, 10, 50},
      {300, 17, 100, INT64_MAX},
      {1, 1, 10000, INT64_MAX},
      {0, 0, 100, INT64_MAX},
      {65535, 65535, 10000, INT64_MAX},
      {129, 65, 300, 50},
      {2000, 3, 10, 50},
  };
  for (const Case& c : cases) {
    // w x h x K / 16384 in integers: 0.0078125^2 is 2^-14 exactly.
    std::int64_t count = static_cast<std::int64_t>(c.w) * c.h * c.density / 16384;
    count = std::clamp<std::int64_t>(count, 1, c.cap);
    const std::int64_t n = CountedRoot(count);
    const SpotGrid g = SpotsFor(c.w, c.h, c.density, c.cap);
    EXPECT_EQ(g.n, n) << c.w << "x" << c.h << " K " << c.density;
    EXPECT_EQ(g.per, count / n) << c.w << "x" << c.h << " K " << c.density;
  }
  // The sizes the effects rely on: one spot on 16 x 16, no second crack band.
  EXPECT_EQ(SpotsFor(16, 16, 100).n * SpotsFor(16, 16, 100).per, 1);
  EXPECT_EQ(SpotsFor(16, 16, 6).per, 1);
  EXPECT_EQ(SpotsFor(1024, 1024, 10000).n, 800);
}
