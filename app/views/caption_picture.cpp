/*
 * Paints a view's caption and frame straight into a 24-bit pixel buffer. PaintCaptionPicture works
 * in layers, with later ones covering earlier ones: white, gradient strips, row lines, then the
 * caps. Drawing goes through Put, which clips, so the shapes may run over the picture's edge. The
 * frame is drawn separately on a picture of the whole client area.
 */
#include "app/views/caption_picture.h"

#include <algorithm>
#include <array>

namespace {
void Put(const PixelBuffer24& picture, int x, int y, CaptionColour c) {
  if (!picture.Contains(x, y)) return;
  // The buffer stores blue first, the reverse of CaptionColour's order.
  std::uint8_t* p = picture.PixelAt(x, y);
  p[0] = c.blue;
  p[1] = c.green;
  p[2] = c.red;
}

void Fill(const PixelBuffer24& picture, int left, int top, int right, int bottom, CaptionColour c) {
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) Put(picture, x, y, c);
}

// Truncates, then limits only the top; a negative value would wrap, so callers must pass none.
std::uint8_t Component(float value) { return static_cast<std::uint8_t>(std::min(static_cast<int>(value), 255)); }

// The colours of rows 0-4 and 15-17, then black for row 18.
struct RowColour {
  int row;
  CaptionColour inactive, active;
};
constexpr std::array<RowColour, 9> kRows{{
    {0, {62, 65, 113}, {6, 67, 145}},
    {1, {78, 80, 128}, {31, 91, 160}},
    {2, {43, 38, 75}, {33, 61, 137}},
    {3, {27, 23, 87}, {16, 36, 152}},
    {4, {32, 28, 110}, {31, 39, 179}},
    {15, {32, 32, 127}, {33, 50, 191}},
    {16, {96, 96, 128}, {100, 141, 192}},
    {17, {128, 135, 143}, {137, 184, 203}},
    {18, {0, 0, 0}, {0, 0, 0}},
}};

constexpr CaptionColour kWhite{255, 255, 255};

// Our caps: the caption's rows with a rounded outer corner; the right one
// carries a small box that stands for the double click's maximise.
void DrawCap(const PixelBuffer24& picture, int left, int width, CaptionColour middle, bool active, bool right) {
  // The full height is filled first, leaving the middle colour in rows 5 to 14, which have no
  // entry in kRows.
  Fill(picture, left, 0, left + width, kCaptionPictureHeight, middle);
  for (const RowColour& r : kRows) Fill(picture, left, r.row, left + width, r.row + 1, active ? r.active : r.inactive);
  const int outer = right ? left + width - 2 : left;  // the right cap's last column lies outside the view
  const int step = right ? -1 : 1;
  Put(picture, outer, 0, kWhite);
  Put(picture, outer + step, 0, kWhite);
  Put(picture, outer, 1, kWhite);
  if (right) {
    const CaptionColour mark = active ? kWhite : CaptionColour{200, 200, 255};
    // The mark is 8 columns by 7 rows, with a top edge two rows thick.
    const int x0 = left + 7, x1 = left + 14, y0 = 6, y1 = 12;
    for (int x = x0; x <= x1; ++x) {
      Put(picture, x, y0, mark);
      Put(picture, x, y0 + 1, mark);
      Put(picture, x, y1, mark);
    }
    for (int y = y0; y <= y1; ++y) {
      Put(picture, x0, y, mark);
      Put(picture, x1, y, mark);
    }
  }
}

// A line from (x0, y0) towards (x1, y1), axis-aligned, without its end point.
void Line(const PixelBuffer24& picture, int x0, int y0, int x1, int y1, CaptionColour c) {
  // Each step is -1, 0 or 1 per axis, and the loop ends only on the exact end point. A slanted
  // line with unequal legs would step past it and not stop.
  const int dx = (x1 > x0) - (x1 < x0), dy = (y1 > y0) - (y1 < y0);
  for (int x = x0, y = y0; x != x1 || y != y1; x += dx, y += dy) Put(picture, x, y, c);
}
}  // namespace

CaptionColour CaptionStripColour(int x, int width, bool active) {
  // 38 is the 17 columns of the left cap plus the 21 visible ones of the right. At that width or
  // less there is no gradient, and the start colour avoids dividing by zero.
  if (width - 38 <= 0) return active ? CaptionColour{0, 86, 214} : CaptionColour{0, 55, 161};
  // For column 17 of an active caption 200 wide, f is 17 / 162, about 0.105, which gives (3, 97,
  // 214).
  const float f = static_cast<float>(x) / static_cast<float>(width - 38);
  if (active) return {Component(33 * f), Component(112 * f + 86), Component(8 * f + 214)};
  return {Component(33 * f), Component(93 * f + 55), Component(12 * f + 161)};
}

void PaintCaptionPicture(const PixelBuffer24& picture, bool active) {
  const int w = picture.width;
  if (!picture.bits || w <= 0) return;
  Fill(picture, 0, 0, w, kCaptionPictureHeight, kWhite);
  // Strips are 3 columns wide and start left of the right cap. The last may reach up to two
  // columns into it: at width 120 it covers 98 to 100 while the cap starts at 99, so the caps must
  // be painted afterwards.
  for (int x = 17; x < w - 21; x += 3)
    Fill(picture, x, 0, std::min(x + 3, w - 2), kCaptionPictureHeight, CaptionStripColour(x, w, active));
  for (const RowColour& r : kRows) Fill(picture, 2, r.row, w - 2, r.row + 1, active ? r.active : r.inactive);
  DrawCap(picture, 0, kCaptionLeftCapWidth, CaptionStripColour(0, w, active), active, false);
  // At width 200 the cap starts at 179 and its 22 columns reach 200, one past the picture, where
  // Put drops them. Column w - 38 makes f equal 1, the gradient's end colour.
  DrawCap(picture, w - kCaptionRightCapWidth + 1, kCaptionRightCapWidth, CaptionStripColour(w - 38, w, active),
          active, true);
}

void DrawViewFrame(const PixelBuffer24& client, bool active) {
  const int w = client.width, h = client.height;
  if (!client.bits) return;
  const CaptionColour inner = active ? CaptionColour{112, 223, 239} : CaptionColour{111, 184, 207};
  const CaptionColour middle = active ? CaptionColour{31, 199, 223} : CaptionColour{31, 152, 176};
  const CaptionColour outer = active ? CaptionColour{31, 160, 192} : CaptionColour{31, 112, 128};
  // A polyline's corner belongs to its next segment.
  Line(client, w - 3, 19, w - 3, h - 3, inner);
  Line(client, w - 3, h - 3, 2, h - 3, inner);
  // This line stops at row h - 8 and the next starts at column w - 5, so the two don't meet and
  // the corner between them keeps its pixels.
  Line(client, w - 2, 19, w - 2, h - 7, middle);
  Line(client, w - 5, h - 2, 1, h - 2, middle);
  // Starts at row 18, the caption's last row, one above the other side lines.
  Line(client, w - 1, 18, w - 1, h - 1, outer);
  // The end point -1 lies outside the picture so that column 0 is still drawn.
  Line(client, w - 1, h - 1, -1, h - 1, outer);
  Line(client, 0, 19, 0, h - 1, {197, 198, 217});
  Line(client, 1, 19, 1, h - 1, {0, 82, 241});
  Line(client, 2, 19, 2, h - 2, {0, 55, 161});
}

CaptionColour CaptionTitleColour(bool active) { return active ? kWhite : CaptionColour{200, 200, 255}; }
