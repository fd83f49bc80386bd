/*
 * Paints into small images and compares their pixels with positions worked out from the end-point
 * rule. Canvas lays a ground colour that shows where nothing was drawn. The frame and focus tests
 * compare the whole image, while the ruler tests look at the long lines and at the ticks and where
 * they end. Each QPainter sits in a block of its own, so that it has finished before the image is
 * read.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <map>
#include <set>
#include <utility>

#include "app/platform/gdi_painting.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// The pixels of an axis-aligned device-context line: from the start towards
// the end, the end itself left out.
Pixels SegmentPixels(int x0, int y0, int x1, int y1) {
  Pixels out;
  // Direction per axis as -1, 0 or 1. The loop stops only on the exact end point, so a slope it
  // steps past would not end.
  const int sx = (x1 > x0) - (x1 < x0), sy = (y1 > y0) - (y1 < y0);
  for (int x = x0, y = y0; x != x1 || y != y1; x += sx, y += sy) out.insert({x, y});
  return out;
}

QImage Canvas(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(qRgb(10, 200, 30));  // a colour no pass draws
  return image;
}

TEST(GdiPainting, TheSunkenFrameDrawsEachLineWithoutItsEndPoint) {
  const int left = 3, top = 2, right = 23, bottom = 15;
  QImage image = Canvas(30, 20);
  {
    QPainter painter(&image);
    DrawSunkenFrame(painter, left, top, right, bottom);
  }
  const QRgb highlight = QApplication::palette().color(QPalette::Light).rgb();
  const QRgb shadow = QApplication::palette().color(QPalette::Dark).rgb();
  // Later lines cover earlier ones where they meet.
  std::map<std::pair<int, int>, QRgb> expected;
  auto paint = [&](Pixels pixels, QRgb colour) {
    for (auto p : pixels) expected[p] = colour;
  };
  paint(SegmentPixels(left + 1, bottom - 2, right - 2, bottom - 2), highlight);
  paint(SegmentPixels(right - 2, bottom - 2, right - 2, top + 1), highlight);
  paint(SegmentPixels(right - 2, top + 1, left + 1, top + 1), shadow);
  paint(SegmentPixels(left + 1, top + 1, left + 1, bottom - 2), shadow);
  paint(SegmentPixels(right - 3, top + 2, left + 2, top + 2), qRgb(0, 0, 0));
  paint(SegmentPixels(left + 2, top + 2, left + 2, bottom - 3), qRgb(0, 0, 0));
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      // A pixel missing from the map has to show the ground, so stray drawing fails as well.
      auto it = expected.find({x, y});
      EXPECT_EQ(image.pixel(x, y), it == expected.end() ? qRgb(10, 200, 30) : it->second) << x << "," << y;
    }
  // The corners the end-point rule leaves: the black lines stop short.
  EXPECT_EQ(image.pixel(left + 2, bottom - 3), qRgb(10, 200, 30));
  // A start point, which is drawn, unlike the end point checked above.
  EXPECT_EQ(image.pixel(right - 3, top + 2), qRgb(0, 0, 0));
}

TEST(GdiPainting, TheFocusRectangleInvertsEveryOtherEdgePixelAndASecondOneUndoesIt) {
  struct Case {
    // After an ordinary rectangle come one a single column wide, two a single row high and one
    // without width, which has to leave the canvas as it was.
    int left, top, right, bottom;
  } cases[] = {{4, 4, 20, 12}, {3, 2, 4, 9}, {5, 5, 11, 6}, {2, 7, 9, 8}, {6, 6, 6, 10}};
  // The inverse is 255 less each channel: 245, 55 and 225.
  const QRgb ground = qRgb(10, 200, 30), inverted = qRgb(245, 55, 225);
  for (const Case& c : cases) {
    QImage image = Canvas(24, 16);
    {
      QPainter painter(&image);
      GdiFocusRect(painter, c.left, c.top, c.right, c.bottom);
    }
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
        // The far edges lie at right - 1 and bottom - 1. Where two edges coincide, the pixel is
        // still expected inverted once, which catches a double XOR.
        const bool edge = inside && (x == c.left || x == c.right - 1 || y == c.top || y == c.bottom - 1);
        EXPECT_EQ(image.pixel(x, y), edge && (x + y) % 2 == 0 ? inverted : ground)
            << c.left << "," << c.top << "," << c.right << "," << c.bottom << " at " << x << "," << y;
      }
    {
      QPainter painter(&image);
      GdiFocusRect(painter, c.left, c.top, c.right, c.bottom);
    }
    EXPECT_EQ(image, Canvas(24, 16)) << c.left << "," << c.top << "," << c.right << "," << c.bottom;
  }
}

TEST(GdiPainting, TheHorizontalRulersOnePixelPassesTickEveryStep) {
  // 10 divisions over 103 pixels: a step of (103 - 3) / 10 = 10; tick 5 long.
  const int W = 103, H = 20;
  QImage image = Canvas(W, H);
  {
    QPainter painter(&image);
    DrawHorizontalRuler(painter, 10, W, H);
  }
  const QRgb grey = qRgb(128, 128, 128), black = qRgb(0, 0, 0);
  for (int x = 0; x < W; ++x) EXPECT_EQ(image.pixel(x, 0), grey) << x;  // (0, 0) to (W, 0)
  for (int x = 1; x < W - 2; ++x) EXPECT_EQ(image.pixel(x, 1), black) << x;
  for (int i = 0; i <= 10; ++i) {
    const int greyEnd = i == 0 || i == 10 ? H : i == 5 ? 16 : 10;  // H, 0.8 H, 0.5 H
    // The black pass ends one row above the grey one and stands one pixel to its right.
    const int blackEnd = greyEnd - 1;
    const int x = 10 * i;
    for (int y = 2; y < greyEnd; ++y) EXPECT_EQ(image.pixel(x, y), grey) << i << "," << y;
    // A full tick ends at H, below the image, where there is no pixel to read.
    if (greyEnd < H) {
      EXPECT_NE(image.pixel(x, greyEnd), grey) << i;
    }
    for (int y = 2; y < blackEnd; ++y) EXPECT_EQ(image.pixel(x + 1, y), black) << i << "," << y;
    EXPECT_NE(image.pixel(x + 1, blackEnd), black) << i;
  }
  // Between ticks the wide white pass shows along the top, the canvas below.
  EXPECT_EQ(image.pixel(35, 2), qRgb(255, 255, 255));
  // Column 35 is clear of the wide pens of the ticks at 30 and 40, which cover 30 to 32 and 40 to
  // 42.
  EXPECT_EQ(image.pixel(35, 12), qRgb(10, 200, 30));
}

TEST(GdiPainting, TheVerticalRulersOnePixelPassesTickEveryStep) {
  // The horizontal case with its axes swapped, so the step is again 10.
  const int W = 20, H = 103;
  QImage image = Canvas(W, H);
  {
    QPainter painter(&image);
    DrawVerticalRuler(painter, 10, W, H);
  }
  const QRgb white = qRgb(255, 255, 255), black = qRgb(0, 0, 0);
  for (int y = 0; y < H; ++y) EXPECT_EQ(image.pixel(W - 1, y), white) << y;
  for (int y = 1; y < H - 2; ++y) EXPECT_EQ(image.pixel(W - 2, y), black) << y;
  for (int i = 0; i <= 10; ++i) {
    // Ticks point left to x 0 (full), 0.2 W + 1 = 5 (long) or 0.5 W + 1 = 11.
    const int end = i == 0 || i == 10 ? 0 : i == 5 ? 5 : 11;
    const int y = 10 * i;
    // Starts left of column W - 2, which the long black line covers, in the white rows tested
    // below too.
    for (int x = W - 3; x > end; --x) EXPECT_EQ(image.pixel(x, y + 1), black) << i << "," << x;
    if (i != 10) {
      for (int x = W - 3; x > end; --x) EXPECT_EQ(image.pixel(x, y + 2), white) << i << "," << x;
    }
  }
}

}  // namespace
