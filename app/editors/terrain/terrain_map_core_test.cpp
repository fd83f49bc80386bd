/*
 * Checks the map picture by recomputing its results independently and comparing them exactly.
 * Small tables cover the value, shade and scroll formulas, while Hills supplies an uneven terrain
 * for the drawing tests. Those compare a whole picture with a per-pixel reference, then a shifted
 * and patched picture with a full redraw. The palette and whole-picture tests first reset the
 * shared map colours, so earlier changes to them have no effect.
 */
#include "app/editors/terrain/terrain_map_core.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/editors/terrain/terrain_algorithm_test_support.h"
#include "app/editors/terrain/terrain_settings.h"
#include "engine/foundation/colour_map.h"
#include "engine/geometry/terrain.h"
#include "engine/materials/colour_map_lookup.h"

namespace {

std::uint32_t Rgb(const CLR& c) { return 0xff000000u | c.r << 16 | c.g << 8 | c.b; }

// Hills of their own: every cell a different altitude 0..~700.
void Hills(Terrain& t) {
  t.Lock();
  // The loops run one cell past the edges because shading reads the neighbours at x - 1 and y + 1.
  // The formula keeps altitudes between 50 and 650.
  for (int y = -1; y <= t.height + 1; ++y)
    for (int x = -1; x <= t.width + 1; ++x)
      t.SetAltitude(x, y, static_cast<int>(350 + 300 * std::sin(x * 0.05) * std::cos(y * 0.07)));
  t.Unlock();
  t.PrepareClusters();
}

TEST(TerrainMap, PalettesFollowTheMapColours) {
  ResetMapAltitudeColors();
  TerrainMapPicture picture;
  picture.Resize(4, 4);
  CLR c;
  picture.BuildPalette(false, MapAltitudeColors());
  EXPECT_EQ(picture.Palette()[0], 0xff000000u);
  // The ends matter most: 254 looks up colour position 10000 and 255 goes slightly past it, to
  // 10039.
  for (int k : {1, 2, 127, 254, 255}) {
    ExtraireCouleur(static_cast<int>(k * 39.37007874015748), &MapAltitudeColors(), c);
    EXPECT_EQ(picture.Palette()[static_cast<std::size_t>(k)], Rgb(c)) << k;
  }
  picture.BuildPalette(true, MapAltitudeColors());
  EXPECT_EQ(picture.Palette()[0], 0xff000000u);
  // The pair 0, 0 is left out, since that entry is forced to black instead of following the
  // colours.
  for (auto [s, i] : {std::pair{7, 31}, std::pair{3, 10}, std::pair{0, 5}}) {
    ExtraireCouleur(static_cast<int>(i * 312.5), &MapAltitudeColors(), c);
    const double k = s * 0.1428571428571 * 0.8 + 0.2;
    CLR scaled;
    scaled.r = static_cast<std::uint8_t>(c.r * k);
    scaled.g = static_cast<std::uint8_t>(c.g * k);
    scaled.b = static_cast<std::uint8_t>(c.b * k);
    EXPECT_EQ(picture.Palette()[static_cast<std::size_t>(32 * s + i)], Rgb(scaled)) << s << " " << i;
  }
}

TEST(TerrainMap, ValuesOfOneCell) {
  // Altitude 50 of 500 gives 25.4 + 1, so 26. An unclipped altitude of 0 gives 1, which keeps it
  // distinct from the 0 of clipped cells; -5 of 100 would give about -11 and is held to 0.
  struct Case {
    int a, clip, maximum, expected;
  } cases[] = {
      {10, 50, 500, 0}, {50, 50, 500, 26}, {499, 0, 500, 254}, {500, 0, 500, 255}, {9000, 0, 500, 255},
      {0, 0, 1, 1},     {-5, -10, 100, 0},  // held to 0..255
  };
  for (const Case& c : cases) EXPECT_EQ(AltitudeMapValue(c.a, c.clip, c.maximum), c.expected) << c.a;
  EXPECT_EQ(MapShadeLevel(0, 0), 5);     // flat: trunc(8 x 0.707)
  EXPECT_EQ(MapShadeLevel(1, 0), 7);     // facing the light
  EXPECT_EQ(MapShadeLevel(-3, 0), 0);    // turned away
  EXPECT_EQ(MapShadeLevel(0, 100), 0);   // nearly vertical
}

TEST(TerrainMap, ScrollIsHeldToTheTerrain) {
  // In the last case v is 100 - 256 x 0.5 = -28, so the scroll becomes -14 whatever positive value
  // was asked for.
  struct Case {
    int scroll, terrain, picture;
    float zoom;
    int expected;
  } cases[] = {
      {-5, 512, 256, 1, 0}, {300, 512, 256, 1, 256}, {100, 512, 256, 1, 100},
      {0, 64, 256, 1, -96},  // narrower than the picture: centred
      {7, 100, 256, 0.5f, -14},
  };
  for (const Case& c : cases) EXPECT_EQ(ClampMapScroll(c.scroll, c.terrain, c.picture, c.zoom), c.expected) << c.scroll;
  EXPECT_TRUE(MapZoomAllowed(1024));
  EXPECT_FALSE(MapZoomAllowed(2048));
  EXPECT_FALSE(MapZoomAllowed(1.0f / 2048));
}

TEST(TerrainMap, TheWholePictureShowsEachPixelsCell) {
  ResetMapAltitudeColors();
  SetTerrainAltitudeUnit(0.04f);
  Terrain terrain(512, 256, 0);
  Hills(terrain);
  // Lies inside the range of the hills, so the pictures contain both clipped and visible cells.
  terrain.clipAltitude = 120;
  struct Case {
    MapPlacement at;
    bool shaded;
  } cases[] = {{{0, -128, 2}, false}, {{0, -128, 2}, true}, {{40, 30, 0.5f}, false}, {{-30, -20, 1}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.scrollX << " " << c.at.scrollY << " " << c.at.zoom << " " << c.shaded);
    TerrainMapPicture picture;
    picture.Resize(256, 256);
    picture.DrawRegion(terrain, c.at, c.shaded, 0.04f, 0, 256, 0, 256);
    terrain.Lock();
    int wrong = 0;
    for (int y = 0; y <= 256; ++y)
      for (int x = 0; x <= 256; ++x) {
        const int cx = static_cast<int>(x * c.at.zoom + c.at.scrollX);
        // Picture row 0 is the top, so the terrain row is counted from 256 - y.
        const int cy = static_cast<int>((256 - y) * c.at.zoom + c.at.scrollY);
        int expected = 0;  // outside the terrain the pixels stay as cleared
        const double fx = x * static_cast<double>(c.at.zoom) + c.at.scrollX;
        const double fy = (256 - y) * static_cast<double>(c.at.zoom) + c.at.scrollY;
        // Cells 512 and 256 themselves are included, matching the border column and row that
        // DrawRegion accepts.
        if (fx > -1 && fy > -1 && cx >= 0 && cy >= 0 && cx <= 512 && cy <= 256) {
          const int a = terrain.GetAltitude(cx, cy);
          if (!c.shaded) {
            expected = AltitudeMapValue(a, 120, terrain.maxAltitude);
          } else if (a >= 120) {
            const float da = static_cast<float>(a - terrain.GetAltitude(cx - 1, cy)) * 0.04f;
            const float db = static_cast<float>(a - terrain.GetAltitude(cx, cy + 1)) * 0.04f;
            expected = static_cast<int>(std::min(a, static_cast<int>(terrain.maxAltitude)) * 31.0f /
                                        terrain.maxAltitude) +
                       32 * MapShadeLevel(da, db);
          }
        }
        // Mismatches are counted so that a broken formula reports one number instead of thousands
        // of failures.
        if (picture.At(x, y) != expected) ++wrong;
      }
    terrain.Unlock();
    EXPECT_EQ(wrong, 0);
  }
}

TEST(TerrainMap, AShiftAndItsStripsEqualARedraw) {
  // At 600 cells a side, all shifted views stay inside the terrain. Beyond it DrawRegion leaves
  // pixels alone, and stale ones would spoil the comparison.
  Terrain terrain(600, 600, 0);
  Hills(terrain);
  for (auto [dx, dy] : {std::pair{50, 0}, std::pair{-50, 0}, std::pair{0, 50}, std::pair{0, -50}, std::pair{30, -20}}) {
    SCOPED_TRACE(testing::Message() << dx << " " << dy);
    // The vertical sign flips because picture rows run down and terrain rows up: dy = 50 moves the
    // pixels up 50 rows, which is the view from scroll 50 instead of 100.
    const MapPlacement from{100, 100, 1}, to{100 + dx, 100 - dy, 1};
    TerrainMapPicture moved, whole;
    moved.Resize(256, 256);
    whole.Resize(256, 256);
    moved.DrawRegion(terrain, from, true, 0.04f, 0, 256, 0, 256);
    moved.Shift(dx, dy);
    // For dx = 50 the shift fills columns 0 to 206, and the strip redraws 206 to 256, overlapping
    // by one column. A diagonal move needs two strips, which both cover the corner.
    if (dx > 0) moved.DrawRegion(terrain, to, true, 0.04f, 256 - dx, 256, 0, 256);
    if (dx < 0) moved.DrawRegion(terrain, to, true, 0.04f, 0, -dx, 0, 256);
    if (dy > 0) moved.DrawRegion(terrain, to, true, 0.04f, 0, 256, 256 - dy, 256);
    if (dy < 0) moved.DrawRegion(terrain, to, true, 0.04f, 0, 256, 0, -dy);
    whole.DrawRegion(terrain, to, true, 0.04f, 0, 256, 0, 256);
    EXPECT_TRUE(std::equal(moved.Bits(), moved.Bits() + 257 * 257, whole.Bits()));
  }
}

}  // namespace
