/*
 * Turns a terrain into a picture of one byte per pixel and supplies the colours those bytes index.
 * ClampMapScroll settles the view, Resize allocates the pixels, and DrawRegion then samples one
 * terrain cell per pixel. After a pan, Shift reuses the pixels still in view, so DrawRegion is
 * needed just for the strips that came in. Palette and pixels must be built for the same mode,
 * because shaded bytes pack a shade level and a colour while altitude bytes are a single scale.
 */
#include "app/editors/terrain/terrain_map_core.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/foundation/colour_map.h"
#include "engine/geometry/terrain.h"
#include "engine/materials/colour_map_lookup.h"

namespace {

// NaN gives 0 and values beyond int are held to its limits, since converting them directly would
// be undefined behaviour.
int Trunc(double v) {
  if (!(v == v)) return 0;
  return static_cast<int>(std::clamp(v, -2147483648.0, 2147483647.0));
}

std::uint32_t Rgb(int r, int g, int b) {
  return 0xff000000u | static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 |
         static_cast<std::uint32_t>(b);
}

}  // namespace

TerrainMapViewRecord& TerrainMapView() {
  static TerrainMapViewRecord view;
  return view;
}

void ResetTerrainMapView() { TerrainMapView() = TerrainMapViewRecord{}; }

int ClampMapScroll(int scroll, int terrainSize, int pictureSize, float zoom) {
  const float v = static_cast<float>(terrainSize) - static_cast<float>(pictureSize) * zoom;
  if (scroll < 0) scroll = 0;
  // Terrain 64, picture 256, zoom 1: v is -192, so scroll 0 exceeds it and becomes -96, leaving
  // equal margins on both sides.
  if (static_cast<float>(scroll) > v) scroll = v >= 0 ? Trunc(v) : Trunc(v * 0.5f);
  return scroll;
}

void TerrainMapPicture::Resize(int width, int height) {
  w_ = std::max(width, 0);
  h_ = std::max(height, 0);
  bits_.assign(static_cast<std::size_t>(w_ + 1) * static_cast<std::size_t>(h_ + 1), 0);
}

void TerrainMapPicture::Clear() { std::fill(bits_.begin(), bits_.end(), std::uint8_t{0}); }

void TerrainMapPicture::BuildPalette(bool shaded, TableDeCouleurs& colours) {
  CLR c;
  if (shaded) {
    for (int s = 0; s < 8; ++s) {
      // Brightness runs from 0.2 at shade 0 to about 1.0 at shade 7, so the darkest slope still
      // shows its colour.
      const double k = s * 0.1428571428571 * 0.8 + 0.2;
      for (int i = 0; i < 32; ++i) {
        ExtraireCouleur(Trunc(i * 312.5), &colours, c);
        palette_[static_cast<std::size_t>(32 * s + i)] = Rgb(Trunc(c.r * k), Trunc(c.g * k), Trunc(c.b * k));
      }
    }
  } else {
    for (int k = 1; k < 256; ++k) {
      ExtraireCouleur(Trunc(k * 39.37007874015748), &colours, c);
      palette_[static_cast<std::size_t>(k)] = Rgb(c.r, c.g, c.b);
    }
  }
  // Comes last because the shaded loop also writes entry 0, and value 0 must stay black for
  // clipped cells.
  palette_[0] = Rgb(0, 0, 0);
}

int AltitudeMapValue(int a, int c, int m) {
  if (a < c) return 0;
  if (a >= m) return 255;
  return std::clamp(Trunc(static_cast<double>(a) * 254 / m + 1), 0, 255);
}

int MapShadeLevel(float a, float b) {
  // Flat ground gives d = 1 and level 5; the largest d, about 1.41 at a = 1, b = 0, takes the
  // early return of 7.
  const float d = (a + 1) / std::sqrt(a * a + b * b + 1);
  if (!(d >= 0)) return 0;
  if (d > 1.2376237623762376) return 7;
  return std::clamp(Trunc(d * 8 * 0.707), 0, 7);
}

void TerrainMapPicture::DrawRegion(Terrain& t, const MapPlacement& at, bool shaded, float unit, int x0, int x1, int y0,
                                   int y1) {
  if (bits_.empty() || !t.HasGrid() || t.width == 0 || t.height == 0 || !(at.zoom > 0)) return;
  // Written into the terrain itself: the maximum is a divisor in both modes below.
  if (t.maxAltitude == 0) t.maxAltitude = 1;
  const double zoom = at.zoom;
  const int j0 = std::max({x0, Trunc(-at.scrollX / zoom), 0});
  const int j1 = std::min({x1, Trunc((t.width - at.scrollX) / zoom), w_});
  // Rows here count up from the bottom edge, so client limits y0 and y1 swap roles.
  const int r0 = std::max({h_ - y1, Trunc(-at.scrollY / zoom), 0});
  const int r1 = std::min({h_ - y0, Trunc((t.height - at.scrollY) / zoom), h_});
  const int c = t.clipAltitude, m = t.maxAltitude;
  t.Lock();
  for (int r = r0; r <= r1; ++r) {
    const int cy = Trunc(r * zoom + at.scrollY);
    // The border rows serve at the edges; nothing outside them is read.
    if (cy < 0 || cy > t.height) continue;
    std::uint8_t* row = bits_.data() + static_cast<std::size_t>(h_ - r) * Stride();
    for (int j = j0; j <= j1; ++j) {
      const int cx = Trunc(j * zoom + at.scrollX);
      if (cx < 0 || cx > t.width) continue;
      const int a = t.GetAltitude(cx, cy);
      int value;
      if (!shaded) {
        value = AltitudeMapValue(a, c, m);
      } else if (a < c) {
        value = 0;
      } else {
        const float da = static_cast<float>(a - t.GetAltitude(cx - 1, cy)) * unit;
        const float db = static_cast<float>(a - t.GetAltitude(cx, cy + 1)) * unit;
        const int s = MapShadeLevel(da, db);
        // Altitude 250 of 500 at shade 5 gives 15.5 + 160, stored as 175: palette row 5, colour
        // 15.
        value = std::clamp(Trunc(static_cast<float>(std::min(a, m)) * 31 / m + 32 * s), 0, 255);
      }
      row[j] = static_cast<std::uint8_t>(value);
    }
  }
  t.Unlock();
}

void TerrainMapPicture::Shift(int dx, int dy) {
  const int cols = w_ + 1, rows = h_ + 1;
  if (std::abs(dx) >= cols || std::abs(dy) >= rows) return;
  // Starting from a copy keeps the old bytes wherever nothing moves in, and lets the copying below
  // read unmodified rows.
  std::vector<std::uint8_t> moved(bits_);
  for (int y = 0; y < rows; ++y) {
    const int sy = y + dy;
    if (sy < 0 || sy >= rows) continue;
    const int from = std::max(0, dx), to = std::min(cols, cols + dx);
    if (to <= from) continue;
    std::memcpy(moved.data() + static_cast<std::size_t>(y) * cols + (from - dx),
                bits_.data() + static_cast<std::size_t>(sy) * cols + from, static_cast<std::size_t>(to - from));
  }
  bits_.swap(moved);
}
