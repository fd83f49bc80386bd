/*
 * Reshapes a terrain's altitudes in place, one pass per effect, each leaving at once when there
 * are no cells. Grit and gravel share the running index of FastRandom, so the order in which
 * columns and cells are visited is part of their result. Sharpening compares cells in an untouched
 * snapshot while it writes, and the two curves map each altitude on its own. No pass assigns the
 * terrain's maximum altitude.
 */
#include "app/editors/terrain/terrain_effects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/editors/terrain/altitude_store.h"
#include "app/editors/terrain/terrain_settings.h"
#include "app/editors/terrain/terrain_snapshot.h"
#include "engine/materials/noise_tables.h"

namespace {
bool HasCells(const Terrain* t) { return t->HasGrid() && t->width > 0 && t->height > 0; }

// Applies f to every altitude of the terrain proper, x outer.
template <class F>
void MapAltitudes(Terrain* terrain, F f) {
  AltitudeGrid t(*terrain);
  for (int x = 0; x < terrain->width; ++x)
    for (int y = 0; y < terrain->height; ++y) t.Set(x, y, f(t.Get(x, y)));
}

// A cell that is not 0 moves by (entry - 0.5) x amplitude and stays at 0 or above.
int Jittered(int cur, double amplitude) {
  // With altitude 1, amplitude 10 and entry 0 this gives 1 - 5 = -4, which becomes 0.
  const int v = TruncAltitude((FastRandom() - 0.5) * amplitude + cur);
  return v < 0 ? 0 : v;
}
}  // namespace

void TerrainGrit(Terrain* terrain, int strength) {
  if (!HasCells(terrain)) return;
  // Strength 40 on a maximum of 1000 gives about 0.049, so the largest entry, 4095, lifts by about
  // 200.
  const float amp = static_cast<float>(strength) * 0.000001220703125f * static_cast<float>(terrain->maxAltitude);
  AltitudeGrid t(*terrain);
  for (int x = 0; x < terrain->width; ++x) {
    SetFastRandomSeed(FastRandom());
    for (int y = 0; y < terrain->height; ++y) {
      const int cur = t.Get(x, y);
      // A cell at 0 draws nothing, so a changed zero shifts the draws of all later cells, also
      // across columns through the reseed.
      if (cur != 0) t.Set(x, y, Jittered(cur, amp));
    }
  }
}

void TerrainGravel(Terrain* terrain, int strength) {
  if (!HasCells(terrain)) return;
  terrain->PrepareEdges();
  // Five times the factor of grit, but scaled down by the slope at each cell.
  const float amp = static_cast<float>(strength) * 0.000006103515625f * static_cast<float>(terrain->maxAltitude);
  const float unit = TerrainAltitudeUnit();
  AltitudeGrid t(*terrain);
  // Starting at 1 keeps x - 2 on the border column -1, and the last x + 2 is width + 1. Both are
  // border cells, hence PrepareEdges beforehand.
  for (int x = 1; x < terrain->width; ++x) {
    SetFastRandomSeed(FastRandom());
    for (int y = 1; y < terrain->height; ++y) {
      const int cur = t.Get(x, y);
      const int a = t.Get(x + 2, y + 2), b = t.Get(x - 2, y), d = t.Get(x, y - 2);
      const float nx = static_cast<float>(a - b) * unit, ny = static_cast<float>(a - d) * unit;
      float nz = 1.0f;
      const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
      if (length != 0.0f) nz /= length;
      // Flat ground has nz = 1 and amplitude 0, yet still draws an entry.
      if (cur != 0) t.Set(x, y, Jittered(cur, (1.0f - std::fabs(nz)) * amp));
    }
  }
}

void TerrainSharpen(Terrain* terrain) {
  const int top = terrain->maxAltitude;
  if (top <= 0 || !HasCells(terrain)) return;
  auto snapshot = TakeTerrainSnapshot(*terrain);
  if (!snapshot) return;
  const int w = terrain->width, h = terrain->height;
  // T is 100 / M. With M = 300 every whole difference but 0 doubles; with M = 50, T is 2 and a
  // difference of 1 takes the factor 3 x 1 / 2 - 1 = 0.5.
  const float T = 1.0f / (static_cast<float>(top) * 0.01f);
  int newTop = -32000;
  {
    AltitudeGrid p(*snapshot), t(*terrain);
    for (int x = 1; x < w; ++x)
      for (int y = 1; y < h; ++y) {
        const int d = static_cast<int>(p.Get(x, y) - (p.Get(x - 1, y) + p.Get(x, y - 1)) * 0.5);
        const float ad = static_cast<float>(std::abs(d));
        float e = static_cast<float>(d);
        if (ad > T)
          e = 2.0f * static_cast<float>(d);
        else if (ad >= T * 0.5f)
          e = (3.0f * ad / T - 1.0f) * static_cast<float>(d);
        // Builds on neighbours already sharpened, so the sweep must go upwards from column and row
        // 0, which keep their altitudes.
        const int v = TruncAltitude((t.Get(x - 1, y) + t.Get(x, y - 1)) * 0.5 + e);
        t.Set(x, y, v > 0 ? v : 0);
      }
    for (int x = 0; x < w; ++x)
      for (int y = 0; y < h; ++y) newTop = std::max(newTop, t.Get(x, y));
  }
  // Nothing left above 0 has no scale back to M: the terrain stays at 0.
  if (newTop <= 0) {
    MapAltitudes(terrain, [](int) { return 0; });
    return;
  }
  const float f = static_cast<float>(snapshot->maxAltitude) / static_cast<float>(newTop);
  MapAltitudes(terrain, [f](int t) { return TruncAltitude(static_cast<float>(t) * f); });
}

void TerrainStairs(Terrain* terrain, int steps) {
  const int top = terrain->maxAltitude;
  if (top <= 0 || steps < 1 || !HasCells(terrain)) return;
  // Four steps on M = 1000 are 250 high: 600 x 0.004 = 2.4 is cut to 2 and gives 500.
  const float f = static_cast<float>(steps) / static_cast<float>(top);
  const float g = 1.0f / f;
  // The level number truncated as a float: more steps than altitudes keep
  // their level whole instead of saturating it.
  MapAltitudes(terrain, [f, g](int t) { return TruncAltitude(std::trunc(static_cast<float>(t) * f) * g); });
}

void TerrainPeaks(Terrain* terrain) {
  const int top = terrain->maxAltitude;
  if (top <= 0 || !HasCells(terrain)) return;
  const float m = static_cast<float>(top);
  const float inv = 1.0f / m;
  MapAltitudes(terrain, [m, inv](int t) {
    const float r = static_cast<float>(t) * inv;
    return TruncAltitude(m * (r * r));
  });
}
