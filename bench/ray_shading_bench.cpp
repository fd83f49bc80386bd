// Scene rays per second through the whole tracer: nearest hit in the box
// tree over a terrain, a sphere and a water plane, shading with a sun whose
// shadow rays are traced too, then haze and fog; and the sky colour per ray,
// clear and under two procedural cloud layers.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/point_samples.h"
#include "engine/foundation/cloud_layer.h"
#include "engine/foundation/colour.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/global_info.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/ray.h"
#include "engine/geometry/bounding_volume.h"
#include "engine/geometry/infinite_plane.h"
#include "engine/geometry/light_directional.h"
#include "engine/geometry/sphere.h"
#include "engine/materials/texture.h"
#include "engine/render/ray_shading.h"
#include "engine/render/sky_colour.h"
#include "engine/test_support/shading_materials.h"
#include "engine/test_support/terrain_test_support.h"
#include "runtime/kor_random.h"

namespace {

double Uniform() { return KorRand() * (1.0 / 32767.0); }

// A complete small scene, wired by address: draw and global point at the scene, the lights and the
// tree held here. The constructor builds everything once, so the loops time only tracing or sky
// colour.
struct SceneBench {
  TPaysage scene;
  TArray<Texture*>& materials = *scene.materials;    // the bench's own materials
  TArray<CloudLayer*>& layers = *scene.cloudLayers;  // the scene's: it deletes them
  TArray<TLight*> lights{1, 0, 1};
  TDrawInfo draw;
  TGlobalInfo global;
  TDirectionLight sun;
  Texture ground, ball, water;
  std::unique_ptr<Terrain> terrain;
  Sph sphere{1};
  InfinitePlane plane{2};
  // Declared after the objects it refers to, so it is destroyed before them.
  std::unique_ptr<TBoundingVolume> root;
  std::vector<Ray> rays;

  // The scene's list holds the addresses of the three textures below, which are members here. They
  // are destroyed before the scene, so it has to forget them first.
  ~SceneBench() { scene.ForgetBorrowed(TPaysage::kBorrowedMaterials); }
  // A copy would keep pointers into the scene it was copied from.
  SceneBench(const SceneBench&) = delete;
  SceneBench& operator=(const SceneBench&) = delete;
  explicit SceneBench(bool fog) {
    bench::EnsureNoiseTables();
    // These settings belong to the whole engine, not to this scene, so each construction sets them
    // again for whatever runs next.
    TRenderQuality& q = EngineEnvironment().quality;
    q.subRays = q.castShadows = 1;
    q.reflections = q.transparency = 0;
    q.softShadows = 0;
    q.applyMaterials = 1;
    EngineEnvironment().BakeMode = 0;
    // The order gives ground 0, ball 1 and water 2; sphere and plane are constructed with 1 and 2.
    for (Texture* m : {&ground, &ball, &water}) materials.Add(m);
    MakeOneColour(ground, CLR{60, 140, 90});
    MakeOneColour(ball, CLR{200, 80, 40});
    MakeOneColour(water, CLR{160, 90, 30});
    scene.FogDensity = fog ? 1.0f / 1400 : 0;
    scene.HazeDensity = fog ? 1.0f / 1200 : 0;
    scene.AltitudeFogDensity = fog ? 0.002f : 0;
    scene.AltitudeFogFalloff = fog ? 0.01f : 0;
    scene.SkyColorMap.Flush();
    scene.SkyColorMap.Add(VALCLR{0, CLR{250, 220, 200}});
    scene.SkyColorMap.Add(VALCLR{10000, CLR{240, 120, 30}});
    draw.scene = &scene;
    draw.rendering = true;
    draw.sunColour = {1, 1, 0.94f};
    draw.ambientColour = scene.ambientLightColour;
    global.scene = &scene;
    global.lights = &lights;
    sun.normal = Normalized({-0.3, 0.2, -0.8});
    sun.colour = draw.sunColour;
    lights.Add(&sun);
    global.sun = &sun;

    // Rolling hills 128 cells across, the sphere on them, water below.
    terrain = MakeTerrain(128, 128, [](int x, int y) {
      // Sine times cosine stays within -1 to 1, so heights run from 500 to 5500.
      return static_cast<int>(3000 + 2500 * std::sin(x * 0.09) * std::cos(y * 0.07));
    });
    sphere.Scale(12, 12, 12, nullptr, false);
    sphere.MoveTo(5, -10, 330, nullptr);
    plane.MoveTo(0, 0, 200, nullptr);
    ObjectsList list;
    list.Add(terrain.get());
    list.Add(&sphere);
    root = std::make_unique<TBoundingVolume>(&list);
    // The volume is built from the terrain and sphere alone; the plane then goes in as first
    // child, before SeparateUnboundeds is called.
    root->children->AddAt(&plane, 0);
    root->SeparateUnboundeds();
    draw.root = root.get();

    // A fixed seed gives every run the same rays.
    KorSrand(5);
    rays.resize(1024);
    for (Ray& r : rays) {
      r.origin = {-70, 0, 420};
      // Before normalizing, y lies within 0.6 of zero and z between -0.1 and -0.6, so every ray
      // heads forward and down. Two draws of 0.5 give {1, 0, -0.35}.
      r.direction = Normalized({1, (Uniform() - 0.5) * 1.2, -0.1 - 0.5 * Uniform()});
      r.contribution = 1;
    }
  }

