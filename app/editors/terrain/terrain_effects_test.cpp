#include "app/editors/terrain/terrain_effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "app/editors/terrain/terrain_algorithm_test_support.h"
#include "engine/test_support/allocation_counter.h"
#include "engine/test_support/terrain_test_support.h"

namespace {
using TerrainEffects = TerrainAlgorithmTest;

// A ramp through every altitude 0..top, top reached at the last cell.
std::unique_ptr<Terrain> Ramp(int w, int h, int top) {
  const int last = w * h - 1;
  return MakeTerrain(w, h,
                     [=](int x, int y) { return static_cast<int>(static_cast<long long>(y * w + x) * top / last); });
}

// Where the FastRandom index stands after count reads from position.
int IndexAfter(int position, int count) {
  int index = position;
  for (int i = 0; i < count; ++i) index = (index & 4095) + 1;
  return index;
}
}  // namespace

TEST_F(TerrainEffects, PeaksSquareTheAltitudeOnTheScaleOfTheTop) {
  for (int top : {10, 255, 1000, 4097, 20000, 32767}) {
    auto t = Ramp(64, 40, top);
    ASSERT_EQ(t->maxAltitude, top);
    const std::vector<int> before = InnerAltitudes(*t);
    TerrainPeaks(t.get());
    const std::vector<int> after = InnerAltitudes(*t);
    for (std::size_t i = 0; i < before.size(); ++i) {
      const double r = static_cast<double>(before[i]) / top;
      EXPECT_NEAR(after[i], std::floor(top * r * r), 1.0) << top << " " << before[i];
    }
    EXPECT_EQ(after.front(), 0) << top;
    EXPECT_EQ(after.back(), top) << top;
    // M / sqrt 2 comes down to about M / 2 (its own truncation costs up to
    // sqrt 2 more).
    auto one = FlatTerrain(3, 3, 0);
    one->maxAltitude = static_cast<std::int16_t>(top);
    one->Lock();
    one->SetAltitude(1, 1, static_cast<int>(top / std::sqrt(2.0)));
    one->Unlock();
    TerrainPeaks(one.get());
    one->Lock();
    EXPECT_NEAR(one->GetAltitude(1, 1), top / 2.0, 2.0) << top;
    one->Unlock();
  }
}

TEST_F(TerrainEffects, StairsFallOnStepsLevelsBetweenZeroAndTheTop) {
  struct Case {
    int top, steps;
  } cases[] = {{1000, 2}, {1000, 3}, {777, 7}, {30000, 128}, {300, 512}, {1000, 1}, {1000, 1000000}};
  for (const Case& c : cases) {
    auto t = Ramp(50, 30, c.top);
    const std::vector<int> before = InnerAltitudes(*t);
    TerrainStairs(t.get(), c.steps);
    const std::vector<int> after = InnerAltitudes(*t);
    std::set<int> levels(after.begin(), after.end());
    const double stepHeight = static_cast<double>(c.top) / c.steps;
    for (std::size_t i = 0; i < before.size(); ++i) {
      const double q = before[i] / stepHeight;
      const double level = std::floor(q);
      // Exactly on a level, single precision may land a hair below it.
      const bool onLevel = std::fabs(q - std::round(q)) < 1e-5;
      const bool near = std::fabs(after[i] - level * stepHeight) <= 1.0 ||
                        (onLevel && std::fabs(after[i] - (std::round(q) - 1) * stepHeight) <= 1.0);
      EXPECT_TRUE(near) << c.top << "/" << c.steps << " " << before[i] << " -> " << after[i];
    }
    if (c.steps == 2) {
      // 0, about M/2 and M, nothing else.
      ASSERT_EQ(levels.size(), 3u);
      EXPECT_EQ(*levels.begin(), 0);
      EXPECT_NEAR(*std::next(levels.begin()), c.top / 2.0, 1.0);
      EXPECT_NEAR(*levels.rbegin(), c.top, 1.0);
    }
    if (c.steps <= 128) {
      EXPECT_EQ(levels.size(), static_cast<std::size_t>(c.steps + 1)) << c.top << "/" << c.steps;
    }
  }
}

TEST_F(TerrainEffects, GritLiftsWhatIsNotZeroByTheTableEntryOfItsDraw) {
  // Every other cell at 0: those draw nothing; each column first moves the
  // table to the entry it reads. The replay reads the table itself.
  const int w = 9, h = 7, strength = 40;
  for (int position : {0, 1000, 4090}) {
    auto t = MakeTerrain(w, h, [](int x, int y) { return (x + y) % 2 ? 0 : 300 + 37 * x + 11 * y; });
    const int top = t->maxAltitude;
    const std::vector<int> before = InnerAltitudes(*t);
    const std::int16_t* table = NoisePermutation();
    const double amp = strength * top / 819200.0;
    std::vector<double> expected(before.size());
    int index = position;
    for (int x = 0; x < w; ++x) {
      index = table[index & 4095];
      for (int y = 0; y < h; ++y) {
        const int cur = before[y * w + x];
        if (cur == 0) {
          expected[y * w + x] = 0;
          continue;
        }
        const int entry = table[index & 4095];
        index = (index & 4095) + 1;
        expected[y * w + x] = std::max(0.0, std::trunc((entry - 0.5) * amp + cur));
      }
    }
    SetFastRandomSeed(position);
    TerrainGrit(t.get(), strength);
    EXPECT_EQ(CurrentFastRandomIndex(), index) << position;
    const std::vector<int> after = InnerAltitudes(*t);
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_NEAR(after[i], expected[i], 1.0) << position << " " << i;
  }
}

