// Whole frames of the landscape example (one ray per pixel with Preview,
// adaptive sampling with Ultra): ms per frame and rays per second. The frame
// is 640 x 480 unless KOR_BENCH_FRAME gives another size ("64x48", for the
// brief run of the test suite). Then one 100 x 100 material preview, alone
// and four at once on four threads, which share the ray counter and the
// random sequence.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "engine/foundation/colour.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/global_info.h"
#include "engine/foundation/image.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/ray.h"
#include "engine/materials/texture.h"
#include "engine/render/preview_tracing.h"
#include "engine/render/ray_shading.h"
#include "examples/landscape/landscape_scene.h"

namespace {

void FrameSize(int& width, int& height) {
  width = 640, height = 480;
  if (const char* size = std::getenv("KOR_BENCH_FRAME")) {
    int w = 0, h = 0;
    if (std::sscanf(size, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) width = w, height = h;
  }
}

void Frame(benchmark::State& state, TWhichRenderSetting preset) {
  LandscapeScene landscape;
  TEnvironment& env = EngineEnvironment();
  const TEnvironment saved = env;
  env.SetRenderSetting(preset);
  FrameSize(env.OutputWidth, env.OutputHeight);
  std::uint64_t rays = 0;
  double seconds = 0;
  for (auto _ : state) {
    Image picture;
    RenderStats stats;
    RenderLandscape(landscape, picture, nullptr, stats);
    rays += stats.rays;
    seconds += stats.seconds;
  }
  state.counters["rays/s"] = seconds > 0 ? static_cast<double>(rays) / seconds : 0;
  state.counters["ms/frame"] = 1000 * seconds / static_cast<double>(state.iterations());
  env = saved;
}
void BM_LandscapeFramePreview(benchmark::State& s) { Frame(s, RenderPreview); }
void BM_LandscapeFrameUltra(benchmark::State& s) { Frame(s, RenderUltra); }
BENCHMARK(BM_LandscapeFramePreview)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LandscapeFrameUltra)->Unit(benchmark::kMillisecond)->UseRealTime();

// One material preview of the sphere over the checkered floor, on its own
// copies of the material and the render-wide state, as a preview thread has.
struct MaterialPreview {
  TPaysage scene;
  TArray<TLight*> lights{1, 0, 1};
  Texture material;
  TGlobalInfo global;
  TDrawInfo draw;

  MaterialPreview() {
    material.colourMode = Texture::ColourProcedural;
    material.colourFunction[0].noiseCode = 9;
    material.reflection.reflectivity = 0.3f;
    material.Preparer(nullptr, nullptr, 1.0f);
    global.mode = 1;
    global.shape = PreviewSphere;
    global.floorAltitude = -1;
    global.previewScale = 1;
    global.material = &material;
    global.scene = &scene;
    global.lights = &lights;
    draw.scene = &scene;
    draw.rendering = true;
  }

  std::uint32_t Render() {
    std::uint32_t sum = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) {
        Ray ray;
        ray.origin = {0, -4, 0.3};
        ray.direction = Normalized({(x - 49.5) / 40.0, 1.0, (49.5 - y) / 40.0});
        ray.contribution = 1;
        CLRINT c;
        ExtraireRay(&ray, &draw, 200000, c, &global);
        sum += c.r + c.g + c.b;
      }
    return sum;
  }
};

void BM_MaterialPreview(benchmark::State& state) {
  MaterialPreview preview;
  const std::uint32_t before = TracedRayCount();
  for (auto _ : state) benchmark::DoNotOptimize(preview.Render());
  state.counters["rays/s"] =
      benchmark::Counter(static_cast<double>(TracedRayCount() - before), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MaterialPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FourMaterialPreviewsAtOnce(benchmark::State& state) {
  std::vector<std::unique_ptr<MaterialPreview>> previews;
  for (int i = 0; i < 4; ++i) previews.push_back(std::make_unique<MaterialPreview>());
  const std::uint32_t before = TracedRayCount();
  for (auto _ : state) {
    std::vector<std::thread> threads;
    for (auto& p : previews) threads.emplace_back([&p] { benchmark::DoNotOptimize(p->Render()); });
    for (std::thread& t : threads) t.join();
  }
  state.counters["rays/s"] =
      benchmark::Counter(static_cast<double>(TracedRayCount() - before), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FourMaterialPreviewsAtOnce)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