  void Run(benchmark::State& state) {
    const std::uint32_t before = TracedRayCount();
    std::size_t i = 0;
    for (auto _ : state) {
      // ProcessARay takes a pointer it may write through, so each pass works on a copy and the
      // 1024 rays stay as built. The mask wraps the index, which needs a power of two.
      Ray ray = rays[i++ & 1023];
      CLRINT colour;
      benchmark::DoNotOptimize(ProcessARay(&ray, &draw, 200000, colour, &global));
      benchmark::DoNotOptimize(colour);
    }
    state.SetItemsProcessed(state.iterations());
    // Items count one per iteration; this rate is taken from the tracer's own counter, so it also
    // takes in the further rays traced for each one.
    state.counters["rays/s"] =
        benchmark::Counter(static_cast<double>(TracedRayCount() - before), benchmark::Counter::kIsRate);
  }
};

void BM_ProcessARay(benchmark::State& state) {
  // Static, because the library may call this function several times while it settles the
  // iteration count; the scene is built only on the first call.
  static SceneBench clear(false);
  clear.Run(state);
}
BENCHMARK(BM_ProcessARay);

void BM_ProcessARayFogAndHaze(benchmark::State& state) {
  static SceneBench fogged(true);
  fogged.Run(state);
}
BENCHMARK(BM_ProcessARayFogAndHaze);

// Rays over the upper half of the sky, the sun among them.
void RunSky(benchmark::State& state, int layerCount) {
  // Both sky benchmarks share this scene, so the layers are cleared before and after each run.
  static SceneBench sky(true);
  for (CloudLayer* l : sky.layers) delete l;
  sky.layers.Flush();
  for (int i = 0; i < layerCount; ++i) {
    auto* layer = new CloudLayer;
    // Two layers lie at 1000 and 3000.
    layer->altitude = 1000.0f + 2000.0f * i;
    layer->material = new Texture;
    Texture& m = *layer->material;
    m.colourMode = Texture::ColourProcedural;
    m.colourMap.Flush();
    m.colourMap.Add(VALCLR{0, CLR{255, 255, 255}});
    m.colourMap.Add(VALCLR{10000, CLR{150, 140, 140}});
    m.transparency.globalTransparency = 0.5f;
    sky.layers.Add(layer);
  }
  KorSrand(9);
  std::vector<VECTEUR> directions(1024);
  // The z part is at least 0.02 before normalizing, so no direction falls to the horizon or below.
  for (VECTEUR& d : directions) d = Normalized({Uniform() - 0.5, Uniform() - 0.5, 0.02 + Uniform()});
  std::size_t i = 0;
  for (auto _ : state) {
    Ray ray;
    ray.origin = {0, 0, 10};
    ray.direction = directions[i++ & 1023];
    CLRINT colour;
    SkyColour(&ray, colour, &sky.global, &sky.draw);
    benchmark::DoNotOptimize(colour);
  }
  state.SetItemsProcessed(state.iterations());
  // Flushing after the deletes leaves the scene no dangling layers to delete again.
  for (CloudLayer* l : sky.layers) delete l;
  sky.layers.Flush();
}

// Clear means without cloud layers; the fog and haze densities of the shared scene stay set.
void BM_SkyColourClear(benchmark::State& state) { RunSky(state, 0); }
BENCHMARK(BM_SkyColourClear);

void BM_SkyColourTwoCloudLayers(benchmark::State& state) { RunSky(state, 2); }
BENCHMARK(BM_SkyColourTwoCloudLayers);

}  // namespace
