// The wizard's map over the landscape demo scene with a 60 s camera path of
// 20 waypoints: its picture (objects, path and marks laid out) and insert
// mode's search of the path under a click.
#include <benchmark/benchmark.h>

#include <cmath>

#include "app/animation/wizard_map.h"
#include "engine/foundation/dib24.h"
#include "engine/geometry/camera.h"
#include "examples/landscape/landscape_scene.h"

namespace {

constexpr int kW = 540, kH = 330;

// The demo scene at half a pixel per unit and the path.
struct MapScene {
  MapScene() {
    landscape.scene.viewScale = 0.5f;
    camera.positionKeys.Keys().Flush();
    for (int k = 0; k < 20; ++k) {
      const double a = k * 0.33;
      camera.positionKeys.SetValue(k * 60.0f / 19, TPositionFrame(VECTEUR{400 * std::cos(a), 300 * std::sin(a), 200}));
    }
  }
  LandscapeScene landscape;
  TPaysage& scene = landscape.scene;
  TCamera camera{nullptr};
};

void WizardMapPicture(benchmark::State& state) {
  MapScene map;
  TPaysage& scene = map.scene;
  const TCamera& camera = map.camera;
  TDib24 picture(kW, kH);
  for (auto _ : state) {
    {
      const AccesDib24 access(picture);
      DrawMapObjects(scene, access.Buffer(), 4);
    }
    TDrawInfo info;
    PrepareMapContext(info, scene, kW, kH, 4);
    const MapOverlay overlay = PlanMapOverlay(info, camera);
    benchmark::DoNotOptimize(overlay.path.data());
  }
}
BENCHMARK(WizardMapPicture)->Unit(benchmark::kMillisecond);

void WizardMapInsertSearch(benchmark::State& state) {
  MapScene map;
  TPaysage& scene = map.scene;
  const TCamera& camera = map.camera;
  TDrawInfo info;
  PrepareMapContext(info, scene, kW, kH, 4);
  int px = 0;
  for (auto _ : state) {
    px = (px + 37) % kW;
    benchmark::DoNotOptimize(FindWaypointAtPoint(info, camera, kMapInsert, px, kH / 2));
  }
  state.counters["samples"] = 20 * 60 + 1;
}
BENCHMARK(WizardMapInsertSearch)->Unit(benchmark::kMicrosecond);

}  // namespace
