/*
 * Runs the tool actions without a window. A test makes a relief, wraps it in an editor that counts
 * refreshes, calls an action and compares the working copy, altitude by altitude, with a twin
 * relief on which the terrain algorithms were run directly. The comparison is exact, so where
 * random numbers matter both generators are set to the same start before each side. The seeds, the
 * engine environment and the active run-off are shared by the whole process, so a test sets what
 * it depends on and drops a run-off it has left behind.
 */
#include "app/editors/terrain/terrain_tool_actions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "app/editors/terrain/erosion.h"
#include "app/editors/terrain/fluvial_erosion.h"
#include "app/editors/terrain/terrain_algorithm_test_support.h"
#include "app/editors/terrain/terrain_editor_state.h"
#include "app/editors/terrain/terrain_effects.h"
#include "app/editors/terrain/terrain_spot_effects.h"
#include "engine/materials/noise_tables.h"
#include "runtime/kor_random.h"

namespace tool_actions_test {

// The editor without its window: counts the refreshes.
struct Editor : TerrainEditorState {
  using TerrainEditorState::TerrainEditorState;
  // Goes up once per RefreshMap, which tells one refresh per call from one per pass.
  int refreshed = 0;
  // The last state the undo button was given. Tests clear it before a call; true afterwards means
  // that the call took a snapshot.
  bool undoLit = false;
  void RefreshMap() override { ++refreshed; }
  void EnableUndoButton(bool on) override { undoLit = on; }
};

// Equal sizes give equal reliefs. The tests count on this when they build the expected grid with a
// second call.
std::unique_ptr<Terrain> Relief(int w, int h) { return RuggedRelief(w, h); }

// What one pass of an action is at step n, on its own.
using Pass = std::function<void(Terrain&, int n)>;

struct ActionCase {
  const char* name;
  TerrainToolAction action;
  // Works on a bare grid, with no snapshot and no refresh, so a test can replay it on the expected
  // relief.
  Pass pass;
  bool repeated;  // repetitions count; else once
  int* seed;      // redrawn at each press
};

// Fluvial, stairs and plateaus are left out because their result is not a row of equal passes on
// the current grid: the first keeps a run-off between steps, the second starts from the snapshot
// and the third adds a diffusive pass at the end. They have tests of their own.
const std::vector<ActionCase>& Actions() {
  static const std::vector<ActionCase> cases = {
      {"thermal", ToolThermal, [](Terrain& t, int) { ErodeThermal(&t); }, true, nullptr},
      {"diffusive", ToolDiffusive, [](Terrain& t, int) { ErodeDiffusive(&t); }, true, nullptr},
      {"wind", ToolWind, [](Terrain& t, int) { ErodeWind(&t); }, false, nullptr},
      {"terraces", ToolTerraces, [](Terrain& t, int) { TerrainTerraces(&t); }, false, nullptr},
      {"craters", ToolCraters, [](Terrain& t, int) { TerrainCraters(&t); }, true, nullptr},
      {"grit", ToolGrit, [](Terrain& t, int n) { TerrainGrit(&t, n + 1); }, true, nullptr},
      {"gravel", ToolGravel, [](Terrain& t, int n) { TerrainGravel(&t, n + 1); }, true, nullptr},
      {"sharpen", ToolSharpen, [](Terrain& t, int) { TerrainSharpen(&t); }, true, nullptr},
      {"fir trees", ToolFirTrees, [](Terrain& t, int) { TerrainFirTrees(&t); }, true, &FirTreesSeed()},
      {"stones", ToolStones, [](Terrain& t, int) { TerrainStones(&t); }, true, &StonesSeed()},
      {"pebbles", ToolPebbles, [](Terrain& t, int) { TerrainPebbles(&t); }, true, &PebblesSeed()},
      {"cracks", ToolCracks, [](Terrain& t, int n) { TerrainCracks(&t, static_cast<float>(n * 0.1 + 1)); }, true,
       nullptr},
      {"peaks", ToolPeaks, [](Terrain& t, int) { TerrainPeaks(&t); }, true, nullptr},
  };
  return cases;
}

class ToolActions : public TerrainAlgorithmTest {};

TEST_F(ToolActions, APressTakesTheSnapshotAndAHoldUndoesToBeforeThePress) {
  std::vector<std::pair<const char*, TerrainToolAction>> all = {{"fluvial", ToolFluvial},
                                                                 {"stairs", ToolStairs},
                                                                 {"plateaus", ToolPlateaus}};
  for (const ActionCase& c : Actions()) all.push_back({c.name, c.action});
  for (auto [name, action] : all) {
    SCOPED_TRACE(name);
    std::unique_ptr<Terrain> caller = Relief(48, 40);
    Editor editor(caller.get());
    ASSERT_TRUE(editor.Valid());
    // An earlier command: its result is what the press starts from.
    editor.Invert();
    // Read after Invert, so an undo copy still holding the terrain from before that command would
    // not match.
    const std::vector<int> beforePress = AllAltitudes(*editor.Working());
    // Cleared here so that whatever Invert did to the two is not counted for the action.
    editor.refreshed = 0;
    editor.undoLit = false;
    action(&editor, 0, 0);
    EXPECT_TRUE(editor.undoLit);
    EXPECT_EQ(AllAltitudes(editor.UndoTerrain()), beforePress);
    editor.undoLit = false;
    for (int n = 1; n <= 3; ++n) action(&editor, n, 0);
    EXPECT_FALSE(editor.undoLit);
    EXPECT_EQ(AllAltitudes(editor.UndoTerrain()), beforePress);  // no snapshot while held
    EXPECT_EQ(editor.refreshed, 4);                              // one refresh per call
    editor.Undo();
    EXPECT_EQ(AllAltitudes(*editor.Working()), beforePress);
    // Only the fluvial action leaves something here. It is dropped while this editor and its grid
    // still exist.
    ActiveRuissellement().reset();
  }
  // Not the editor: nothing at all.
  for (auto [name, action] : all) action(nullptr, 0, 0);
}

TEST_F(ToolActions, RepetitionsRunTheRepeatedPassesAgainAndTheOthersOnce) {
  EngineEnvironment().RockSoftness = 0.8f;
  for (const ActionCase& c : Actions()) {
    for (int n : {0, 2}) {
      // With floor + 1, 0 gives one pass, and 1 and 1.9 both give two.
      for (float repetitions : {0.0f, 1.0f, 1.9f}) {
        SCOPED_TRACE(testing::Message() << c.name << " n " << n << " repetitions " << repetitions);
        // Large enough for two bands of cracks.
        std::unique_ptr<Terrain> caller = Relief(128, 128);
        Editor editor(caller.get());
        std::unique_ptr<Terrain> expected = Relief(128, 128);
        // Both generators get the same start here and again before the replay; otherwise the two
        // sides would draw different numbers and the exact comparison would fail.
        KorSrand(11);
        SetFastRandomSeed(300);
        c.action(&editor, n, repetitions);
        KorSrand(11);
        SetFastRandomSeed(300);
        // At a press the action draws its seed with KorRand, so the replay draws the same value
        // from the restarted generator. At n = 2 nothing is drawn and the seed stored by the last
        // press is used. The position is set once, ahead of all passes, and not again between
        // them.
        if (c.seed) SetFastRandomSeed(n == 0 ? KorRand() : *c.seed);
        const int passes = c.repeated ? ToolPasses(repetitions) : 1;
        for (int i = 0; i < passes; ++i) c.pass(*expected, n);
        EXPECT_EQ(AllAltitudes(*editor.Working()), AllAltitudes(*expected));
        EXPECT_NE(AltitudeHash(*editor.Working()), AltitudeHash(*caller));  // the pass did something
      }
    }
  }
}

TEST_F(ToolActions, PassCountsFollowTheRepetitions) {
  // 0.99 floors to 0 and makes 1 pass; 3.5 floors to 3 and makes 4. -0.5 floors to -1, which makes
  // 0, and -3 is held at 0 instead of going down to -2.
  const std::pair<float, int> cases[] = {{0, 1}, {0.99f, 1}, {1, 2}, {3.5f, 4}, {-0.5f, 0}, {-3, 0}};
  for (auto [repetitions, passes] : cases) EXPECT_EQ(ToolPasses(repetitions), passes) << repetitions;
  EXPECT_EQ(ToolPasses(std::numeric_limits<float>::quiet_NaN()), 0);
  // A count too large for an int stops at the largest int, as converting such a float directly is
  // undefined.
  EXPECT_EQ(ToolPasses(1e30f), std::numeric_limits<int>::max());
}

TEST_F(ToolActions, PlateausPutTheRockSoftnessBackAfterTheirDiffusivePass) {
  EngineEnvironment().RockSoftness = 0.9f;
  std::unique_ptr<Terrain> caller = Relief(64, 48);
  Editor editor(caller.get());
  std::unique_ptr<Terrain> expected = Relief(64, 48);
  SetFastRandomSeed(17);
  // Repetitions of 1 mean two plateau passes, but still a single diffusive pass after them.
  ToolPlateaus(&editor, 0, 1);
  EXPECT_FLOAT_EQ(EngineEnvironment().RockSoftness, 0.9f);
  SetFastRandomSeed(17);
  TerrainPlateaus(expected.get());
  TerrainPlateaus(expected.get());
  // The action has already put 0.9 back, so the replay has to set 0.5 by hand to run its diffusive
  // pass as the action did.
  EngineEnvironment().RockSoftness = 0.5f;
  ErodeDiffusive(expected.get());
  EXPECT_EQ(AllAltitudes(*editor.Working()), AllAltitudes(*expected));
}

TEST_F(ToolActions, StairsQuantiseThePressTimeTerrainOnFewerLevels) {
  // Some of them worked out: n = 3 gives 512 div 13 = 39, n = 11 gives 512 div 125 = 4 and n = 13
  // gives 512 div 173 = 2.
  const int levels[] = {128, 102, 64, 39, 25, 17, 12, 9, 7, 6, 4, 4, 3, 2, 2};
  for (int n = 0; n < 15; ++n) EXPECT_EQ(StairsLevels(n), levels[n]) << n;
  // n^2 beyond 32 bits, negative n from a caller.
  for (int n : {46341, 100000, std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), -1})
    EXPECT_EQ(StairsLevels(n), n == -1 ? 102 : 2) << n;

