/*
 * Checks the effects that scatter spots over a terrain by predicting their result. RandReplay and
 * TableReplay repeat the draws of the two random sources, so a test can work out where a spot
 * lands and how big it is, run the effect from the same start, then compare both the altitudes and
 * where the source stands afterwards. That works only while the replay draws in the same order as
 * the effect. Later tests run entries of the kEffects table over high, empty and very narrow
 * terrains, where they mostly check bounds or that nothing changed.
 */
#include "app/editors/terrain/terrain_spot_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "app/editors/terrain/terrain_algorithm_test_support.h"
#include "app/editors/terrain/terrain_effects.h"
#include "engine/test_support/allocation_counter.h"
#include "engine/test_support/terrain_test_support.h"

namespace {
using TerrainSpotEffects = TerrainAlgorithmTest;

// The run-time sequence from a seed, by its recurrence: state x 22695477 + 1,
// the value in bits 16..30.
class RandReplay {
 public:
  explicit RandReplay(unsigned seed) : state_(seed) {}
  int Next() {
    state_ = state_ * 22695477u + 1u;
    return static_cast<int>((state_ >> 16) & 0x7fffu);
  }
  // The largest draw, 32767, gives about 0.9999997, so the result stays below 1 and a product with
  // w truncates to w - 1 at most.
  double NextR() { return Next() * 0.0000305185; }
  std::uint32_t State() const { return state_; }

 private:
  std::uint32_t state_;
};

// FastRandomFloat read straight from the permutation table.
class TableReplay {
 public:
  explicit TableReplay(int position) : index_(position) {}
  double NextF() {
    const int entry = NoisePermutation()[index_ & 4095];
    // The mask is applied before the step, not after, so the index stands at 4096 once entry 4095
    // is read and wraps only at the next read. Tests compare this raw index with the engine's.
    index_ = (index_ & 4095) + 1;
    return entry / 4096.0;
  }
  int Index() const { return index_; }

 private:
  int index_;
};

int At(const std::vector<int>& cells, int w, int x, int y) { return cells[static_cast<std::size_t>(y * w + x)]; }

// The name is a key: tests look effects up by it and pick their expectations from it, so an entry
// renamed here must be renamed in the golden table and in those comparisons too.
struct Effect {
  const char* name;
  std::function<void(Terrain*)> run;
};

const Effect kEffects[] = {
    {"terraces", TerrainTerraces},
    {"craters", TerrainCraters},
    {"grit", [](Terrain* t) { TerrainGrit(t, 30); }},
    {"gravel", [](Terrain* t) { TerrainGravel(t, 30); }},
    {"sharpen", TerrainSharpen},
    {"stairs", [](Terrain* t) { TerrainStairs(t, 9); }},
    {"fir trees", TerrainFirTrees},
    {"stones", TerrainStones},
    {"pebbles", TerrainPebbles},
    {"plateaus", TerrainPlateaus},
    {"cracks", [](Terrain* t) { TerrainCracks(t, 1.3f); }},
    {"peaks", TerrainPeaks},
};
}  // namespace

