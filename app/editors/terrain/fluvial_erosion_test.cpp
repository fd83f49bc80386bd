/*
 * Checks the run-off erosion through its public face: the drop grid, sinks, flow counts and the
 * altitudes after a run. Reseeding KorSrand makes two runs draw the same drops, which lets a test
 * predict start cells or compare two blends. Rock softness matters at two moments, since the
 * constructor takes the flow weight from it and Run the blend, so the tests set it before the step
 * they mean to affect.
 */
#include "app/editors/terrain/fluvial_erosion.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <vector>

#include "app/editors/terrain/fractal_terrain.h"
#include "app/editors/terrain/terrain_algorithm_test_support.h"
#include "engine/test_support/allocation_counter.h"
#include "engine/test_support/terrain_test_support.h"

namespace {
using FluvialErosion = TerrainAlgorithmTest;


// Row by row, so entry i is the cell with y * w + x = i, the layout of the flow block itself.
std::vector<int> FlowCounts(const TRuissellement& r, int w, int h) {
  std::vector<int> out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.push_back(r.FlowCount(x, y));
  return out;
}

int Sinks(const TRuissellement& r, int w, int h) {
  int n = 0;
  for (int c : FlowCounts(r, w, h)) n += c == TRuissellement::kSink;
  return n;
}
}  // namespace

TEST_F(FluvialErosion, DropGridOfFirstAndLaterRuns) {
  // 128 x 128 at density 20 makes 20 drops, hence 4 bands of 5; 16 x 16 makes fewer than 4 and is
  // raised to 4, hence 2 by 2.
  struct Case {
    int w, h, density, n, per;
  } cases[] = {{128, 128, 100, 10, 10}, {128, 128, 20, 4, 5}, {16, 16, 100, 2, 2},
               {16, 16, 20, 2, 2},      {64, 32, 100, 3, 4},  {1024, 1024, 100, 14, 14}};
  for (const Case& c : cases) {
    const auto g = TRuissellement::DropsFor(c.w, c.h, c.density, 0, 0.5f);
    EXPECT_EQ(g.n, c.n) << c.w << "x" << c.h << " " << c.density;
    EXPECT_EQ(g.per, c.per) << c.w << "x" << c.h << " " << c.density;
  }
  // Past 200 drops the blend grows by what the cap leaves out: 6400 drops of 1024^2.
  EXPECT_FLOAT_EQ(TRuissellement::DropsFor(1024, 1024, 100, 0, 0.5f).blend, 6400 * 0.005f);
  // 100 drops stay under the cap, so the blend is strength * (softness + 0.5) = 3 * 1.
  EXPECT_FLOAT_EQ(TRuissellement::DropsFor(128, 128, 100, 3, 0.5f).blend, 3.0f);
  EXPECT_FLOAT_EQ(TRuissellement::DropsFor(128, 128, 100, 0, 0.0f).blend, 0.5f);
}

TEST_F(FluvialErosion, OnAFlatTerrainEveryStartBecomesASinkAndNothingChanges) {
  for (auto [w, h] : {std::pair{128, 128}, {16, 16}, {50, 37}}) {
    // Hard rock: sinks do not draw later drops, so each drop draws its two
    // start numbers and stops where it starts.
    EngineEnvironment().RockSoftness = 0.0f;
    auto t = FlatTerrain(w, h, 400);
    const std::vector<int> before = AllAltitudes(*t);
    const auto first = TRuissellement::DropsFor(w, h, 100, 0, 0.0f);
    std::set<std::pair<int, int>> starts;  // bands overlap: two drops may share a cell
    KorSrand(5);
    for (int i = 0; i < first.n; ++i)
      for (int j = 0; j < first.per; ++j) {
        // Drawn in the order Run uses, x first, so the same seed gives the same cells.
        const double rx = KorRand() / 32767.0, ry = KorRand() / 32767.0;
        starts.insert({int((rx + i + 0.5) * w) / (first.n + 1), int((ry + j + 0.5) * h) / (first.per + 1)});
      }
    // The generator state after two draws per drop; the run must end in the same state, which
    // shows that no drop took a step.
    const std::uint32_t state = kor::RandomState();
    TRuissellement run(t.get());
    KorSrand(5);
    run.Run(0);
    EXPECT_EQ(kor::RandomState(), state) << w << "x" << h;
    EXPECT_EQ(Sinks(run, w, h), static_cast<int>(starts.size())) << w << "x" << h;
    for (auto [x, y] : starts) EXPECT_EQ(run.FlowCount(x, y), TRuissellement::kSink);
    EXPECT_EQ(run.DropDensity(), 20);
    EXPECT_EQ(AllAltitudes(*t), before);

    // Soft rock: sinks look deep and draw neighbours, yet nothing is lowered.
    EngineEnvironment().RockSoftness = 0.5f;
    TRuissellement soft(t.get());
    soft.Run(0);
    soft.Run(0);
    EXPECT_EQ(AllAltitudes(*t), before);
  }
}

