/*
 * Runs preset recipes on small terrains and compares the grids left in the working copy, the undo
 * terrain and the caller's terrain. A test builds a caller terrain, opens a State over it, calls
 * RunTerrainPreset with default shapes and the editor's own tools, then reads the cells back. The
 * recipes draw their fractal seed from KorRand and share the process-wide amplitudes and rock
 * softness, so the tests that depend on these set them first.
 */
#include "app/editors/terrain/terrain_presets.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/editors/terrain/fluvial_erosion.h"
#include "app/editors/terrain/terrain_algorithm_test_support.h"
#include "app/editors/terrain/terrain_snapshot.h"
#include "engine/geometry/terrain.h"
#include "runtime/kor_random.h"

namespace {

struct State : TerrainEditorState {
  using TerrainEditorState::TerrainEditorState;
  int refreshed = 0;
  void RefreshMap() override { ++refreshed; }
};

// The loops go from -1 to one past the size, so the border cells get the formula too and tools
// that read neighbours meet no step at the edge.
void Fill(Terrain& t, int (*f)(int, int)) {
  t.Lock();
  for (int y = -1; y <= t.height + 1; ++y)
    for (int x = -1; x <= t.width + 1; ++x) t.SetAltitude(x, y, f(x, y));
  t.Unlock();
}

// Relief that repeats in steps of 40 on a slope: (0, 0) gives 2000, and inside a 33 x 17 terrain
// the values stay within 2000..3360, far from both altitude limits.
int Hill(int x, int y) { return 2000 + 40 * ((x * 7 + y * 3) % 23) + 15 * x; }

constexpr TerrainPreset kAll[] = {TerrainPreset::Mountain, TerrainPreset::Eroded, TerrainPreset::Canyon,
                                  TerrainPreset::Mounds,   TerrainPreset::Dunes,  TerrainPreset::Iceberg,
                                  TerrainPreset::Lunar};

class TerrainPresets : public TerrainAlgorithmTest {
 protected:
  void TearDown() override {
    // Reset before the base class tears down, so that what a fluvial pass left there does not
    // reach the next test.
    ActiveRuissellement().reset();
    TerrainAlgorithmTest::TearDown();
  }
};

TEST_F(TerrainPresets, EachKeepsItsSettingsUndoesAsOneAndStaysInRange) {
  for (const bool empty : {true, false}) {
    for (TerrainPreset preset : kAll) {
      // Preset and starting terrain share one number: 21 is Canyon (2) on an empty terrain, 20 the
      // same on the hill.
      SCOPED_TRACE(static_cast<int>(preset) * 10 + empty);
      Terrain caller(33, 17, 0);
      if (!empty) Fill(caller, Hill);
      State state(&caller);
      const std::vector<int> before = AllAltitudes(*state.Working());
      std::int16_t amplitudes[kFractalAmplitudeCount];
      std::copy(FractalAmplitudes(), FractalAmplitudes() + kFractalAmplitudeCount, amplitudes);
      // A value the test can recognise afterwards; 0.25 is exact in binary, so plain equality is
      // enough below.
      EngineEnvironment().RockSoftness = 0.25f;
      KorSrand(11);
      RunTerrainPreset(state, preset, PresetShapes{}, StatePresetTools(state), nullptr);
      EXPECT_GE(state.refreshed, 1);
      // Eroded and Lunar go through halving and doubling: an odd size comes back.
      EXPECT_EQ(state.Working()->width, 33);
      EXPECT_EQ(state.Working()->height, 17);
      EXPECT_TRUE(std::equal(amplitudes, amplitudes + kFractalAmplitudeCount, FractalAmplitudes()));
      EXPECT_EQ(EngineEnvironment().RockSoftness, 0.25f);
      for (int v : InnerAltitudes(*state.Working())) ASSERT_TRUE(v >= 0 && v <= 32767) << v;
      // Read before Undo, while the undo terrain must still hold the cells from before the whole
      // recipe.
      EXPECT_NE(InnerAltitudes(*state.Working()), InnerAltitudes(state.UndoTerrain()));
      // A single Undo has to bring back the caller's cells, however many tools ran in between.
      state.Undo();
      EXPECT_EQ(InnerAltitudes(*state.Working()), InnerAltitudes(caller));
      EXPECT_EQ(AllAltitudes(*state.Working()).size(), before.size());
    }
  }
}

TEST_F(TerrainPresets, MountainOnAnEmptyTerrainIsHalfTheGeneratedRelief) {
  Terrain caller(33, 17, 0);
  State state(&caller);
  // The generator is seeded twice: the first draw tells which seed the recipe will get, the second
  // seeding makes it draw that same value.
  KorSrand(5);
  const short seed = static_cast<short>(KorRand());
  KorSrand(5);
  RunTerrainPreset(state, TerrainPreset::Mountain, PresetShapes{}, StatePresetTools(state), nullptr);
  EXPECT_EQ(EngineEnvironment().FractalSeed, seed);
  const std::int16_t* set = PresetAmplitudes(TerrainPreset::Mountain);
  std::int16_t* amplitudes = FractalAmplitudes();
  // The recipe puts the old amplitudes back, so the comparison relief needs them set by hand:
  // entries 0..7 take the preset's values, entries 8..14 take 0.707 times entries 1..7.
  for (int k = 0; k < 8; ++k) amplitudes[k] = set[k];
  for (int k = 1; k < 8; ++k) amplitudes[7 + k] = static_cast<std::int16_t>(0.707 * set[k]);
  std::unique_ptr<Terrain> g = FractalTestTerrain(33, 17, seed);
  std::vector<int> half = InnerAltitudes(*g);
  // Averaging a generated altitude g with an empty terrain's 0 leaves g / 2.
  for (int& v : half) v /= 2;
  EXPECT_EQ(InnerAltitudes(*state.Working()), half);
  // Again: a second relief is blended in.
  RunTerrainPreset(state, TerrainPreset::Mountain, PresetShapes{}, StatePresetTools(state), nullptr);
  EXPECT_NE(InnerAltitudes(*state.Working()), half);
}

TEST_F(TerrainPresets, CanyonIcebergAndLunarGenerateOnlyWhenEmpty) {
  // On a terrain with relief Canyon only filters: the identity filter leaves it.
  Terrain caller(33, 17, 0);
  Fill(caller, Hill);
  State state(&caller);
  RunTerrainPreset(state, TerrainPreset::Canyon, PresetShapes{}, StatePresetTools(state), nullptr);
  const std::vector<int> filtered = InnerAltitudes(*state.Working()), original = InnerAltitudes(caller);
  for (std::size_t i = 0; i < original.size(); ++i) ASSERT_NEAR(filtered[i], original[i], 1);
  // Iceberg's ramp with the identity filter: corner (0, 0) keeps 0.3 of it.
  RunTerrainPreset(state, TerrainPreset::Iceberg, PresetShapes{}, StatePresetTools(state), nullptr);
  state.Working()->Lock();
  // Iceberg runs on what Canyon left, within 1 of the hill's 2000, so about 600 is expected and
  // the margin of 2 covers both roundings.
  EXPECT_NEAR(state.Working()->GetAltitude(0, 0), Hill(0, 0) * 0.3, 2);
  state.Working()->Unlock();
  for (TerrainPreset preset : {TerrainPreset::Canyon, TerrainPreset::Iceberg, TerrainPreset::Lunar}) {
    Terrain flat(33, 17, 0);
    State fresh(&flat);
    RunTerrainPreset(fresh, preset, PresetShapes{}, StatePresetTools(fresh), nullptr);
    const std::vector<int> cells = InnerAltitudes(*fresh.Working());
    EXPECT_GT(*std::max_element(cells.begin(), cells.end()), 0) << static_cast<int>(preset);
  }
}

TEST_F(TerrainPresets, DunesWithTheDefaultFunctionStillAddRelief) {
  Terrain caller(40, 40, 0);
  // A level start: a difference between highest and lowest cell can come from the recipe alone.
  Fill(caller, [](int, int) { return 3000; });
  State state(&caller);
  RunTerrainPreset(state, TerrainPreset::Dunes, PresetShapes{}, StatePresetTools(state), nullptr);
  const std::vector<int> cells = InnerAltitudes(*state.Working());
  EXPECT_NE(*std::max_element(cells.begin(), cells.end()), *std::min_element(cells.begin(), cells.end()));
}

}  // namespace
