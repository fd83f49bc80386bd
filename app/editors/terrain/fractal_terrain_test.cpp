/*
 * Exercises both generators, the altitude filter and the two zero helpers on small terrains.
 * Several expectations are computed by a separate route: VisitedCells counts the draws from the
 * lattices, and the progress test rebuilds the whole series of reported values. The generators
 * read shared state such as the amplitudes, the noise filter, KorRand and the Escape key, so the
 * order of setting it and generating matters within a test. BusyRecorder replaces the UI context
 * to log cursor changes and event pumps during a run.
 */
#include "app/editors/terrain/fractal_terrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/editors/terrain/terrain_algorithm_test_support.h"
#include "app/platform/key_state.h"
#include "app/platform/progress.h"
#include "app/platform/ui_context.h"
#include "app/test_support/recording_ui.h"
#include "app/test_support/test_clock.h"
#include "engine/test_support/allocation_counter.h"
#include "engine/test_support/terrain_test_support.h"

namespace {
using FractalTerrain = TerrainAlgorithmTest;

struct Size {
  int w, h;
};
// Covers odd and even axes, axes of one cell, and cores of more than one 128 block: 129 x 129
// refines on 256 x 256, and 128 x 130 on 128 x 256.
const Size kSizes[] = {{16, 16}, {33, 20}, {129, 129}, {1, 40}, {40, 1}, {128, 130}};

// The cells the refinement visits on a core of pw x ph, counted by walking
// the passes' lattices directly: one draw each.
long VisitedCells(int pw, int ph) {
  // The starting lattice includes both ends of the core: 128 x 128 has 2 x 2 = 4 points.
  long n = static_cast<long>(pw / 128 + 1) * (ph / 128 + 1);
  for (int m = 64; m >= 1; m /= 2) {
    long centres = 0, edges = 0, corners = 0;
    for (int x = 0; x <= pw; x += m)
      for (int y = 0; y <= ph; y += m) {
        // The parity of each coordinate in steps of m tells which of the passes visits the cell.
        const bool xo = (x / m) % 2 == 1, yo = (y / m) % 2 == 1;
        if (xo && yo) ++centres;
        else if (xo != yo) ++edges;
        else ++corners;
      }
    // Centres are visited by two passes of a level, the others by one. On a 128 x 128 core the
    // level m = 64 has 1 centre, 4 edges and 4 corners, so 2 + 4 + 4 = 10 draws.
    n += 2 * centres + edges + corners;
  }
  return n;
}

int MinOf(const std::vector<int>& v) { return *std::min_element(v.begin(), v.end()); }
}  // namespace

TEST_F(FractalTerrain, SameSeedGivesTheSameTerrainAndAnotherSeedAnother) {
  for (const Size& s : kSizes) {
    Terrain a(s.w, s.h, 0), b(s.w, s.h, 0), c(s.w, s.h, 0);
    ASSERT_TRUE(GenerateFractalTerrain(&a, nullptr, 17));
    KorSrand(999);  // the plain generator never reads KorRand
    ASSERT_TRUE(GenerateFractalTerrain(&b, nullptr, 17));
    ASSERT_TRUE(GenerateFractalTerrain(&c, nullptr, 18));
    EXPECT_EQ(AllAltitudes(a), AllAltitudes(b)) << s.w << "x" << s.h;
    if (s.w > 2 && s.h > 2) {
      EXPECT_NE(InnerAltitudes(a), InnerAltitudes(c)) << s.w << "x" << s.h;
    }
  }
}

