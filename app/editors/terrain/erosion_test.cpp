#include "app/editors/terrain/erosion.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "app/editors/terrain/fractal_terrain.h"
#include "app/editors/terrain/terrain_algorithm_test_support.h"
#include "engine/test_support/allocation_counter.h"
#include "engine/test_support/terrain_test_support.h"

namespace {
using Erosion = TerrainAlgorithmTest;

}  // namespace

TEST_F(Erosion, ThermalLeavesAFlatTerrainAlone) {
  for (float s : {0.0f, 0.5f, 1.0f}) {
    EngineEnvironment().RockSoftness = s;
    auto t = FlatTerrain(20, 13, 700);
    const std::vector<int> before = AllAltitudes(*t);
    ErodeThermal(t.get());
    EXPECT_EQ(AllAltitudes(*t), before) << s;
  }
}

TEST_F(Erosion, ThermalSpikeSharesItsExcessWithItsFourNeighbours) {
  struct Case {
    int w, h;
    float softness;
    int spike;
  } cases[] = {{16, 16, 0.5f, 1000}, {16, 16, 0.0f, 3000}, {32, 20, 1.0f, 500}, {9, 9, 0.3f, 20000}};
  for (const Case& c : cases) {
    EngineEnvironment().RockSoftness = c.softness;
    const int cx = c.w / 2, cy = c.h / 2;
    auto t = MakeTerrain(c.w, c.h, [&](int x, int y) { return x == cx && y == cy ? c.spike : 0; });
    // Threshold and share from their definitions, in double.
    const double diagonal = std::sqrt((double(c.w) * c.w + double(c.h) * c.h) * 0.5);
    const int T = static_cast<int>(((1.0 - c.softness) * 20.0 + 5.0) * 256.0 / diagonal);
    EXPECT_EQ(ThermalThreshold(c.w, c.h, c.softness), T);
    const int moved = static_cast<int>((c.spike - T) * (c.softness * 0.2f + 0.05f));
    ErodeThermal(t.get());
    t->Lock();
    EXPECT_EQ(t->GetAltitude(cx, cy), c.spike - 4 * moved);
    for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
      EXPECT_EQ(t->GetAltitude(cx + dx, cy + dy), moved) << dx << dy;
    EXPECT_EQ(t->GetAltitude(cx + 1, cy + 1), 0);
    t->Unlock();
  }
}

TEST_F(Erosion, ThermalKeepsEveryAltitudeBorderIncludedWhenNothingIsClamped) {
  for (unsigned seed : {1u, 99u, 2024u}) {
    for (float s : {0.1f, 0.5f, 0.9f}) {
      EngineEnvironment().RockSoftness = s;
      // Rough ground well above 0, so no processed cell can be clamped there.
      auto t = MakeTerrain(48, 33, [seed](int x, int y) {
        const unsigned h = (static_cast<unsigned>(x) * 73856093u) ^ (static_cast<unsigned>(y) * 19349663u) ^ seed;
        return 3000 + static_cast<int>((h * 2654435761u) >> 22);  // 3000 .. 4023
      });
      const std::vector<int> before = AllAltitudes(*t);
      ErodeThermal(t.get());
      EXPECT_EQ(SumOf(AllAltitudes(*t)), SumOf(before)) << seed << " " << s;
      EXPECT_NE(AllAltitudes(*t), before) << seed << " " << s;  // material did move
    }
  }
}

TEST_F(Erosion, ThermalNeverLeavesANegativeProcessedCellAndSaturates) {
  // A pit next to towers: a cell giving more than it holds ends at 0.
  auto t = MakeTerrain(12, 12, [](int x, int y) { return (x + y) % 2 ? 32000 : 0; });
  ErodeThermal(t.get());
  for (int a : InnerAltitudes(*t)) {
    EXPECT_GE(a, 0);
    EXPECT_LE(a, 32767);
  }
  // Differences past the 16-bit range are not wrapped: the peak still loses.
  auto u = MakeTerrain(8, 8, [](int x, int y) { return x == 4 && y == 4 ? 32000 : -32000; });
  ErodeThermal(u.get());
  u->Lock();
  EXPECT_LT(u->GetAltitude(4, 4), 32000);
  EXPECT_GE(u->GetAltitude(4, 4), 0);
  EXPECT_GT(u->GetAltitude(5, 4), -32000);
  u->Unlock();
}

TEST_F(Erosion, DiffusiveWeightsFollowTheSoftness) {
  // s = 0.5 gives a = 0.1125, b = 0.55: a cell and its neighbours combine so.
  auto t = MakeTerrain(7, 7, [](int x, int y) { return x == 3 && y == 3 ? 4000 : 0; });
  ErodeDiffusive(t.get());
  t->Lock();
  EXPECT_EQ(t->GetAltitude(3, 3), static_cast<int>(4000 * 0.55f));
  EXPECT_EQ(t->GetAltitude(2, 3), static_cast<int>(4000 * 0.1125f));
  EXPECT_EQ(t->GetAltitude(2, 2), 0);
  t->Unlock();

  // s = 0 on a flat terrain at 3: 3 x 0.9 + 12 x 0.025 falls short of 3 in
  // single precision and truncates to 2, one unit per pass.
  EngineEnvironment().RockSoftness = 0.0f;
  auto flat = FlatTerrain(6, 6, 3);
  ErodeDiffusive(flat.get());
  for (int a : InnerAltitudes(*flat)) EXPECT_EQ(a, 2);

  // Weights sum to 1: a flat terrain at a large altitude stays within a unit.
  for (float s : {0.0f, 0.25f, 0.5f, 1.0f}) {
    EngineEnvironment().RockSoftness = s;
    auto high = FlatTerrain(6, 6, 10000);
    ErodeDiffusive(high.get());
    for (int a : InnerAltitudes(*high)) EXPECT_NEAR(a, 10000, 1) << s;
  }
}

