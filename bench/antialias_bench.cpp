// The anti-aliasing pass on the landscape example at preset Final (3
// samples per pass, threshold 60), 320 x 240 unless KOR_BENCH_FRAME gives
// another size: ms per frame with and without the pass, the share of pixels
// it refines and the samples each refined pixel takes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/render/anti_alias_pass.h"
#include "app/render/engine_subpixel_sampler.h"
#include "engine/foundation/cloud_layer.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/global_info.h"
#include "engine/geometry/light.h"
#include "engine/materials/texture.h"
#include "engine/render/pixel_sampling.h"
#include "engine/render/render_preparation.h"
#include "examples/landscape/landscape_scene.h"

namespace {

// The default stays unless the variable parses as two positive integers: "640x480" gives 640 by
// 480, while "640" alone or "0x480" leaves 320 by 240.
void FrameSize(int& width, int& height) {
  width = 320, height = 240;
  if (const char* size = std::getenv("KOR_BENCH_FRAME")) {
    int w = 0, h = 0;
    if (std::sscanf(size, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) width = w, height = h;
  }
}

// Only the upper end is limited, so v must not be negative; 300 becomes 255.
std::uint8_t Clamp(int v) { return static_cast<std::uint8_t>(std::min(v, 255)); }

void BM_AntiAliasFinal(benchmark::State& state) {
  const bool antiAlias = state.range(0) != 0;
  LandscapeScene landscape;
  TEnvironment& env = EngineEnvironment();
  // The environment is shared by the whole process, so it is copied here and put back at the end;
  // otherwise later benchmarks would run with these settings.
  const TEnvironment saved = env;
  // The preset goes first so that it cannot overwrite the two values set after it.
  env.SetRenderSetting(RenderFinal);
  env.quality.samplesPerPass = 3;
  env.quality.threshold = 60;
  int width = 0, height = 0;
  FrameSize(width, height);

  TArray<TLight*> lights(4, 0, 4);
  TGlobalInfo info;
  info.scene = &landscape.scene;
  info.lights = &lights;
  TDrawInfo draw;
  PreparerRender(&landscape, &info, &draw, 1.0f);

  std::vector<CLR> picture(static_cast<std::size_t>(width) * height);
  auto at = [&](int x, int y) -> CLR& { return picture[static_cast<std::size_t>(y) * width + x]; };
  std::int64_t seen = 0, refined = 0, samples = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // Each iteration calls this once, on whichever of its two ways out it takes, so seconds grows
    // by exactly one frame per iteration.
    auto lap = [&] { seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        CLRINT c;
        SampleRect(static_cast<float>(x), static_cast<float>(y), c, &info, &draw, nullptr);
        at(x, y) = {Clamp(c.b), Clamp(c.g), Clamp(c.r)};
      }
    if (!antiAlias) {
      lap();
      continue;
    }
    // Declared after the first sampling and destroyed at the end of the iteration, so it covers
    // the refining pass but not the next frame's first samples.
    SuperiorSamplingOff off(env.quality);
    EngineSubpixelSampler sampler(info, draw, nullptr);
    AntiAliasPass pass(sampler, AntiAliasPath::kDisplay, env.quality.samplesPerPass, env.quality.threshold);
    pass.SetArea(0, 0, width - 1, height - 1);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const CLR& p = at(x, y);
        // A neighbour beyond the border is replaced by the pixel itself, so (0, 0) is compared
        // with itself on the left and above. The picture is worked on in place: the left and upper
        // neighbours have already been through the pass, the right and lower ones have not.
        pass.AntiAliasPixel(at(x, y), x > 0 ? at(x - 1, y) : p, x + 1 < width ? at(x + 1, y) : p,
                            y > 0 ? at(x, y - 1) : p, y + 1 < height ? at(x, y + 1) : p, y, x);
      }
    lap();
    // The pass is new in each iteration, so its counts are added up here before it goes.
    seen += pass.PixelsSeen(), refined += pass.PixelsRefined(), samples += pass.SamplesTaken();
  }
  // An average over all iterations: 2 seconds over 10 frames gives 200.
  state.counters["ms/frame"] = 1000 * seconds / static_cast<double>(state.iterations());
  if (antiAlias) {
    // Both ratios fall back to 0 when their divisor is 0, as when no pixel was refined.
    state.counters["refined share"] = seen ? static_cast<double>(refined) / static_cast<double>(seen) : 0;
    state.counters["samples/refined"] = refined ? static_cast<double>(samples) / static_cast<double>(refined) : 0;
  }

  for (Texture* m : *landscape.scene.materials)
    if (m) m->DePreparer(3.0f);
  for (CloudLayer* l : *landscape.scene.cloudLayers)
    if (l && l->material) l->material->DePreparer(1.0f);
  // The lights go only after the materials have been released from their prepared state.
  for (TLight* l : lights) ReleaseObject(l);
  env = saved;
}
BENCHMARK(BM_AntiAliasFinal)->ArgName("antialias")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
