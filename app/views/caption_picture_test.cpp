/*
 * Checks the caption and frame painters pixel by pixel on small bitmaps. Expected gradient colours
 * are computed afresh in double precision, and row and frame colours are written out as literals,
 * so a changed constant in the painter shows up here. At reads a pixel back in CaptionColour's
 * order, and PrintTo makes mismatches readable. The cases run over both the active and the
 * inactive state.
 */
#include "app/views/caption_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/foundation/dib24.h"

namespace {
CaptionColour At(const PixelBuffer24& p, int x, int y) {
  // Pixels lie in memory as blue, green, red.
  const std::uint8_t* px = p.PixelAt(x, y);
  return {px[2], px[1], px[0]};
}

// The gradient as the colour formulas give it, in double precision, each
// component truncated and clamped.
CaptionColour Gradient(int stripStart, int width, bool active) {
  // Valid only for widths other than 38, where the divisor is zero.
  const double f = static_cast<double>(stripStart) / (width - 38);
  auto c = [](double v) { return static_cast<std::uint8_t>(std::min(255.0, std::floor(v))); };
  if (active) return {c(33 * f), c(112 * f + 86), c(8 * f + 214)};
  return {c(33 * f), c(93 * f + 55), c(12 * f + 161)};
}
}  // namespace

// Found by the test framework beside the type.
void PrintTo(const CaptionColour& c, std::ostream* out) {
  *out << "(" << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << ")";
}

TEST(CaptionPicture, StripsRunFromColumn17ToTheRightCap) {
  struct Row {
    int width;
    bool active;
    int lastStripColumn;  // the right cap starts one further
  };
  // The last strip column is width - 22. In these rows width - 38 is a multiple of 3 (162, 12 and
  // 63), so the last strip ends right at the cap and isn't partly covered.
  const Row rows[] = {{200, false, 178}, {200, true, 178}, {50, true, 28}, {50, false, 28}, {101, true, 79}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.width << (row.active ? " active" : " inactive"));
    TDib24 dib(row.width, kCaptionPictureHeight);
    const AccesDib24 access(dib);
    const PixelBuffer24 p = access.Buffer();
    PaintCaptionPicture(p, row.active);
    EXPECT_EQ(row.width - kCaptionRightCapWidth + 1, row.lastStripColumn + 1);
    for (int x = kCaptionLeftCapWidth; x <= row.lastStripColumn; ++x) {
      // Integer division finds the first column of the strip that holds x: for 22, (22 - 17) / 3
      // is 1, so the strip starts at 20.
      const int start = 17 + (x - 17) / 3 * 3;
      // Rows 5 to 14 are the ones without a row line, where the gradient shows. ASSERT ends the
      // test at the first wrong pixel instead of reporting hundreds.
      for (int y = 5; y <= 14; ++y) ASSERT_EQ(At(p, x, y), Gradient(start, row.width, row.active)) << x << "," << y;
      EXPECT_EQ(At(p, x, 18), (CaptionColour{0, 0, 0}));
    }
    // The cap has rows of its own: its middle is no strip's colour.
    EXPECT_NE(At(p, row.lastStripColumn + 1, 10), At(p, row.lastStripColumn, 10));
    // The left cap takes the colour of column 0, the first strip that of column 17, so they differ
    // even at width 200.
    EXPECT_NE(At(p, kCaptionLeftCapWidth - 1, 10), At(p, kCaptionLeftCapWidth, 10));
  }
  // A narrow view's gradient overshoots 255 and is clamped.
  EXPECT_EQ(CaptionStripColour(26, 50, true).green, 255);
  // Here f is 26 / 12, about 2.17, so inactive green comes to about 256.5, just over the limit;
  // active green reaches about 328.
  EXPECT_EQ(CaptionStripColour(26, 50, false).green, 255);
  EXPECT_EQ(CaptionStripColour(17, 200, true), Gradient(17, 200, true));
}