TEST_F(TerrainSpotEffects, TerracesPullCellsNearTheirSpotHalfwayToIt) {
  // One spot on 16 x 16: its centre and radius replayed from the sequence,
  // every cell then follows from its distance and its altitude alone.
  const int w = 16, h = 16;
  for (unsigned seed : {1u, 77u, 4242u, 31337u, 90001u}) {
    auto t = MakeTerrain(w, h, [](int x, int y) { return 500 + 7 * x + 3 * y + (x * y) % 5; });
    const std::vector<int> before = InnerAltitudes(*t);
    const int tol = static_cast<int>(t->maxAltitude * 0.05);
    RandReplay replay(seed);
    const int cx = static_cast<int>(replay.NextR() * w), cy = static_cast<int>(replay.NextR() * h);
    // r0 runs from 1 to about 1.8, and its fourth power from 1 to about 10.5. The power favours
    // small spots: a middle draw, r0 = 1.4, gives a radius of only 3.84.
    const float r0 = 1.0f + static_cast<float>(replay.Next()) * 0.0000244148f;
    const float rad = (r0 * r0) * (r0 * r0);
    const double r2 = static_cast<double>(rad) * rad;
    const int e = At(before, w, cx, cy);
    KorSrand(static_cast<int>(seed));
    TerrainTerraces(t.get());
    EXPECT_EQ(kor::RandomState(), replay.State()) << seed;
    const std::vector<int> after = InnerAltitudes(*t);
    int pulled = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int k = x - cx, l = y - cy, u = At(before, w, x, y);
        const double d2 = k * k + l * l;
        // The allowed difference shrinks from tol at the centre to 0 on the rim: with tol 32 and
        // d2 a quarter of r2, a cell up to 24 away from e is still pulled. The box takes k from
        // trunc(-rad) up to, but not including, rad.
        const bool reached = k >= static_cast<int>(-rad) && k < rad && l >= static_cast<int>(-rad) && l < rad &&
                             d2 <= r2 && std::abs(u - e) <= tol * (1.0 - d2 / r2);
        EXPECT_EQ(At(after, w, x, y), reached ? (e + u) / 2 : u) << seed << " at " << x << "," << y;
        // The spot's own cell has u equal to e and is not counted, so the check below needs at
        // least one other cell to have been in reach.
        pulled += reached && u != e;
      }
    EXPECT_GT(pulled, 0) << seed;
  }
}

TEST_F(TerrainSpotEffects, CraterDigsFromItsRadiusAndTheAltitudeUnit) {
  // Flat ground at 1000 (M = 1000), one crater on 16 x 16. The first cell the
  // crater reaches sees only untouched neighbours, so its value follows from
  // its distance: c - (0.9 - d^2) x depth, blended into c beyond d^2 = 0.9.
  const int w = 16, h = 16, c = 1000;
  // Depth goes with the radius over the altitude unit: 0.04 gives 2.5 times the radius, 0.1 gives
  // the radius itself.
  for (float unit : {0.04f, 0.1f}) {
    SetTerrainAltitudeUnit(unit);
    for (unsigned seed : {3u, 50u, 999u, 2026u, 123456u}) {
      auto t = FlatTerrain(w, h, c);
      RandReplay replay(seed);
      const int cx = static_cast<int>(replay.NextR() * (w - 1)), cy = static_cast<int>(replay.NextR() * (h - 1));
      const double q = static_cast<float>(replay.NextR());
      // Three size classes by q: up to 0.98 the radius falls from about 4 to 1, up to 0.995 it
      // grows from 4 to 8.5, and above that from 10 to about 30. The largest crater can thus cover
      // the whole 16 x 16 ground.
      const double rad = static_cast<float>(q <= 0.98    ? (0.98 - q) * 1.0204 * 3 + 1
                                            : q <= 0.995 ? (q - 0.98) * 300 + 4
                                                         : (q - 0.995) * 4000 + 10);
      const double depth = 0.1 * rad / unit;
      KorSrand(static_cast<int>(seed));
      TerrainCraters(t.get());
      EXPECT_EQ(kor::RandomState(), replay.State()) << seed;
      const std::vector<int> after = InnerAltitudes(*t);
      bool first = true;
      for (int k = static_cast<int>(-rad); k < rad; ++k)
        for (int l = static_cast<int>(-rad); l < rad; ++l) {
          const int x = cx + k, y = cy + l;
          const double d2 = k * k + l * l;
          // The first cell depends on the walk: x offsets in the outer loop, y offsets in the
          // inner one. Later cells have neighbours that may already be dug, so the simple formula
          // is checked for this one alone.
          if (x < 0 || x >= w || y < 0 || y >= h || d2 > rad * rad || !first) continue;
          first = false;
          // Fourth power of the relative distance, which keeps the bowl wide: dd passes 0.9 only
          // beyond about 97% of the radius. From there the weight (dd - 0.9) * 10 goes from 0 to
          // 1, so dd = 0.95 is half crater and half ground, and the rim itself is plain ground.
          const double dd = (d2 / (rad * rad)) * (d2 / (rad * rad));
          double o = std::trunc(c - (0.9 - dd) * depth);
          if (dd > 0.9) o = std::trunc((dd - 0.9) * 10 * c + (1 - (dd - 0.9) * 10) * o);
          EXPECT_NEAR(At(after, w, x, y), std::clamp(o, 0.0, double(c)), 1.0) << seed << " at " << k << "," << l;
        }
      EXPECT_FALSE(first) << seed;
      // Only the disc is dug, never below 0 nor above the ground.
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const int a = At(after, w, x, y);
          EXPECT_GE(a, 0);
          EXPECT_LE(a, c);
          if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > rad * rad) {
            EXPECT_EQ(a, c) << seed;
          }
        }
      EXPECT_LT(At(after, w, cx, cy), c) << seed;
    }
  }
}

