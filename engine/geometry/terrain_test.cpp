/*
 * Checks the altitude grid of a terrain and the three-level table of altitude ranges kept over it,
 * from their sizes to their behaviour when memory is refused. Terrains are built directly or
 * through the test helpers, then padded, summarized, lifted or copied, and the results are
 * compared with worked constants or with brute-force scans of the same points. Altitudes and
 * cluster records live in two separate blocks that one Lock call opens together, so grid reads and
 * writes sit between Lock and Unlock. Message capture goes through a list at namespace scope.
 */
#include "engine/geometry/terrain.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/foundation/out_of_memory.h"
#include "engine/foundation/ray.h"
#include "engine/geometry/bounding_box.h"
#include "engine/geometry/span.h"
#include "engine/geometry/terrain_grid.h"
#include "engine/test_support/geometry_test_support.h"
#include "engine/test_support/recording_surface.h"
#include "engine/test_support/terrain_test_support.h"
#include "runtime/kor_message.h"

namespace {

// The records a level of s points per record has for a side of n points: one
// more than the number of whole records below.
int RecordsOf(int n, int level) {
  // Integer division drops the remainder and the 1 adds a last record for it, even when the side
  // divides evenly: 256 points give 65 records, then 17, then 5.
  int r = n / 4 + 1;
  for (int l = 1; l < level; ++l) r = r / 4 + 1;
  return r;
}

TEST(TerrainGrid, SizesOfGridAndClusterTable) {
  // Here values counts altitudes with their border, w + 3 by h + 3, because x runs from -1 to w +
  // 1. For 256 x 256 the records of the levels are 65 * 65 + 17 * 17 + 5 * 5 = 4539, and the four
  // extra tables add 1156.
  struct Row {
    int w, h;
    std::int64_t values, records;
  };
  // The three levels, then four tables of the second level's size.
  const Row rows[] = {
      {4, 4, 7 * 7, 2 * 2 + 1 + 1 + 4 * 1},
      {256, 256, 259 * 259, 4539 + 4 * 17 * 17},
      {8, 8, 11 * 11, 3 * 3 + 1 + 1 + 4 * 1},
      {10, 6, 13 * 9, 3 * 2 + 1 + 1 + 4 * 1},
      {1024, 1, 1027 * 4, 257 * 1 + 65 * 1 + 17 * 1 + 4 * 65 * 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.w) + " x " + std::to_string(row.h));
    Terrain t(row.w, row.h, 0);
    ASSERT_TRUE(t.HasGrid());
    ASSERT_TRUE(t.HasClusters());
    // An altitude takes 2 bytes and a cluster record 8, so the 256 x 256 table needs 5695 * 8 =
    // 45560 bytes.
    EXPECT_EQ(static_cast<std::int64_t>(t.block.Size()), row.values * 2);
    EXPECT_EQ(static_cast<std::int64_t>(t.clusterBlock.Size()), row.records * 8);
    // Both blocks start zero-filled.
    t.Lock();
    for (int y = -1; y <= row.h + 1; ++y)
      for (int x = -1; x <= row.w + 1; ++x) ASSERT_EQ(t.GetAltitude(x, y), 0);
    // The OR of the two bounds is zero only when both are zero.
    for (std::int64_t i = 0; i < row.records; ++i) ASSERT_EQ(t.clusters[i].max | t.clusters[i].min, 0);
    t.Unlock();
  }
  EXPECT_EQ(TerrainClusterBytes(256, 256), 45560);
  // 65538 x 65538 values do not fit 32 bits.
  EXPECT_EQ(TerrainGridBytes(65535, 65535), std::int64_t{65538} * 65538 * 2);
}

TEST(TerrainGrid, NewTerrainFields) {
  Terrain t(4, 4, 3);
  EXPECT_EQ(t.type, BasicObject::TypeTerrain);
  EXPECT_STREQ(t.name, "Terrain");
  EXPECT_EQ(t.GetTexture(), 3u);
  EXPECT_EQ(t.width, 4);
  EXPECT_EQ(t.height, 4);
  EXPECT_EQ(t.clipAltitude, 0);
  EXPECT_EQ(t.maxAltitude, 1);
  EXPECT_EQ(t.cubicSurface, 0);
  EXPECT_EQ(t.reserved, 0);
}