TEST_F(Erosion, WindKeepsTheFirstTenColumnsAndShelteredCells) {
  auto t = FractalTestTerrain(40, 24, 31);
  auto before = std::make_unique<Terrain>(0, 0, 0);
  *before = *t;
  before->PrepareEdges();
  ErodeWind(t.get());
  t->Lock();
  before->Lock();
  int changed = 0;
  for (int x = 0; x < t->width; ++x)
    for (int y = 0; y < t->height; ++y) {
      const int v = before->GetAltitude(x, y);
      if (x < 10 || v + 5 < before->GetAltitude(x - 10, y))
        EXPECT_EQ(t->GetAltitude(x, y), v) << x << "," << y;
      else if (t->GetAltitude(x, y) != v)
        ++changed;
    }
  before->Unlock();
  t->Unlock();
  EXPECT_GT(changed, 0);
}

TEST_F(Erosion, WindOnAnExposedSpikeFollowsItsFormula) {
  // A spike 1000 high with the cell 10 columns upwind at 0: fully exposed (e = 1).
  auto t = MakeTerrain(30, 9, [](int x, int y) { return x == 20 && y == 4 ? 1000 : 0; });
  ErodeWind(t.get());
  const float ws = 0.5f * 0.175f + 0.025f;
  const float b = (0.2f - ws) * 4.0f + 0.2f;
  float change = 1000.0f * b - 1000.0f;
  change *= 2.0f;
  t->Lock();
  EXPECT_EQ(t->GetAltitude(20, 4), static_cast<int>(1000.0f + change));
  t->Unlock();

  // A maximum altitude below 1 (damaged record) leaves the terrain alone.
  auto u = MakeTerrain(30, 9, [](int x, int) { return x; });
  u->maxAltitude = 0;
  const std::vector<int> before = InnerAltitudes(*u);
  ErodeWind(u.get());
  EXPECT_EQ(InnerAltitudes(*u), before);
}

TEST_F(Erosion, LowerEdgesWindowAtItsClosedFormPoints) {
  auto t = FlatTerrain(17, 9, 8000);
  LowerTerrainEdges(t.get());
  t->Lock();
  for (int y = 0; y < 9; ++y) {
    EXPECT_EQ(t->GetAltitude(0, y), 0);
    EXPECT_EQ(t->GetAltitude(16, y), 0);
  }
  for (int x = 0; x < 17; ++x) {
    EXPECT_EQ(t->GetAltitude(x, 0), 0);
    EXPECT_EQ(t->GetAltitude(x, 8), 0);
  }
  EXPECT_EQ(t->GetAltitude(8, 4), 8000);   // centre: weight 1
  EXPECT_EQ(t->GetAltitude(4, 4), 5000);   // quarter of x: 0.625
  EXPECT_EQ(t->GetAltitude(8, 2), 5000);   // quarter of y
  EXPECT_EQ(t->GetAltitude(4, 2), 3125);   // both: 0.625 squared
  t->Unlock();

  // A one-cell axis has weight 1 there (no division by zero).
  auto line = FlatTerrain(1, 9, 800);
  LowerTerrainEdges(line.get());
  line->Lock();
  EXPECT_EQ(line->GetAltitude(0, 4), 800);
  EXPECT_EQ(line->GetAltitude(0, 2), 500);
  EXPECT_EQ(line->GetAltitude(0, 0), 0);
  line->Unlock();
}

TEST_F(Erosion, APassWhoseSnapshotCannotBeHadChangesNothing) {
  auto t = FractalTestTerrain(24, 24, 8);
  t->Lock();
  t->SetAltitude(-1, -1, 1234);  // a border the pass would have prepared
  t->Unlock();
  const std::vector<int> before = AllAltitudes(*t);
  CountedMessages messages;
  {
    FailedAllocations fail;
    ErodeThermal(t.get());
    ErodeDiffusive(t.get());
    ErodeWind(t.get());
  }
  EXPECT_GE(messages.Count(), 3);
  EXPECT_EQ(AllAltitudes(*t), before);
}

TEST_F(Erosion, PassesOverATerrainWithoutCellsChangeNothing) {
  EXPECT_EQ(ThermalThreshold(0, 0, 0.5f), INT_MAX);
  auto t = FlatTerrain(0, 0, 700);
  const std::vector<int> before = AllAltitudes(*t);
  ErodeThermal(t.get());
  ErodeDiffusive(t.get());
  ErodeWind(t.get());
  LowerTerrainEdges(t.get());
  EXPECT_EQ(AllAltitudes(*t), before);
}
