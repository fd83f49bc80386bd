// Milliseconds for the terrain editor's whole-terrain commands: Add function
// and Dunes at 2048^2, each preset at 512^2, resampling 2048^2 to 1024^2 and
// back, and a picture's conversion at 2048^2. Never asserted.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/editors/terrain/fluvial_erosion.h"
#include "app/editors/terrain/fractal_terrain.h"
#include "app/editors/terrain/terrain_add_function.h"
#include "app/editors/terrain/terrain_presets.h"
#include "app/editors/terrain/terrain_resize.h"
#include "engine/foundation/image.h"
#include "engine/materials/noise_tables.h"
#include "runtime/kor_random.h"

namespace {

// Times whole-terrain editing commands on repeatable input: fractal terrains grown from one seed
// and cached by size, and a computed picture for the conversion. Adding a function starts each
// pass from a fresh copy and a preset from a new editor, both set up with the clock paused.
// Resampling and conversion keep one editor for all passes.
constexpr short kSeed = 1998;

std::unique_ptr<Terrain> Fractal(int side) {
  InitNoise();
  auto t = std::make_unique<Terrain>(side, side, 0);
  GenerateFractalTerrain(t.get(), nullptr, kSeed);
  return t;
}

// Call this with 512 or 2048 only: any side but 512 shares the second slot, which keeps the size
// of its first call. After 2048, asking for 1024 would return the 2048 terrain.
const Terrain& Fixed(int side) {
  static std::unique_ptr<Terrain> small, large;
  std::unique_ptr<Terrain>& made = side == 512 ? small : large;
  if (!made) made = Fractal(side);
  return *made;
}

void BM_AddFunction2048(benchmark::State& state) {
  Terrain t(2048, 2048, 0);
  Fonction3D function;
  FiltreNumerique filter;
  for (auto _ : state) {
    state.PauseTiming();
    t = Fixed(2048);
    state.ResumeTiming();
    AddFunctionToTerrain(t, function, filter, 30, 20, [] { return false; });
  }
  state.SetItemsProcessed(state.iterations() * 2048 * 2048);
}
BENCHMARK(BM_AddFunction2048)->Unit(benchmark::kMillisecond);

void Preset(benchmark::State& state, TerrainPreset preset, int side) {
  Terrain caller(side, side, 0);
  caller = Fixed(side);
  for (auto _ : state) {
    state.PauseTiming();
    // The editor is built untimed but destroyed at the end of the loop body, after the clock has
    // resumed, so its destruction is timed.
    TerrainEditorState editor(&caller);
    KorSrand(7);
    state.ResumeTiming();
    RunTerrainPreset(editor, preset, PresetShapes{}, StatePresetTools(editor), nullptr);
    // Drops the shared run-off state while the editor still exists, so the next pass cannot
    // inherit it.
    ActiveRuissellement().reset();
  }
  state.SetItemsProcessed(state.iterations() * side * side);
}

void BM_Dunes2048(benchmark::State& state) { Preset(state, TerrainPreset::Dunes, 2048); }
BENCHMARK(BM_Dunes2048)->Unit(benchmark::kMillisecond);

void BM_Preset512(benchmark::State& state) { Preset(state, static_cast<TerrainPreset>(state.range(0)), 512); }
BENCHMARK(BM_Preset512)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

void BM_Resample2048To1024AndBack(benchmark::State& state) {
  Terrain caller(2048, 2048, 0);
  caller = Fixed(2048);
  TerrainEditorState editor(&caller);
  for (auto _ : state) {
    // No copy is restored between passes: each starts from the previous result, back at 2048.
    ResampleTerrain(editor, 1024, 1024, true, nullptr, nullptr, 0);
    ResampleTerrain(editor, 2048, 2048, true, nullptr, nullptr, 0);
  }
  state.SetItemsProcessed(state.iterations() * (2048 * 2048 + 1024 * 1024));
}
BENCHMARK(BM_Resample2048To1024AndBack)->Unit(benchmark::kMillisecond);

void BM_ConvertPicture2048(benchmark::State& state) {
  Image picture;
  picture.Allocate(2049, 2049, kColourImage);
  {
    // The scope ends the pixel access before the conversion reads the picture. Values wrap at 256:
    // x = 40, y = 0 gives 280, stored as 24.
    ImagePixels pixels(picture);
    for (int y = 0; y < 2049; ++y)
      for (int x = 0; x < 3 * 2049; ++x) pixels.Row(y)[x] = static_cast<std::uint8_t>(x * 7 + y);
  }
  Terrain caller(2048, 2048, 0);
  TerrainEditorState editor(&caller);
  for (auto _ : state) ConvertPictureToTerrain(editor, picture, false, false);
  state.SetItemsProcessed(state.iterations() * 2048 * 2048);
}
BENCHMARK(BM_ConvertPicture2048)->Unit(benchmark::kMillisecond);

}  // namespace