TEST(TerrainGrid, AllZerosGiveMaximumTenWithTheSizeFromZero) {
  Terrain t(4, 4, 0);
  t.PrepareEdges();
  t.PrepareClusters();
  EXPECT_EQ(t.maxAltitude, 10);
  // The size is the length of the scale vector times the diagonal of width, height and altitude
  // range. The range counts as 0 here: with the reported maximum of 10 the second root would be of
  // 132, not 32.
  EXPECT_FLOAT_EQ(t.size, static_cast<float>(std::sqrt(3.0) * std::sqrt(32.0)));
  // A scaled terrain with a range of altitudes.
  auto hill = MakeTerrain(6, 3, [](int x, int y) { return 100 * x + y; }, 0);
  hill->clipAltitude = 20;
  hill->Scale(2, 1, 1, nullptr, false);  // recomputes the size with the current range
  // The highest point is x = 5, y = 2, so 502, and the clip altitude of 20 leaves the 482 used
  // below. Scales 2, 1, 1 give the root of 4 + 1 + 1 = 6.
  EXPECT_EQ(hill->maxAltitude, 502);
  EXPECT_NEAR(hill->size, std::sqrt(6.0) * std::sqrt(36.0 + 9.0 + 482.0 * 482.0), 1e-2);
}

TEST(TerrainGrid, BorderRepeatsTheEdges) {
  std::mt19937 rng(3);
  // The unary plus turns each lambda into a plain function pointer. Without it the two would have
  // different types and could not share one initializer list.
  for (auto fill : {+[](Terrain& t) { t.PrepareEdges(); }, +[](Terrain& t) { PadTerrainBorders(&t); }}) {
    for (auto [w, h] : {std::pair{5, 7}, {8, 8}, {1, 3}, {13, 2}}) {
      SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
      Terrain t(w, h, 0);
      t.Lock();
      std::vector<int> before;
      for (int y = -1; y <= h + 1; ++y)
        for (int x = -1; x <= w + 1; ++x) {
          // Values from -30000 to 29999 survive the 16-bit storage unchanged. The border gets
          // noise too, so a border point that is left unfilled shows up.
          t.SetAltitude(x, y, static_cast<int>(rng() % 60000) - 30000);
          before.push_back(t.GetAltitude(x, y));
        }
      t.Unlock();
      fill(t);
      t.Lock();
      int k = 0;
      for (int y = -1; y <= h + 1; ++y)
        for (int x = -1; x <= w + 1; ++x, ++k) {
          // The nearest point of the terrain proper.
          const int nx = std::clamp(x, 0, w - 1), ny = std::clamp(y, 0, h - 1);
          // The scan that filled before started at -1, hence the + 1 on both axes, with rows w + 3
          // long. For 5 x 7 the border point (6, 3) takes its value from (4, 3), at index 4 * 8 +
          // 5 = 37.
          const int expected = t.DansRelief(x, y) ? before[k] : before[(ny + 1) * (w + 3) + nx + 1];
          ASSERT_EQ(t.GetAltitude(x, y), expected) << x << ", " << y;
        }
      // The far sides have two border lines, at w and w + 1, while the near sides have one at -1.
      EXPECT_EQ(t.GetAltitude(w + 1, h + 1), t.GetAltitude(w - 1, h - 1));
      t.Unlock();
    }
  }
}