TEST_F(TerrainSpotEffects, CraterRimAveragesTheSpotWithItsDiagonalSamplesInside) {
  // On a slope the rim matters: the spot's altitude averaged with the samples
  // at (cx +- r, cy +- r) that fall inside the terrain. The first cell reached
  // still sees untouched neighbours (the border repeats the edges).
  const int w = 16, h = 16;
  auto ground = [](int x, int y) { return 300 + 40 * std::clamp(x, 0, 15) + 25 * std::clamp(y, 0, 15); };
  int clipped = 0;
  for (unsigned seed = 1; seed <= 60; ++seed) {
    auto t = MakeTerrain(w, h, ground);
    const int top = t->maxAltitude;
    RandReplay replay(seed * 7919u);
    const int cx = static_cast<int>(replay.NextR() * (w - 1)), cy = static_cast<int>(replay.NextR() * (h - 1));
    const double q = static_cast<float>(replay.NextR());
    const double rad = static_cast<float>(q <= 0.98    ? (0.98 - q) * 1.0204 * 3 + 1
                                          : q <= 0.995 ? (q - 0.98) * 300 + 4
                                                       : (q - 0.995) * 4000 + 10);
    int rim = ground(cx, cy), count = 1;
    // Positions are tested before they are truncated: cx = 1 with radius 1.5 gives xs = -0.5,
    // which is left out although it would truncate to column 0. For a centre at (0, 0) with radius
    // 2 only (2, 2) counts, and rim becomes (300 + 430) / 2 = 365.
    for (double xs : {cx + rad, cx - rad})
      for (double ys : {cy + rad, cy - rad})
        if (xs >= 0 && xs < w && ys >= 0 && ys < h) {
          rim += ground(static_cast<int>(xs), static_cast<int>(ys));
          ++count;
        }
    clipped += count < 5;
    rim /= count;
    const double depth = 0.1 * rad / 0.04;
    KorSrand(static_cast<int>(seed * 7919u));
    TerrainCraters(t.get());
    const std::vector<int> after = InnerAltitudes(*t);
    bool first = true;
    for (int k = static_cast<int>(-rad); k < rad && first; ++k)
      for (int l = static_cast<int>(-rad); l < rad && first; ++l) {
        const int x = cx + k, y = cy + l;
        const double d2 = k * k + l * l;
        if (x < 0 || x >= w || y < 0 || y >= h || d2 > rad * rad) continue;
        first = false;
        const double dd = (d2 / (rad * rad)) * (d2 / (rad * rad));
        const int around = ground(x, y) + ground(x - 1, y) + ground(x, y - 1) + ground(x + 1, y) + ground(x, y + 1);
        const int mean = static_cast<int>(around * 0.2);
        // Half the rim average, half the mean of the cell and its four neighbours, less the bowl.
        // On flat ground both halves are equal, which gives the simpler formula of the flat test.
        double o = std::trunc(0.5 * rim + 0.5 * mean - (0.9 - dd) * depth);
        if (dd > 0.9) o = std::trunc((dd - 0.9) * 10 * mean + (1 - (dd - 0.9) * 10) * o);
        EXPECT_NEAR(At(after, w, x, y), std::clamp(o, 0.0, double(top)), 1.0) << seed << " at " << k << "," << l;
      }
    EXPECT_FALSE(first) << seed;
  }
  EXPECT_GT(clipped, 5);  // craters near the edge lose samples
}