TEST_F(FractalTerrain, OneDrawPerVisitedCellWithOrWithoutTheNoiseFilter) {
  for (const Size& s : kSizes) {
    const int pw = FractalCoreSize(s.w), ph = FractalCoreSize(s.h);
    const long draws = VisitedCells(pw, ph);
    Terrain plain(s.w, s.h, 0), filtered(s.w, s.h, 0);
    ASSERT_TRUE(GenerateFractalTerrain(&plain, nullptr, 300));
    // The seed is the starting index, so the end index is the seed plus the draws. Both sides are
    // taken modulo 4096, so a wrapped index still compares equal.
    EXPECT_EQ(CurrentFastRandomIndex() & 4095, (300 + draws) & 4095) << s.w << "x" << s.h;
    // The curve now ends at 3000 instead of 10000, so a draw near 1 becomes 0.3 and its offset
    // -0.2 times the amplitude.
    NoiseDistributionFilter()[0].point = {10000, 3000};  // squeezes offsets toward -0.5
    ASSERT_TRUE(GenerateFractalTerrain(&filtered, nullptr, 300));
    EXPECT_EQ(CurrentFastRandomIndex() & 4095, (300 + draws) & 4095) << s.w << "x" << s.h;
    if (s.w > 2 && s.h > 2) {
      EXPECT_NE(InnerAltitudes(plain), InnerAltitudes(filtered));
    }
    // The filter is shared, and the next size's plain run needs it back at identity.
    NoiseDistributionFilter().RAZ();
  }
}

TEST_F(FractalTerrain, ProgressFollowsTheCoreOfTheNextMultipleOf128) {
  // Declared outside the block below, so the recorded values can still be read after the progress
  // box is gone.
  RecordingUi ui;
  Terrain t(129, 129, 0);
  {
    TProgres progress(100, "Fractal");
    ASSERT_TRUE(GenerateFractalTerrain(&t, &progress, 5));
  }
  ASSERT_EQ(ui.Progresses().size(), 1u);
  const std::vector<float>& got = ui.Progresses()[0]->values;
  std::vector<float> expected;
  // An axis of 129 cells needs two blocks of 128, and progress is counted on that core rather than
  // on the terrain.
  const int p = 256;
  const double total = double(p) * p + p + 1;
  for (int level = 1, m = 64; level <= 7; ++level, m /= 2) {
    const double scale = std::pow(2.0, level - 1) * 0.703125;
    // First column, column step and progress base of the four passes, in the order Refine runs
    // them; a pass reordered there shows up here.
    const struct {
      int first, step;
      double k;
    } passes[] = {{m, 2 * m, 1.0}, {0, m, 1.5}, {m, 2 * m, 2.0}, {0, 2 * m, 2.5}};
    for (const auto& pass : passes)
      for (int x = pass.first; x <= p; x += pass.step)
        expected.push_back(static_cast<float>(scale * (pass.k + 0.5 * p * (x + 1.0) / total)));
  }
  // The plain generator's own report, sent after the refinement.
  expected.push_back(95.0f);
  // Asserted first, because the loop below indexes both series by the length of one.
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) ASSERT_FLOAT_EQ(got[i], expected[i]) << i;
  // The last refinement report: level 7 has a scale of 45, and its last pass ends just under 2.5 +
  // 0.5, so 45 x 3 = 135.
  EXPECT_NEAR(expected[expected.size() - 2], 135.0, 1.0);
}

TEST_F(FractalTerrain, LowestCellIsZeroAndEvenSizesEndInZeroLines) {
  for (const Size& s : kSizes) {
    for (short seed : {0, 1234, -77}) {
      Terrain t(s.w, s.h, 0);
      ASSERT_TRUE(GenerateFractalTerrain(&t, nullptr, seed));
      const std::vector<int> inner = InnerAltitudes(t);
      EXPECT_EQ(MinOf(inner), 0) << s.w << "x" << s.h;
      t.Lock();
      // On an even axis the last cell lies one step further from the centre cell than the first.
      // For 16 cells c is 1 - 8 x 2/15 = -1/15 there, and the negative products are zeroed.
      if (s.w % 2 == 0 && s.w > 1) {
        for (int y = 0; y < s.h; ++y) EXPECT_EQ(t.GetAltitude(s.w - 1, y), 0);
      }
      if (s.h % 2 == 0 && s.h > 1) {
        for (int x = 0; x < s.w; ++x) EXPECT_EQ(t.GetAltitude(x, s.h - 1), 0);
      }
      t.Unlock();
    }
  }
}

