// Primary rays per second (pinhole and blurred lens), one render preparation
// of a scene of 1,000 spheres in nested groups, and one drawing of a camera
// whose path runs 60 s at 25 frames a second.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/foundation/draw_info.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/global_info.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/ray.h"
#include "engine/geometry/bounding_volume.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/camera_view.h"
#include "engine/geometry/group.h"
#include "engine/geometry/light.h"
#include "engine/geometry/sphere.h"
#include "engine/render/camera_rays.h"
#include "engine/render/render_preparation.h"
#include "engine/test_support/borrowed_lists.h"
#include "engine/test_support/recording_surface.h"
#include "engine/test_support/scene_window_fixture.h"
#include "runtime/kor_random.h"

namespace {

// Puts the shared engine environment into a known state for one benchmark and restores all of it
// on destruction. Declared first in each function, it is destroyed last, so the settings hold for
// as long as the other locals live.
struct Settings {
  // env has to stay declared before saved: members initialise in declaration order, and saved
  // copies through this reference before the constructor body changes anything.
  TEnvironment& env = EngineEnvironment();
  const TEnvironment saved = env;
  Settings() {
    env.OutputWidth = 640;
    env.OutputHeight = 480;
    env.RenderWhat = 3;
    env.UseBoundingVolumeHierarchy = 1;
  }
  ~Settings() { env = saved; }
};

// Times LaunchARay along a single pixel row; blur is the only difference between the pinhole run
// (0) and the blurred one (0.1).
void Rays(benchmark::State& state, float blur) {
  Settings settings;
  TPaysage scene;
  const BorrowedLists borrowed(scene);
  ObjectsList& objects = *scene.objects;
  TCamera camera(nullptr);
  camera.blur = blur;
  objects.Add(&camera);
  TDrawInfo info;
  info.scene = &scene;
  info.zoom = 1;
  // Called once the scene, its camera and the zoom are in place, and ahead of the loop, so this
  // lookup is not part of the time per ray.
  GetActiveCamera(&info);
  Ray ray;
  float px = 0;
  for (auto _ : state) {
    LaunchARay(&ray, px, 240.5f, &info);
    benchmark::DoNotOptimize(ray.direction);
    // Sweeps 0, 1.25, 2.5 and so on; 638.75 still steps to 640, which then wraps to 0, giving 513
    // positions across the 640 wide frame.
    px = px > 639 ? 0 : px + 1.25f;
  }
  // The camera is a local that dies before scene does, so it must leave the list first or the list
  // would keep a pointer to a dead object. Index 0 relies on it being the first entry.
  objects.Detach(0);
  state.SetItemsProcessed(state.iterations());
}
void BM_LaunchARayPinhole(benchmark::State& s) { Rays(s, 0); }
void BM_LaunchARayBlurred(benchmark::State& s) { Rays(s, 0.1f); }
BENCHMARK(BM_LaunchARayPinhole);
BENCHMARK(BM_LaunchARayBlurred);

void BM_Optique(benchmark::State& state) {
  Settings settings;
  TPaysage scene;
  TDrawInfo info;
  info.scene = &scene;
  info.zoom = 1;
  GetActiveCamera(&info);
  Ray ray;
  float x = -320;
  for (auto _ : state) {
    optique(x, 10, 640, &ray, &info);
    benchmark::DoNotOptimize(ray.direction);
    // Runs from -320 to 320 in steps of 1, both ends included, then starts again.
    x = x > 319 ? -320 : x + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Optique);

Sph* Ball() {
  auto* s = new Sph;
  // Braces evaluate left to right, so the draws fill x, y and z in a fixed order; z spreads over a
  // tenth of the range of x and y.
  s->center = {KorRand() * 0.03, KorRand() * 0.03, KorRand() * 0.003};
  s->forward.m[0][0] = s->forward.m[1][1] = s->forward.m[2][2] = 3;
  // The inverse is made from a copy, so the scale of 3 must be in forward before this line for the
  // two matrices to agree.
  s->inverse = s->forward;
  s->inverse.Invert();
  return s;
}

// 1,000 spheres: 40 groups of 5 groups of 5.
void BM_PreparerRenderNestedGroups(benchmark::State& state) {
  Settings settings;
  // Seeded before the first Ball(), so that each run draws the same sphere positions.
  KorSrand(3);
  SceneWindowFixture window;
  window.frameRate = 25;
  for (int g = 0; g < 40; ++g) {
    auto* outer = new Group;
    for (int h = 0; h < 5; ++h) {
      auto* inner = new Group;
      for (int i = 0; i < 5; ++i) inner->Add(Ball(), kAppend);
      outer->Add(inner, kAppend);
    }
    window.objects.Add(outer);
  }
  TArray<TLight*> lights(1, 0, 1);
  TGlobalInfo info;
  info.scene = &window.scene;
  info.lights = &lights;
  TDrawInfo draw;
  for (auto _ : state) {
    PreparerRender(&window, &info, &draw, 1);
    benchmark::DoNotOptimize(draw.root);
  }
  // Items are spheres, 40 x 5 x 5 = 1000 per preparation; the 240 groups are not counted.
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PreparerRenderNestedGroups);

void BM_DrawCameraPath(benchmark::State& state) {
  Settings settings;
  TPaysage scene;
  scene.frameRate = 25;
  TDrawInfo info;
  info.scene = &scene;
  info.viewType = ViewTop;
  info.viewScale = 1;
  // A flat view from above at one unit to one unit: z is dropped.
  info.project = [](TDrawInfo*, float& x, float& y, VECTEUR p) {
    x = static_cast<float>(p.x);
    y = static_cast<float>(p.y);
  };
  RecordingSurface surface;
  info.surface = &surface;
  TCamera camera(nullptr);
  // Keys at 10, 20 up to 60 s, with x growing by 100 and y alternating between 50 and 0, so the
  // path zigzags: t = 3 gives (300, 50, 10).
  for (int t = 1; t <= 6; ++t)
    camera.positionKeys.SetValue(10.0f * t, TPositionFrame(VECTEUR{100.0 * t, 50.0 * (t % 2), 10}));
  camera.Select(true);
  for (auto _ : state) {
    // Each pass starts with an empty recording instead of adding to the last one; the clearing is
    // inside the timed loop.
    surface.Clear();
    camera.DrawWireFrame(&info, false);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawCameraPath);

}  // namespace