TEST_F(TerrainSpotEffects, FirTreeGrowsWhereTheTableSaysAndOnlyInsideTheMargin) {
  // Every read position of the table on 16 x 16 (one spot): centre from the
  // first two entries, height from the third, drawn only for a tree that grows.
  const int w = 16, h = 16, ground = 200;
  int grown = 0;
  for (int position = 0; position < 4096; ++position) {
    auto t = FlatTerrain(w, h, ground);
    TableReplay replay(position);
    const int cx = static_cast<int>(replay.NextF() * (w - 1)), cy = static_cast<int>(replay.NextF() * (h - 1));
    // On 16 cells a centre may lie in 2..14. The conditional below draws the height only when the
    // tree grows, so the replay moves by three entries or by two, and the index check catches an
    // effect that draws differently.
    const bool grows = cx >= 2 && cx <= w - 2 && cy >= 2 && cy <= h - 2;
    const int height = grows ? static_cast<int>((replay.NextF() * 0.05 + 0.1) * ground) : 0;
    SetFastRandomSeed(position);
    TerrainFirTrees(t.get());
    ASSERT_EQ(CurrentFastRandomIndex(), replay.Index()) << position;
    const std::vector<int> after = InnerAltitudes(*t);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int dist = std::abs(x - cx) + std::abs(y - cy);
        int expected = ground;
        if (grows && dist == 0) expected = ground + height;
        // The four side neighbours get three quarters of the height: with a height of 24 the top
        // stands at 224 and the sides at 218.
        if (grows && dist == 1) expected = static_cast<int>(ground + height * 0.75);
        ASSERT_EQ(At(after, w, x, y), expected) << position << " at " << x << "," << y;
      }
    grown += grows;
  }
  EXPECT_GT(grown, 2000);
  EXPECT_LT(grown, 4096);
  // Cells below 1 grow nothing and draw no height.
  auto low = FlatTerrain(w, h, 0);
  SetFastRandomSeed(0);
  TerrainFirTrees(low.get());
  EXPECT_EQ(CurrentFastRandomIndex(), 2);
  for (int a : InnerAltitudes(*low)) EXPECT_EQ(a, 0);
}

TEST_F(TerrainSpotEffects, StonesOnlyRiseInsideTheirRadiusAndFitInsideTheTerrain) {
  const int w = 16, h = 16, ground = 300;
  int placed = 0;
  for (int position = 0; position < 4096; position += 3) {
    auto t = FlatTerrain(w, h, ground);
    TableReplay replay(position);
    const int cx = static_cast<int>(replay.NextF() * (w - 1)), cy = static_cast<int>(replay.NextF() * (h - 1));
    // Radius 2 to 9. A centre must lie in r..16 - r, so a radius of 8 fits only at (8, 8) and 9
    // fits nowhere.
    const int r = static_cast<int>(replay.NextF() * 8 + 2);
    const bool fits = cx >= r && cx <= w - r && cy >= r && cy <= h - r;
    const int height = fits ? static_cast<int>((replay.NextF() * 1.5 + 0.5) * 0.03 * r * ground) : 0;
    SetFastRandomSeed(position);
    TerrainStones(t.get());
    ASSERT_EQ(CurrentFastRandomIndex(), replay.Index()) << position;
    const std::vector<int> after = InnerAltitudes(*t);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int a = At(after, w, x, y);
        ASSERT_GE(a, ground) << position;
        if (!fits || (x - cx) * (x - cx) + (y - cy) * (y - cy) > r * r) {
          ASSERT_EQ(a, ground) << position;
        }
      }
    if (fits) {
      // The top of the stone: q = 0 at its centre.
      const double g = GetFromFractalPatch(cx * 4, cy * 4);
      EXPECT_NEAR(At(after, w, cx, cy), ground + std::trunc((0.7 + (0.5 * g + 0.5) * 0.3) * height), 1.0);
      ++placed;
    }
  }
  EXPECT_GT(placed, 100);
}

