/*
 * Reshapes a whole terrain, one pass per call. The three erosion passes share a path:
 * PreparedSnapshot copies the terrain and prepares both borders, then the pass measures slopes and
 * sums on the copy while it writes to the live terrain, so cells already written do not distort
 * the ones still to come. A copy that cannot be had ends the pass before its first write.
 * LowerTerrainEdges needs no copy, since each result depends on its own cell alone.
 */
#include "app/editors/terrain/erosion.h"

#include <climits>
#include <cmath>

#include "app/editors/terrain/altitude_store.h"
#include "app/editors/terrain/terrain_settings.h"
#include "app/editors/terrain/terrain_snapshot.h"

namespace {
// The weight of the edge window at i of an axis of n points (1 across an
// axis of one point, which is edge and centre at once).
float EdgeWeight(int i, int n) {
  if (n <= 1) return 1.0f;
  const float m = static_cast<float>(n - 1) * 0.5f;
  const float c = 1.0f - std::fabs((static_cast<float>(i) - m) / m);
  // c is 0 at the ends and 1 at the centre. For i = 4 of n = 17, m = 8 and c = 0.5, which gives
  // 0.5 * 1.25 = 0.625.
  return c * ((1.0f - c) * c + 1.0f);
}

int N4(Terrain& p, int x, int y) {
  return p.GetAltitude(x - 1, y) + p.GetAltitude(x, y - 1) + p.GetAltitude(x + 1, y) + p.GetAltitude(x, y + 1);
}

// The snapshot, after both terrains' borders are prepared; null leaves the
// terrain untouched.
std::unique_ptr<Terrain> PreparedSnapshot(Terrain* terrain) {
  auto snapshot = TakeTerrainSnapshot(*terrain);
  if (!snapshot) return nullptr;
  // Both borders are needed: neighbour reads at x - 1 or x + 1 leave the grid at its edge, and
  // ErodeThermal also adds material to the live border.
  terrain->PrepareEdges();
  snapshot->PrepareEdges();
  return snapshot;
}
}  // namespace

int ThermalThreshold(int width, int height, float softness) {
  const float diagonal = std::sqrt((static_cast<float>(width) * width + static_cast<float>(height) * height) * 0.5f);
  // For 16 x 16 at softness 0.5 the diagonal is 16 and the threshold 15 * 256 / 16 = 240; softer
  // rock slides at gentler slopes.
  const float t = ((1.0f - softness) * 20.0f + 5.0f) * 256.0f / diagonal;
  // A terrain without cells has no diagonal: no slope passes the infinite
  // threshold, which has no int of its own.
  return t < static_cast<float>(INT_MAX) ? static_cast<int>(t) : INT_MAX;
}

float ThermalShare(float softness) { return softness * 0.2f + 0.05f; }

void LowerTerrainEdges(Terrain* terrain) {
  if (!terrain->HasGrid()) return;
  terrain->Lock();
  const int w = terrain->width, h = terrain->height;
  for (int x = 0; x < w; ++x) {
    const float wx = EdgeWeight(x, w);
    for (int y = 0; y < h; ++y) {
      const float wy = EdgeWeight(y, h);
      StoreAltitude(terrain, x, y, TruncAltitude(static_cast<float>(terrain->GetAltitude(x, y)) * wx * wy));
    }
  }
  terrain->Unlock();
}

void ErodeThermal(Terrain* terrain) {
  const float s = RockSoftness();
  auto snapshot = PreparedSnapshot(terrain);
  if (!snapshot) return;
  const int w = terrain->width, h = terrain->height;
  const int threshold = ThermalThreshold(w, h, s);
  const float share = ThermalShare(s);
  static constexpr int kNeighbours[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
  SnapshotLock before(*snapshot);
  terrain->Lock();
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) {
      const int a = snapshot->GetAltitude(x, y);
      int acc = 0;
      for (const auto& n : kNeighbours) {
        const int nx = x + n[0], ny = y + n[1];
        const int d = a - snapshot->GetAltitude(nx, ny);
        if (d > threshold) {
          // With threshold 240 and share 0.15, a spike of 1000 over flat 0 gives 114 to each
          // neighbour and keeps 544.
          const int m = static_cast<int>(static_cast<float>(d - threshold) * share);
          acc -= m;
          StoreAltitude(terrain, nx, ny, terrain->GetAltitude(nx, ny) + m);
        }
      }
      // The live altitude is read again here because neighbours visited earlier may have added
      // material to this cell.
      const int v = terrain->GetAltitude(x, y) + acc;
      StoreAltitude(terrain, x, y, v < 0 ? 0 : v);
    }
  terrain->Unlock();
}

void ErodeDiffusive(Terrain* terrain) {
  const float s = RockSoftness();
  auto snapshot = PreparedSnapshot(terrain);
  if (!snapshot) return;
  const float a = s * 0.175f + 0.025f;
  // Equals 1 - 4a, so the five weights sum to 1; at softness 1 all five are 0.2.
  const float b = (0.2f - a) * 4.0f + 0.2f;
  SnapshotLock before(*snapshot);
  terrain->Lock();
  for (int x = 0; x < terrain->width; ++x)
    for (int y = 0; y < terrain->height; ++y) {
      const float p = static_cast<float>(snapshot->GetAltitude(x, y)) * b;
      const float n = static_cast<float>(N4(*snapshot, x, y)) * a;
      StoreAltitude(terrain, x, y, TruncAltitude(p + n));
    }
  terrain->Unlock();
}

void ErodeWind(Terrain* terrain) {
  const float a0 = RockSoftness() * 0.175f + 0.025f;
  auto snapshot = PreparedSnapshot(terrain);
  if (!snapshot) return;
  const int top = snapshot->maxAltitude;
  // The exposure below divides by this maximum.
  if (top <= 0) return;
  SnapshotLock before(*snapshot);
  terrain->Lock();
  // Starting at 10 keeps the upwind column x - 10 inside the grid.
  for (int x = 10; x < terrain->width; ++x)
    for (int y = 0; y < terrain->height; ++y) {
      const int v = snapshot->GetAltitude(x, y), u = snapshot->GetAltitude(x - 10, y);
      if (v + 5 < u) continue;  // sheltered by the cell 10 columns upwind
      // Exposure reaches 1 once v + 5 - u is a third of the maximum; level ground under a maximum
      // of 1000 gets 15 / 1000.
      float e = static_cast<float>(v + 5 - u) * 3.0f / static_cast<float>(top);
      if (e > 1.0f) e = 1.0f;
      const float ws = a0 * e;
      const float b = (0.2f - ws) * 4.0f + 0.2f;
      const float fv = static_cast<float>(v);
      float change = static_cast<float>(N4(*snapshot, x, y)) * ws + fv * b - fv;
      if (change < 0.0f) change *= 2.0f;  // lowering counts double
      StoreAltitude(terrain, x, y, TruncAltitude(fv + change));
    }
  terrain->Unlock();
}
