/*
 * Builds small terrains from simple formulas, runs the terrain editor's state and its free helper
 * functions on them, and compares the results with values worked out separately in each test. Undo
 * tests follow one state through a chain of commands, so each step relies on the snapshot the step
 * before it left. Altitudes are read one by one between Lock and Unlock. The horizon test depends
 * on the shared random generator and seeds it before each profile it compares.
 */
#include "app/editors/terrain/terrain_editor_state.h"

#include <gtest/gtest.h>

#include "app/editors/terrain/terrain_algorithm_test_support.h"
#include "app/editors/terrain/terrain_settings.h"
#include "engine/foundation/colour_map.h"
#include "engine/foundation/environment.h"
#include "engine/geometry/terrain.h"
#include "engine/materials/colour_map_lookup.h"
#include "runtime/kor_random.h"

namespace {

// Writes from -1 to width + 1 and height + 1, so the border follows the same formula as the
// inside. It assigns no maximum altitude: tests that need a known one set it or have it
// recomputed.
void Fill(Terrain& t, int (*f)(int, int)) {
  t.Lock();
  for (int y = -1; y <= t.height + 1; ++y)
    for (int x = -1; x <= t.width + 1; ++x) t.SetAltitude(x, y, f(x, y));
  t.Unlock();
}

// Counts the hooks the window would answer.
struct State : TerrainEditorState {
  using TerrainEditorState::TerrainEditorState;
  int refreshed = 0;
  // Holds the last value passed, so it shows how the button ends up and not how often it was
  // switched.
  bool undoLit = false;
  void RefreshMap() override { ++refreshed; }
  void EnableUndoButton(bool on) override { undoLit = on; }
};

class EditorState : public TerrainAlgorithmTest {};

TEST_F(EditorState, CommandsTakeTheSnapshotAndUndoSwapsBothWays) {
  Terrain caller(20, 10, 0);
  Fill(caller, [](int x, int y) { return 100 + x + 10 * y; });
  caller.PrepareClusters();
  const std::vector<int> original = AllAltitudes(caller);
  State state(&caller);
  ASSERT_TRUE(state.Valid());
  EXPECT_EQ(AllAltitudes(*state.Working()), original);

  state.Invert();
  EXPECT_TRUE(state.undoLit);
  // The maximum counts inner cells only: (19, 9) holds 209, while the border cell (21, 11) holds
  // 231. It also keeps its value from before the inversion, after which the highest inner cell is
  // only 209 - 100 = 109.
  const int m = state.Working()->maxAltitude;
  EXPECT_EQ(m, 100 + 19 + 90);
  state.Working()->Lock();
  EXPECT_EQ(state.Working()->GetAltitude(0, 0), m - 100);
  EXPECT_EQ(state.Working()->GetAltitude(-1, -1), m - 89);  // the border too
  state.Working()->Unlock();
  const std::vector<int> inverted = AllAltitudes(*state.Working());

  state.Reset();
  // An emptied terrain gets the maximum 1, not 0.
  EXPECT_EQ(state.Working()->maxAltitude, 1);
  for (int v : AllAltitudes(*state.Working())) ASSERT_EQ(v, 0);
  // Reset took its own snapshot, so this returns to the inverted relief and not to the original
  // one.
  state.Undo();
  EXPECT_EQ(AllAltitudes(*state.Working()), inverted);
  state.Undo();  // Undo again redoes
  for (int v : AllAltitudes(*state.Working())) ASSERT_EQ(v, 0);
  // Invert, Reset and two Undos ask for at least one refresh each; the bound leaves room for more.
  EXPECT_GE(state.refreshed, 4);
  EXPECT_EQ(AllAltitudes(caller), original);  // the caller's terrain is never touched
}

TEST_F(EditorState, InvertAndTheMaximumStayWithinTheStore) {
  Terrain caller(4, 4, 0);
  // One column at the top of the 16-bit range and the rest well below 0, so that maximum minus
  // altitude no longer fits in 16 bits.
  Fill(caller, [](int x, int) { return x == 2 ? 32767 : -20000; });
  State state(&caller);
  state.UpdateMaximumAltitude();
  EXPECT_EQ(state.Working()->maxAltitude, 32767);
  state.InvertAltitudes();
  state.Working()->Lock();
  EXPECT_EQ(state.Working()->GetAltitude(2, 0), 0);
  EXPECT_EQ(state.Working()->GetAltitude(0, 0), 32767);  // 52767 saturates, never wraps to a pit
  state.Working()->Unlock();

  // Ground that is 0 everywhere still gets a maximum of 10 here.
  Terrain low(4, 4, 0);
  State flat(&low);
  flat.UpdateMaximumAltitude();
  EXPECT_EQ(flat.Working()->maxAltitude, 10);
}

TEST_F(EditorState, TheOptionsBlendAveragesWithTheSnapshot) {
  Terrain caller(16, 16, 0);
  Fill(caller, [](int x, int y) { return 40 * x + y; });
  caller.PrepareClusters();
  State state(&caller);
  // Comes before the refill, so the snapshot still holds the caller's relief that the blend is
  // compared with.
  state.EnableUndo(true);
  Fill(*state.Working(), [](int x, int) { return 1000 - 40 * x; });
  // The generated relief through the altitude filter, on its own maximum.
  Terrain filtered(16, 16, 0);
  filtered = *state.Working();
  // The highest inner altitude of 1000 - 40 x, at x = 0; the border column at -1 holds 1040 and
  // does not count.
  filtered.maxAltitude = 1000;
  FilterTerrainAltitudes(&filtered, &TerrainAltitudeFilter());
  state.BlendGeneratedWithSnapshot();
  int highest = 0;
  state.Working()->Lock();
  caller.Lock();
  filtered.Lock();
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // The halving is an integer division, so a sum of 7 gives 3.
      const int expected = (filtered.GetAltitude(x, y) + caller.GetAltitude(x, y)) / 2;
      highest = std::max(highest, expected);
      ASSERT_EQ(state.Working()->GetAltitude(x, y), expected) << x << " " << y;
    }
  filtered.Unlock();
  caller.Unlock();
  state.Working()->Unlock();
  EXPECT_EQ(state.Working()->maxAltitude, highest);
}