TEST_F(TerrainSpotEffects, PebblesOnlyRiseInsideTheirRadius) {
  // 16 x 16 has four pebble spots (300 per 16384 cells), in 2 x 2 bands.
  const int w = 16, h = 16, ground = 5000;
  for (int position = 0; position < 4096; position += 37) {
    auto t = FlatTerrain(w, h, ground);
    TableReplay replay(position);
    struct Pebble {
      int cx, cy, r;
    };
    std::vector<Pebble> pebbles;
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) {
        // Each band covers half the width: i = 0 gives columns 0..7, i = 1 gives 7..14. The x band
        // is the outer loop; swapping the loops would hand the draws to other bands.
        const int cx = static_cast<int>((replay.NextF() + i) * (w - 1) / 2);
        const int cy = static_cast<int>((replay.NextF() + j) * (h - 1) / 2);
        const int r = static_cast<int>(replay.NextF() * 3 + 1);
        // A pebble that does not fit has used three draws, one that does uses six, so the place of
        // every later pebble depends on this condition matching the effect's.
        if (cx < r || cx > w - r || cy < r || cy > h - r) continue;
        for (int k = 0; k < 3; ++k) replay.NextF();  // height, stretch, angle
        pebbles.push_back({cx, cy, r});
      }
    SetFastRandomSeed(position);
    TerrainPebbles(t.get());
    ASSERT_EQ(CurrentFastRandomIndex(), replay.Index()) << position;
    const std::vector<int> after = InnerAltitudes(*t);
    for (const Pebble& p : pebbles) EXPECT_GT(At(after, w, p.cx, p.cy), ground) << position;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int a = At(after, w, x, y);
        ASSERT_GE(a, ground);
        const bool inside = std::any_of(pebbles.begin(), pebbles.end(), [&](const Pebble& p) {
          return (x - p.cx) * (x - p.cx) + (y - p.cy) * (y - p.cy) <= p.r * p.r;
        });
        if (!inside) {
          ASSERT_EQ(a, ground) << position << " at " << x << "," << y;
        }
      }
  }
}

TEST_F(TerrainSpotEffects, PlateauLiftsACellAndItsArmsHalfwayToTheHighest) {
  // 2 x 1 cells hold one spot, at (0, 0); its arms reach the border.
  auto t = MakeTerrain(2, 1, [](int x, int) { return x == 0 ? 100 : 400; });
  t->Lock();
  // The border cells get values of their own so that each arm has a different result; the highest
  // of the five is 400 at (1, 0).
  t->SetAltitude(-1, 0, 50);
  t->SetAltitude(0, 1, 250);
  t->SetAltitude(0, -1, -30);
  t->Unlock();
  SetFastRandomSeed(9);
  TerrainPlateaus(t.get());
  EXPECT_EQ(CurrentFastRandomIndex(), 11);
  t->Lock();
  // Each cell goes halfway to 400: (100 + 400) / 2 = 250, and the arms 50, 250 and -30 become 225,
  // 325 and 185. The arm at 400 is itself the target and stays.
  EXPECT_EQ(t->GetAltitude(0, 0), 250);
  EXPECT_EQ(t->GetAltitude(1, 0), 400);
  EXPECT_EQ(t->GetAltitude(-1, 0), 225);
  EXPECT_EQ(t->GetAltitude(0, 1), 325);
  EXPECT_EQ(t->GetAltitude(0, -1), 185);
  t->Unlock();

  // Two draws per spot, and only averages of what is there: the range holds.
  for (auto [w, h] : {std::pair{64, 48}, {33, 70}}) {
    auto f = FractalTestTerrain(w, h, 21);
    const std::vector<int> before = InnerAltitudes(*f);
    // The spot grid's arithmetic, repeated: 64 x 48 gives count 1875, n 43 and 43 spots per band,
    // so 3698 draws; 33 x 70 gives 1409, 37 and 38, so 2812.
    const long long count = static_cast<long long>(w) * h * 10000 / 16384;
    const int n = static_cast<int>(std::sqrt(static_cast<double>(count)));
    SetFastRandomSeed(4000);
    TerrainPlateaus(f.get());
    TableReplay replay(4000);
    for (long long i = 0; i < 2 * n * (count / n); ++i) replay.NextF();
    EXPECT_EQ(CurrentFastRandomIndex(), replay.Index()) << w << "x" << h;
    const std::vector<int> after = InnerAltitudes(*f);
    EXPECT_LE(*std::max_element(after.begin(), after.end()), *std::max_element(before.begin(), before.end()));
    EXPECT_GE(*std::min_element(after.begin(), after.end()), *std::min_element(before.begin(), before.end()));
    EXPECT_NE(after, before);
  }
}