TEST(TerrainGrid, ClusterRecordsBoundWhatAScanOfTheirPointsFinds) {
  std::mt19937 rng(11);
  for (auto [w, h] : {std::pair{8, 8}, {17, 33}, {64, 65}, {70, 5}, {129, 130}, {1, 1}, {3, 200}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    auto t = MakeTerrain(w, h, [&](int, int) { return static_cast<int>(rng() % 65536) - 32768; });
    const TerrainClusterLayout layout(w, h);
    t->Lock();
    int highest = -32768;
    const TerrainView view(*t, nullptr, t->clusters);
    EXPECT_EQ(view.columns1, layout.columns[0]);
    EXPECT_EQ(view.rows1, layout.rows[0]);
    EXPECT_EQ(view.columns2, layout.columns[1]);
    EXPECT_EQ(view.rows2, layout.rows[1]);
    EXPECT_EQ(view.start2, layout.start[1]);
    // Checks each level against the altitudes themselves rather than against the level below, so
    // an error carried upwards is still caught.
    for (int level = 0; level < 3; ++level) {
      const int span = level == 0 ? 4 : level == 1 ? 16 : 64;
      ASSERT_EQ(layout.columns[level], RecordsOf(w, level + 1));
      ASSERT_EQ(layout.rows[level], RecordsOf(h, level + 1));
      for (int r = 0; r < layout.rows[level]; ++r)
        for (int c = 0; c < layout.columns[level]; ++c) {
          int mx = -32768, mn = 32767;
          // The upper bound is inclusive, so neighbouring records share their edge points: the
          // first two level-1 columns cover x from 0 to 4 and from 4 to 8. The cut at w and h
          // keeps the border out of the range.
          for (int y = span * r; y <= span * r + span && y < h; ++y)
            for (int x = span * c; x <= span * c + span && x < w; ++x) {
              mx = std::max(mx, t->GetAltitude(x, y));
              mn = std::min(mn, t->GetAltitude(x, y));
            }
          // A level is stored row by row from its own start. A record with no points of the
          // terrain must keep the inverted range set above, maximum -32768 and minimum 32767.
          const TerrainCluster& k = t->clusters[layout.start[level] + r * layout.columns[level] + c];
          ASSERT_EQ(k.max, mx) << "level " << level + 1 << " column " << c << " row " << r;
          ASSERT_EQ(k.min, mn) << "level " << level + 1 << " column " << c << " row " << r;
          highest = std::max(highest, mx);
        }
    }
    // Each table ahead: the range over the level-2 records at or beyond each
    // one in its senses of travel.
    EXPECT_EQ(view.ahead, t->clusters + layout.ahead);
    const int columns = layout.columns[1], rows = layout.rows[1];
    for (int sense = 0; sense < 4; ++sense)
      for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
          TerrainCluster expected = kEmptyTerrainCluster;
          for (int r2 = 0; r2 < rows; ++r2)
            for (int c2 = 0; c2 < columns; ++c2) {
              // Bit 0 of the sense selects travel towards lower columns and bit 1 towards lower
              // rows. For sense 1 at column 2, row 1, the range takes columns 0 to 2 and the rows
              // from 1 on.
              if ((sense & 1 ? c2 > c : c2 < c) || (sense & 2 ? r2 > r : r2 < r)) continue;
              const TerrainCluster& k = t->clusters[layout.start[1] + r2 * columns + c2];
              expected.max = std::max(expected.max, k.max);
              expected.min = std::min(expected.min, k.min);
            }
          // The four tables follow one another, each rows by columns. With 9 rows and 9 columns,
          // sense 2, row 3, column 4 is record (2 * 9 + 3) * 9 + 4 = 193 after the start.
          const TerrainCluster& got = t->clusters[layout.ahead + (sense * rows + r) * columns + c];
          ASSERT_EQ(got.max, expected.max) << "sense " << sense << " column " << c << " row " << r;
          ASSERT_EQ(got.min, expected.min) << "sense " << sense << " column " << c << " row " << r;
        }
    t->Unlock();
    EXPECT_EQ(t->maxAltitude, std::max(highest, 10));
  }
  // At width 8 the third level-1 column starts beyond the terrain.
  auto eight = FlatTerrain(8, 8, 500);
  eight->Lock();
  EXPECT_EQ(eight->clusters[2].max, -32768);
  EXPECT_EQ(eight->clusters[2].min, 32767);
  EXPECT_EQ(eight->clusters[1].max, 500);
  eight->Unlock();
}

TEST(TerrainGrid, ZeroMinimumAltitudesLiftsByTheLowestInteriorPoint) {
  struct Row {
    const char* name;
    int lowest, border, peak;
    int expectedBorder, expectedPeak;
  };
  // The lift is minus the lowest interior altitude, so -50 raises everything by 50: border -70
  // becomes -20 and peak 300 becomes 350. In the last row 32767 + 100 would wrap to -32669 in 16
  // bits.
  const Row rows[] = {
      {"a lower border does not count", -50, -70, 300, -20, 350},
      {"lifts to zero", 20, 20, 40, 0, 20},
      // A range above 32767 saturates instead of wrapping the peak into a pit.
      {"saturates", -100, -32768, 32767, -32668, 32767},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Every other point lies 7 above the lowest, so it must end at exactly 7 whatever the lift.
    auto t = MakeTerrain(6, 5, [&](int x, int y) { return x == 2 && y == 3 ? row.lowest : x == 4 && y == 1 ? row.peak : row.lowest + 7; });
    t->Lock();
    // Only this border point differs from its neighbours. It is written after the terrain is
    // built, so the lift has to move the stored border value itself.
    t->SetAltitude(-1, 2, row.border);
    t->Unlock();
    t->ZeroMinimumAltitudes();
    t->Lock();
    EXPECT_EQ(t->GetAltitude(2, 3), 0);
    EXPECT_EQ(t->GetAltitude(0, 0), 7);
    EXPECT_EQ(t->GetAltitude(4, 1), row.expectedPeak);
    EXPECT_EQ(t->GetAltitude(-1, 2), row.expectedBorder);
    EXPECT_EQ(t->GetAltitude(7, 6), 7);  // the far border corner moved too
    t->Unlock();
  }
}

