// One step of each terrain tool as a held button runs it every 100 ms: the
// pass on the editor's working copy and the editor's whole map redraw (its
// 256 x 256 picture, the terrain in full view, shaded), at 512^2 and 2048^2.
// A step slower than 100 ms makes the hold lag behind the timer. Never
// asserted.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/editors/terrain/fluvial_erosion.h"
#include "app/editors/terrain/terrain_editor_state.h"
#include "app/editors/terrain/terrain_map_core.h"
#include "app/editors/terrain/terrain_settings.h"
#include "app/editors/terrain/terrain_tool_actions.h"
#include "bench/fractal_bench_terrain.h"
#include "engine/geometry/terrain.h"

namespace {

// The editor without its window: its refresh redraws the whole map picture.
class BenchEditor final : public TerrainEditorState {
 public:
  explicit BenchEditor(Terrain* terrain) : TerrainEditorState(terrain) {
    ResetMapAltitudeColors();
    picture_.Resize(256, 256);
    picture_.BuildPalette(true, MapAltitudeColors());
  }
  void RefreshMap() override {
    Terrain& t = *Working();
    const MapPlacement whole{0, 0, static_cast<float>(t.width) / 256};
    picture_.DrawRegion(t, whole, true, 0.04f, 0, 256, 0, 256);
  }

 private:
  TerrainMapPicture picture_;
};

void Step(benchmark::State& state, TerrainToolAction action) {
  const int size = static_cast<int>(state.range(0));
  BenchEditor editor(&FractalBenchTerrain(size));
  action(&editor, 0, 0);  // the press: snapshot, seed, run-off state
  int n = 1;
  for (auto _ : state) {
    action(&editor, n, 0);
    n = n < 13 ? n + 1 : 1;
  }
  ActiveRuissellement().reset();
  state.SetItemsProcessed(state.iterations() * size * size);
}

#define TOOL_BENCH(name)                                                            \
  void BM_##name(benchmark::State& state) { Step(state, name); }                    \
  BENCHMARK(BM_##name)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);

TOOL_BENCH(ToolFluvial)
TOOL_BENCH(ToolThermal)
TOOL_BENCH(ToolDiffusive)
TOOL_BENCH(ToolWind)
TOOL_BENCH(ToolTerraces)
TOOL_BENCH(ToolCraters)
TOOL_BENCH(ToolGrit)
TOOL_BENCH(ToolGravel)
TOOL_BENCH(ToolSharpen)
TOOL_BENCH(ToolStairs)
TOOL_BENCH(ToolFirTrees)
TOOL_BENCH(ToolStones)
TOOL_BENCH(ToolPebbles)
TOOL_BENCH(ToolPlateaus)
TOOL_BENCH(ToolCracks)
TOOL_BENCH(ToolPeaks)

}  // namespace