TEST_F(TerrainSpotEffects, CracksRunDownwardInStepsOfTheirDepth) {
  // 80 x 80 has two bands across y, so one crack; its start and depth come
  // from the table's first and fourth entries.
  const int w = 80, h = 80, ground = 1000;
  for (int position = 0; position < 4096; position += 211) {
    auto t = FlatTerrain(w, h, ground);
    TableReplay replay(position);
    const int x0 = static_cast<int>(replay.NextF() * (w - 1)), y0 = static_cast<int>(replay.NextF() * (h - 1) / 2);
    replay.NextF();  // segments
    // Below 200 here. The segment draw before it plays no part in the checks but must be taken, or
    // the depth would come from the wrong entry.
    const int depth = static_cast<int>(replay.NextF() * 0.2 * ground);
    SetFastRandomSeed(position);
    TerrainCracks(t.get(), 1.0f);
    const std::vector<int> after = InnerAltitudes(*t);
    // A depth of 0 digs nothing and would divide by zero in the remainder below.
    if (depth == 0) continue;
    EXPECT_LE(At(after, w, x0, y0), ground - depth) << position;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int drop = ground - At(after, w, x, y);
        EXPECT_GE(drop, 0);
        // A cell can be dug more than once, each time by the full depth: with depth 60 the drops
        // are 0, 60, 120 and so on.
        EXPECT_EQ(drop % depth, 0) << position << " at " << x << "," << y;
        if (y < y0) {
          EXPECT_EQ(drop, 0) << position;
        }
      }
  }
  // A crack is not clamped: it digs below 0.
  auto low = FlatTerrain(w, h, 5);
  // Depth is taken from maxAltitude, not from the ground, so ground at 5 can be dug by nearly 200.
  low->maxAltitude = 1000;
  SetFastRandomSeed(0);
  TableReplay replay(0);
  for (int i = 0; i < 3; ++i) replay.NextF();
  // A guard on the table's content: the fourth entry must give a depth of at least 6, enough to
  // take ground at 5 below 0 in one step.
  ASSERT_GT(replay.NextF() * 200, 6);
  TerrainCracks(low.get(), 1.0f);
  const std::vector<int> dug = InnerAltitudes(*low);
  EXPECT_LT(*std::min_element(dug.begin(), dug.end()), 0);

  // Too small for a second band: no crack and no draw.
  for (int size : {16, 64}) {
    auto none = FractalTestTerrain(size, size, 4);
    const std::vector<int> before = AllAltitudes(*none);
    SetFastRandomSeed(100);
    TerrainCracks(none.get(), 1.0f);
    EXPECT_EQ(CurrentFastRandomIndex(), 100);
    EXPECT_EQ(AllAltitudes(*none), before);
  }
}

TEST_F(TerrainSpotEffects, CrackScaleOutsideItsRangeDigsNothingOrStaysInside) {
  for (float scale :
       {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(), 1e30f, std::numeric_limits<float>::infinity()}) {
    auto t = FractalTestTerrain(130, 130, 6);
    const std::vector<int> before = AllAltitudes(*t);
    SetFastRandomSeed(17);
    TerrainCracks(t.get(), scale);
    const std::vector<int> after = AllAltitudes(*t);
    // Written as a negation so that NaN falls in with 0 and negative scales: nothing is dug.
    if (!(scale > 0.0f)) {
      EXPECT_EQ(after, before) << scale;
    } else {
      for (std::size_t i = 0; i < after.size(); ++i) EXPECT_LE(after[i], before[i]);
      EXPECT_NE(after, before) << scale;
    }
  }
}