TEST_F(FractalTerrain, ReturnsWithBorderAndClustersPrepared) {
  Terrain t(40, 24, 0);
  ASSERT_TRUE(GenerateFractalTerrain(&t, nullptr, 77));
  const std::vector<int> inner = InnerAltitudes(t);
  // The maximum is expected to be at least 10, even if the relief stays lower.
  EXPECT_EQ(t.maxAltitude, std::max(10, *std::max_element(inner.begin(), inner.end())));
  t.Lock();
  for (int x = -1; x <= t.width + 1; ++x) {
    // A border cell repeats the nearest terrain cell: x = -1 compares with column 0, and x = 41
    // with column 39.
    const int cx = std::clamp(x, 0, t.width - 1);
    EXPECT_EQ(t.GetAltitude(x, -1), t.GetAltitude(cx, 0));
    EXPECT_EQ(t.GetAltitude(x, t.height + 1), t.GetAltitude(cx, t.height - 1));
  }
  t.Unlock();
}

TEST_F(FractalTerrain, ZeroAmplitudesGiveZeros) {
  // Clears the derived amplitudes as well as the eight the dialog shows; one left over would still
  // displace cells.
  for (int i = 0; i < kFractalAmplitudeCount; ++i) FractalAmplitudes()[i] = 0;
  for (const Size& s : kSizes) {
    // Starts from a sloping terrain, so zeros afterwards show that the old altitudes were
    // replaced, border included.
    auto t = MakeTerrain(s.w, s.h, [](int x, int y) { return x * 7 + y; });
    ASSERT_TRUE(GenerateFractalTerrain(t.get(), nullptr, 3));
    for (int a : AllAltitudes(*t)) ASSERT_EQ(a, 0);
  }
}

TEST_F(FractalTerrain, WindowOfAnAxisOfOneCellIsOne) {
  // Along a one-cell axis the weight is 1: a 1 x h terrain is the column of a
  // w x h terrain's window times that column's own weight, never NaN.
  Terrain column(1, 64, 0);
  ASSERT_TRUE(GenerateFractalTerrain(&column, nullptr, 40));
  std::vector<int> inner = InnerAltitudes(column);
  EXPECT_EQ(MinOf(inner), 0);
  // A weight of 0 across the single column would pass the minimum check above but leave no relief
  // here.
  EXPECT_GT(*std::max_element(inner.begin(), inner.end()), 0);
  EXPECT_EQ(inner.back(), 0);  // even height: the last row's weight is below 0
}

TEST_F(FractalTerrain, MoundsRepeatWithTheSameSeedAndRandState) {
  for (const Size& s : {Size{16, 16}, Size{64, 40}, Size{130, 128}}) {
    Terrain a(s.w, s.h, 0), b(s.w, s.h, 0);
    KorSrand(11);
    ASSERT_TRUE(GenerateMounds(&a, nullptr, 9));
    // Kept to show that the second run also makes the same number of KorRand draws, not just the
    // same terrain.
    const std::uint32_t after = kor::RandomState();
    KorSrand(11);
    ASSERT_TRUE(GenerateMounds(&b, nullptr, 9));
    EXPECT_EQ(AllAltitudes(a), AllAltitudes(b));
    EXPECT_EQ(kor::RandomState(), after);
    KorSrand(11);
    EXPECT_NE(kor::RandomState(), after);  // reads beyond the core drew the shared sequence
    const std::vector<int> all = AllAltitudes(a);
    EXPECT_EQ(MinOf(InnerAltitudes(a)), 0);
    // Checked with the border included, unlike the line above, which wants the 0 inside the
    // terrain.
    EXPECT_GE(MinOf(all), 0);
    EXPECT_GT(*std::max_element(all.begin(), all.end()), 0);
    a.Lock();
    for (int x = -1; x <= s.w + 1; ++x)
      EXPECT_EQ(a.GetAltitude(x, s.h + 1), a.GetAltitude(std::clamp(x, 0, s.w - 1), s.h - 1));
    a.Unlock();
  }
}

TEST_F(FractalTerrain, GenerationThatCannotHaveItsGridLeavesTheTerrainAlone) {
  auto t = MakeTerrain(20, 20, [](int x, int y) { return x + 3 * y; });
  const std::vector<int> before = AllAltitudes(*t);
  CountedMessages messages;
  bool plain, mounds;
  {
    // Allocations fail only inside this block; the terrain and its copy are made before it, and
    // the checks run after it.
    FailedAllocations fail;
    plain = GenerateFractalTerrain(t.get(), nullptr, 1);
    mounds = GenerateMounds(t.get(), nullptr, 1);
  }
  EXPECT_FALSE(plain);
  EXPECT_FALSE(mounds);
  // One message box from each generator.
  EXPECT_EQ(messages.Count(), 2);
  EXPECT_EQ(AllAltitudes(*t), before);
}

