// The terrain map's work per mouse move and per scroll: a brush move at the
// largest radius on a 2048 x 2048 terrain, whole redraws of a 1000 x 1000
// picture in both map types, and a 50-pixel scroll (the picture moved, one
// strip drawn). Never asserted.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/editors/terrain/terrain_brush.h"
#include "app/editors/terrain/terrain_map_core.h"
#include "app/editors/terrain/terrain_settings.h"
#include "bench/fractal_bench_terrain.h"
#include "engine/geometry/terrain.h"

namespace {

void BM_BrushMoveRadius51(benchmark::State& state) {
  Terrain& terrain = FractalBenchTerrain(2048);
  Terrain start(0, 0, 0), undo(0, 0, 0);
  start = terrain;
  undo = terrain;
  const std::vector<std::uint8_t> profile = BuildBrushProfile(51, 0.3f);
  const BrushStroke::Brush brush{&terrain, &start, &undo, &profile, 51, kBrushRaise, 0.2f};
  BrushStroke stroke;
  stroke.Begin(2048, 2048);
  int x = 200;
  for (auto _ : state) {
    // A quick hand: 8 cells per move.
    stroke.Move(brush, x + 8, 1000, x, 1000);
    x = x + 8 > 1800 ? 200 : x + 8;
  }
}
BENCHMARK(BM_BrushMoveRadius51)->Unit(benchmark::kMicrosecond);

void Redraw(benchmark::State& state, bool shaded) {
  Terrain& terrain = FractalBenchTerrain(2048);
  ResetMapAltitudeColors();
  TerrainMapPicture picture;
  picture.Resize(1000, 1000);
  picture.BuildPalette(shaded, MapAltitudeColors());
  for (auto _ : state) picture.DrawRegion(terrain, {100, 100, 1}, shaded, 0.04f, 0, 1000, 0, 1000);
  state.SetItemsProcessed(state.iterations() * 1000 * 1000);
}
void BM_RedrawShaded(benchmark::State& state) { Redraw(state, true); }
void BM_RedrawAltitude(benchmark::State& state) { Redraw(state, false); }
BENCHMARK(BM_RedrawShaded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawAltitude)->Unit(benchmark::kMillisecond);

void BM_Scroll50(benchmark::State& state) {
  Terrain& terrain = FractalBenchTerrain(2048);
  TerrainMapPicture picture;
  picture.Resize(1000, 1000);
  picture.DrawRegion(terrain, {100, 100, 1}, true, 0.04f, 0, 1000, 0, 1000);
  int scroll = 100;
  for (auto _ : state) {
    scroll = scroll > 900 ? 100 : scroll + 50;
    picture.Shift(50, 0);
    picture.DrawRegion(terrain, {scroll, 100, 1}, true, 0.04f, 950, 1000, 0, 1000);
  }
}
BENCHMARK(BM_Scroll50)->Unit(benchmark::kMillisecond);

}  // namespace
