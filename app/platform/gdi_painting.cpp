/*
 * Draws lines, frames, rulers and a progress box on a QPainter, setting the pixels of lines
 * through fillRect so that their end points can be left out. WalkLine supplies the points; GdiLine
 * puts one pixel on each and GdiWideLine a disc. The larger pictures are layered from these, later
 * passes covering earlier ones, so the order of calls matters. LayOutProgressBox has to run before
 * DrawProgressBox and FillProgressBar, which both take its layout, and the fill goes on top of the
 * drawn box.
 */
#include "app/platform/gdi_painting.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/platform/ui_context.h"

namespace {

const QColor kWhite(255, 255, 255);
const QColor kGrey(128, 128, 128);
const QColor kLightGrey(192, 192, 192);
const QColor kBlack(0, 0, 0);

// Moves along the longer axis one pixel at a time, as a DDA; the end point
// is never drawn.
template <class Plot>
void WalkLine(int x0, int y0, int x1, int y1, Plot plot) {
  const int dx = x1 - x0, dy = y1 - y0;
  // The longer axis sets the count, so the line has no gaps: (0, 0) to (4, 2) plots (0, 0), (1,
  // 1), (2, 1) and (3, 2). Equal ends give no steps, and the division by steps is not reached.
  const int steps = std::max(std::abs(dx), std::abs(dy));
  for (int i = 0; i < steps; ++i) {
    const int x = x0 + static_cast<int>(std::lround(static_cast<double>(dx) * i / steps));
    const int y = y0 + static_cast<int>(std::lround(static_cast<double>(dy) * i / steps));
    plot(x, y);
  }
}

}  // namespace

void GdiLine(QPainter& painter, int x0, int y0, int x1, int y1, const QColor& colour) {
  WalkLine(x0, y0, x1, y1, [&](int x, int y) { painter.fillRect(x, y, 1, 1, colour); });
}

void GdiWideLine(QPainter& painter, int x0, int y0, int x1, int y1, int width, const QColor& colour) {
  // A disc of the pen's width at every point, ends included (round caps).
  const int r = width / 2;
  // Width 3 gives r = 1 and the limit 1 + 1 = 2, so the corners pass too and the disc is a full 3
  // x 3 square.
  auto disc = [&](int x, int y) {
    for (int oy = -r; oy <= r; ++oy)
      for (int ox = -r; ox <= r; ++ox)
        if (ox * ox + oy * oy <= r * r + r) painter.fillRect(x + ox, y + oy, 1, 1, colour);
  };
  WalkLine(x0, y0, x1, y1, disc);
  // WalkLine leaves the end out; with this, a line of no length still shows one disc.
  disc(x1, y1);
}

void GdiFillRect(QPainter& painter, int left, int top, int right, int bottom, const QColor& colour) {
  if (right > left && bottom > top) painter.fillRect(left, top, right - left, bottom - top, colour);
}

void GdiFocusRect(QPainter& painter, int left, int top, int right, int bottom) {
  if (right <= left || bottom <= top) return;
  painter.save();
  // XOR with white flips each channel: 10, 200, 30 becomes 245, 55, 225, and back on a second
  // call. The restore below keeps this mode out of the caller's later drawing.
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  // The dots of a checkerboard fixed to the device, as the system's brush.
  auto dot = [&](int x, int y) {
    if ((x + y) % 2 == 0) painter.fillRect(x, y, 1, 1, kWhite);
  };
  for (int x = left; x < right; ++x) {
    dot(x, top);
    // In a rectangle one row high both edges are the same row, and a second dot would undo the
    // first.
    if (bottom - 1 > top) dot(x, bottom - 1);
  }
  // Leaves out the rows done above, so that no corner is inverted twice.
  for (int y = top + 1; y < bottom - 1; ++y) {
    dot(left, y);
    if (right - 1 > left) dot(right - 1, y);
  }
  painter.restore();
}