TEST_F(FractalTerrain, FilterThroughTheCurveOnTheMaximumsScale) {
  auto t = MakeTerrain(9, 7, [](int x, int y) { return x * 300 + y * 41; });
  const std::vector<int> before = InnerAltitudes(*t);
  const int top = t->maxAltitude;
  FiltreNumerique identity;
  FilterTerrainAltitudes(t.get(), &identity);
  std::vector<int> after = InnerAltitudes(*t);
  // One unit of tolerance, since an altitude is scaled to the filter and back in floating point
  // and then truncated.
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(after[i], before[i], 1) << i;

  // A straight line from the origin to (10000, y): every altitude times y / 10000.
  for (short y : {5000, 2500, 10000}) {
    auto u = MakeTerrain(9, 7, [](int x, int yy) { return x * 300 + yy * 41; });
    FiltreNumerique line;
    // Moving the end point sets the slope: with y = 5000 the highest altitude, 8 x 300 + 6 x 41 =
    // 2646, becomes about 1323.
    line[0].point = {10000, y};
    FilterTerrainAltitudes(u.get(), &line);
    after = InnerAltitudes(*u);
    for (std::size_t i = 0; i < before.size(); ++i)
      EXPECT_NEAR(after[i], std::trunc(before[i] * (y / 10000.0)), 1) << y << " " << i;
    EXPECT_EQ(u->maxAltitude, top);  // the maximum is left to the caller
  }
}

TEST_F(FractalTerrain, FilterSaturatesInsteadOfWrappingAndSkipsAMaximumBelowOne) {
  // Columns hold 0, 7000, 14000 and 21000, so doubling takes only the last one past 32767.
  auto t = MakeTerrain(4, 4, [](int x, int) { return x * 7000; });
  FiltreNumerique doubling;
  doubling[0].point = {10000, 20000};
  FilterTerrainAltitudes(t.get(), &doubling);
  t->Lock();
  EXPECT_EQ(t->GetAltitude(0, 0), 0);
  EXPECT_NEAR(t->GetAltitude(1, 0), 14000, 1);
  EXPECT_NEAR(t->GetAltitude(2, 0), 28000, 1);
  EXPECT_EQ(t->GetAltitude(3, 0), 32767);  // 42000 would wrap to -23536
  t->Unlock();

  for (int top : {0, -5}) {
    auto u = MakeTerrain(4, 4, [](int x, int y) { return x + y; });
    // Set by hand, so the filter meets a maximum that it cannot scale by although the terrain has
    // altitudes above 0.
    u->maxAltitude = static_cast<std::int16_t>(top);
    const std::vector<int> before = AllAltitudes(*u);
    FilterTerrainAltitudes(u.get(), &doubling);
    EXPECT_EQ(AllAltitudes(*u), before);
  }
}

TEST_F(FractalTerrain, ZeroNegativeReachesTheBorderAndAllZeroIgnoresIt) {
  auto t = MakeTerrain(5, 4, [](int x, int y) { return (x + y) % 3 - 1; });
  t->Lock();
  // The two opposite corners of the border, (-1, -1) and (width + 1, height + 1), are the extremes
  // the loops must reach.
  t->SetAltitude(-1, -1, -9);
  t->SetAltitude(6, 5, -32768);
  t->Unlock();
  ZeroNegativeAltitudes(t.get());
  for (int a : AllAltitudes(*t)) EXPECT_GE(a, 0);
  // The pattern holds -1, 0 and 1, and 6 of the 20 cells are 1. The sum shows that positive
  // altitudes were left alone.
  EXPECT_EQ(SumOf(InnerAltitudes(*t)), 6);

  auto zero = FlatTerrain(6, 5, 0);
  zero->Lock();
  EXPECT_TRUE(IsTerrainAllZero(zero.get()));
  // Three border cells, left of, right of and below the terrain, must not count.
  zero->SetAltitude(-1, 2, 50);
  zero->SetAltitude(6, 0, 50);
  zero->SetAltitude(3, 6, 50);
  EXPECT_TRUE(IsTerrainAllZero(zero.get()));
  // The last cell of the terrain proper, which catches a scan that stops one short.
  zero->SetAltitude(5, 4, 1);
  EXPECT_FALSE(IsTerrainAllZero(zero.get()));
  zero->Unlock();
}

