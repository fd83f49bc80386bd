// Nanoseconds per shaded hit: one call of the material shading at a fixed
// hit, with every shadow, reflected and transmitted ray answered by a tracer
// that returns at once, so only the shading itself is timed.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/point_samples.h"
#include "engine/foundation/colour.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/global_info.h"
#include "engine/foundation/impact_info.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/ray.h"
#include "engine/geometry/light_directional.h"
#include "engine/geometry/sphere.h"
#include "engine/materials/texture.h"
#include "engine/render/tracing.h"
#include "runtime/kor_random.h"

namespace {

// White light everywhere but behind x > 0, where an occluder stands.
void Answer(Ray* ray, TDrawInfo*, float, CLRINT& colour, TGlobalInfo*) {
  const std::uint16_t v = ray->shadowRay && ray->direction.x > 0 ? 0 : 255;
  colour = {v, v, v};
}
void AnswerBlurred(Ray* ray, float, const VECTEUR&, CLRINT& colour, TGlobalInfo* g, TDrawInfo* i) {
  Answer(ray, i, 0, colour, g);
}

void OneColour(Texture& m, CLR c) {
  m.colourMode = Texture::ColourProcedural;
  m.colourMap.Flush();
  m.colourMap.Add(VALCLR{0, c});
  m.specular.SetSpecularParams(0.4f, 0.35f, false);
}

struct Bench {
  TracingTable table{Answer, Answer, Answer, AnswerBlurred};
  TPaysage scene;
  TArray<Texture*>& materials = *scene.materials;
  TArray<TLight*> lights{1, 0, 1};
  TDrawInfo info;
  TGlobalInfo global;
  TDirectionLight sun;
  Texture material;
  Sph object{0};

  Bench() {
    bench::EnsureNoiseTables();
    TRenderQuality& q = EngineEnvironment().quality;
    q.subRays = q.castShadows = q.reflections = q.transparency = 1;
    q.superSampling = q.softShadows = q.applyMaterials = 1;
    q.samplesPerPass = 3;
    q.threshold = 0;
    EngineEnvironment().BakeMode = 0;
    materials.Add(&material);
    info.scene = &scene;
    info.rendering = true;
    global.scene = &scene;
    global.lights = &lights;
    global.tracing = &table;
    sun.normal = Normalized({-0.2, 0.3, -1});
    lights.Add(&sun);
    global.sun = &sun;
    OneColour(material, CLR{40, 160, 220});
  }

  ~Bench() { scene.ForgetBorrowed(); }
  Bench(const Bench&) = delete;
  Bench& operator=(const Bench&) = delete;

  void Run(benchmark::State& state, bool inside = false, bool onObject = true) {
    ImpactInfo hit;
    hit.worldPoint = hit.objectPoint = {0.2, 0.1, 0.97};
    hit.worldNormal = hit.objectNormal = Normalized({0.2, 0.1, 0.97});
    Ray ray;
    ray.origin = {0.5, 0.3, 6};
    ray.direction = Normalized(hit.worldPoint - ray.origin);
    ray.contribution = 1;
    if (inside) {
      ray.skipList.Add(&object);
      hit.worldNormal = hit.objectNormal = hit.worldNormal * -1.0;
    }
    KorSrand(3);
    CLRINT out;
    for (auto _ : state) {
      benchmark::DoNotOptimize(
          material.ExtraireAspect(hit, 5, &ray, out, &global, &info, onObject ? &object : nullptr, 0.01f));
      benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations());
  }
};

void BM_ShadeSimple(benchmark::State& state) {
  Bench b;
  b.Run(state);
}
BENCHMARK(BM_ShadeSimple);

void BM_ShadeBumped(benchmark::State& state) {
  Bench b;
  b.material.bumpFunction[b.material.bumpFunction.LowerBound()].noiseCode = 1;
  b.Run(state);
}
BENCHMARK(BM_ShadeBumped);

void BM_ShadeMixed(benchmark::State& state) {
  Bench b;
  Texture& m = b.material;
  m.kind = Texture::KindMixed;
  m.material1 = new Texture;
  m.material2 = new Texture;
  OneColour(*m.material1, CLR{30, 200, 60});
  OneColour(*m.material2, CLR{200, 200, 200});
  m.material1->bumpFunction[m.material1->bumpFunction.LowerBound()].noiseCode = 1;
  m.colourFunction[m.colourFunction.LowerBound()].noiseCode = 17;  // a constant inside the strip
  m.colourFunction[m.colourFunction.LowerBound()].amplitude = 0.5f;
  m.mixThreshold = 0;
  m.mixStripWidth = 2;
  m.mixingMethod = 1;
  b.Run(state);
}
BENCHMARK(BM_ShadeMixed);

// The occluder covers part of the cone: every hit takes all 25 samples.
void BM_ShadeSoftShadows(benchmark::State& state) {
  Bench b;
  b.sun.normal = {0, 0, -1};
  b.sun.size = 0.1f;
  b.Run(state);
}
BENCHMARK(BM_ShadeSoftShadows);

// Leaving a glass sphere: refraction, reflection and the inside list.
void BM_ShadeInsideGlassSphere(benchmark::State& state) {
  Bench b;
  b.material.transparency.globalTransparency = 0.8f;
  b.material.transparency.refractionIndex = 1.5f;
  b.material.reflection.reflectivity = 0.1f;
  b.Run(state, true);
}
BENCHMARK(BM_ShadeInsideGlassSphere);

// A cloud as the sky shades it (no object): a fractal noise colour, and the
// same function, read once, for a variable transparency.
void BM_ShadeCloud(benchmark::State& state) {
  Bench b;
  Texture& m = b.material;
  FNCT& layer = m.colourFunction[m.colourFunction.LowerBound()];
  layer.noiseCode = 1;
  layer.fractalOn = 1;
  layer.octaves = 4;
  m.colourMap.Add(VALCLR{10000, CLR{200, 190, 180}});
  m.transparency.variable = 1;
  m.transparency.globalTransparency = 1;
  m.transparency.function = m.colourFunction;
  m.transparency.transparencyFilter.identity = 0;
  if (!m.Preparer(&b.scene, nullptr, 1.5f)) state.SkipWithError("the cloud is not prepared");
  b.Run(state, false, false);
  m.DePreparer(1.5f);
}
BENCHMARK(BM_ShadeCloud);

}  // namespace
