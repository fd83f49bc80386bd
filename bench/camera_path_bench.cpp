// The path of a selected camera in a top view: a short animation, and the
// longest path the keys allow (a key a day after the first, at the highest
// frame rate a scene may hold) read from a scene whose rate is absurd.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/foundation/draw_info.h"
#include "engine/foundation/drawing_surface.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/time_variable_param.h"
#include "engine/foundation/view_projection.h"
#include "engine/geometry/camera.h"

namespace {

// Counts the lines and draws nothing: the cost measured is the path's.
class CountingSurface : public DrawingSurface {
 public:
  std::int64_t lines = 0;
  int SelectPen(int penId) override {
    const int was = pen_;
    pen_ = penId;
    return was;
  }
  void MoveTo(int, int) override {}
  void LineTo(int, int) override { ++lines; }
  void Rectangle(int, int, int, int) override {}
  void Ellipse(int, int, int, int) override {}
  void SetPixel(int, int, CLR) override {}
  void DrawRows(int, int, int, int, const std::uint8_t*, int, bool) override {}

 private:
  int pen_ = 0;
};

void SelectedCameraPath(benchmark::State& state, float lastKey, float frameRate) {
  TPaysage scene;
  scene.frameRate = frameRate;
  CountingSurface surface;
  TDrawInfo info;
  info.scene = &scene;
  info.surface = &surface;
  info.viewType = ViewTop;
  info.viewScale = 0.01f;
  info.centreX = info.centreY = 320;
  info.project = ProjectOrthoViewTop;
  TCamera camera(nullptr);
  camera.positionKeys.SetValue(lastKey / 2, TPositionFrame(VECTEUR{300, 100, 20}));
  camera.positionKeys.SetValue(lastKey, TPositionFrame(VECTEUR{-200, 400, 50}));
  TEnvironment& env = EngineEnvironment();
  const TEnvironment saved = env;
  env.PersistentCameraPath = 1;
  for (auto _ : state) {
    surface.lines = 0;
    camera.DrawWireFrame(&info, false);
    benchmark::DoNotOptimize(surface.lines);
  }
  env = saved;
  state.counters["lines"] = static_cast<double>(surface.lines);
}

}  // namespace

BENCHMARK_CAPTURE(SelectedCameraPath, one_minute_at_25, 60.0f, 25.0f)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SelectedCameraPath, one_day_at_1e30, kMaxKeyTime, 1e30f)->Unit(benchmark::kMillisecond);