namespace {
// Sees the cursor calls and the event pumps of a generation; the pump that
// reaches releaseAfter releases Escape, and each moves the clock on.
class BusyRecorder final : public UiContext {
 public:
  // Installs itself as the UI context for its lifetime and keeps the previous one for the
  // destructor, so recorders must end in reverse order of creation.
  BusyRecorder(int releaseAfter, TestClock& clock)
      : previous_(InstallUiContext(this)), releaseAfter_(releaseAfter), clock_(clock) {
    events.reserve(8);  // recording allocates nothing while allocations fail
  }
  ~BusyRecorder() override { InstallUiContext(previous_); }
  int ShowMessageBox(const char*, const char*, unsigned flags) override { return CautiousAnswer(flags); }
  std::unique_ptr<ProgressView> OpenProgress(const ProgressBox&) override { return nullptr; }
  void PumpEvents() override {
    ++pumps;
    // The clock moves only here, so a wait that ends by time ends after a fixed number of pumps.
    clock_.Advance(100);
    if (pumps == releaseAfter_) SetKeyDown(Key::Escape, false);
  }
  void ShowWaitCursor(bool wait) override {
    // Noting the key's state shows that the wait cursor comes up before the wait for Escape's
    // release.
    events.push_back(wait ? (IsKeyDown(Key::Escape) ? "wait, Escape down" : "wait") : "arrow");
  }
  std::vector<std::string> events;
  int pumps = 0;

 private:
  UiContext* previous_;
  int releaseAfter_;
  TestClock& clock_;
};
}  // namespace

TEST_F(FractalTerrain, WaitCursorAndEscapeReleaseFrameEveryGeneration) {
  struct Case {
    int releaseAfter;  // pumps until Escape comes up; 0: up from the start
    // At 100 per pump, 50 pumps make up the 5 s, so the release planned for pump 1000 is not
    // reached.
    int pumps;         // a key held past 5 s of program time is given up on
  } cases[] = {{0, 0}, {1, 1}, {7, 7}, {1000, 50}};
  for (bool mounds : {false, true}) {
    auto generate = [mounds](Terrain* t) {
      // The mounds also draw KorRand, so each run must start it from the same state to match the
      // reference.
      KorSrand(3);
      return mounds ? GenerateMounds(t, nullptr, 5) : GenerateFractalTerrain(t, nullptr, 5);
    };
    // Made with Escape up and before a recorder is installed; the later runs must equal it however
    // long they waited.
    Terrain reference(24, 24, 0);
    ASSERT_TRUE(generate(&reference));
    for (const Case& c : cases) {
      TestClock clock;
      BusyRecorder ui(c.releaseAfter, clock);
      SetKeyDown(Key::Escape, c.releaseAfter > 0);
      Terrain t(24, 24, 0);
      ASSERT_TRUE(generate(&t));
      EXPECT_EQ(ui.pumps, c.pumps) << c.releaseAfter;
      const char* wait = c.releaseAfter > 0 ? "wait, Escape down" : "wait";
      EXPECT_EQ(ui.events, (std::vector<std::string>{wait, "arrow"})) << c.releaseAfter;
      EXPECT_EQ(AllAltitudes(t), AllAltitudes(reference)) << c.releaseAfter;
      // In the last case Escape is still down after the run and must not reach the next one.
      ReleaseAllKeys();
    }
  }
  // A generation without its grid still puts the arrow back, after its box.
  TestClock clock;
  BusyRecorder ui(0, clock);
  CountedMessages messages;
  Terrain t(24, 24, 0);
  {
    FailedAllocations fail;
    EXPECT_FALSE(GenerateFractalTerrain(&t, nullptr, 5));
  }
  EXPECT_EQ(messages.Count(), 1);
  EXPECT_EQ(ui.events, (std::vector<std::string>{"wait", "arrow"}));
}