  std::unique_ptr<Terrain> caller = Relief(64, 64);
  Editor editor(caller.get());
  editor.Invert();
  // A copy of its own, since the working grid is rewritten at each step.
  Terrain pressed(64, 64, 0);
  pressed = *editor.Working();
  // Step 0 has to come first: it takes the snapshot from which the later steps start.
  for (int n = 0; n < 16; ++n) {
    SCOPED_TRACE(n);
    ToolStairs(&editor, n, 5);  // once whatever the repetitions
    Terrain expected(64, 64, 0);
    // Starts from the pressed terrain each time, so a tool that quantised its own previous result
    // would be caught.
    expected = pressed;
    TerrainStairs(&expected, StairsLevels(n));
    const std::vector<int> got = AllAltitudes(*editor.Working());
    EXPECT_EQ(got, AllAltitudes(expected));
    const std::vector<int> inner = InnerAltitudes(*editor.Working());
    // Cutting a range into k steps leaves k + 1 values with both ends: at most 129 at the press
    // and 3 from n = 13 on.
    EXPECT_LE(std::set<int>(inner.begin(), inner.end()).size(), static_cast<std::size_t>(StairsLevels(n) + 1));
  }
}

// The cells where two grids differ.
std::set<int> Changed(const std::vector<int>& a, const std::vector<int>& b) {
  // The index in the lists serves as the cell's number, so both must come from grids of one size,
  // and b may not be shorter than a.
  std::set<int> cells;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) cells.insert(static_cast<int>(i));
  return cells;
}

