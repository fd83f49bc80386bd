// Rays per second against terrains made from the engine's noise: flat and
// cubic cells, rays from above, grazing ones, ones passing over and shadow
// rays rising from the ground towards a sun 25 degrees up; a whole
// frame seen from low over a 1024 x 1024 terrain, the walk's worst case; and
// the intervals of one ray.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "bench/point_samples.h"
#include "bench/rays_per_second.h"
#include "engine/foundation/ray.h"
#include "engine/geometry/span.h"
#include "engine/geometry/terrain.h"
#include "engine/materials/noise_kernels.h"
#include "engine/test_support/geometry_test_support.h"
#include "engine/test_support/terrain_test_support.h"
#include "runtime/kor_random.h"

namespace {

// Hills from four octaves of gradient noise, 0 .. about 16000.
Terrain& NoiseTerrain(int size, bool cubic) {
  static std::map<std::pair<int, bool>, std::unique_ptr<Terrain>> made;
  auto& t = made[{size, cubic}];
  if (!t) {
    bench::EnsureNoiseTables();
    const float scale = 8.0f / static_cast<float>(size);
    t = MakeTerrain(size, size, [&](int x, int y) {
      float sum = 0, amplitude = 1, frequency = 1;
      for (int o = 0; o < 4; ++o, amplitude *= 0.5f, frequency *= 2)
        sum += amplitude * GradientNoise(x * scale * frequency, y * scale * frequency, 0.5f);
      return static_cast<int>(8000 + 7000 * sum);
    });
    t->cubicSurface = cubic ? 1 : 0;
  }
  return *t;
}

enum RayKind { FromAbove, Grazing, PassingOver, TowardsTheSun };

double Uniform() { return KorRand() * (1.0 / 32767.0); }

// 1024 rays in world space (the terrain sits untransformed at the origin).
std::vector<Ray> RaysOver(const Terrain& t, RayKind kind) {
  KorSrand(23);
  const double half = t.width / 2.0, top = (t.maxAltitude + 1) * 0.08;
  std::vector<Ray> rays(1024);
  for (Ray& r : rays) {
    const VECTEUR target{(Uniform() - 0.5) * t.width, (Uniform() - 0.5) * t.height, Uniform() * top * 0.5};
    VECTEUR from;
    if (kind == FromAbove) from = target + VECTEUR{20 * (Uniform() - 0.5), 20 * (Uniform() - 0.5), top + 50};
    if (kind == Grazing) from = {-half - 10, (Uniform() - 0.5) * t.height, top * (0.6 + 0.3 * Uniform())};
    if (kind == PassingOver) from = {-half - 10, (Uniform() - 0.5) * t.height, top + 1};
    VECTEUR d = Normalized(target - from);
    if (kind == PassingOver) d = Normalized({1, Uniform() - 0.5, -0.002});
    if (kind == TowardsTheSun) {
      // Just over the ground (grid space runs from the terrain's corner).
      const double gx = half + target.x, gy = t.height / 2.0 + target.y;
      from = {target.x, target.y, SurfaceAltitudeAt(const_cast<Terrain*>(&t), gx, gy) + 0.001};
      const double azimuth = 0.6 + 0.4 * Uniform(), elevation = 25 * 3.14159265358979 / 180;
      d = {std::cos(elevation) * std::cos(azimuth), std::cos(elevation) * std::sin(azimuth), std::sin(elevation)};
    }
    r.origin = from;
    r.direction = d;
  }
  return rays;
}

void BM_TerrainNearestHit(benchmark::State& state) {
  Terrain& t = NoiseTerrain(static_cast<int>(state.range(0)), state.range(1) != 0);
  const std::vector<Ray> rays = RaysOver(t, static_cast<RayKind>(state.range(2)));
  TestScene scene;
  std::size_t i = 0;
  for (auto _ : state) {
    Ray& r = const_cast<Ray&>(rays[i++ & 1023]);
    double d = kFarDistance;
    VECTEUR p, n;
    benchmark::DoNotOptimize(t.FindNearestIntersection(&r, &scene.info, d, p, n));
  }
  bench::ReportRays(state);
}
// Arguments: size, cubic, ray kind (0 from above, 1 grazing, 2 passing over,
// 3 towards the sun).
BENCHMARK(BM_TerrainNearestHit)->ArgsProduct({{256, 1024}, {0, 1}, {FromAbove, Grazing, PassingOver, TowardsTheSun}});

// The same queries on several threads sharing one terrain, as the render
// threads of previews do: rays per second in wall-clock time, which shows
// what the threads' queries cost one another.
void BM_TerrainNearestHitThreads(benchmark::State& state) {
  static Terrain& t = NoiseTerrain(256, false);
  static const std::vector<Ray> rays = RaysOver(t, TowardsTheSun);
  TestScene scene;
  std::vector<Ray> own = rays;
  std::size_t i = static_cast<std::size_t>(state.thread_index()) * 97;
  for (auto _ : state) {
    Ray& r = own[i++ & 1023];
    double d = kFarDistance;
    VECTEUR p, n;
    benchmark::DoNotOptimize(t.FindNearestIntersection(&r, &scene.info, d, p, n));
  }
  bench::ReportRays(state);
}
BENCHMARK(BM_TerrainNearestHitThreads)->ThreadRange(1, 8)->UseRealTime();

// A 160 x 120 frame from a camera just off one edge of the terrain, at three
// quarters of its top height, looking across it between 3 degrees down and 1
// degree up: most rays walk hundreds of cells close over the hills.
void BM_TerrainGrazingFrame(benchmark::State& state) {
  Terrain& t = NoiseTerrain(static_cast<int>(state.range(0)), state.range(1) != 0);
  constexpr int kWidth = 160, kHeight = 120;
  const double kDegree = 3.14159265358979 / 180;
  std::vector<Ray> rays(kWidth * kHeight);
  const VECTEUR eye{-t.width / 2.0 - 10, 0, (t.maxAltitude + 1) * 0.08 * 0.75};
  for (int row = 0; row < kHeight; ++row)
    for (int column = 0; column < kWidth; ++column) {
      const double yaw = (column - kWidth / 2) * (40.0 / kWidth) * kDegree;
      const double pitch = (-3 + 4.0 * row / (kHeight - 1)) * kDegree;
      Ray& r = rays[static_cast<std::size_t>(row * kWidth + column)];
      r.origin = eye;
      r.direction = {std::cos(pitch) * std::cos(yaw), std::cos(pitch) * std::sin(yaw), std::sin(pitch)};
    }
  TestScene scene;
  std::size_t hits = 0;
  double reach = 0;
  for (auto _ : state)
    for (Ray& r : rays) {
      double d = kFarDistance;
      VECTEUR p, n;
      if (t.FindNearestIntersection(&r, &scene.info, d, p, n)) ++hits, reach += d;
    }
  bench::ReportRays(state, static_cast<double>(rays.size()));
  state.counters["hit share"] = static_cast<double>(hits) / static_cast<double>(rays.size() * state.iterations());
  // The mean distance to a hit, in cells (a cell is one unit wide).
  state.counters["cells to hit"] = hits ? reach / static_cast<double>(hits) : 0;
}
// Arguments: size, cubic.
BENCHMARK(BM_TerrainGrazingFrame)->Args({1024, 0})->Args({1024, 1})->Unit(benchmark::kMillisecond);

void BM_TerrainIntervals(benchmark::State& state) {
  Terrain& t = NoiseTerrain(1024, false);
  const std::vector<Ray> rays = RaysOver(t, static_cast<RayKind>(state.range(0)));
  TestScene scene;
  std::size_t i = 0;
  for (auto _ : state) {
    Ray& r = const_cast<Ray&>(rays[i++ & 1023]);
    SPANLIST* list = t.FindAllIntersections(&r, &scene.info);
    benchmark::DoNotOptimize(list->Count());
    delete list;
  }
  bench::ReportRays(state);
}
BENCHMARK(BM_TerrainIntervals)->Arg(FromAbove)->Arg(Grazing);

void BM_TerrainInside(benchmark::State& state) {
  Terrain& t = NoiseTerrain(1024, false);
  TestScene scene;
  KorSrand(3);
  std::vector<VECTEUR> points(1024);
  for (VECTEUR& p : points) p = {(Uniform() - 0.5) * 1000, (Uniform() - 0.5) * 1000, Uniform() * 1200};
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(t.IsInside(points[i++ & 1023], &scene.info));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TerrainInside);

}  // namespace
