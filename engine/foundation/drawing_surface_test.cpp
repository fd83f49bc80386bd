/*
 * Checks the raster surface pixel by pixel, and the recording surface call by call. Most raster
 * tests wrap the bytes of a black Picture in a RasterSurface, draw with a coloured pen, then
 * compare the set of non-black pixels with an expected set. Lines, outlines and blits are also
 * tried with coordinates near the ends of the int range, where a plain difference or sum would
 * overflow. The surface writes straight into the Picture's bytes, so the Picture has to outlive
 * it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "engine/foundation/pixel_buffer.h"
#include "engine/foundation/raster_surface.h"
#include "engine/foundation/wireframe_pens.h"
#include "engine/test_support/recording_surface.h"
#include "runtime/kor_random.h"

namespace {

// A picture filled with one colour, with its bytes.
struct Picture {
  int width, height;
  std::vector<std::uint8_t> bytes;
  Picture(int w, int h, std::uint8_t fill = 0)
      : width(w), height(h), bytes(PixelBuffer24::ByteSizeFor(w, h), fill) {}
  // The buffer points into bytes without owning them, so it is valid only while this Picture lives
  // and the vector is not resized.
  PixelBuffer24 Buffer() { return {width, height, bytes.data()}; }
  CLR At(int x, int y) {
    // PixelAt takes screen coordinates and does no clipping for the caller here, so x and y must
    // lie inside the picture.
    const std::uint8_t* p = Buffer().PixelAt(x, y);
    return {p[0], p[1], p[2]};
  }
  // Black counts as not drawn, so a test that relies on this needs a pen or pixels of another
  // colour.
  bool Set(int x, int y) { return !(At(x, y) == CLR{0, 0, 0}); }
  std::set<std::pair<int, int>> Drawn() {
    std::set<std::pair<int, int>> s;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (Set(x, y)) s.insert({x, y});
    return s;
  }
};

TEST(PixelBuffer24, RowsPaddedToFourBytes) {
  const int widths[][2] = {{0, 0}, {1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}, {100, 300}, {101, 304}};
  // A width of 5 needs 15 bytes and is padded to 16; 101 needs 303 and is padded to 304; 4 needs
  // 12 and gets no padding.
  for (const auto& w : widths) EXPECT_EQ(PixelBuffer24::RowSizeFor(w[0]), w[1]) << w[0];
  EXPECT_EQ(PixelBuffer24::ByteSizeFor(5, 3), 48u);
}

TEST(RasterSurface, PixelsAreStoredBottomUpBlueGreenRed) {
  Picture pic(3, 2);
  RasterSurface s(pic.Buffer());
  s.SetPixel(0, 0, CLR{1, 2, 3});  // top-left: the second row in memory
  s.SetPixel(2, 1, CLR{4, 5, 6});  // bottom-right: the first row in memory
  s.SetPixel(3, 0, CLR{9, 9, 9});  // outside: clipped
  s.SetPixel(0, -1, CLR{9, 9, 9});
  const int row = PixelBuffer24::RowSizeFor(3);
  EXPECT_EQ(pic.bytes[row + 0], 1);
  EXPECT_EQ(pic.bytes[row + 1], 2);
  EXPECT_EQ(pic.bytes[row + 2], 3);
  // The bottom screen row is stored first, and its pixel 2 starts at byte 2 * 3 = 6.
  EXPECT_EQ(pic.bytes[6], 4);
  EXPECT_EQ(pic.bytes[8], 6);
  // Exactly two pixels show that the clipped ones did not wrap into a neighbouring row.
  EXPECT_EQ(pic.Drawn().size(), 2u);
}

TEST(RasterSurface, PensByIdColourTheLines) {
  Picture pic(4, 1);
  RasterSurface s(pic.Buffer());
  s.SelectPen(PenSelected);
  s.MoveTo(0, 0);
  s.LineTo(2, 0);
  // CLR lists blue first, so this is pure red.
  EXPECT_TRUE(pic.At(0, 0) == (CLR{0, 0, 255}));
  s.SelectPen(SolidPenId(3));
  s.MoveTo(1, 0);
  s.LineTo(3, 0);
  // The second line starts on a pixel the first had painted red, so the new pen must overwrite it.
  EXPECT_TRUE(pic.At(1, 0) == (CLR{213, 117, 54}));
  EXPECT_FALSE(pic.Set(3, 0));  // the end pixel is left out
  // An unknown id has to fall back to black, hence the zero sum.
  const WireframePen& unknown = GetWireframePen(99);
  EXPECT_EQ(unknown.red + unknown.green + unknown.blue, 0);
  EXPECT_TRUE(GetWireframePen(DottedPenId(2)).dotted);
  EXPECT_FALSE(GetWireframePen(SolidPenId(2)).dotted);
  EXPECT_EQ(GetWireframePen(PenGhostDotted).red, 224);
}

// Every line has one pixel per step of its longer axis, the start included
// and the end left out, each within half a pixel of the ideal line.
TEST(RasterSurface, LinesFollowTheIdealLine) {
  // A fixed seed repeats the same 200 lines on every run.
  KorSrand(7);
  for (int n = 0; n < 200; ++n) {
    const int x0 = KorRand() % 40, y0 = KorRand() % 40, x1 = KorRand() % 40, y1 = KorRand() % 40;
    Picture pic(40, 40);
    RasterSurface s(pic.Buffer());
    s.SelectPen(PenSelected);
    s.MoveTo(x0, y0);
    s.LineTo(x1, y1);
    const auto drawn = pic.Drawn();
    const int dx = x1 - x0, dy = y1 - y0, steps = std::max(std::abs(dx), std::abs(dy));
    // Drawn is a set, so a pixel painted twice would count once and a gap would show as a smaller
    // size.
    ASSERT_EQ(static_cast<int>(drawn.size()), steps) << x0 << "," << y0 << " " << x1 << "," << y1;
    // A line of no length draws nothing, and the ideal line below would divide by zero.
    if (steps == 0) continue;
    EXPECT_TRUE(drawn.count({x0, y0}));
    EXPECT_FALSE(drawn.count({x1, y1}));
    for (auto [x, y] : drawn) {
      // The deviation is measured across the longer axis. From (0, 0) to (4, 2), the ideal y at x
      // = 1 is 0.5, so rows 0 and 1 both pass; the small extra term absorbs rounding at such ties.
      if (std::abs(dx) >= std::abs(dy)) {
        const double ideal = y0 + static_cast<double>(dy) * (x - x0) / dx;
        EXPECT_LE(std::fabs(y - ideal), 0.5 + 1e-9);
      } else {
        const double ideal = x0 + static_cast<double>(dx) * (y - y0) / dy;
        EXPECT_LE(std::fabs(x - ideal), 0.5 + 1e-9);
      }
    }
  }
}

TEST(RasterSurface, DottedPatternRunsOnAcrossLines) {
  Picture pic(5, 5);
  RasterSurface s(pic.Buffer());
  s.SelectPen(DottedPenId(1));
  s.MoveTo(0, 0);
  s.LineTo(3, 0);
  s.LineTo(3, 3);
  // The first line takes steps 0 to 2 and leaves (3, 0) undrawn as its end. The second starts
  // there with step 3, which is off, so (3, 1) is on and (3, 2) off.
  const std::set<std::pair<int, int>> expected = {{0, 0}, {2, 0}, {3, 1}};
  EXPECT_EQ(pic.Drawn(), expected);
  s.MoveTo(0, 2);  // a move restarts the pattern
  s.LineTo(2, 2);
  EXPECT_TRUE(pic.Set(0, 2));
  EXPECT_FALSE(pic.Set(1, 2));
}

TEST(RasterSurface, FarOffLinesAreClippedQuickly) {
  Picture pic(10, 10);
  RasterSurface s(pic.Buffer());
  s.SelectPen(PenSelected);
  // The line is two billion steps long but only ten of them land on the picture, so walking it
  // pixel by pixel would be far too slow.
  s.MoveTo(-1000000000, 5);
  s.LineTo(1000000000, 5);
  for (int x = 0; x < 10; ++x) EXPECT_TRUE(pic.Set(x, 5)) << x;
  EXPECT_EQ(pic.Drawn().size(), 10u);
  // The x difference is 4000000000, which does not fit a 32-bit int.
  s.MoveTo(-2000000000, -2000000000);
  s.LineTo(2000000000, -1999999999);  // never near the picture
  EXPECT_EQ(pic.Drawn().size(), 10u);
}

TEST(RasterSurface, RectangleOutlineLeavesTheInside) {
  Picture pic(8, 8);
  RasterSurface s(pic.Buffer());
  s.SelectPen(SolidPenId(4));
  s.Rectangle(1, 2, 6, 5);  // pixels 1..5 by 2..4
  std::set<std::pair<int, int>> expected;
  // The corners are inserted twice and the set keeps one of each: 10 + 6 - 4 = 12 pixels.
  for (int x = 1; x <= 5; ++x) expected.insert({x, 2}), expected.insert({x, 4});
  for (int y = 2; y <= 4; ++y) expected.insert({1, y}), expected.insert({5, y});
  EXPECT_EQ(pic.Drawn(), expected);
  // Left equals right, so the box has no columns and draws nothing, not even an edge line.
  s.Rectangle(3, 3, 3, 7);  // empty box
  EXPECT_EQ(pic.Drawn(), expected);
}

TEST(RasterSurface, EllipseIsASymmetricOutlineInItsBox) {
  Picture pic(30, 30);
  RasterSurface s(pic.Buffer());
  s.SelectPen(SolidPenId(5));
  // The exclusive right and bottom leave columns 2 to 22 and rows 4 to 24. Mirrored pairs
  // therefore add up to 24 in x and 28 in y.
  s.Ellipse(2, 4, 23, 25);  // a circle of diameter 21 centred on (12.5, 14.5)
  const auto drawn = pic.Drawn();
  ASSERT_FALSE(drawn.empty());
  for (auto [x, y] : drawn) {
    EXPECT_GE(x, 2);
    EXPECT_LE(x, 22);
    EXPECT_GE(y, 4);
    EXPECT_LE(y, 24);
    EXPECT_TRUE(drawn.count({24 - x, y})) << x << "," << y;  // mirror about x = 12
    EXPECT_TRUE(drawn.count({x, 28 - y})) << x << "," << y;  // mirror about y = 14
    // Half a pixel is added because the distance is measured from the middle of the pixel, while
    // the centre is given in edge coordinates.
    const double r = std::hypot(x + 0.5 - 12.5, y + 0.5 - 14.5);
    EXPECT_NEAR(r, 10.5, 1.0) << x << "," << y;
  }
  // The outline has to touch all four sides of its box, each at the middle.
  EXPECT_TRUE(drawn.count({2, 14}) && drawn.count({22, 14}) && drawn.count({12, 4}) && drawn.count({12, 24}));
  EXPECT_FALSE(pic.Set(12, 14));
}

TEST(RasterSurface, RowsAreBlittedBottomUp) {
  Picture pic(4, 4);
  RasterSurface s(pic.Buffer());
  // Two rows of two colour pixels, rows 8 bytes apart; the first is the bottom.
  const std::uint8_t colour[16] = {1, 1, 1, 2, 2, 2, 0, 0, 3, 3, 3, 4, 4, 4, 0, 0};
  // The first stored row (1s and 2s) is the bottom one, so it lands on y = 2 and the second on y =
  // 1.
  s.DrawRows(1, 1, 2, 2, colour, 8, false);
  EXPECT_TRUE(pic.At(1, 2) == (CLR{1, 1, 1}));
  EXPECT_TRUE(pic.At(2, 2) == (CLR{2, 2, 2}));
  EXPECT_TRUE(pic.At(1, 1) == (CLR{3, 3, 3}));
  EXPECT_TRUE(pic.At(2, 1) == (CLR{4, 4, 4}));
  const std::uint8_t grey[8] = {10, 20, 30, 0, 40, 50, 60, 0};
  // The target is columns 2 to 4 and rows -1 to 0. The row 10, 20, 30 falls on y = 0 and loses its
  // 30; the row 40, 50, 60 falls above the picture.
  s.DrawRows(2, -1, 3, 2, grey, 4, true);  // partly outside: clipped
  EXPECT_TRUE(pic.At(2, 0) == (CLR{10, 10, 10}));
  EXPECT_TRUE(pic.At(3, 0) == (CLR{20, 20, 20}));
  // Two colour pixels need 6 bytes, more than the 5 given. Nothing had touched (0, 0) before this
  // call.
  s.DrawRows(0, 0, 2, 2, colour, 5, false);  // rows shorter than the pixels: refused
  EXPECT_FALSE(pic.Set(0, 0));
}

// Projected boxes and blits may lie anywhere in int range; only what lands
// on the picture is drawn, and no sum overflows on the way.
TEST(RasterSurface, FarOffShapesDrawOnlyTheirVisiblePart) {
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  enum Shape { Box, Round, Blit };
  // For a Blit, right and bottom hold the width and height instead, and the pen plays no part. For
  // a Box they are exclusive: bottom 4 puts the lower edge on row 3, and the dotted pen keeps the
  // pixels with x + y even there.
  const struct {
    Shape shape;
    int pen, left, top, right, bottom;
    std::set<std::pair<int, int>> expected;
  } cases[] = {
      {Box, PenSelected, kMin, 2, kMax, 4, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {0, 3}, {1, 3}, {2, 3}, {3, 3}}},
      {Box, PenSelectedDotted, kMin, 2, kMax, 4, {{0, 2}, {2, 2}, {1, 3}, {3, 3}}},
      {Box, PenSelected, kMin, kMin, kMax, kMax, {}},
      {Box, PenSelected, kMin, 1, 2, kMax, {{0, 1}, {1, 1}, {1, 2}, {1, 3}}},
      // The picture lies near the centre of the ellipse: inside, no outline.
      {Round, PenSelected, kMin, kMin, kMax, kMax, {}},
      {Round, PenSelected, kMax - 10, kMax - 10, kMax, kMax, {}},
      // Four grey pixels a row: only the last lands on column 0.
      {Blit, 0, -3, 0, 4, 1, {{0, 0}}},
      {Blit, 0, kMax - 1, 0, 4, 1, {}},
      {Blit, 0, 0, kMax - 1, 4, 2, {}},
  };
  const std::uint8_t grey[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    // A new picture for each case, so no pixels carry over from the one before.
    Picture pic(4, 4);
    RasterSurface s(pic.Buffer());
    s.SelectPen(c.pen);
    if (c.shape == Box) s.Rectangle(c.left, c.top, c.right, c.bottom);
    if (c.shape == Round) s.Ellipse(c.left, c.top, c.right, c.bottom);
    if (c.shape == Blit) s.DrawRows(c.left, c.top, c.right, c.bottom, grey, 4, true);
    EXPECT_EQ(pic.Drawn(), c.expected) << i;
  }
}

TEST(RecordingSurface, RecordsEveryCallInOrder) {
  RecordingSurface s;
  s.SelectPen(PenGhost);
  s.MoveTo(1, 2);
  s.LineTo(3, 4);
  s.Rectangle(0, 0, 5, 5);
  s.Ellipse(1, 1, 4, 4);
  s.SetPixel(7, 8, CLR{3, 2, 1});
  const std::uint8_t rows[4] = {};
  s.DrawRows(0, 1, 1, 1, rows, 4, true);
  // The pixel is described red first, so CLR{3, 2, 1} reads 1 2 3. The row size of 4 follows the
  // blit's width and height.
  EXPECT_EQ(s.Describe(),
            "pen 18\nmove 1 2\nline 3 4\nrectangle 0 0 5 5\nellipse 1 1 4 4\npixel 7 8 1 2 3\nrows 0 1 1 1 4 grey\n");
  ASSERT_EQ(s.Calls().size(), 7u);
  EXPECT_EQ(s.Calls()[2], RecordingSurface::Call(RecordingSurface::Kind::Line, 3, 4));
  s.Clear();
  EXPECT_TRUE(s.Calls().empty());
}

}  // namespace
