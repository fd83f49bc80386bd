#include "app/editors/terrain/terrain_spot_effects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/editors/terrain/altitude_store.h"
#include "app/editors/terrain/terrain_settings.h"
#include "app/editors/terrain/terrain_snapshot.h"
#include "app/editors/terrain/terrain_spots.h"
#include "engine/materials/noise_tables.h"
#include "runtime/kor_random.h"

namespace {
bool HasCells(const Terrain* t) { return t->HasGrid() && t->width > 0 && t->height > 0; }

// A spot's coordinate in band i of bands over 0..span, kept on the
// terrain's last cell should a float round up at the last band's end.
int SpotCoordinate(double v, int last) { return std::clamp(static_cast<int>(v), 0, last); }

// The two random sources of the spot grids: KorRand's R + (i + 0.5) - 0.5 in
// double, or FastRandomFloat's F + i in single precision.
enum class SpotSource { kRand, kTable };

int SpotAt(SpotSource source, int i, int span, int bands, int last) {
  if (source == SpotSource::kRand) {
    const double r = KorRand() * 0.0000305185;
    return SpotCoordinate((r + (i + 0.5) - 0.5) * span / bands, last);
  }
  const float f = FastRandomFloat();
  return SpotCoordinate((f + static_cast<float>(i)) * static_cast<float>(span) / static_cast<float>(bands), last);
}

// Runs spot(cx, cy) over the grid, i outer, x drawn before y; the bands
// span the width and height less inset, and the inner loop stops rows bands
// short of per.
template <class Spot>
void ForEachSpot(const Terrain* t, const SpotGrid& g, SpotSource source, int inset, int rows, Spot spot) {
  const int w = t->width, h = t->height;
  for (int i = 0; i < g.n; ++i)
    for (int j = 0; j < g.per - rows; ++j) {
      const int cx = SpotAt(source, i, w - inset, g.n, w - 1);
      const int cy = SpotAt(source, j, h - inset, g.per, h - 1);
      spot(cx, cy);
    }
}

// The four neighbours a fir tree or a plateau reaches, in the order they change.
constexpr int kArms[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

void Lower(AltitudeGrid& t, int x, int y, int depth) { t.Set(x, y, t.Get(x, y) - depth); }

// Truncation of a count that may come from a typed scale: NaN and negatives
// give none, huge values stop at what an int holds.
int TruncCount(float v) {
  if (!(v > 0.0f)) return 0;
  if (v >= 2.0e9f) return 2000000000;
  return static_cast<int>(v);
}
}  // namespace

void TerrainTerraces(Terrain* terrain) {
  if (!HasCells(terrain)) return;
  const int w = terrain->width, h = terrain->height;
  const int tol = static_cast<int>(terrain->maxAltitude * 0.05);
  AltitudeGrid t(*terrain);
  ForEachSpot(terrain, SpotsFor(w, h, 100), SpotSource::kRand, 0, 0, [&](int cx, int cy) {
    const int e = t.Get(cx, cy);
    const float r0 = 1.0f + static_cast<float>(KorRand()) * 0.0000244148f;
    const float r0Squared = r0 * r0;
    const float rad = r0Squared * r0Squared;
    const float r2 = rad * rad;
    const float inv = 1.0f / r2;
    for (int k = static_cast<int>(-rad); static_cast<float>(k) < rad; ++k) {
      const int X = cx + k;
      if (X < 0 || X > w) continue;
      for (int l = static_cast<int>(-rad); static_cast<float>(l) < rad; ++l) {
        const float d2 = static_cast<float>(k * k + l * l);
        if (d2 > r2) continue;
        const int Y = cy + l;
        if (Y < 0 || Y > h) continue;
        const int u = t.Get(X, Y);
        if (static_cast<float>(std::abs(u - e)) <= static_cast<float>(tol) * (1.0f - d2 * inv))
          t.Set(X, Y, static_cast<int>((e + u) * 0.5));
      }
    }
  });
}

namespace {
float CraterRadius(float q) {
  if (q <= 0.98) return static_cast<float>((0.98 - q) * 1.0204 * 3 + 1);
  if (q <= 0.995) return static_cast<float>((q - 0.98) * 50 * 6 + 4);
  return static_cast<float>((q - 0.995) * 200 * 20 + 10);
}

// The spot's own altitude averaged with the samples at its four diagonal
// points on the radius that lie inside the terrain.
int CraterRim(const AltitudeGrid& t, int w, int h, int cx, int cy, float rad) {
  int rim = t.Get(cx, cy), count = 1;
  const float yp = static_cast<float>(cy) + rad, ym = static_cast<float>(cy) - rad;
  for (const float xs : {static_cast<float>(cx) + rad, static_cast<float>(cx) - rad}) {
    if (!(xs >= 0.0f && xs < static_cast<float>(w))) continue;
    for (const float ys : {yp, ym})
      if (ys >= 0.0f && ys < static_cast<float>(h)) {
        rim += t.Get(static_cast<int>(xs), static_cast<int>(ys));
        ++count;
      }
  }
  return rim / count;
}
}  // namespace

void TerrainCraters(Terrain* terrain) {
  const int top = terrain->maxAltitude;
  if (top <= 0 || !HasCells(terrain)) return;
  terrain->PrepareEdges();
  const int w = terrain->width, h = terrain->height;
  const float unit = TerrainAltitudeUnit();
  AltitudeGrid t(*terrain);
  ForEachSpot(terrain, SpotsFor(w, h, 10, 50), SpotSource::kRand, 1, 0, [&](int cx, int cy) {
    const float q = static_cast<float>(KorRand() * 0.0000305185);
    const float rad = CraterRadius(q);
    const int rim = CraterRim(t, w, h, cx, cy, rad);
    const float r2 = rad * rad, inv = 1.0f / r2;
    const float depth = 0.1f * rad / unit;
    for (int k = static_cast<int>(-rad); static_cast<float>(k) < rad; ++k) {
      const int A = cx + k;
      if (A < 0 || A >= w) continue;
      for (int l = static_cast<int>(-rad); static_cast<float>(l) < rad; ++l) {
        const int d2 = k * k + l * l;
        if (static_cast<float>(d2) > r2) continue;
        const int D = cy + l;
        if (D < 0 || D >= h) continue;
        const int E = t.Get(A, D);
        if (E <= 0) continue;
        const float d = inv * static_cast<float>(d2);
        const float dd = d * d;
        const int around = E + t.Get(A - 1, D) + t.Get(A, D - 1) + t.Get(A + 1, D) + t.Get(A, D + 1);
        const int mean = static_cast<int>(around * 0.2);
        int o = TruncAltitude(0.5 * rim + 0.5 * mean - (0.9 - dd) * depth);
        // Near the rim (d^2 above 0.9) the crater blends back into the ground.
        if (dd > 0.9) {
          const double p = (dd - 0.9) * 10;
          o = TruncAltitude(p * mean + (1 - p) * o);
        }
        t.Set(A, D, std::clamp(o, 0, top));
      }
    }
  });
}

void TerrainFirTrees(Terrain* terrain) {
  if (!HasCells(terrain)) return;
  const int w = terrain->width, h = terrain->height, top = terrain->maxAltitude;
  AltitudeGrid t(*terrain);
  ForEachSpot(terrain, SpotsFor(w, h, 100), SpotSource::kTable, 1, 0, [&](int cx, int cy) {
    if (cx < 2 || cx > w - 2 || cy < 2 || cy > h - 2) return;
    const int e = t.Get(cx, cy);
    if (e < 1) return;
    const int height = TruncAltitude((FastRandomFloat() * 0.05 + 0.1) * top);
    t.Set(cx, cy, e + height);
    for (const auto& a : kArms) {
      const int x = cx + a[0], y = cy + a[1];
      t.Set(x, y, TruncAltitude(t.Get(x, y) + height * 0.75));
    }
  });
}

namespace {
// Whether a stone of radius r at (cx, cy) lies inside r..w-r x r..h-r.
bool StoneFits(int cx, int cy, int r, int w, int h) { return cx >= r && cx <= w - r && cy >= r && cy <= h - r; }

// The spot effects that read a snapshot: spot(t, cx, cy, base) gets the
// terrain's grid and the snapshot's altitude at the spot; without a snapshot
// nothing changes.
template <class Spot>
void ForEachSnapshotSpot(Terrain* terrain, int density, Spot spot) {
  if (!HasCells(terrain)) return;
  auto snapshot = TakeTerrainSnapshot(*terrain);
  if (!snapshot) return;
  AltitudeGrid p(*snapshot), t(*terrain);
  ForEachSpot(terrain, SpotsFor(terrain->width, terrain->height, density), SpotSource::kTable, 1, 0,
              [&](int cx, int cy) { spot(t, cx, cy, p.Get(cx, cy)); });
}
}  // namespace

void TerrainStones(Terrain* terrain) {
  const int w = terrain->width, h = terrain->height, top = terrain->maxAltitude;
  ForEachSnapshotSpot(terrain, 100, [&](AltitudeGrid& t, int cx, int cy, int base) {
    const int r = static_cast<int>(FastRandomFloat() * 8 + 2);
    if (!StoneFits(cx, cy, r, w, h)) return;
    const int height = TruncAltitude((FastRandomFloat() * 1.5 + 0.5) * 0.03 * r * top);
    const int r2 = r * r;
    const float inv = 1.0f / static_cast<float>(r2);
    for (int k = -r; k <= r; ++k) {
      const int X = cx + k;
      if (X < 0 || X >= w) continue;
      for (int l = -r; l <= r; ++l) {
        const int d2 = k * k + l * l;
        if (d2 > r2) continue;
        const int Y = cy + l;
        if (Y < 0 || Y >= h) continue;
        const float g = GetFromFractalPatch(cx * 4 + k * 2, cy * 4 + l * 2);
        const float q = (2 * g + 1) * inv * (2 * g + 1) * static_cast<float>(d2);
        const int v = TruncAltitude((0.7 - q * q + (0.5 * g + 0.5) * 0.3) * height);
        if (base + v > t.Get(X, Y)) t.Set(X, Y, base + v);
      }
    }
  });
}

void TerrainPebbles(Terrain* terrain) {
  const int w = terrain->width, h = terrain->height, top = terrain->maxAltitude;
  ForEachSnapshotSpot(terrain, 300, [&](AltitudeGrid& t, int cx, int cy, int base) {
    const int r = static_cast<int>(FastRandomFloat() * 3 + 1);
    if (!StoneFits(cx, cy, r, w, h)) return;
    const int height = TruncAltitude((FastRandomFloat() * 1.5 + 0.5) * 0.005 * r * top);
    const float s = FastRandomFloat() + 1.2f;
    const float stretch = s * s;
    const float angle = FastRandomFloat() * 6.28f;
    const float co = std::cos(angle), si = std::sin(angle);
    const int r2 = r * r;
    const float inv = 1.0f / static_cast<float>(r2);
    for (int k = -r; k <= r; ++k)
      for (int l = -r; l <= r; ++l) {
        const int X = cx + k, Y = cy + l;
        if (Y < 0 || Y >= h || X < 0 || X >= w) continue;
        const float u = static_cast<float>(k) * co + static_cast<float>(l) * si;
        const float v = -si * static_cast<float>(k) + static_cast<float>(l) * co;
        const float q = stretch * u * u + v * v;
        if (q > static_cast<float>(r2)) continue;
        const int val = TruncAltitude((1.0f - q * inv) * static_cast<float>(height) + static_cast<float>(base));
        if (t.Get(X, Y) < val) t.Set(X, Y, val);
      }
  });
}

void TerrainPlateaus(Terrain* terrain) {
  ForEachSnapshotSpot(terrain, 10000, [&](AltitudeGrid& t, int cx, int cy, int c0) {
    int arm[4];
    int top = c0;
    for (int a = 0; a < 4; ++a) {
      arm[a] = t.Get(cx + kArms[a][0], cy + kArms[a][1]);
      top = std::max(top, arm[a]);
    }
    for (int a = 0; a < 4; ++a) t.Set(cx + kArms[a][0], cy + kArms[a][1], static_cast<int>((arm[a] + top) * 0.5));
    t.Set(cx, cy, static_cast<int>((c0 + top) * 0.5));
  });
}

namespace {
// Walks len steps of a crack from (px, py) down the slope, lowering each
// cell it passes (and its neighbour at offset when widen); false when the
// crack leaves the terrain.
bool CrackLine(AltitudeGrid& t, int w, int h, float& px, float& py, float slope, int len, int depth, bool widen,
               float offset) {
  for (int n = 0; n < len; ++n) {
    if (py < 0.0f || py >= static_cast<float>(h) || px < 0.0f || px >= static_cast<float>(w)) return false;
    const int y = static_cast<int>(py);
    Lower(t, static_cast<int>(px), y, depth);
    if (widen) Lower(t, static_cast<int>(px + offset), y, depth);
    px += slope;
    py += 1.0f;
  }
  return true;
}

void Crack(AltitudeGrid& t, int w, int h, int top, int x0, int y0, float scale) {
  const int segments = TruncCount((FastRandomFloat() * 7 + 3) * scale);
  const int depth = TruncAltitude(FastRandomFloat() * 0.2 * top);
  float px = static_cast<float>(x0), py = static_cast<float>(y0);
  float sign = FastRandomFloat() - 0.5f;
  for (int s = 0; s < segments; ++s) {
    const float a = FastRandomFloat() * 0.7536f;
    const float slope = sign > 0.0f ? -std::tan(a) : std::tan(a);
    sign = slope;  // the next segment turns the other way
    const int len = static_cast<int>(FastRandomFloat() * 12 + 2);
    const bool middle = std::abs(s - segments / 2) < 2;
    if (a > 0.60288) {
      const float b = FastRandomFloat() * 0.7536f;
      const float branch = slope > 0.0f ? -std::tan(b) : std::tan(b);
      float bx = px, by = py;
      if (!CrackLine(t, w, h, bx, by, branch, len, depth, segments > 5 && middle, 1.0f)) return;
    }
    if (!CrackLine(t, w, h, px, py, slope, len, depth, segments > 7 && middle, slope > 0.0f ? -1.0f : 1.0f)) return;
  }
}
}  // namespace

void TerrainCracks(Terrain* terrain, float scale) {
  if (!HasCells(terrain)) return;
  const int w = terrain->width, h = terrain->height, top = terrain->maxAltitude;
  AltitudeGrid t(*terrain);
  ForEachSpot(terrain, SpotsFor(w, h, 6), SpotSource::kTable, 1, 1,
              [&](int x0, int y0) { Crack(t, w, h, top, x0, y0, scale); });
}