TEST_F(EditorState, RulerColumnsAreBlackBelowTheClip) {
  ResetMapAltitudeColors();
  const std::vector<RulerColumn> columns = AltitudeRulerColumns(256, 1000, 300, MapAltitudeColors());
  ASSERT_EQ(columns.size(), 86u);  // x = 0, 3, ... 255
  for (const RulerColumn& c : columns) {
    // The altitude a column stands for: x = 75 gives 292 and is black, x = 78 gives 304 and takes
    // a colour.
    const int d = static_cast<int>(static_cast<double>(c.x) / 256 * 1000);
    EXPECT_EQ(c.black, d < 300) << c.x;
    if (c.black) continue;
    CLR expected;
    // The colour lookup takes ten times the altitude, 3040 for x = 78.
    ExtraireCouleur(d * 10, &MapAltitudeColors(), expected);
    EXPECT_EQ(c.colour, expected) << c.x;
  }
}

TEST_F(EditorState, HorizonProfileOfNoAmplitudeIsARamp) {
  const int zero[15] = {};
  FiltreNumerique identity;
  KorSrand(5);
  const std::array<int, 129> p = HorizonProfile(zero, identity, identity);
  for (int j = 0; j <= 128; ++j) ASSERT_EQ(p[static_cast<std::size_t>(j)], j);
  const std::vector<ProfilePoint> ground = HorizonGround(p, 256, 90);
  // Two leading points, then the 129 of the profile. With a width of 256 and a height of 90 the
  // profile runs from (0, 90) through (128, 45) to (256, 0).
  ASSERT_EQ(ground.size(), 131u);
  EXPECT_EQ(ground[0].x, 256);
  EXPECT_EQ(ground[1].y, 90);
  const double sy = 90.0 / 128;
  for (int j = 0; j <= 128; ++j) {
    EXPECT_EQ(ground[static_cast<std::size_t>(j + 2)].x, static_cast<int>(j * 2.0));
    EXPECT_EQ(ground[static_cast<std::size_t>(j + 2)].y, static_cast<int>(90 - j * sy));
  }

  // A seed redraws the same profile; another draws another.
  int amplitudes[15];
  for (int k = 0; k < 15; ++k) amplitudes[k] = FractalAmplitudes()[k];
  KorSrand(42);
  const std::array<int, 129> a = HorizonProfile(amplitudes, identity, identity);
  // Drawing a profile uses up random numbers, so the seed has to be set again right before each
  // call.
  KorSrand(42);
  EXPECT_EQ(HorizonProfile(amplitudes, identity, identity), a);
  KorSrand(43);
  EXPECT_NE(HorizonProfile(amplitudes, identity, identity), a);
}