void DrawSunkenFrame(QPainter& painter, int left, int top, int right, int bottom) {
  const QPalette palette = QApplication::palette();
  const QColor highlight = palette.color(QPalette::Light);
  const QColor shadow = palette.color(QPalette::Dark);
  // Each of these four lines starts on the pixel the one before it left out, so they close a ring
  // without drawing a corner twice.
  GdiLine(painter, left + 1, bottom - 2, right - 2, bottom - 2, highlight);
  GdiLine(painter, right - 2, bottom - 2, right - 2, top + 1, highlight);
  GdiLine(painter, right - 2, top + 1, left + 1, top + 1, shadow);
  GdiLine(painter, left + 1, top + 1, left + 1, bottom - 2, shadow);
  GdiLine(painter, right - 3, top + 2, left + 2, top + 2, kBlack);
  GdiLine(painter, left + 2, top + 2, left + 2, bottom - 3, kBlack);
}

namespace {

enum class Tick { Full, Long, Half };

// The end ticks are tested first: with 5 divisions, tick 5 is Full and not Long.
Tick TickOf(int i, int divisions) {
  if (i == 0 || i == divisions) return Tick::Full;
  return i == 5 ? Tick::Long : Tick::Half;
}

}  // namespace

void DrawHorizontalRuler(QPainter& painter, int divisions, int width, int height) {
  if (divisions <= 0) return;
  // The 3 pixels held back make room for the last tick's wide pen: width 103 and 10 divisions give
  // a step of 10, a last tick at 100 and a pen over 100 to 102.
  const float step = static_cast<float>(width - 3) / static_cast<float>(divisions);
  const int W = width, H = height;
  // The offset sets how far each pass goes: for H = 20 a half tick's end is 8 in white, 10 in grey
  // and 9 in black.
  auto reach = [&](Tick t, float full, float longFactor, float halfFactor, int offset) {
    if (t == Tick::Full) return static_cast<int>(full) + offset;
    return static_cast<int>((t == Tick::Long ? longFactor : halfFactor) * static_cast<float>(H)) + offset;
  };
  // The wide white passes come first, or they would cover the thin grey and black lines.
  GdiWideLine(painter, 1, 1, W, 1, 3, kWhite);
  for (int i = 0; i <= divisions; ++i) {
    const int x = static_cast<int>(static_cast<float>(i) * step);
    GdiWideLine(painter, x + 1, 1, x + 1, reach(TickOf(i, divisions), H, 0.8f, 0.5f, -2), 3, kWhite);
  }
  GdiWideLine(painter, W - 2, 0, W - 2, H, 3, kWhite);
  GdiLine(painter, 0, 0, W, 0, kGrey);
  for (int i = 0; i <= divisions; ++i) {
    const int x = static_cast<int>(static_cast<float>(i) * step);
    GdiLine(painter, x, 1, x, reach(TickOf(i, divisions), H, 0.8f, 0.5f, 0), kGrey);
  }
  GdiLine(painter, 1, 1, W - 2, 1, kBlack);
  for (int i = 0; i <= divisions; ++i) {
    const int x = static_cast<int>(static_cast<float>(i) * step);
    GdiLine(painter, x + 1, 1, x + 1, reach(TickOf(i, divisions), H, 0.8f, 0.5f, -1), kBlack);
  }
}

void DrawVerticalRuler(QPainter& painter, int divisions, int width, int height) {
  if (divisions <= 0) return;
  const float step = static_cast<float>(height - 3) / static_cast<float>(divisions);
  const int W = width, H = height;
  // Ticks run left from the right edge, so a smaller result is a longer tick: for W = 20 the long
  // one ends at 5 and the half one at 11.
  auto reach = [&](Tick t, int full) {
    if (t == Tick::Full) return full;
    return static_cast<int>((t == Tick::Long ? 0.2f : 0.5f) * static_cast<float>(W)) + 1;
  };
  GdiWideLine(painter, W - 2, 1, W - 2, H, 3, kGrey);
  for (int i = 0; i <= divisions; ++i) {
    const int y = static_cast<int>(static_cast<float>(i) * step);
    GdiWideLine(painter, W - 2, y + 1, reach(TickOf(i, divisions), 1), y + 1, 3, kGrey);
  }
  GdiWideLine(painter, 0, H - 2, W, H - 2, 3, kGrey);
  GdiLine(painter, W - 1, 0, W - 1, H, kWhite);
  for (int i = 0; i <= divisions; ++i) {
    const int y = static_cast<int>(static_cast<float>(i) * step);
    GdiLine(painter, W - 2, y + 2, reach(TickOf(i, divisions), 0), y + 2, kWhite);
  }
  GdiLine(painter, W - 2, 1, W - 2, H - 2, kBlack);
  for (int i = 0; i <= divisions; ++i) {
    const int y = static_cast<int>(static_cast<float>(i) * step);
    GdiLine(painter, W - 2, y + 1, reach(TickOf(i, divisions), 0), y + 1, kBlack);
  }
}

