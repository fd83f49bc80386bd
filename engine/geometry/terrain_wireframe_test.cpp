#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/draw_info.h"
#include "engine/foundation/wireframe_pens.h"
#include "engine/geometry/terrain.h"
#include "engine/test_support/terrain_test_support.h"
#include "engine/test_support/wireframe_capture.h"

namespace {

using Drawing = WireframeDrawing;
Drawing Draw(Terrain& t, int detail, bool ghost = false) { return DrawWireframeForTest(t, detail, ghost); }

TEST(TerrainWireframe, BoxAloneWithTheBoxOnlyFlagOrNoDetail) {
  auto t = FlatTerrain(10, 7, 300, 100);
  t->MoveTo(1, 2, 3, nullptr);
  for (auto [detail, boxOnly] : {std::pair{1, true}, {0, false}, {-3, false}}) {
    SCOPED_TRACE(std::to_string(detail) + (boxOnly ? " box only" : ""));
    if (boxOnly)
      t->flags |= BasicObject::kBoxOnlyBit;
    else
      t->flags &= ~BasicObject::kBoxOnlyBit;
    const Drawing d = Draw(*t, detail);
    ASSERT_EQ(d.segments.size(), 12u);
    std::set<double> xs, ys, zs;
    for (const auto& [a, b] : d.segments)
      for (const VECTEUR& p : {a, b}) xs.insert(p.x), ys.insert(p.y), zs.insert(p.z);
    // Integer halves 5 and 3, from the clip height to the maximum, at the centre.
    EXPECT_EQ(xs, (std::set<double>{-4, 6}));
    EXPECT_EQ(ys, (std::set<double>{-1, 5}));
    EXPECT_EQ(zs, (std::set<double>{3 + 100 * 0.08, 3 + 300 * 0.08}));
  }
}

TEST(TerrainWireframe, GridStepGrowsWithTheSizeBeyond256) {
  struct Row {
    int size, detail, step;
  };
  for (const Row& row : {Row{256, 1, 5}, Row{512, 1, 10}, Row{256, 2, 10}, Row{300, 1, 5}}) {
    SCOPED_TRACE(std::to_string(row.size) + " detail " + std::to_string(row.detail));
    auto t = FlatTerrain(row.size, row.size, 50);
    const Drawing d = Draw(*t, row.detail);
    const int half = row.size / 2;
    // Every drawn x and y lies on the step's lattice from -half, or on the far lines.
    std::set<double> xs;
    for (const auto& [a, b] : d.segments)
      for (const VECTEUR& p : {a, b}) {
        xs.insert(p.x);
        const double k = (p.x + half) / row.step;
        EXPECT_TRUE(k == std::floor(k) || p.x == half) << p.x;
      }
    // Points i = -half, -half + step, ... with i <= half - step, and their right neighbours.
    const int columns = (2 * half - row.step) / row.step + 1;
    const int farPoints = (2 * half - 1) / row.step + 1;  // -half .. below half
    EXPECT_EQ(d.segments.size(), static_cast<std::size_t>(2 * columns * columns + 2 * farPoints));
    EXPECT_EQ(*xs.begin(), -half);
    EXPECT_EQ(xs.count(-half + columns * row.step), 1u);  // the grid's last column
    EXPECT_EQ(*xs.rbegin(), half);                          // the far column
  }
}

TEST(TerrainWireframe, LinesBelowTheClipAreDroppedAndEndsRaised) {
  // 12 x 12 at detail 1: grid points every 5 from (0, 0); three of the
  // triple at (5, 5) lie below the clip altitude.
  auto t = MakeTerrain(12, 12, [](int x, int y) {
    const bool low = (x == 5 && y == 5) || (x == 10 && y == 5) || (x == 5 && y == 10);
    return low ? 10 : 100;
  }, 50);
  const Drawing d = Draw(*t, 1);
  const double zc = static_cast<float>(50 * 0.08f);
  int grid = 0;
  for (const auto& [a, b] : d.segments) {
    // The far row and column run along x = 6 or y = 6.
    if (a.x == 6 && b.x == 6) continue;
    if (a.y == 6 && b.y == 6) continue;
    ++grid;
    EXPECT_GE(a.z, zc);
    EXPECT_GE(b.z, zc);
  }
  // Four triples, one wholly below: three drawn, two segments each.
  EXPECT_EQ(grid, 6);
  // The raised end: the point (5, 5) seen from the triple at (0, 5).
  bool raised = false;
  for (const auto& [a, b] : d.segments) raised |= a.x == -1 && a.y == -1 && a.z == zc;
  EXPECT_TRUE(raised);
  // Each drawing ends with the surface's first pen, PenSolid0, put back.
  EXPECT_EQ(d.pens, (std::vector<int>{SolidPenId(0), PenSolid0}));
  t->Select(true);
  EXPECT_EQ(Draw(*t, 1).pens, (std::vector<int>{PenSelected, PenSolid0}));
  EXPECT_EQ(Draw(*t, 1, true).pens, (std::vector<int>{PenGhost, PenSolid0}));
}

}  // namespace
