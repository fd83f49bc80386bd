#include <benchmark/benchmark.h>

#include "app/editors/functions/function_preview_thread.h"
#include "app/editors/functions/function_sampling.h"
#include "app/editors/functions/function_test_fixtures.h"
#include "app/editors/functions/layer_rules.h"
#include "app/editors/functions/preview_object.h"

namespace {

// A function button's preview of a three-layer fractal function on its own
// thread: to the first block (what the user sees first) and to the end.
void RunPreview(benchmark::State& state, bool firstBlockOnly) {
  const Fonction3D function = ThreeLayerFractalFunction(1, 3);
  const TDib24 picture(100, 100);
  for (auto _ : state) {
    TUpdateFunctionThread* self = nullptr;
    TUpdateFunctionThread thread(function, picture, [&](FunctionPreviewBlock&&) {
      if (firstBlockOnly) self->Terminate();
    });
    self = &thread;
    thread.Start();
    thread.Wait();
  }
}
void BM_FunctionPreviewFirstBlock(benchmark::State& state) { RunPreview(state, true); }
void BM_FunctionPreviewWhole(benchmark::State& state) { RunPreview(state, false); }
BENCHMARK(BM_FunctionPreviewFirstBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FunctionPreviewWhole)->Unit(benchmark::kMillisecond);

// The zoomed view's sampling of a 400 x 400 window.
void BM_FunctionZoom400(benchmark::State& state) {
  Fonction3D function = ThreeLayerFractalFunction(1, 3);
  PreparedForSampling prepared(function);
  PreviewShapeSet shapes = MakePreviewShapeSet();
  FunctionSampler sampler(function, SelectPreviewObject(function.previewOptions, shapes), 400, 400);
  for (auto _ : state) {
    unsigned sum = 0;
    for (int i = 0; i < 400; ++i)
      for (int j = 0; j < 400; ++j) sum += sampler.At(j, i).g;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_FunctionZoom400)->Unit(benchmark::kMillisecond);

// What the function editor redraws at each keystroke: the three profiles
// of a three-layer fractal function at the profile pictures' width
// (96 x 40 units less the frame: 138 x 59 pixels), prepared each time.
void BM_FunctionEditorProfiles(benchmark::State& state) {
  Fonction3D function = ThreeLayerFractalFunction(1, 3);
  PreviewShapeSet shapes = MakePreviewShapeSet();
  BasicObject* shape = SelectPreviewObject(function.previewOptions, shapes);
  for (auto _ : state) {
    PreparedForSampling prepared(function);
    int sum = 0;
    for (int axis = 0; axis < 3; ++axis)
      for (int row : ProfileRows(function, shape, axis, 138, 59)) sum += row;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_FunctionEditorProfiles)->Unit(benchmark::kMicrosecond);

}  // namespace
