#include "app/editors/terrain/terrain_brush.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "app/editors/terrain/terrain_algorithm_test_support.h"
#include "engine/geometry/terrain.h"

namespace {

TEST(TerrainBrush, ProfileFallsFromTheCentreToTheRadius) {
  struct Case {
    int radius;
    float softness;
    int i;         // squared distance x 10
    int expected;  // trunc((1 - (0.1 i / R^2)^p) 255), p = (50 s^3 + 1) / 2
  } cases[] = {
      {10, 0, 0, 255},    {10, 0, 500, 74},  // a cone: half the squared radius
      {10, 0, 1000, 0},   {10, 0, 1001, 0},  {10, 0, 1500, 0},
      {10, 1, 500, 254},  // p = 25.5: a flat top
      {1, 0.5f, 5, 234},   {51, 0.3f, 26010, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.radius << " " << c.softness << " " << c.i);
    const std::vector<std::uint8_t> profile = BuildBrushProfile(c.radius, c.softness);
    ASSERT_EQ(profile.size(), static_cast<std::size_t>(15 * c.radius * c.radius + 2));
    const double p = (50.0 * c.softness * c.softness * c.softness + 1) * 0.5;
    const int independent = c.i > 10 * c.radius * c.radius
                                ? 0
                                : static_cast<int>((1 - std::pow(0.1 * c.i / (c.radius * c.radius), p)) * 255);
    EXPECT_EQ(independent, c.expected);
    EXPECT_EQ(profile[static_cast<std::size_t>(c.i)], c.expected);
  }
  // Radii held to 1..51, softness to 0..1 (NaN is 0): no huge table, no divide by 0.
  EXPECT_EQ(BuildBrushProfile(0, 0.3f).size(), 17u);
  EXPECT_EQ(BuildBrushProfile(100000, 0.3f).size(), static_cast<std::size_t>(15 * 51 * 51 + 2));
  EXPECT_EQ(BuildBrushProfile(4, std::nanf("")), BuildBrushProfile(4, 0));
  // Past the table reads 0: R = 1 has 17 entries, a squared distance of 4.9 asks entry 49.
  EXPECT_EQ(BrushProfileAt(BuildBrushProfile(1, 0), 4.9f), 0);
}

TEST(TerrainBrush, EffectsOnOneCell) {
  const float raise = BrushStrengthFactor(kBrushRaise, 10, 0.04f, 100);
  EXPECT_FLOAT_EQ(raise, 10 * 0.5f / 0.04f / 255);
  struct Case {
    int effect, c;
    float o;
    int a, u, expected;
  } cases[] = {
      {kBrushRaise, 255, raise, 100, 0, 225},  // full coverage: S / 2 scene units
      {kBrushDig, 255, raise, 100, 0, 0},      // below 0 is 0
      {kBrushRaise, 255, 0, 100, 0, 100},      // strength 0 changes nothing
      {kBrushDig, 128, 0, 100, 0, 100},
      {kBrushRaise, 255, 1000, 30000, 0, 32767},  // saturated, never a pit
      {kBrushAltitude, 0, 0.5f, 80, 0, 80},
      {kBrushUndo, 255, 1, 40, 200, 200},  // all the way back
      {kBrushUndo, 0, 1, 40, 200, 40},
      {kBrushMaximum, 255, 0.2f, 40, 0, 51},
      {kBrushMaximum, 255, 0.1f, 40, 0, 40},
      {kBrushMinimum, 255, 0.1f, 40, 0, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.effect << " " << c.c << " " << c.a);
    EXPECT_EQ(BrushEffectValue(c.effect, c.c, c.o, c.a, c.u), c.expected);
  }
  // Altitude 100 at full coverage gives the maximum exactly, for every maximum.
  for (int m = 10; m <= 32767; ++m) {
    const float o = BrushStrengthFactor(kBrushAltitude, 100, 0.04f, m);
    ASSERT_EQ(BrushEffectValue(kBrushAltitude, 255, o, m / 3, 0), m) << m;
  }
}

// Squared distance from (x, y) to the segment (ax, ay)-(bx, by).
double SegmentDistance2(double x, double y, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay, l2 = dx * dx + dy * dy;
  double t = l2 > 0 ? ((x - ax) * dx + (y - ay) * dy) / l2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double px = ax + t * dx - x, py = ay + t * dy - y;
  return px * px + py * py;
}

TEST(TerrainBrush, AStrokeCoversTheBandBetweenItsPointsAndOnlyIt) {
  std::mt19937 random(1234);
  constexpr int kSize = 160;
  Terrain terrain(kSize, kSize, 0), start(kSize, kSize, 0), undo(kSize, kSize, 0);
  for (int trial = 0; trial < 120; ++trial) {
    const int r = 1 + static_cast<int>(random() % 51);
    const float softness = static_cast<float>(random() % 101) / 100;
    const int ax = static_cast<int>(random() % kSize), ay = static_cast<int>(random() % kSize);
    const int bx = static_cast<int>(random() % kSize), by = static_cast<int>(random() % kSize);
    SCOPED_TRACE(testing::Message() << "R " << r << " s " << softness << " (" << ax << "," << ay << ")-(" << bx << ","
                                    << by << ")");
    const std::vector<std::uint8_t> profile = BuildBrushProfile(r, softness);
    const BrushStroke::Brush brush{&terrain, &start, &undo, &profile, r, kBrushRaise, 1.0f};
    BrushStroke stroke;
    stroke.Begin(kSize, kSize);
    stroke.Move(brush, ax, ay, ax, ay);  // the press
    stroke.Move(brush, bx, by, ax, ay);  // one move
    const std::vector<int> once = AllAltitudes(terrain);
    int uncovered = 0, beyond = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const double d2 = SegmentDistance2(x, y, ax, ay, bx, by);
        const bool covered = stroke.Coverage(x, y) > 0;
        if (r > 2 && d2 <= (r - 2.0) * (r - 2.0) && !covered) ++uncovered;
        if (d2 > (r + 2.0) * (r + 2.0) && covered) ++beyond;
      }
    EXPECT_EQ(uncovered, 0);
    EXPECT_EQ(beyond, 0);
    // Going over it again within the stroke changes nothing more.
    stroke.Move(brush, ax, ay, ax, ay);
    stroke.Move(brush, bx, by, ax, ay);
    EXPECT_EQ(AllAltitudes(terrain), once);
    // Back to flat for the next trial.
    terrain = start;
  }
}

}  // namespace