TEST_F(TerrainSpotEffects, OneSpotOnSixteenBySixteenDrawsItsOwnNumbersOnly) {
  // The rand effects take x, y and one more number; cracks none at all.
  for (const char* name : {"terraces", "craters"}) {
    auto t = FractalTestTerrain(16, 16, 2);
    KorSrand(808);
    RandReplay replay(808);
    for (int i = 0; i < 3; ++i) replay.Next();
    SetFastRandomSeed(55);
    (std::string(name) == "terraces" ? TerrainTerraces : TerrainCraters)(t.get());
    EXPECT_EQ(kor::RandomState(), replay.State()) << name;
    EXPECT_EQ(CurrentFastRandomIndex(), 55) << name;
  }
}

TEST_F(TerrainSpotEffects, GoldenHashesPinEveryEffectsDrawOrder) {
  // A fixed terrain, fixed starts of both random sources: the altitudes and
  // where each source stands afterwards.
  struct Golden {
    const char* name;
    std::uint32_t hash;
    std::uint32_t randState;
    // Rows that still show 1234 or 321 belong to effects that leave that source where it started;
    // sharpen, stairs and peaks leave both.
    int tableIndex;
  } goldens[] = {
      {"terraces", 1334965287u, 1445787494u, 321}, {"craters", 1416524605u, 3739196110u, 321},
      {"grit", 3720617860u, 1234u, 2760},          {"gravel", 1807314712u, 1234u, 3014},
      {"sharpen", 3494493197u, 1234u, 321},        {"stairs", 3698731018u, 1234u, 321},
      {"fir trees", 663740111u, 1234u, 712},       {"stones", 2448537388u, 1234u, 832},
      {"pebbles", 4015281351u, 1234u, 2787},       {"plateaus", 1345271052u, 1234u, 3829},
      {"cracks", 2827284464u, 1234u, 437},         {"peaks", 2153148658u, 1234u, 321},
  };
  for (const Effect& e : kEffects) {
    const Golden* g = std::find_if(std::begin(goldens), std::end(goldens),
                                   [&](const Golden& x) { return std::string(x.name) == e.name; });
    // An effect added to kEffects without a row here stops the test instead of going unchecked.
    ASSERT_NE(g, std::end(goldens));
    auto t = FractalTestTerrain(160, 144, 11);
    KorSrand(1234);
    SetFastRandomSeed(321);
    e.run(t.get());
    const std::uint32_t hash = AltitudeHash(*t);
    EXPECT_EQ(hash, g->hash) << e.name;
    EXPECT_EQ(kor::RandomState(), g->randState) << e.name;
    EXPECT_EQ(CurrentFastRandomIndex(), g->tableIndex) << e.name;
  }
}

TEST_F(TerrainSpotEffects, HighAndLowTerrainsSaturateInsteadOfWrapping) {
  // Near the top of the 16-bit range a raise that wrapped would turn into a
  // pit far below 0; near the bottom a crack that wrapped would become a peak.
  auto high = [] { return MakeTerrain(64, 64, [](int x, int y) { return 30000 + (x * 37 + y * 53) % 2700; }); };
  for (const Effect& e : kEffects) {
    auto t = high();
    const std::vector<int> before = InnerAltitudes(*t);
    KorSrand(5);
    SetFastRandomSeed(1);
    e.run(t.get());
    const std::vector<int> after = InnerAltitudes(*t);
    EXPECT_GE(*std::min_element(after.begin(), after.end()), 0) << e.name;
    const std::string name = e.name;
    if (name == "fir trees" || name == "stones" || name == "pebbles") {
      for (std::size_t i = 0; i < after.size(); ++i) EXPECT_GE(after[i], before[i]) << e.name;
    }
    if (name == "fir trees") {
      // On ground of 30000 or more a tree adds at least 3000, so its top must be cut at exactly
      // 32767.
      EXPECT_EQ(*std::max_element(after.begin(), after.end()), 32767);
    }
  }
  auto low = FlatTerrain(130, 130, -32000);
  // With this top a crack can be up to 6553 deep, while the ground is only 768 above the lowest
  // 16-bit value.
  low->maxAltitude = 32767;
  const std::vector<int> before = InnerAltitudes(*low);
  for (int pass = 0; pass < 5; ++pass) TerrainCracks(low.get(), 2.0f);
  const std::vector<int> after = InnerAltitudes(*low);
  for (std::size_t i = 0; i < after.size(); ++i) EXPECT_LE(after[i], before[i]);
  EXPECT_EQ(*std::min_element(after.begin(), after.end()), -32768);
}

