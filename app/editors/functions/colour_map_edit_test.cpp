#include "app/editors/functions/colour_map_edit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <set>

#include "app/test_support/comma_locale.h"

namespace {

TableDeCouleurs MapOf(const std::vector<int>& positions) {
  TableDeCouleurs map;
  map.Flush();
  for (int x : positions) {
    VALCLR key;
    key.position = static_cast<std::int16_t>(x);
    key.colour = {static_cast<std::uint8_t>(x % 251), static_cast<std::uint8_t>(x % 13), static_cast<std::uint8_t>(x % 7)};
    map.Add(key);
  }
  return map;
}

std::vector<int> Positions(const TableDeCouleurs& map) {
  std::vector<int> out;
  for (int i = 0; i < map.Count(); ++i) out.push_back(map[i].position);
  return out;
}

// The editor's strip: 148 pixels from x 10, 10-pixel markers, so the
// markers' left edges run 10..149.
MarkerGeometry Strip() { return MarkerGeometry::FromStrips(10, 10, 60, 148, 0, 0, 0); }

// Exact integer arithmetic for the marker place.
int MarkerOf(int position) { return position * (149 - 10) / 10000 + 10; }

int LeastPositionOn(int marker) {
  for (int x = 0; x <= 10000; ++x)
    if (MarkerOf(x) == marker) return x;
  return -1;
}

TEST(ColourMapEdit, FindKeyColorAgreesWithBruteForce) {
  std::mt19937 rng(62);
  for (int round = 0; round < 40; ++round) {
    // Keys at least 100 apart, so at most one lies within 49 of any q.
    std::set<int> xs;
    std::uniform_int_distribution<int> position(0, 10000);
    const bool shortMap = round % 4 == 3;
    if (!shortMap) xs.insert(10000);
    while (static_cast<int>(xs.size()) < 1 + round % 9) {
      const int x = position(rng) % (shortMap ? 7000 : 10001);
      bool apart = true;
      for (int o : xs) apart = apart && std::abs(o - x) >= 100;
      if (apart) xs.insert(x);
    }
    const TableDeCouleurs map = MapOf({xs.begin(), xs.end()});
    for (int q = -60; q <= 10060; q += 7) {
      int expected = -1;
      for (int i = 0; i < map.Count(); ++i)
        if (std::abs(map[i].position - q) <= 49) expected = i;
      ASSERT_EQ(FindKeyColor(map, q), expected) << "q " << q << " round " << round;
    }
    for (int i = 0; i < map.Count(); ++i)
      for (int d : {-50, -49, 0, 49, 50}) {
        const bool found = std::abs(d) <= 49;
        EXPECT_EQ(FindKeyColor(map, map[i].position + d), found ? i : -1) << map[i].position << " " << d;
      }
  }
  EXPECT_EQ(FindKeyColor(MapOf({}), 10000), -1);
  EXPECT_EQ(FindKeyColor(MapOf({3000}), 9000), -1);  // a map ending short: the walk stops at the count
}

TEST(ColourMapEdit, InsertIndexComparesAsFloats) {
  const TableDeCouleurs map = MapOf({2000, 5000, 10000});
  const struct {
    float p;
    int index;
  } cases[] = {{0, 0}, {2000, 0}, {2000.5f, 1}, {4999.5f, 1}, {5000, 1}, {5000.25f, 2}, {10000, 2}, {10000.5f, 3}};
  for (const auto& c : cases) EXPECT_EQ(KeyInsertIndex(map, c.p), c.index) << c.p;
  EXPECT_EQ(KeyInsertIndex(MapOf({}), 5000), 0);
}

TEST(ColourMapEdit, MarkersFollowTheExactPlaceForEveryKeyCount) {
  const MarkerGeometry g = Strip();
  for (int count : {1, 5, 199, 200, 201, 400}) {
    std::vector<int> xs;
    for (int i = 1; i <= count; ++i) xs.push_back(static_cast<int>(10000LL * i / count));
    const TableDeCouleurs map = MapOf(xs);
    const std::vector<int> markers = ColourMarkers(g, map);
    ASSERT_EQ(static_cast<int>(markers.size()), count);
    for (int i = 0; i < count; ++i) EXPECT_EQ(markers[i], MarkerOf(xs[i])) << xs[i];
    EXPECT_EQ(markers.back(), 149);  // the locked key at the strip's right end
  }
  for (int x = 0; x <= 10000; ++x) ASSERT_EQ(g.HorizontalMarker(x), MarkerOf(x)) << x;
}

TEST(ColourMapEdit, AddKeepsOrderAndRefusesASharedMarkerPixel) {
  const MarkerGeometry g = Strip();
  const CLR red{0, 0, 255};
  const struct {
    std::vector<int> before;
    float p;
    bool added;
    std::vector<int> after;
  } cases[] = {
      {{10000}, 5000.7f, true, {5000, 10000}},
      {{5000, 10000}, 2500, true, {2500, 5000, 10000}},
      {{5000, 10000}, 5100, true, {5000, 5100, 10000}},   // marker 80 past 79
      {{5000, 10000}, 5030, false, {5000, 10000}},        // marker 79: the neighbour's
      {{5000, 10000}, 4960, true, {4960, 5000, 10000}},   // marker 78 below 79
      {{3000}, 8000, true, {3000, 8000}},                 // past a short map's end
      {{}, 7000, true, {7000}},                           // a map of no key takes one
      {{0, 10000}, 0, false, {0, 10000}},                 // on the first key's pixel
  };
  for (const auto& c : cases) {
    TableDeCouleurs map = MapOf(c.before);
    // The refusal is exactly "the marker is not strictly between the neighbours'".
    const int k = KeyInsertIndex(map, c.p), m = MarkerOf(static_cast<int>(c.p));
    const bool free = (k == 0 || MarkerOf(map[k - 1].position) < m) && (k == map.Count() || MarkerOf(map[k].position) > m);
    EXPECT_EQ(free, c.added) << c.p;
    EXPECT_EQ(AddKeyColor(map, g, c.p, red), c.added) << c.p;
    EXPECT_EQ(Positions(map), c.after) << c.p;
    if (c.added) {
      EXPECT_EQ(map[k].colour, red);
      const std::vector<int> after = Positions(map);
      EXPECT_TRUE(std::is_sorted(after.begin(), after.end()));
    }
  }
}

TEST(ColourMapEdit, RandomAddsKeepOrderAndDistinctMarkers) {
  const MarkerGeometry g = Strip();
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> where(0, 10000);
  TableDeCouleurs map = MapOf({10000});
  std::multiset<int> expected{10000};
  for (int i = 0; i < 500; ++i) {
    const float p = where(rng);
    if (AddKeyColor(map, g, p, CLR{1, 2, 3})) expected.insert(static_cast<int>(p));
  }
  EXPECT_EQ(Positions(map), std::vector<int>(expected.begin(), expected.end()));
  const std::vector<int> markers = ColourMarkers(g, map);
  EXPECT_TRUE(std::adjacent_find(markers.begin(), markers.end(), [](int a, int b) { return a >= b; }) == markers.end());
  EXPECT_LE(map.Count(), 140);  // at most one marker on each pixel 10..149
  EXPECT_GT(map.Count(), 100);
}

TEST(ColourMapEdit, DoubleClickRecoloursInsertsOrKeeps) {
  const MarkerGeometry g = Strip();
  const struct {
    std::vector<int> keys;
    float p;
    DoubleClickAction action;
  } cases[] = {
      {{5000, 10000}, 5000, DoubleClickAction::Recolour},
      {{5000, 10000}, 10000, DoubleClickAction::Recolour},
      {{5000, 10000}, 5000.5f, DoubleClickAction::None},   // trunc lands on the key's pixel
      {{5000, 10000}, 7000, DoubleClickAction::Insert},
      {{3000}, 9000, DoubleClickAction::Insert},            // no key k counts as differing
      {{}, 100, DoubleClickAction::Insert},
  };
  for (const auto& c : cases) EXPECT_EQ(DoubleClickAt(MapOf(c.keys), g, c.p), c.action) << c.p;
}

TEST(ColourMapEdit, DeleteAndButtonsSpareTheLockedKey) {
  const struct {
    std::vector<int> keys;
    float p;
    bool deleted, remove, add;
  } cases[] = {
      {{4000, 10000}, 4000, true, true, false},
      {{4000, 10000}, 4049, true, true, false},
      {{4000, 10000}, 3951, true, true, false},
      {{4000, 10000}, 4050, false, false, true},
      {{4000, 10000}, 10000, false, false, false},  // the lock
      {{4000, 10000}, 9960, false, false, false},
      {{3000, 6000}, 6000, false, false, false},    // a short map's last key is the lock
      {{3000, 6000}, 3000, true, true, false},
      {{}, 5000, false, false, true},
      {{10000}, 10000, false, false, false},
  };
  for (const auto& c : cases) {
    TableDeCouleurs map = MapOf(c.keys);
    const ColourKeyButtons b = ColourKeyButtonsAt(map, c.p);
    EXPECT_EQ(b.remove, c.remove) << c.p;
    EXPECT_EQ(b.add, c.add) << c.p;
    const int k = FindKeyColor(map, static_cast<int>(c.p));
    EXPECT_EQ(DeleteKeyColor(map, c.p), c.deleted) << c.p;
    std::vector<int> after = c.keys;
    if (c.deleted) after.erase(after.begin() + k);
    EXPECT_EQ(Positions(map), after) << c.p;
  }
}

TEST(ColourMapEdit, DragsStopAPixelShortOfNeighboursAndAtTheLimits) {
  const MarkerGeometry g = Strip();
  const TableDeCouleurs map = MapOf({0, 3000, 6000, 6050, 10000});
  const std::vector<int> m = ColourMarkers(g, map);  // 10, 51, 93, 94, 149
  ASSERT_EQ(m, (std::vector<int>{MarkerOf(0), MarkerOf(3000), MarkerOf(6000), MarkerOf(6050), 149}));
  const struct {
    int index, mouse;
    bool moves;
    int marker;
  } cases[] = {
      {0, -40, true, 10},            // the left limit
      {0, 200, true, m[1] - 1},      // a pixel short of the next
      {1, 0, true, m[0] + 1},        // a pixel short of the previous
      {1, 70, true, 70},
      {1, 500, true, m[2] - 1},
      {2, 200, true, 93},            // a pixel short of the key at 94: where it was
      {2, 0, true, 52},
      {3, 400, true, 148},           // a pixel short of the lock
      {4, 20, false, 0},             // the lock never moves
  };
  for (const auto& c : cases) {
    DragStep step;
    const bool moved = DragColourKey(g, m, c.index, c.mouse, step);
    EXPECT_EQ(moved, c.moves) << c.index << " " << c.mouse;
    if (!moved) continue;
    EXPECT_EQ(step.marker, c.marker) << c.index << " " << c.mouse;
    // The least position whose marker is the dragged pixel: redrawn, the key stays there.
    EXPECT_EQ(step.value, LeastPositionOn(c.marker));
  }
  // Keys one pixel apart on both sides: the middle one stays on its pixel.
  const std::vector<int> tight = ColourMarkers(g, MapOf({5000, 5072, 5144, 10000}));
  ASSERT_EQ(tight[1], tight[0] + 1);
  ASSERT_EQ(tight[2], tight[1] + 1);
  DragStep step;
  ASSERT_TRUE(DragColourKey(g, tight, 1, 0, step));
  EXPECT_EQ(step.marker, tight[1]);
  EXPECT_EQ(step.value, LeastPositionOn(tight[1]));
}

TEST(ColourMapEdit, ReadOutFromThePictureCorner) {
  const struct {
    int x, left, width;
    float position;
  } cases[] = {{3, 3, 300, 0}, {153, 3, 300, 0.5f}, {303, 3, 300, 1}, {0, 3, 300, 0}, {400, 3, 300, 1}, {10, 3, 0, 0}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(BandReadOut(c.x, c.left, c.width), c.position) << c.x;
  CommaLocale comma;
  EXPECT_EQ(PositionText(0.5), "0.50");
  EXPECT_EQ(PositionText(1234 * 0.0001), "0.12");
}

}  // namespace