// An empty inner set lies within anything, which is why the fir tree check below goes with one
// that the step changed something.
bool Within(const std::set<int>& inner, const std::set<int>& outer) {
  for (int cell : inner)
    if (!outer.count(cell)) return false;
  return true;
}

TEST_F(ToolActions, SeededEffectsGrowTheSameSpotsWhileHeldAndNewOnesAtAPress) {
  // Fixes the seeds drawn at the presses, so the spots are the same at each run of the test.
  KorSrand(4);
  for (const ActionCase& c : Actions()) {
    if (!c.seed) continue;
    SCOPED_TRACE(c.name);
    std::unique_ptr<Terrain> caller = Relief(96, 96);
    Editor editor(caller.get());
    std::vector<int> before = InnerAltitudes(*editor.Working());
    c.action(&editor, 0, 0);
    const int seed = *c.seed;
    std::vector<int> after = InnerAltitudes(*editor.Working());
    const std::set<int> pressSpots = Changed(before, after);
    ASSERT_FALSE(pressSpots.empty());
    // The table stands where the press left it: the same draws were made.
    const int next = FastRandom();
    for (int n = 1; n <= 3; ++n) {
      // Each step is compared with the one before it, not with the press, so a step that changes
      // nothing shows up.
      before = after;
      c.action(&editor, n, 0);
      // This draw moves the table on by itself. The next step sets it back to the stored seed and
      // makes the same draws as the press, so the number that follows is the same again.
      EXPECT_EQ(FastRandom(), next) << n;
      after = InnerAltitudes(*editor.Working());
      const std::set<int> step = Changed(before, after);
      EXPECT_FALSE(step.empty()) << n;
      // A fir tree's plus only ever grows where it stood; a stone's base
      // rises with it, so its rim may take in cells the press left.
      if (c.seed == &FirTreesSeed()) {
        EXPECT_TRUE(Within(step, pressSpots)) << n;
      }
      EXPECT_EQ(*c.seed, seed);
    }
    before = after;
    c.action(&editor, 0, 0);
    EXPECT_NE(*c.seed, seed);
    // The new press has another seed, so at least one cell it changes must lie outside the spots
    // of the first.
    EXPECT_FALSE(Within(Changed(before, InnerAltitudes(*editor.Working())), pressSpots));
  }
}

