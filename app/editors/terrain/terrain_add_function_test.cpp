/*
 * Checks the addition and its text helpers without a window. Constant filters make the expected
 * move of each cell computable by hand, whatever the function yields, and a lambda in place of the
 * Escape poll decides where the addition stops. Sample supplies the same relief each time, and
 * Base gives the altitudes to compare with.
 */
#include "app/editors/terrain/terrain_add_function.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/editors/terrain/terrain_algorithm_test_support.h"
#include "engine/foundation/filter.h"
#include "engine/geometry/terrain.h"
#include "engine/materials/fonction3d.h"

namespace {

// Columns 0 and 1 lie near the two limits: a move of -375 takes 100 to 0, and +375 takes 32700 to
// 32767. The other columns stay between 5020 and 5336, far from both.
int Base(int x, int y) { return x == 0 ? 100 : x == 1 ? 32700 : 5000 + 10 * x + y; }

std::unique_ptr<Terrain> Sample() {
  auto t = std::make_unique<Terrain>(33, 17, 0);
  t->Lock();
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 33; ++x) t->SetAltitude(x, y, Base(x, y));
  t->Unlock();
  return t;
}

class AddFunction : public TerrainAlgorithmTest {};

TEST_F(AddFunction, ConstantFiltersMoveEveryCellByTheirOffsetClamped) {
  struct Case {
    float c, amplitude;
  };
  for (const Case& k : {Case{0, 30}, Case{0.25f, 30}, Case{0.5f, 30}, Case{1, 30}, Case{1, -30}, Case{0, 7.5f}}) {
    SCOPED_TRACE(k.c * 1000 + k.amplitude);
    std::unique_ptr<Terrain> t = Sample();
    Fonction3D function;
    FiltreNumerique filter = ConstantFilter(k.c);
    EXPECT_EQ(AddFunctionToTerrain(*t, function, filter, k.amplitude, 20, [] { return false; }), 33);
    // 0.04 must match the altitude unit the fixture sets. The last case gives -0.5 x 187.5 =
    // -93.75, so altitude 100 becomes 6.25 and is stored as 6, which checks the truncation too.
    const float steps = (k.c - 0.5f) * (k.amplitude / 0.04f);
    t->Lock();
    for (int x = 0; x < 33; ++x)
      for (int y = 0; y < 17; ++y)
        ASSERT_EQ(t->GetAltitude(x, y),
                  static_cast<int>(std::clamp(static_cast<float>(Base(x, y)) + steps, 0.0f, 32767.0f)));
    t->Unlock();
    EXPECT_FALSE(function.IsPrepared());
  }
  // 30 / 0.04 x 0.5: a filtered 1 raises by 375 steps.
  EXPECT_EQ(static_cast<int>(0.5f * (30 / 0.04f)), 375);
}

TEST_F(AddFunction, EscapeBeforeAColumnLeavesTheRestAsItWas) {
  for (int stopAt : {0, 1, 20, 32}) {
    std::unique_ptr<Terrain> t = Sample();
    Fonction3D function;
    FiltreNumerique filter = ConstantFilter(1);
    int polls = 0;
    // There is one poll before each column, so poll number n, counted from 0, guards column n: a
    // stop at 0 changes nothing, and one at 32 spares just the last column.
    EXPECT_EQ(AddFunctionToTerrain(*t, function, filter, 30, 20, [&] { return polls++ == stopAt; }), stopAt);
    t->Lock();
    for (int x = 0; x < 33; ++x)
      EXPECT_EQ(t->GetAltitude(x, 5) != Base(x, 5), x < stopAt) << x;
    t->Unlock();
  }
}

TEST_F(AddFunction, TextsAndSliderPositions) {
  EXPECT_EQ(AddFunctionText(30), "30.00");
  EXPECT_EQ(AddFunctionText(-2.126f), "-2.13");
  EXPECT_FLOAT_EQ(ReadAddFunctionNumber("12.5abc"), 12.5f);
  EXPECT_FLOAT_EQ(ReadAddFunctionNumber("5e30"), 1e9f);
  EXPECT_FLOAT_EQ(ReadAddFunctionNumber("123456789012345678901234"), 1e9f);
  EXPECT_FLOAT_EQ(ReadAddFunctionNumber("000000000000000000001"), 0);  // the 21st character is not read
  // 30.7 shows that the fraction is dropped rather than rounded.
  for (auto [amplitude, position] : {std::pair{30.7f, 30}, std::pair{-5.0f, 0}, std::pair{500.0f, 100}})
    EXPECT_EQ(AddFunctionSliderPosition(amplitude), position);
}

}  // namespace
