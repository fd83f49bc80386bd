/*
 * Draws colour maps and filter curves straight into a caller's 24-bit pixel buffer. Both drawings
 * reach the pixels through one clipped write, so shapes may run past the picture's edges. A curve
 * becomes a closed list of points that is first filled, then outlined, so the black line stays on
 * top of the white.
 */
#include "app/browser/element_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/foundation/colour_map.h"
#include "engine/foundation/filter.h"
#include "engine/materials/colour_map_lookup.h"
#include "engine/materials/filter_evaluation.h"

namespace {

struct Point {
  int x, y;
};

void Put(const PixelBuffer24& picture, int x, int y, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
  if (!picture.Contains(x, y)) return;
  std::uint8_t* p = picture.PixelAt(x, y);
  p[0] = b;
  p[1] = g;
  p[2] = r;
}

void Fill(const PixelBuffer24& picture, std::uint8_t value) {
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) Put(picture, x, y, value, value, value);
}

// Even-odd fill of the pixels whose centres lie inside.
void FillPolygon(const PixelBuffer24& picture, const std::vector<Point>& points, std::uint8_t value) {
  const std::size_t n = points.size();
  std::vector<double> crossings;
  for (int y = 0; y < picture.height; ++y) {
    const double cy = y + 0.5;
    crossings.clear();
    for (std::size_t i = 0; i < n; ++i) {
      const Point& a = points[i];
      const Point& b = points[(i + 1) % n];
      // Corners have whole coordinates and cy ends in .5, so no corner lies on a scan line.
      // Crossings therefore come in pairs, and level edges are skipped here before the division by
      // their zero height.
      if ((a.y <= cy) == (b.y <= cy)) continue;
      crossings.push_back(a.x + (cy - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y));
    }
    std::sort(crossings.begin(), crossings.end());
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
      // A centre on the left crossing counts as inside, one on the right as outside: crossings 2.5
      // and 5.5 fill pixels 2 to 4.
      const int from = std::max(0, static_cast<int>(std::ceil(crossings[i] - 0.5)));
      const int to = std::min(picture.width - 1, static_cast<int>(std::ceil(crossings[i + 1] - 0.5)) - 1);
      for (int x = from; x <= to; ++x) Put(picture, x, y, value, value, value);
    }
  }
}

// Bresenham, both ends drawn.
void Line(const PixelBuffer24& picture, Point a, Point b) {
  const int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
  const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    Put(picture, a.x, a.y, 0, 0, 0);
    if (a.x == b.x && a.y == b.y) return;
    const int e2 = 2 * error;
    if (e2 >= dy) {
      error += dy;
      a.x += sx;
    }
    if (e2 <= dx) {
      error += dx;
      a.y += sy;
    }
  }
}

}  // namespace

void DrawColorMap(TableDeCouleurs* map, PixelBuffer24 picture) {
  if (!map || !picture.bits || picture.width <= 0 || picture.height <= 0) return;
  const float step = 10000.0f / static_cast<float>(picture.width);
  for (int p = 0; p < picture.width; p += 3) {
    CLR colour;
    ExtraireCouleur(static_cast<int>(static_cast<float>(p) * step), map, colour);
    // The last stripe may be narrower: at width 100 it starts at 99 and is one pixel wide.
    for (int x = p; x < std::min(p + 3, picture.width); ++x)
      for (int y = 0; y < picture.height; ++y) Put(picture, x, y, colour.b, colour.g, colour.r);
  }
}

void DrawCurve(FiltreNumerique* filter, PixelBuffer24 picture) {
  if (!filter || !picture.bits || picture.width <= 0 || picture.height <= 0) return;
  const int w = picture.width, h = picture.height;
  Fill(picture, 192);
  std::vector<Point> points{{0, h}};
  if (filter->smooth) {
    const float scale = 10000.0f / static_cast<float>(w);
    for (int s = 0; s < w; s += 2)
      points.push_back({s, static_cast<int>(static_cast<float>(h) -
                                            ExtraireFiltre(scale * static_cast<float>(s), filter) * static_cast<float>(h))});
  } else {
    for (int i = 0; i < filter->GetItemsInContainer(); ++i) {
      const FLTR& key = (*filter)[i].point;
      // Keys run from 0 to 10000 on both axes. Subtracting from h turns the curve upright: y =
      // 10000 lands on row 0, y = 0 on row h.
      points.push_back({static_cast<int>(key.x * 0.0001 * w), static_cast<int>(h - key.y * 0.0001 * h)});
    }
  }
  // Ending far outside keeps the closing slope mostly out of view: from x = 98 at width 100 it
  // spans 102 pixels, of which two columns show.
  points.push_back({w + 100, h});
  points.push_back({0, h});
  FillPolygon(picture, points, 255);
  for (std::size_t i = 0; i + 1 < points.size(); ++i) Line(picture, points[i], points[i + 1]);
}