TEST_F(TerrainSpotEffects, CratersNeedAPositiveTopAndTouchNothingWithout) {
  for (int top : {0, -7}) {
    auto t = FractalTestTerrain(40, 40, 12);
    t->Lock();
    t->SetAltitude(-1, -1, 4321);  // a border craters would have prepared
    t->Unlock();
    t->maxAltitude = static_cast<std::int16_t>(top);
    const std::vector<int> before = AllAltitudes(*t);
    KorSrand(3);
    const std::uint32_t state = kor::RandomState();
    TerrainCraters(t.get());
    EXPECT_EQ(AllAltitudes(*t), before) << top;
    EXPECT_EQ(kor::RandomState(), state) << top;
  }
}

TEST_F(TerrainSpotEffects, EffectsWithoutTheirSnapshotChangeNothing) {
  for (const char* name : {"stones", "pebbles", "plateaus"}) {
    // The lookup result is used unchecked, so each name in the list must be an entry of kEffects.
    const Effect& e = *std::find_if(std::begin(kEffects), std::end(kEffects),
                                    [&](const Effect& x) { return std::string(x.name) == name; });
    auto t = FractalTestTerrain(32, 32, 8);
    const std::vector<int> before = AllAltitudes(*t);
    CountedMessages messages;
    {
      // Scoped to the run alone, since reading the altitudes afterwards needs memory again. The
      // message counter is set up first so that it sees the failure being reported.
      FailedAllocations fail;
      e.run(t.get());
    }
    EXPECT_GE(messages.Count(), 1) << name;
    EXPECT_EQ(AllAltitudes(*t), before) << name;
  }
}

TEST_F(TerrainSpotEffects, EffectsOnATerrainWithoutCellsChangeNothing) {
  for (const Effect& e : kEffects) {
    auto t = FlatTerrain(0, 0, 0);
    t->Lock();
    for (int y = -1; y <= 1; ++y)
      for (int x = -1; x <= 1; ++x) t->SetAltitude(x, y, 100 + x + 3 * y);
    t->Unlock();
    const std::vector<int> before = AllAltitudes(*t);
    KorSrand(5);
    const std::uint32_t state = kor::RandomState();
    SetFastRandomSeed(8);
    e.run(t.get());
    EXPECT_EQ(AllAltitudes(*t), before) << e.name;
    EXPECT_EQ(kor::RandomState(), state) << e.name;
    EXPECT_EQ(CurrentFastRandomIndex(), 8) << e.name;
  }
}

TEST_F(TerrainSpotEffects, EffectsOnNarrowTerrainsStayInsideTheirGrid) {
  // Axes of one to three cells put spots on the edge, where the arms,
  // samples and gradients reach into the border (the address sanitizer
  // build sees any read past it).
  for (auto [w, h] : {std::pair{1, 1}, {1, 40}, {40, 1}, {2, 2}, {3, 50}, {50, 3}}) {
    for (const Effect& e : kEffects) {
      auto t = MakeTerrain(w, h, [](int x, int y) { return 200 + 13 * x + 7 * y; });
      const std::vector<int> before = InnerAltitudes(*t);
      KorSrand(11);
      SetFastRandomSeed(3);
      e.run(t.get());
      const std::vector<int> after = InnerAltitudes(*t);
      // Cracks are left out because they are not clamped at 0.
      if (std::string(e.name) != "cracks") {
        EXPECT_GE(*std::min_element(after.begin(), after.end()), 0) << e.name << " " << w << "x" << h;
      }
      // A tree needs its centre in 2..w - 2, which is empty below four cells, and each size here
      // has an axis of three or less.
      if (std::string(e.name) == "fir trees") {
        EXPECT_EQ(after, before) << w << "x" << h;  // no room for a tree
      }
    }
  }
}
