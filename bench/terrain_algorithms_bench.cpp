// Milliseconds per pass of the terrain algorithms on a fixed 1024 x 1024
// fractal terrain. The goal is about 50 ms per pass of 1024^2 cells; it is
// never asserted.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/editors/terrain/erosion.h"
#include "app/editors/terrain/fluvial_erosion.h"
#include "app/editors/terrain/fractal_terrain.h"
#include "app/editors/terrain/terrain_effects.h"
#include "app/editors/terrain/terrain_spot_effects.h"
#include "engine/materials/noise_tables.h"
#include "runtime/kor_random.h"

namespace {
constexpr int kSize = 1024;
constexpr short kSeed = 1998;

const Terrain& FixedFractal() {
  static std::unique_ptr<Terrain> made;
  if (!made) {
    InitNoise();
    made = std::make_unique<Terrain>(kSize, kSize, 0);
    GenerateFractalTerrain(made.get(), nullptr, kSeed);
  }
  return *made;
}

// A fresh copy per iteration, untimed, so every pass sees the same terrain.
template <class Pass>
void EachPass(benchmark::State& state, Pass pass) {
  auto t = std::make_unique<Terrain>(0, 0, 0);
  for (auto _ : state) {
    state.PauseTiming();
    *t = FixedFractal();
    state.ResumeTiming();
    pass(t.get());
    benchmark::DoNotOptimize(t->altitudes);
  }
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

void BM_GenerateFractalTerrain(benchmark::State& state) {
  FixedFractal();
  Terrain t(kSize, kSize, 0);
  for (auto _ : state) GenerateFractalTerrain(&t, nullptr, kSeed);
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}
BENCHMARK(BM_GenerateFractalTerrain)->Unit(benchmark::kMillisecond);

void BM_ErodeThermal(benchmark::State& state) { EachPass(state, ErodeThermal); }
BENCHMARK(BM_ErodeThermal)->Unit(benchmark::kMillisecond);

void BM_ErodeDiffusive(benchmark::State& state) { EachPass(state, ErodeDiffusive); }
BENCHMARK(BM_ErodeDiffusive)->Unit(benchmark::kMillisecond);

void BM_ErodeWind(benchmark::State& state) { EachPass(state, ErodeWind); }
BENCHMARK(BM_ErodeWind)->Unit(benchmark::kMillisecond);

// The first run of an object (100 drops per 16384 cells, capped at 200) and
// a later one (20), after one first run.
void BM_FluvialRun(benchmark::State& state) {
  const bool later = state.range(0) != 0;
  EachPass(state, [later](Terrain* t) {
    TRuissellement run(t);
    KorSrand(7);
    if (later) run.Run(0);
    run.Run(0);
  });
}
BENCHMARK(BM_FluvialRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// About 0.6 spots per cell, each reading and writing five cells.
void BM_TerrainPlateaus(benchmark::State& state) {
  EachPass(state, [](Terrain* t) {
    SetFastRandomSeed(0);
    TerrainPlateaus(t);
  });
}
BENCHMARK(BM_TerrainPlateaus)->Unit(benchmark::kMillisecond);

void BM_TerrainSharpen(benchmark::State& state) { EachPass(state, TerrainSharpen); }
BENCHMARK(BM_TerrainSharpen)->Unit(benchmark::kMillisecond);
}  // namespace