TEST_F(ToolActions, FluvialKeepsOneRunOffPerHoldAndTheHardRockSkipsTheThermalPass) {
  for (float softness : {0.0f, 0.5f, 1.0f}) {
    SCOPED_TRACE(softness);
    EngineEnvironment().RockSoftness = softness;
    std::unique_ptr<Terrain> caller = Relief(64, 64);
    Editor editor(caller.get());
    std::unique_ptr<Terrain> expected = Relief(64, 64);
    KorSrand(21);
    ToolFluvial(&editor, 0, 0);
    // Kept to tell whether the object stays the same during the hold.
    TRuissellement* first = ActiveRuissellement().get();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->DropDensity(), 20);  // lighter after its first run
    ToolFluvial(&editor, 1, 0);
    ToolFluvial(&editor, 2, 0);
    EXPECT_EQ(ActiveRuissellement().get(), first);

    KorSrand(21);
    TRuissellement runOff(expected.get());
    // One run for the press and two for the held steps. The thermal pass follows each run, so the
    // next run already flows over the slid slopes; one thermal pass after all three would be
    // another result.
    for (int i = 0; i < 3; ++i) {
      runOff.Run(0);
      if (softness != 0) ErodeThermal(expected.get());
    }
    EXPECT_EQ(AllAltitudes(*editor.Working()), AllAltitudes(*expected));

    ToolFluvial(&editor, 0, 0);  // a new press starts afresh
    EXPECT_NE(ActiveRuissellement().get(), first);
    ActiveRuissellement().reset();
  }
  // The hard rock really does skip something: a thermal pass would change this relief.
  std::unique_ptr<Terrain> relief = Relief(64, 64);
  std::unique_ptr<Terrain> eroded = Relief(64, 64);
  EngineEnvironment().RockSoftness = 0.0f;
  // Called directly, the pass changes the relief even at softness 0. The tool therefore has to
  // leave it out by its own test of the softness, which the loop above checks.
  ErodeThermal(eroded.get());
  EXPECT_NE(AltitudeHash(*relief), AltitudeHash(*eroded));
}

TEST_F(ToolActions, FluvialStartsAnewWhenHeldWithoutARunOffOrOneOfAnotherSize) {
  std::unique_ptr<Terrain> caller = Relief(32, 32);
  Editor editor(caller.get());
  ToolFluvial(&editor, 3, 0);  // a step without a press: the press's work is done
  EXPECT_TRUE(editor.undoLit);
  ASSERT_TRUE(ActiveRuissellement());
  EXPECT_TRUE(ActiveRuissellement()->Fits(*editor.Working()));
  std::unique_ptr<Terrain> small = Relief(16, 16);
  ActiveRuissellement() = std::make_unique<TRuissellement>(small.get());
  editor.undoLit = false;
  // Step 4 would carry on the hold, but a run-off made for 16 x 16 does not fit the 32 x 32
  // working copy. The tool then makes a new one and takes a new snapshot, as at a press.
  ToolFluvial(&editor, 4, 0);
  EXPECT_TRUE(editor.undoLit);
  EXPECT_TRUE(ActiveRuissellement()->Fits(*editor.Working()));
  ActiveRuissellement().reset();
}

TEST(RepeatCaption, TheDotsAppearOneByOneAndAMissingTailIsTold) {
  const char* tails[] = {"Thermal...", "Thermal   ", "Thermal.  ", "Thermal.. "};
  // Goes on to 8 to show that the tails come round again: 8 mod 4 = 0 gives the three dots.
  for (int k = 0; k < 9; ++k) EXPECT_EQ(RepeatCaption("Thermal", k), tails[k % 4]) << k;
  struct Case {
    const char* caption;
    const char* base;
    bool dots;
  } cases[] = {
      {"Thermal...", "Thermal", true}, {"...", "", true},     {"Thermal", "Ther", false},
      {"ab", "", false},               {"", "", false},       {"Fir trees.xy", "Fir trees", true},
  };
  // Thermal loses its last three letters although none is a dot. Fir trees.xy passes as dotted,
  // because only the first of its last three places is looked at.
  for (const Case& c : cases) {
    const RepeatCaptionBase got = SplitRepeatCaption(c.caption);
    EXPECT_EQ(got.base, c.base) << c.caption;
    EXPECT_EQ(got.dotsFound, c.dots) << c.caption;
  }
  // Read to 199 characters: a long caption is judged there.
  std::string longCaption(203, 'a');
  // Places 196 to 198 are the last three of the 199 that are read, so the dots are found there and
  // the four letters after them play no part.
  for (std::size_t i = 196; i < 199; ++i) longCaption[i] = '.';
  EXPECT_EQ(SplitRepeatCaption(longCaption).base, std::string(196, 'a'));
  EXPECT_TRUE(SplitRepeatCaption(longCaption).dotsFound);
}

}  // namespace tool_actions_test