// CarvePath raises the flow of a cell before it can lower it, so a lowered cell without more flow
// would mean a change from outside a drop's path.
TEST_F(FluvialErosion, ARunNeverRaisesACellAndLowersOnlyWhereFlowRose) {
  for (short seed : {3, 41, 777}) {
    for (float softness : {0.0f, 0.5f, 1.0f}) {
      EngineEnvironment().RockSoftness = softness;
      auto t = FractalTestTerrain(96, 80, seed);
      TRuissellement run(t.get());
      KorSrand(seed);
      int lowered = 0;
      // One object serves all three passes, so the later ones run at the lower density and over
      // the flow left by the earlier ones.
      for (int pass = 0; pass < 3; ++pass) {
        const std::vector<int> before = InnerAltitudes(*t);
        const std::vector<int> flowBefore = FlowCounts(run, 96, 80);
        run.Run(0);
        const std::vector<int> after = InnerAltitudes(*t);
        const std::vector<int> flowAfter = FlowCounts(run, 96, 80);
        for (std::size_t i = 0; i < after.size(); ++i) {
          ASSERT_LE(after[i], before[i]) << seed << " pass " << pass << " cell " << i;
          if (after[i] < before[i]) {
            ++lowered;
            ASSERT_GT(flowAfter[i], flowBefore[i]) << seed << " pass " << pass << " cell " << i;
          }
        }
      }
      EXPECT_GT(lowered, 0) << seed << " " << softness;
    }
  }
}

// Both runs use one object, because the flow counts that attract the second run live in it.
TEST_F(FluvialErosion, LaterRunsAreDrawnToTheFirstRunsChannels) {
  auto t = FractalTestTerrain(128, 128, 12);
  TRuissellement run(t.get());
  KorSrand(1);
  run.Run(0);
  const std::vector<int> firstFlow = FlowCounts(run, 128, 128);
  run.Run(0);
  const std::vector<int> secondFlow = FlowCounts(run, 128, 128);
  // Cells the second run carved through: most were channels of the first.
  int grown = 0, onChannels = 0;
  for (std::size_t i = 0; i < firstFlow.size(); ++i)
    if (secondFlow[i] > firstFlow[i] && secondFlow[i] != TRuissellement::kSink) {
      ++grown;
      onChannels += firstFlow[i] > 0;
    }
  ASSERT_GT(grown, 0);
  // More than half of the cells with new flow must have carried flow before.
  EXPECT_GT(onChannels * 2, grown);
  EXPECT_EQ(run.DropDensity(), 20);
}

TEST_F(FluvialErosion, HardRockIgnoresChannelsAndKeepsHalfOfEachChange) {
  EngineEnvironment().RockSoftness = 0.0f;
  auto t = FractalTestTerrain(64, 64, 5);
  // A second terrain with the same altitudes, so that each run carves its own copy.
  auto carvedOnly = std::make_unique<Terrain>(0, 0, 0);
  *carvedOnly = *t;
  TRuissellement hard(t.get());
  EXPECT_EQ(hard.FlowWeight(), 0);
  // The same drops (flow weight 0 for both), blended at 1 so the carving is kept whole.
  TRuissellement full(carvedOnly.get());
  EngineEnvironment().RockSoftness = 0.5f;
  EXPECT_EQ(TRuissellement(t.get()).FlowWeight(), 375);
  EngineEnvironment().RockSoftness = 0.0f;
  const std::vector<int> before = InnerAltitudes(*t);
  KorSrand(8);
  hard.Run(0);
  EngineEnvironment().RockSoftness = 0.5f;
  KorSrand(8);
  full.Run(0);
  const std::vector<int> half = InnerAltitudes(*t), whole = InnerAltitudes(*carvedOnly);
  int changed = 0;
  for (std::size_t i = 0; i < before.size(); ++i) {
    // The expected value repeats the blend of Run: a cell carved from 100 to 91 loses int(4.5) = 4
    // and ends at 96.
    EXPECT_EQ(half[i], before[i] - static_cast<int>((before[i] - whole[i]) * 0.5f)) << i;
    changed += whole[i] != before[i];
  }
  EXPECT_GT(changed, 0);
}

TEST_F(FluvialErosion, ADropWhosePathOverflowsLeavesTheTerrainUnchanged) {
  // A long even slope: every drop walks far; with room for two moves each
  // path overflows and nothing is carved.
  auto t = MakeTerrain(64, 64, [](int x, int y) { return 4000 - 40 * x - y; });
  const std::vector<int> before = AllAltitudes(*t);
  // With a limit of 2 the second Record already reports a full path, and the drop ends without
  // CarvePath.
  TRuissellement run(t.get(), 2);
  KorSrand(3);
  run.Run(0);
  EXPECT_EQ(AllAltitudes(*t), before);
  // Flow counts rise in CarvePath alone, so sink marks are the one trace such drops may leave.
  for (int c : FlowCounts(run, 64, 64)) EXPECT_TRUE(c == 0 || c == TRuissellement::kSink);

  // The same seed with the default limit does leave flow, so the stillness above comes from the
  // limit and not from the slope.
  TRuissellement roomy(t.get());
  KorSrand(3);
  roomy.Run(0);
  EXPECT_NE(FlowCounts(roomy, 64, 64), std::vector<int>(64 * 64, 0));
}

TEST_F(FluvialErosion, BlocksThatCannotBeHadMakeRunsDoNothing) {
  auto t = FractalTestTerrain(40, 40, 2);
  const std::vector<int> before = AllAltitudes(*t);
  CountedMessages messages;
  // The optional lets the object be built inside the failing scope and still be used after it; the
  // class cannot be copied.
  std::optional<TRuissellement> run;
  {
    FailedAllocations fail;
    run.emplace(t.get());
  }
  EXPECT_FALSE(run->Valid());
  EXPECT_EQ(messages.Count(), 1);  // the later blocks are not tried
  run->Run(0);
  EXPECT_EQ(AllAltitudes(*t), before);

  // A snapshot that cannot be had: the run stops before touching anything.
  TRuissellement sound(t.get());
  {
    FailedAllocations fail;
    sound.Run(0);
  }
  EXPECT_EQ(AllAltitudes(*t), before);
}
