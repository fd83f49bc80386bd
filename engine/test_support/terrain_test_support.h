#pragma once
// For the terrain tests and benchmarks: a terrain filled from a height
// function of the grid point and prepared for tracing.
#include <memory>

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