ProgressLayout LayOutProgressBox(const ProgressBox& box, const QFontMetrics& font) {
  // The caption keeps clear of the raised edge by a few pixels each side.
  constexpr int kCaptionMargin = 4;
  const int boxWidth = box.right - box.left, boxHeight = box.bottom - box.top;
  const int captionWidth = font.horizontalAdvance(QString::fromLatin1(box.caption.c_str()));
  ProgressLayout layout;
  // Adds the edge of 2 and the margin of 4 on both sides: a caption of 200 needs 212, so a box of
  // 194 grows by 18 and its bar shifts by 9.
  layout.width = std::max(boxWidth, captionWidth + 2 * (2 + kCaptionMargin));
  layout.shiftX = (layout.width - boxWidth) / 2;
  layout.shiftY = std::max(0, font.height() - box.textHeight);
  layout.height = boxHeight + layout.shiftY;
  return layout;
}

void DrawProgressBox(QPainter& painter, const ProgressBox& box, const ProgressLayout& layout) {
  const int w = layout.width, hBox = layout.height, h = box.textHeight;
  const int dx = layout.shiftX, dy = layout.shiftY;
  // Rectangle: the light-grey inside, the black outline, right and bottom
  // edges one pixel in.
  GdiFillRect(painter, 0, 0, w, hBox, kLightGrey);
  GdiLine(painter, 0, 0, w - 1, 0, kBlack);
  GdiLine(painter, w - 1, 0, w - 1, hBox - 1, kBlack);
  GdiLine(painter, w - 1, hBox - 1, 0, hBox - 1, kBlack);
  GdiLine(painter, 0, hBox - 1, 0, 0, kBlack);
  // The raised edge.
  GdiLine(painter, w - 2, 1, 1, 1, kWhite);
  GdiLine(painter, 1, 1, 1, hBox - 1, kWhite);
  GdiLine(painter, 1, hBox - 2, w - 2, hBox - 2, kGrey);
  GdiLine(painter, w - 2, hBox - 2, w - 2, 1, kGrey);
  // The bar's groove.
  GdiLine(painter, 188 + dx, h + 4 + dy, 5 + dx, h + 4 + dy, kGrey);
  GdiLine(painter, 5 + dx, h + 4 + dy, 5 + dx, h + 22 + dy, kGrey);
  GdiLine(painter, 5 + dx, h + 22 + dy, 188 + dx, h + 22 + dy, kWhite);
  GdiLine(painter, 188 + dx, h + 22 + dy, 188 + dx, h + 4 + dy, kWhite);
  // The caption, centred on the box (x 97 of a box of its own width), its
  // top at y 2.
  const QFontMetrics metrics = painter.fontMetrics();
  const QString caption = QString::fromLatin1(box.caption.c_str());
  const int textWidth = metrics.horizontalAdvance(caption);
  const int x = (97 + dx) - textWidth / 2;
  painter.fillRect(x, 2, textWidth, metrics.height(), kLightGrey);
  painter.setPen(kBlack);
  painter.drawText(x, 2 + metrics.ascent(), caption);
}

void FillProgressBar(QPainter& painter, const ProgressBox& box, const ProgressLayout& layout, int fromX, int toX) {
  // Turns screen x into picture x: with box.left 300 and a shift of 9, fromX 306 becomes 15, one
  // pixel inside the groove's left line at 14.
  const int h = box.textHeight + layout.shiftY, dx = layout.shiftX - box.left;
  GdiFillRect(painter, fromX + dx, h + 6, toX + dx, h + 20, kBlack);
}
