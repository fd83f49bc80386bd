/*
 * Times the rendering of material previews: one on its own thread to its first block or to its
 * end, eight threads together, and a 600 x 600 zoom drawn directly on the calling thread. The
 * benchmark argument picks a material recipe, and the material is built before the timed loop. The
 * threaded runs build, start and wait for their threads inside the loop, so thread overhead
 * counts. Each run ends by reporting its number of rays for a pass.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/editors/materials/material_preview_thread.h"
#include "app/editors/materials/material_renderer.h"
#include "app/editors/materials/material_test_fixtures.h"
#include "rays_per_second.h"

namespace {

// The values double as benchmark arguments: the ranges below run from kPlain to kTransparent, so a
// new kind must lie between them to be measured.
enum Kind { kPlain, kProcedural, kMixed, kTransparent };

Texture BenchMaterial(int kind) {
  switch (kind) {
    case kPlain: return Texture();
    case kProcedural: return VeinedMaterial(1);
    case kMixed: {
      Texture mix = VeinedMaterial(1);
      mix.kind = Texture::KindMixed;
      mix.material1 = new Texture(VeinedMaterial(1));
      mix.material2 = new Texture(Texture());
      mix.material1->owner = mix.material2->owner = &mix;
      return mix;
    }
    default: {
      Texture glass = VeinedMaterial(1);
      glass.transparency.globalTransparency = 0.6f;
      glass.transparency.refractionIndex = 1.3f;
      return glass;
    }
  }
}

// A preview on its own thread: to the first block (what the user sees
// first) or to the end. Arg: the material kind.
void RunPreview(benchmark::State& state, bool firstBlockOnly) {
  const Texture material = BenchMaterial(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // The callback needs the thread, but the thread's constructor takes the callback. The lambda
    // therefore captures this pointer by reference, and it must be set before Start, as a block
    // may arrive right after.
    TUpdateMaterialThread* self = nullptr;
    TUpdateMaterialThread thread(material, [&](MaterialPreviewBlock&&) {
      if (firstBlockOnly) self->Terminate();
    });
    self = &thread;
    thread.Start();
    thread.Wait();
  }
  bench::ReportRays(state, firstBlockOnly ? 1000 : 10000);
}
void BM_MaterialPreviewFirstBlock(benchmark::State& state) { RunPreview(state, true); }
void BM_MaterialPreviewWhole(benchmark::State& state) { RunPreview(state, false); }
// The work happens on another thread, so the CPU time of the waiting thread would miss it; real
// time is measured instead.
BENCHMARK(BM_MaterialPreviewFirstBlock)->DenseRange(kPlain, kTransparent)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MaterialPreviewWhole)->DenseRange(kPlain, kTransparent)->Unit(benchmark::kMillisecond)->UseRealTime();

// Eight previews at once, as a summary of materials and an editor show them.
void BM_MaterialPreviewEightAtOnce(benchmark::State& state) {
  const Texture material = BenchMaterial(kProcedural);
  for (auto _ : state) {
    std::vector<std::unique_ptr<TUpdateMaterialThread>> threads;
    for (int i = 0; i < 8; ++i) threads.push_back(std::make_unique<TUpdateMaterialThread>(material, nullptr));
    // All are started before the first wait, so that they overlap; waiting inside this loop would
    // run them one by one.
    for (auto& thread : threads) thread->Start();
    for (auto& thread : threads) thread->Wait();
  }
  bench::ReportRays(state, 80000);
}
BENCHMARK(BM_MaterialPreviewEightAtOnce)->Unit(benchmark::kMillisecond)->UseRealTime();

// The zoom's rays at 600 x 600.
void BM_MaterialZoom600(benchmark::State& state) {
  Texture material = BenchMaterial(kProcedural);
  MaterialRenderer renderer(material, 600, 600);
  if (!renderer.Prepare()) state.SkipWithError("not prepared");
  for (auto _ : state) {
    unsigned sum = 0;
    // Rows count down from 600 to 1, while columns run from 0 to 599. The sum uses each pixel, so
    // none of the work can be dropped.
    for (int counter = 600; counter > 0; --counter)
      for (int j = 0; j < 600; ++j) sum += renderer.At(j, counter).g;
    benchmark::DoNotOptimize(sum);
  }
  bench::ReportRays(state, 360000);
}
BENCHMARK(BM_MaterialZoom600)->Unit(benchmark::kMillisecond);

}  // namespace