TEST_F(TerrainEffects, GritAndGravelKeepZerosAndNeverGoNegative) {
  for (int strength : {1, 20, 400, 100000}) {
    for (short seed : {3, 70}) {
      auto grit = FractalTestTerrain(40, 30, seed);
      auto gravel = FractalTestTerrain(40, 30, seed);
      // Some cells far below the noise: a negative jitter would take them under 0.
      for (Terrain* t : {grit.get(), gravel.get()}) {
        t->Lock();
        for (int x = 0; x < 40; x += 3) t->SetAltitude(x, 15, 1);
        t->Unlock();
      }
      const std::vector<int> before = InnerAltitudes(*grit);
      SetFastRandomSeed(seed);
      TerrainGrit(grit.get(), strength);
      TerrainGravel(gravel.get(), strength);
      for (Terrain* t : {grit.get(), gravel.get()}) {
        const std::vector<int> after = InnerAltitudes(*t);
        for (std::size_t i = 0; i < after.size(); ++i) {
          EXPECT_GE(after[i], 0) << strength;
          if (before[i] == 0) {
            EXPECT_EQ(after[i], 0) << strength;
          }
        }
      }
    }
  }
}

TEST_F(TerrainEffects, GravelNeedsASlope) {
  // Flat ground has an upright normal: no noise, yet every column and every
  // cell that is not 0 draws.
  const int w = 20, h = 12;
  auto flat = FlatTerrain(w, h, 900);
  const std::vector<int> before = AllAltitudes(*flat);
  SetFastRandomSeed(50);
  TerrainGravel(flat.get(), 1000);
  EXPECT_EQ(AllAltitudes(*flat), before);
  int index = 50;
  const std::int16_t* table = NoisePermutation();
  for (int x = 1; x < w; ++x) index = IndexAfter(table[index & 4095], h - 1);
  EXPECT_EQ(CurrentFastRandomIndex(), index);

  // A steep plane gets noise from column and row 1 on; row and column 0 stay.
  auto slope = MakeTerrain(w, h, [](int x, int y) { return 1000 + 400 * x + 150 * y; });
  const std::vector<int> was = InnerAltitudes(*slope);
  TerrainGravel(slope.get(), 10);
  const std::vector<int> now = InnerAltitudes(*slope);
  int moved = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (x == 0 || y == 0) {
        EXPECT_EQ(now[y * w + x], was[y * w + x]) << x << "," << y;
      }
      moved += now[y * w + x] != was[y * w + x];
    }
  EXPECT_GT(moved, (w - 1) * (h - 1) / 2);
  // The border was prepared first.
  slope->Lock();
  EXPECT_EQ(slope->GetAltitude(-1, 5), slope->GetAltitude(0, 5));
  slope->Unlock();
}

TEST_F(TerrainEffects, SharpenDoublesARiseAndScalesBackToTheTop) {
  // Flat at 100 with one cell at 300 (M = 300): the cell's rise of 200 over
  // its upper-left neighbours doubles to a peak of 500, the drop past it
  // brings its lower and right neighbours back to 100, and the scale 300/500
  // ends at 60 around a peak of 300.
  auto t = MakeTerrain(5, 5, [](int x, int y) { return x == 2 && y == 2 ? 300 : 100; });
  TerrainSharpen(t.get());
  std::vector<int> expected(25, 60);
  expected[2 * 5 + 2] = 300;
  EXPECT_EQ(InnerAltitudes(*t), expected);

  // Zeros stay zero; a terrain whose sharpening leaves nothing above 0 ends
  // at 0 (its factor would have no meaning).
  auto zero = FlatTerrain(12, 9, 0);
  TerrainSharpen(zero.get());
  for (int a : InnerAltitudes(*zero)) EXPECT_EQ(a, 0);
  auto below = FlatTerrain(12, 9, -50);
  TerrainSharpen(below.get());
  for (int a : InnerAltitudes(*below)) EXPECT_EQ(a, 0);

  // Afterwards the highest cell is M again, up to truncation.
  for (short seed : {1, 2, 3, 4}) {
    auto f = FractalTestTerrain(48, 40, seed);
    const int top = f->maxAltitude;
    TerrainSharpen(f.get());
    const std::vector<int> after = InnerAltitudes(*f);
    const int high = *std::max_element(after.begin(), after.end());
    EXPECT_GE(high, top - 1) << seed;
    EXPECT_LE(high, top) << seed;
    EXPECT_GE(*std::min_element(after.begin(), after.end()), 0) << seed;
  }
}

TEST_F(TerrainEffects, PassesThatNeedAPositiveTopOrAStepDoNothingWithout) {
  for (int top : {0, -1, -300}) {
    auto t = FractalTestTerrain(30, 20, 9);
    t->maxAltitude = static_cast<std::int16_t>(top);
    const std::vector<int> before = AllAltitudes(*t);
    TerrainSharpen(t.get());
    TerrainStairs(t.get(), 4);
    TerrainPeaks(t.get());
    EXPECT_EQ(AllAltitudes(*t), before) << top;
  }
  for (int steps : {0, -1, -1000}) {
    auto t = FractalTestTerrain(30, 20, 9);
    const std::vector<int> before = AllAltitudes(*t);
    TerrainStairs(t.get(), steps);
    EXPECT_EQ(AllAltitudes(*t), before) << steps;
  }
}

TEST_F(TerrainEffects, SharpenWithoutItsSnapshotChangesNothing) {
  auto t = FractalTestTerrain(24, 24, 8);
  const std::vector<int> before = AllAltitudes(*t);
  CountedMessages messages;
  {
    FailedAllocations fail;
    TerrainSharpen(t.get());
  }
  EXPECT_GE(messages.Count(), 1);
  EXPECT_EQ(AllAltitudes(*t), before);
}
