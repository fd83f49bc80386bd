#pragma once
// The terrain map without a window: where the maps look (one view for the
// whole run), the 8-bit picture of a terrain seen from above, coloured by
// altitude or shaded by slope, and its palettes. The picture has one byte
// per pixel, (W + 1) x (H + 1) pixels for an inner picture of W x H; rows
// are kept top row first, row y showing the terrain row counted up from the
// bottom edge as H - y.
#include <array>
#include <cstdint>
#include <vector>

class TableDeCouleurs;
class Terrain;

struct TerrainMapViewRecord {
  std::int32_t ScrollX = 0;  // terrain column at the picture's left edge
  std::int32_t ScrollY = 0;  // terrain row at its bottom edge
  std::int32_t PaintedScrollX = -32000;  // -32000: the whole picture is stale
  std::int32_t PaintedScrollY = -32000;
  float Zoom = 1.0f;  // terrain cells per picture pixel
};

// Shared by every map; a new landscape resets it.
TerrainMapViewRecord& TerrainMapView();
void ResetTerrainMapView();

// The zooms a zoom button may reach: halving toward 0 would divide by zero,
// doubling without end overflows the page sizes.
inline constexpr float kMinMapZoom = 1.0f / 1024, kMaxMapZoom = 1024.0f;
constexpr bool MapZoomAllowed(float zoom) { return zoom >= kMinMapZoom && zoom <= kMaxMapZoom; }

// The scroll of one axis held to the terrain: negative becomes 0, then past
// T - P x zoom becomes that (or half of it, centring a terrain narrower than
// the picture).
int ClampMapScroll(int scroll, int terrainSize, int pictureSize, float zoom);

// What one picture shows: the scroll and zoom it is drawn with.
struct MapPlacement {
  int scrollX = 0, scrollY = 0;
  float zoom = 1.0f;
};

class TerrainMapPicture {
 public:
  // For an inner picture of width x height; pixels zero.
  void Resize(int width, int height);
  int W() const { return w_; }
  int H() const { return h_; }
  int Stride() const { return w_ + 1; }
  const std::uint8_t* Bits() const { return bits_.data(); }
  std::uint8_t* Bits() { return bits_.data(); }
  std::uint8_t At(int x, int y) const { return bits_[static_cast<std::size_t>(y) * Stride() + x]; }
  void Clear();

  // 0xffRRGGBB per value.
  const std::array<std::uint32_t, 256>& Palette() const { return palette_; }
  void BuildPalette(bool shaded, TableDeCouleurs& colours);

  // Brings the pixels x0..x1 x y0..y1 (client coordinates) up to date, for
  // the columns and rows that show the terrain; cells beyond it are left.
  void DrawRegion(Terrain& terrain, const MapPlacement& at, bool shaded, float altitudeUnit, int x0, int x1, int y0,
                  int y1);
  // Moves the pixels by (-dx, -dy); what comes in is left as it was.
  void Shift(int dx, int dy);

 private:
  int w_ = 0, h_ = 0;
  std::vector<std::uint8_t> bits_;
  std::array<std::uint32_t, 256> palette_{};
};

// The altitude picture's value of a cell: 0 below the clip, 255 from the
// maximum up, else trunc(a x 254 / m + 1).
int AltitudeMapValue(int altitude, int clip, int maximum);
// The shade level 0..7 of the slopes A (toward x - 1) and B (toward y + 1)
// in scene units.
int MapShadeLevel(float a, float b);
