#pragma once
// For the terrain tests and benchmarks: a terrain filled from a height
// function of the grid point and prepared for tracing.
#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/foundation/vecteur.h"
#include "engine/geometry/terrain.h"

// altitude(x, y) gives the altitude of grid point (x, y) of the terrain proper;
// the border is then filled from the edges and the clusters built.
template <class Altitude>
std::unique_ptr<Terrain> MakeTerrain(int width, int height, Altitude&& altitude, int clip = 0, bool cubic = false,
                                     unsigned material = 0) {
  auto t = std::make_unique<Terrain>(width, height, material);
  t->clipAltitude = static_cast<std::int16_t>(clip);
  t->cubicSurface = cubic ? 1 : 0;
  t->Lock();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) t->SetAltitude(x, y, altitude(x, y));
  t->Unlock();
  t->PrepareEdges();
  t->PrepareClusters();
  return t;
}

// A terrain at one altitude.
inline std::unique_ptr<Terrain> FlatTerrain(int width, int height, int altitude, int clip = 0, bool cubic = false,
                                            unsigned material = 0) {
  return MakeTerrain(width, height, [altitude](int, int) { return altitude; }, clip, cubic, material);
}

// The flat model's surface at grid-space (x, y), worked from the corners of the
// cell (floor x, floor y): below its diagonal the plane of (X, Y), (X + 1, Y),
// (X, Y + 1), above it that of (X + 1, Y + 1), (X, Y + 1), (X + 1, Y). Reads the
// border past the last points; locks the terrain.
inline double FlatSurfaceAt(Terrain& t, double x, double y) {
  const int X = static_cast<int>(std::floor(x)), Y = static_cast<int>(std::floor(y));
  const double u = x - X, v = y - Y;
  t.Lock();
  const double a00 = t.GetAltitude(X, Y), a10 = t.GetAltitude(X + 1, Y), a01 = t.GetAltitude(X, Y + 1),
               a11 = t.GetAltitude(X + 1, Y + 1);
  t.Unlock();
  const double a = u + v <= 1 ? a00 + u * (a10 - a00) + v * (a01 - a00) : a11 + (1 - u) * (a01 - a11) + (1 - v) * (a10 - a11);
  return a * Terrain::kAltitudeScale;
}

// The nearest crossing at a distance in (tmin, tmax) of the grid-space ray
// o + t d with the flat surface of the cells of the terrain proper that the
// stretch passes over, each triangle tried on its own as a closed triangle;
// 1e30 when there is none. tmax must be finite. Locks the terrain.
inline double NearestFlatCrossing(Terrain& t, const VECTEUR& o, const VECTEUR& d, double tmin, double tmax,
                                  VECTEUR* at = nullptr) {
  const VECTEUR a = o + tmin * d, b = o + tmax * d;
  const int x0 = std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x))) - 1);
  const int x1 = std::min(t.width - 1, static_cast<int>(std::floor(std::max(a.x, b.x))) + 1);
  const int y0 = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y))) - 1);
  const int y1 = std::min(t.height - 1, static_cast<int>(std::floor(std::max(a.y, b.y))) + 1);
  constexpr double eps = 1e-12;
  double best = 1e30;
  t.Lock();
  for (int Y = y0; Y <= y1; ++Y)
    for (int X = x0; X <= x1; ++X) {
      const double k = Terrain::kAltitudeScale;
      const double a00 = t.GetAltitude(X, Y) * k, a10 = t.GetAltitude(X + 1, Y) * k,
                   a01 = t.GetAltitude(X, Y + 1) * k, a11 = t.GetAltitude(X + 1, Y + 1) * k;
      // The ray's height over each plane is h0 + h1 s, in the cell's own (u, v).
      const double u0 = o.x - X, v0 = o.y - Y;
      for (int upper = 0; upper < 2; ++upper) {
        double h0, h1;
        if (!upper) {
          h0 = o.z - (a00 + u0 * (a10 - a00) + v0 * (a01 - a00));
          h1 = d.z - (d.x * (a10 - a00) + d.y * (a01 - a00));
        } else {
          h0 = o.z - (a11 + (1 - u0) * (a01 - a11) + (1 - v0) * (a10 - a11));
          h1 = d.z + (d.x * (a01 - a11) + d.y * (a10 - a11));
        }
        if (h1 == 0) continue;
        const double s = -h0 / h1;
        if (!(s > tmin && s < tmax && s < best)) continue;
        const double u = u0 + s * d.x, v = v0 + s * d.y;
        const bool on = !upper ? u >= -eps && v >= -eps && u + v <= 1 + eps
                               : u <= 1 + eps && v <= 1 + eps && u + v >= 1 - eps;
        if (!on) continue;
        best = s;
        if (at) *at = o + s * d;
      }
    }
  t.Unlock();
  return best;
}

// Whether the grid-space point p lies where the cell test's margins let one
// triangle's plane answer for its neighbour's: within 0.0002 of a cell's edge
// or diagonal, and on the surface but for what the planes' slopes make of that.
// A ray that grazes the surface there may be taken to meet it.
inline bool OnTheSurfaceAtAnEdge(Terrain& t, const VECTEUR& p) {
  const double u = p.x - std::floor(p.x), v = p.y - std::floor(p.y);
  auto near = [](double a) { return std::fabs(a) < 0.0002; };
  const bool edge = near(u) || near(1 - u) || near(v) || near(1 - v) || near(u + v - 1);
  return edge && std::fabs(p.z - FlatSurfaceAt(t, p.x, p.y)) < 0.01;
}
