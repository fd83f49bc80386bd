/*
 * Checks the start-up amplitudes, the default filters, unit and softness, and the identity test.
 * The amplitude table is process-wide, so its test resets it before reading and again after
 * changing an entry.
 */
#include "app/editors/terrain/terrain_settings.h"

#include <gtest/gtest.h>

#include "engine/foundation/environment.h"

TEST(TerrainSettings, StartUpAmplitudesAreTheEightBaseValuesThenTheirEdgeShares) {
  ResetFractalAmplitudes();
  const int expected[kFractalAmplitudeCount] = {1280, 1280, 1600, 800, 400, 200, 100, 25,
                                                904,  1131, 565,  282, 141, 70,  17};
  for (int i = 0; i < kFractalAmplitudeCount; ++i) EXPECT_EQ(FractalAmplitudes()[i], expected[i]) << i;
  FractalAmplitudes()[3] = 7;
  ResetFractalAmplitudes();
  EXPECT_EQ(FractalAmplitudes()[3], 800);
}

TEST(TerrainSettings, DefaultsOfFiltersUnitAndSoftness) {
  // These read shared objects without resetting them, so the test relies on nothing in the same
  // process having altered them first.
  EXPECT_TRUE(IsIdentityFilter(NoiseDistributionFilter()));
  EXPECT_TRUE(IsIdentityFilter(TerrainAltitudeFilter()));
  EXPECT_FLOAT_EQ(TerrainAltitudeUnit(), 0.04f);
  EXPECT_FLOAT_EQ(TEnvironment().RockSoftness, 0.5f);
}

TEST(TerrainSettings, IdentityMeansFirstKeyAtTheTopCornerAndNoSmoothing) {
  struct Case {
    short x, y;
    bool smooth;
    bool identity;
  } cases[] = {{10000, 10000, false, true}, {10000, 10000, true, false}, {10000, 9999, false, false},
               {5000, 10000, false, false}};
  for (const Case& c : cases) {
    FiltreNumerique f;
    f[0].point = {c.x, c.y};
    f.smooth = c.smooth ? 1 : 0;
    EXPECT_EQ(IsIdentityFilter(f), c.identity) << c.x << " " << c.y << " " << c.smooth;
  }
  // With no key 0 to read, the answer must be false.
  FiltreNumerique empty;
  empty.Flush();
  EXPECT_FALSE(IsIdentityFilter(empty));
}
