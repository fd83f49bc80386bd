#include "app/shell/palette_geometry.h"

#include <gtest/gtest.h>

namespace {

TEST(PaletteGeometry, TheHitTestOfThreeMembers) {
  const struct {
    int x, y;
    int member;  // -1: none
  } cases[] = {
      {0, 0, 0},   {23, 14, 0},  {24, 14, 1},  {44, 14, 1}, {45, 14, 2}, {65, 27, 2}, {66, 14, -1},
      {70, 14, -1}, {-1, 14, -1}, {10, -1, -1}, {10, 28, -1}, {200, 5, -1},
  };
  for (const auto& c : cases) {
    const std::optional<int> hit = PaletteHitTest({c.x, c.y}, 3, 28);
    EXPECT_EQ(hit.value_or(-1), c.member) << c.x << "," << c.y;
  }
}

// The members tile the window without gap or overlap, and a hit lies in
// the member's own rectangle; what lies beyond the last 21-pixel step of
// the last member hits none.
TEST(PaletteGeometry, TheMembersTileTheWindowAndTheHitTestAgrees) {
  const struct {
    int count, pictureWidth, lastHit;  // the last x that hits a member
  } palettes[] = {{3, 142, 65}, {6, 268, 128}};
  for (const auto& p : palettes) {
    const BarPoint window = PaletteWindowSize(p.pictureWidth, 28);
    EXPECT_EQ(window, (BarPoint{p.pictureWidth / 2, 28}));
    int next = 0;
    for (int k = 0; k < p.count; ++k) {
      const BarRect cell = PaletteMemberRect(k, p.count, 28);
      EXPECT_EQ(cell.left, next) << k;
      EXPECT_EQ(cell.Width(), k == 0 ? 24 : k == p.count - 1 ? 26 : 21) << k;
      EXPECT_EQ(cell.Height(), 28);
      next = cell.right;
    }
    EXPECT_EQ(next, window.x);
    for (int x = 0; x < window.x; ++x) {
      const std::optional<int> hit = PaletteHitTest({x, 3}, p.count, 28);
      ASSERT_EQ(hit.has_value(), x <= p.lastHit) << x;
      if (hit) {
        EXPECT_TRUE(PaletteMemberRect(*hit, p.count, 28).Contains({x, 3})) << x;
      }
    }
  }
}

TEST(PaletteGeometry, TheAnchorIsAQuarterInFromTheRightAndAThirdUpFromTheBottom) {
  const struct {
    BarRect button;
    BarPoint anchor;
  } cases[] = {
      {{0, 5, 31, 34}, {23, 14}},     // 23.25, 14.52
      {{0, 34, 31, 56}, {23, 40}},    // 23.25, 40.92
      {{0, 500, 31, 534}, {23, 506}}, // 506.22
      {{100, 0, 132, 32}, {124, 10}}, // 124, 10.56
  };
  for (const auto& c : cases) EXPECT_EQ(PaletteAnchor(c.button), c.anchor) << c.button.top;
}

}  // namespace
