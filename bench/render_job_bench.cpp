// The render job's progressive passes on the landscape example: frames per
// second at 320 x 240 and 640 x 480 with Preview, "Optimize last render pass"
// on and off, and the samples each frame takes; then the loop's own cost per
// cell at 1600 x 1200 with a constant sampler. KOR_BENCH_FRAME ("64x48")
// replaces every size for the brief run of the test suite.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "app/render/display_picture.h"
#include "app/render/last_render_state.h"
#include "app/render/render_host.h"
#include "app/render/render_job.h"
#include "app/render/render_sampler.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "examples/landscape/landscape_scene.h"

namespace {

void FrameSize(int& width, int& height) {
  if (const char* size = std::getenv("KOR_BENCH_FRAME")) {
    int w = 0, h = 0;
    if (std::sscanf(size, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) width = w, height = h;
  }
}

// A display window that nobody sees, on a screen large enough for any frame.
class QuietHost final : public RenderHost {
 public:
  explicit QuietHost(SceneWindow* window) : window_(window) {}
  DisplayPicture& Display() override { return display_; }
  ScreenMetrics Screen() override {
    ScreenMetrics m;
    m.width = m.height = 1 << 16;
    return m;
  }
  bool KeyDown(Key) override { return false; }
  void PumpMessages() override {}
  void WaitForEscapeRelease() override {}
  SceneWindow* EngineWindow() override { return window_; }

 private:
  SceneWindow* window_;
  DisplayPicture display_;
};

class CountingSampler final : public RenderSampler {
 public:
  explicit CountingSampler(RenderSampler* inner) : inner_(inner) {}
  void Prepare(SceneWindow* window, TGlobalInfo& info, TDrawInfo& draw, float zoom) override {
    if (inner_) inner_->Prepare(window, info, draw, zoom);
  }
  void Sample(int x, int y, CLRINT& colour, TGlobalInfo& info, TDrawInfo& draw, TCamera** cameras) override {
    ++calls;
    if (inner_) {
      inner_->Sample(x, y, colour, info, draw, cameras);
    } else {
      colour.r = 120, colour.g = 130, colour.b = static_cast<std::uint16_t>(x & 0xff);
    }
  }
  long long calls = 0;

 private:
  RenderSampler* inner_;
};

// Renders frames of the given size with the given preset through the job.
void Frames(benchmark::State& state, SceneWindow* window, TPaysage& scene, RenderSampler* inner, int width, int height,
            TWhichRenderSetting preset, bool optimise) {
  TEnvironment& env = EngineEnvironment();
  const TEnvironment saved = env;
  FrameSize(width, height);
  env.renderSetting = RenderUserSettings;
  env.userQuality = RenderPresetQuality(preset);
  env.userQuality.optimizeLastPass = optimise;
  env.userQuality.antialiasStandard = 0;
  env.RenderIntoMainView = 0;
  env.SavePicture = 0;
  QuietHost host(window);
  CountingSampler sampler(inner);
  for (auto _ : state) {
    env.OutputWidth = width, env.OutputHeight = height;
    CurrentLastRenderState().resumable = 0;
    RenderJob job(host, scene, sampler, 0, 0, true);
    job.Run();
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["samples/frame"] = static_cast<double>(sampler.calls) / frames;
  state.counters["cells/s"] = benchmark::Counter(frames * width * height, benchmark::Counter::kIsRate);
  env = saved;
}

void BM_ProgressivePasses(benchmark::State& state) {
  LandscapeScene landscape;
  Frames(state, &landscape, landscape.scene, &TheEngineSampler(), static_cast<int>(state.range(0)),
         static_cast<int>(state.range(1)), RenderPreview, state.range(2) != 0);
}
BENCHMARK(BM_ProgressivePasses)
    ->ArgNames({"width", "height", "optimise"})
    ->Args({320, 240, 0})
    ->Args({320, 240, 1})
    ->Args({640, 480, 0})
    ->Args({640, 480, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The loop alone: a constant sampler, so the time is the passes' own work
// (block rows, display copies, progress) per cell.
void BM_LoopPerCell(benchmark::State& state) {
  TPaysage scene;
  Frames(state, nullptr, scene, nullptr, 1600, 1200, RenderPreview, false);
}
BENCHMARK(BM_LoopPerCell)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
