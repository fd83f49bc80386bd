#pragma once
// The fractal terrain the terrain benchmarks share, made once per size class
// (up to 1024, and beyond).
#include <memory>

#include "app/editors/terrain/fractal_terrain.h"
#include "engine/geometry/terrain.h"
#include "engine/materials/noise_tables.h"

inline Terrain& FractalBenchTerrain(int size) {
  static std::unique_ptr<Terrain> made[2];
  std::unique_ptr<Terrain>& t = made[size > 1024 ? 1 : 0];
  if (!t) {
    InitNoise();
    t = std::make_unique<Terrain>(size, size, 0);
    GenerateFractalTerrain(t.get(), nullptr, 1998);
  }
  return *t;
}