TEST_F(EditorState, FilterPreviewSizes) {
  // The longer side becomes 128 and the other follows the same scale, but never falls below 1: 4 x
  // 0.0625 = 0.25 gives 1. Small terrains are enlarged.
  struct Case {
    int w, h, pw, ph;
    float s;
  } cases[] = {{512, 256, 128, 64, 0.25f}, {64, 64, 128, 128, 2}, {2048, 4, 128, 1, 0.0625f}, {1, 1, 128, 128, 128}};
  for (const Case& c : cases) {
    const FilterPreviewSize size = FilterPreviewSizeOf(c.w, c.h);
    EXPECT_EQ(size.width, c.pw) << c.w;
    EXPECT_EQ(size.height, c.ph) << c.w;
    EXPECT_FLOAT_EQ(size.scale, c.s) << c.w;
  }
  Terrain source(64, 32, 0);
  Fill(source, [](int x, int y) { return x + 100 * y; });
  source.maxAltitude = 3163;
  const FilterPreviewSize size = FilterPreviewSizeOf(64, 32);
  Terrain preview(static_cast<unsigned>(size.width), static_cast<unsigned>(size.height), 0);
  ASSERT_TRUE(SampleFilterPreview(source, preview, size.scale));
  EXPECT_EQ(preview.maxAltitude, 3163);
  preview.Lock();
  // Preview coordinates divided by the scale 2 and cut to whole cells: (127, 63) reads (63, 31),
  // and (5, 3) reads (2, 1).
  EXPECT_EQ(preview.GetAltitude(127, 63), 63 + 3100);
  EXPECT_EQ(preview.GetAltitude(5, 3), 2 + 100);
  preview.Unlock();
}

TEST_F(EditorState, SettingsReadFromAFileAreHeldToWhatTheEditorUses) {
  // The first six fields are what the file held, those ending in 0 what must remain. A value out
  // of range gets its default and is not clamped: radius 52 becomes 10, although 51 is accepted.
  // NaN counts as out of range.
  struct Case {
    int radius, strength, effect, page;
    float softness, rock;
    int radius0, strength0, effect0, page0;
    float softness0, rock0;
  } cases[] = {
      {0, 50, 2, 1, 0.5f, 0.2f, 10, 50, 2, 1, 0.5f, 0.2f},
      {52, 101, 6, 3, 1.5f, -0.1f, 10, 10, 0, 0, 0.3f, 0.5f},
      {51, 0, 5, 2, 0, 1, 51, 0, 5, 2, 0, 1},
      {1, 100, 0, 0, std::nanf(""), std::nanf(""), 1, 100, 0, 0, 0.3f, 0.5f},
  };
  for (const Case& c : cases) {
    TEnvironment e;
    e.BrushRadius = c.radius;
    e.BrushValue = c.strength;
    e.BrushMode = c.effect;
    e.TerrainEditorPage = c.page;
    // The names cross over: softness is stored in BrushStrength, while the strength goes into
    // BrushValue.
    e.BrushStrength = c.softness;
    e.RockSoftness = c.rock;
    RepairTerrainEditorSettings(e);
    EXPECT_EQ(e.BrushRadius, c.radius0);
    EXPECT_EQ(e.BrushValue, c.strength0);
    EXPECT_EQ(e.BrushMode, c.effect0);
    EXPECT_EQ(e.TerrainEditorPage, c.page0);
    EXPECT_FLOAT_EQ(e.BrushStrength, c.softness0);
    EXPECT_FLOAT_EQ(e.RockSoftness, c.rock0);
  }
}

}  // namespace