TEST(CaptionPicture, RowLinesTakeTheStateColours) {
  const struct {
    int row;
    CaptionColour inactive, active;
  } rows[] = {
      {0, {62, 65, 113}, {6, 67, 145}},    {1, {78, 80, 128}, {31, 91, 160}},     {2, {43, 38, 75}, {33, 61, 137}},
      {3, {27, 23, 87}, {16, 36, 152}},    {4, {32, 28, 110}, {31, 39, 179}},     {15, {32, 32, 127}, {33, 50, 191}},
      {16, {96, 96, 128}, {100, 141, 192}}, {17, {128, 135, 143}, {137, 184, 203}}, {18, {0, 0, 0}, {0, 0, 0}},
  };
  for (bool active : {false, true}) {
    TDib24 dib(120, kCaptionPictureHeight);
    const AccesDib24 access(dib);
    const PixelBuffer24 p = access.Buffer();
    PaintCaptionPicture(p, active);
    // At width 120 the caps take columns 0 to 16 and 99 onwards, so 17 and 98 are the outermost
    // columns between them and 60 lies well inside.
    for (const auto& r : rows)
      for (int x : {17, 60, 98}) EXPECT_EQ(At(p, x, r.row), active ? r.active : r.inactive) << x << "," << r.row;
  }
}

TEST(CaptionPicture, FrameLinesLeaveOutTheirEndPoints) {
  // Differs from the frame's colours, so a pixel that still has it was not drawn on.
  const CaptionColour kUntouched{1, 2, 3};
  struct Pixel {
    int x, y;  // negative: counted from W or H
    CaptionColour active, inactive;
  };
  const CaptionColour inner{112, 223, 239}, innerOff{111, 184, 207};
  const CaptionColour middle{31, 199, 223}, middleOff{31, 152, 176};
  const CaptionColour outer{31, 160, 192}, outerOff{31, 112, 128};
  const CaptionColour light{197, 198, 217}, blue{0, 82, 241}, dark{0, 55, 161};
  // Many entries pair the last pixel of a line with the one just beyond it. The middle line, for
  // example, runs down to height - 8, and height - 7 must be untouched. Corners are listed with
  // the colour of the line that owns them.
  const Pixel pixels[] = {
      {-3, 19, inner, innerOff},   {-3, -4, inner, innerOff},   {-3, -3, inner, innerOff},
      {3, -3, inner, innerOff},    {2, -3, dark, dark},          {-3, -2, kUntouched, kUntouched},
      {-2, 19, middle, middleOff}, {-2, -8, middle, middleOff}, {-2, -7, kUntouched, kUntouched},
      {-5, -2, middle, middleOff}, {-4, -2, kUntouched, kUntouched}, {2, -2, middle, middleOff},
      {-1, 18, outer, outerOff},   {-1, -2, outer, outerOff},   {-1, -1, outer, outerOff},
      {0, -1, outer, outerOff},    {0, -2, light, light},        {0, 19, light, light},
      {1, -2, blue, blue},         {1, -1, outer, outerOff},    {2, 19, dark, dark},
      {0, 18, kUntouched, kUntouched}, {-1, 17, kUntouched, kUntouched}, {-2, 18, kUntouched, kUntouched},
      {10, 30, kUntouched, kUntouched},
  };
  for (int width : {200, 50})
    for (bool active : {false, true}) {
      SCOPED_TRACE(testing::Message() << width << (active ? " active" : " inactive"));
      const int height = 60;
      TDib24 dib(width, height);
      const AccesDib24 access(dib);
      const PixelBuffer24 p = access.Buffer();
      // The whole picture is filled beforehand, since the frame painter sets only the pixels on
      // its lines and the rest must have a known value.
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          std::uint8_t* px = p.PixelAt(x, y);
          px[0] = kUntouched.blue;
          px[1] = kUntouched.green;
          px[2] = kUntouched.red;
        }
      DrawViewFrame(p, active);
      for (const Pixel& px : pixels) {
        // Negative coordinates count back from the far edge: -3 is column 197 at width 200 and 47
        // at width 50, so one table serves both widths.
        const int x = px.x < 0 ? width + px.x : px.x, y = px.y < 0 ? height + px.y : px.y;
        EXPECT_EQ(At(p, x, y), active ? px.active : px.inactive) << x << "," << y;
      }
    }
}