TEST(TerrainGrid, DansReliefIsTheTerrainProper) {
  Terrain t(5, 3, 0);
  const struct {
    int x, y;
    bool in;
  } rows[] = {{0, 0, true}, {4, 2, true}, {5, 0, false}, {0, 2, true}, {0, 3, false}, {-1, 0, false}, {2, -1, false}};
  for (const auto& r : rows) EXPECT_EQ(t.DansRelief(r.x, r.y), r.in) << r.x << ", " << r.y;
}

TEST(TerrainGrid, PolygonsAndBox) {
  // Two polygons per point of the terrain: 256 * 128 * 2 = 65536.
  EXPECT_EQ(Terrain(256, 128, 0).GetNumberOfPolygons(), 65536);
  EXPECT_EQ(Terrain(3, 5, 0).GetNumberOfPolygons(), 30);

  Terrain t(10, 6, 0);
  // The altitudes all stay zero, so the vertical extent checked below can come only from these two
  // fields: 100 becomes 8 and 1000 becomes 80.
  t.clipAltitude = 100;
  t.maxAltitude = 1000;
  TBoundingBox local;
  t.IncludeObjectInBox(local, false, false);
  EXPECT_EQ(local.min, (VECTEUR{-5, -3, 8}));
  EXPECT_EQ(local.max, (VECTEUR{5, 3, 80}));
  t.MoveTo(1, 2, 3, nullptr);
  TBoundingBox world;
  t.IncludeObjectInBox(world, true, true);
  // The local corners shifted by the new centre (1, 2, 3): -5 + 1, -3 + 2 and 8 + 3.
  EXPECT_EQ(world.min, (VECTEUR{-4, -1, 11}));
  EXPECT_EQ(world.max, (VECTEUR{6, 5, 83}));
  // An odd size spans its exact halves.
  Terrain odd(5, 3, 0);
  TBoundingBox b;
  odd.IncludeObjectInBox(b, false, false);
  EXPECT_EQ(b.min.x, -2.5);
  EXPECT_EQ(b.max.y, 1.5);
}

TEST(TerrainGrid, AssignmentAcrossSizesAndOntoItself) {
  std::mt19937 rng(5);
  auto source = MakeTerrain(9, 5, [&](int, int) { return static_cast<int>(rng() % 4000); }, 0, true);
  source->clipAltitude = 12;
  source->reserved = 7;
  source->MoveTo(4, 5, 6, nullptr);
  // A smaller target, so the assignment has to replace both blocks and not merely overwrite them.
  auto target = FlatTerrain(4, 4, 3);
  *target = *source;
  EXPECT_EQ(target->width, 9);
  EXPECT_EQ(target->height, 5);
  EXPECT_EQ(target->clipAltitude, 12);
  EXPECT_EQ(target->maxAltitude, source->maxAltitude);
  EXPECT_EQ(target->cubicSurface, 1);
  EXPECT_EQ(target->reserved, 7);
  EXPECT_EQ(target->center, source->center);
  ASSERT_EQ(target->block.Size(), source->block.Size());
  ASSERT_EQ(target->clusterBlock.Size(), source->clusterBlock.Size());
  target->Lock();
  source->Lock();
  // Distinct addresses prove a deep copy. The comparisons after it cover the whole blocks, border
  // included.
  EXPECT_NE(target->altitudes, source->altitudes);
  EXPECT_EQ(std::memcmp(target->altitudes, source->altitudes, source->block.Size()), 0);
  EXPECT_EQ(std::memcmp(target->clusters, source->clusters, source->clusterBlock.Size()), 0);
  source->Unlock();
  target->Unlock();

  // Onto itself nothing changes.
  const std::vector<char> bytes(static_cast<char*>(target->block.Lock()),
                                static_cast<char*>(target->block.Lock()) + target->block.Size());
  // Two unlocks balance the two Lock calls made while building the byte copy.
  target->block.Unlock();
  target->block.Unlock();
  // An assignment that released its own blocks before reading the source would lose the grid here.
  Terrain& same = *target;
  *target = same;
  ASSERT_TRUE(target->HasGrid());
  target->Lock();
  EXPECT_EQ(std::memcmp(target->altitudes, bytes.data(), bytes.size()), 0);
  target->Unlock();
}

