#include "engine/materials/colour_map_lookup.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TableDeCouleurs Map(std::initializer_list<VALCLR> keys) {
  TableDeCouleurs m;
  m.Flush();
  for (const VALCLR& k : keys) m.Add(k);
  return m;
}

CLR Rgb(int r, int g, int b) {
  return {static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(r)};
}

// Looks up through both overloads and checks that they agree.
CLR Look(int position, TableDeCouleurs& map) {
  CLR c{1, 2, 3};
  CLRINT w{7, 8, 9};
  ExtraireCouleur(position, &map, c);
  ExtraireCouleur(position, &map, w);
  EXPECT_EQ(w.r, c.r) << position;
  EXPECT_EQ(w.g, c.g) << position;
  EXPECT_EQ(w.b, c.b) << position;
  return c;
}

TEST(ExtraireCouleur, InterpolatesWithItsRoundingQuirks) {
  TableDeCouleurs grey = Map({{0, Rgb(0, 0, 0)}, {10000, Rgb(255, 255, 255)}});
  TableDeCouleurs tinted = Map({{0, Rgb(10, 200, 0)}, {10000, Rgb(250, 0, 128)}});
  struct Case {
    TableDeCouleurs* map;
    int position;
    CLR expected;
  } cases[] = {
      {&grey, 0, Rgb(0, 0, 0)},
      {&grey, 5000, Rgb(127, 127, 127)},
      // The rounded reciprocal leaves a key's own 255 at 254.
      {&grey, 10000, Rgb(254, 254, 254)},
      {&tinted, 10000, Rgb(249, 0, 127)},
      {&tinted, 2500, Rgb(69, 149, 31)},  // exactly 70, 150 and 32
  };
  for (const auto& c : cases) EXPECT_EQ(Look(c.position, *c.map), c.expected) << c.position;

  // Never above the exact value, and at most one below it.
  TableDeCouleurs map = Map({{0, Rgb(3, 250, 17)}, {1234, Rgb(90, 0, 255)}, {7000, Rgb(200, 100, 0)},
                             {10000, Rgb(255, 255, 255)}});
  for (int p = 1; p <= 10000; p += 7) {
    int i = 1;
    while (map[i].position < p) ++i;
    const VALCLR& a = map[i - 1];
    const VALCLR& b = map[i];
    const int width = b.position - a.position;
    auto exact = [&](int ca, int cb) { return ((p - a.position) * cb + (b.position - p) * ca) / width; };
    const CLR got = Look(p, map);
    const int want[3] = {exact(a.colour.r, b.colour.r), exact(a.colour.g, b.colour.g), exact(a.colour.b, b.colour.b)};
    const int have[3] = {got.r, got.g, got.b};
    for (int ch = 0; ch < 3; ++ch) {
      ASSERT_LE(have[ch], want[ch]) << p << " channel " << ch;
      ASSERT_GE(have[ch], want[ch] - 1) << p << " channel " << ch;
    }
  }
}

TEST(ExtraireCouleur, EndsSharedKeysAndEmptyMaps) {
  const CLR a = Rgb(10, 20, 30), b = Rgb(200, 100, 50), c = Rgb(0, 255, 0), d = Rgb(40, 40, 40);
  TableDeCouleurs late = Map({{2000, a}, {10000, b}});
  TableDeCouleurs shared = Map({{0, a}, {5000, b}, {5000, c}, {10000, d}});
  TableDeCouleurs shortMap = Map({{0, a}, {8000, b}});
  TableDeCouleurs empty = Map({});
  struct Case {
    TableDeCouleurs* map;
    int position;
    CLR expected;
  } cases[] = {
      // At or below the first key: its colour exactly.
      {&late, 2000, a}, {&late, 0, a}, {&late, INT_MIN, a},
      // A position on a shared key takes the earlier pair (b, as far as rounding lets it).
      {&shared, 5000, Rgb(199, 99, 49)}, {&shared, 5001, Rgb(0, 254, 0)},
      // Past the last key: the last key's colour, never a read past the map.
      {&shortMap, 9000, b}, {&late, 10001, b}, {&late, INT_MAX, b},
      {&empty, 5000, Rgb(0, 0, 0)},
  };
  for (const auto& k : cases) EXPECT_EQ(Look(k.position, *k.map), k.expected) << k.position;
}

}  // namespace