TEST(TerrainGrid, LocksNest) {
  Terrain t(4, 4, 0);
  t.Lock();
  t.Lock();
  t.Unlock();
  // The second Lock is still open after one Unlock, on both blocks, so the altitudes can still be
  // written.
  EXPECT_EQ(t.block.LockCount(), 1);
  EXPECT_EQ(t.clusterBlock.LockCount(), 1);
  t.SetAltitude(1, 1, 70000);  // the low 16 bits: 4464
  EXPECT_EQ(t.GetAltitude(1, 1), 4464);
  t.SetAltitude(2, 1, -5);
  EXPECT_EQ(t.GetAltitude(2, 1), -5);
  t.Unlock();
  EXPECT_EQ(t.block.LockCount(), 0);
}

// Holds copies of the strings, so nothing depends on the handler's arguments outliving the call.
struct Captured {
  std::string caption, text;
  KorMessageKind kind;
};
// Capture has no parameter for a destination, so it appends here. Entries stay until cleared,
// which is why the list is emptied before each capture.
std::vector<Captured> messages;
void Capture(const char* caption, const char* text, KorMessageKind kind) { messages.push_back({caption, text, kind}); }

TEST(TerrainGrid, ARefusedGridIsReportedAndLeavesATerrainThatAnswersNothing) {
  messages.clear();
  const KorMessageHandler previous = KorSetMessageHandler(Capture);
  Terrain huge(65535, 65535, 0);
  // The previous handler returns before the assertion, which would leave the test on failure with
  // Capture still installed.
  KorSetMessageHandler(previous);
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].text, kOutOfMemoryText);
  EXPECT_EQ(messages[1].caption, "Korvandelmir");
  EXPECT_EQ(messages[1].text,
            "Out of memory. If you manage, save the landscape immediately under another name and quit.");
  EXPECT_EQ(messages[1].kind, KorMessageKind::Error);
  EXPECT_EQ(messages[2].text, kOutOfMemoryText);  // the cluster table
  EXPECT_FALSE(huge.HasGrid());
  EXPECT_FALSE(huge.HasClusters());
  EXPECT_EQ(huge.width, 65535);  // the dimensions stay
  // The count, 65535 * 65535 * 2, exceeds an int and is held at its maximum instead of wrapping.
  EXPECT_EQ(huge.GetNumberOfPolygons(), INT_MAX);

  huge.Lock();
  huge.SetAltitude(3, 3, 100);
  EXPECT_EQ(huge.GetAltitude(3, 3), 0);
  huge.Unlock();
  huge.PrepareEdges();
  huge.PrepareClusters();
  huge.ZeroMinimumAltitudes();
  // Still the value set at construction. Summarizing a real grid would have raised it to at least
  // 10.
  EXPECT_EQ(huge.maxAltitude, 1);

  TestScene scene;
  Ray down = MakeRay({0, 0, 100}, {0, 0, -1});
  double t = kFarDistance;
  VECTEUR p, n;
  EXPECT_EQ(huge.FindNearestIntersection(&down, &scene.info, t, p, n), nullptr);
  // Even without a grid the caller receives a list object, empty, and must delete it.
  SPANLIST* list = huge.FindAllIntersections(&down, &scene.info);
  EXPECT_TRUE(list->IsEmpty());
  delete list;
  EXPECT_FALSE(huge.IsInside({0, 0, 0}, &scene.info));
  EXPECT_EQ(SurfaceAltitudeAt(&huge, 1, 1), 0);

  // Drawn as its box.
  RecordingSurface surface;
  scene.info.surface = &surface;
  // Every vertex lands on the same pixel, because only the number of lines matters: a box has 12
  // edges.
  scene.info.project = [](TDrawInfo*, float& x, float& y, VECTEUR) { x = y = 1; };
  scene.info.detailLevel = 1;
  scene.info.viewType = ViewTop;
  huge.DrawWireFrame(&scene.info, false);
  int lines = 0;
  for (const auto& c : surface.Calls()) lines += c.kind == RecordingSurface::Kind::Line;
  EXPECT_EQ(lines, 12);

  // A copy of it has no grid either, and reports nothing.
  messages.clear();
  KorSetMessageHandler(Capture);
  // Starts with a real grid, so the assignment must also drop what the target held.
  auto copy = FlatTerrain(4, 4, 50);
  *copy = huge;
  KorSetMessageHandler(previous);
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(copy->HasGrid());
  EXPECT_EQ(copy->width, 65535);
}

}  // namespace
