// Rays per second through plants of 1k, 10k and 50k parts, three segments
// to a leaf. Every part is tested once a ray is inside the box: the worst
// cost of a wooded landscape.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "bench/rays_per_second.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/ray.h"
#include "engine/geometry/plant.h"
#include "engine/geometry/span.h"

namespace {
VECFLOAT Vec(double x, double y, double z) {
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

// The parts written straight into the block, as a scene file fills it:
// appending one by one copies the block each time.
TPlant& PlantOf(int parts) {
  static std::map<int, std::unique_ptr<TPlant>> made;
  std::unique_ptr<TPlant>& p = made[parts];
  if (p) return *p;
  p = std::make_unique<TPlant>();
  const auto leaves = static_cast<std::uint32_t>(parts / 4);
  const auto cylinders = static_cast<std::uint32_t>(parts) - leaves;
  p->cylinderCount = cylinders;
  p->paraboloidCount = leaves;
  p->block.Allocate(p->GetBlockSize());
  std::mt19937 random(23);
  std::uniform_real_distribution<double> u(-1, 1);
  {
    PlantLock lock(*p);
    for (std::uint32_t i = 0; i < cylinders; ++i) {
      PlantCylinder& c = p->cylinders[i];
      const VECTEUR axis = Normalized(VECTEUR{u(random), u(random), 1.5 + u(random)});
      c.base = Vec(8 * u(random), 8 * u(random), 10 + 9 * u(random));
      c.axis = Vec(axis.x, axis.y, axis.z);
      c.length = 0.5f;
      c.radius2 = 0.0025f;
    }
    for (std::uint32_t i = 0; i < leaves; ++i) {
      PlantParaboloid& l = p->paraboloids[i];
      const double angle = 3.14159 * u(random);
      l.origin = Vec(8 * u(random), 8 * u(random), 10 + 9 * u(random));
      l.a = static_cast<float>(0.3 * u(random));
      l.b = static_cast<float>(0.3 * u(random));
      l.uMin = -0.1f;
      l.uMax = 0.3f;
      l.vMin = -0.1f;
      l.vMax = 0.1f;
      l.cosAngle = static_cast<float>(std::cos(angle));
      l.sinAngle = static_cast<float>(std::sin(angle));
    }
  }
  p->BuildBox();
  return *p;
}

void BM_PlantNearestHit(benchmark::State& state) {
  TPlant& plant = PlantOf(static_cast<int>(state.range(0)));
  TDrawInfo info;
  std::mt19937 random(5);
  std::normal_distribution<double> g;
  std::vector<Ray> rays(1024);
  for (Ray& r : rays) {
    r.origin = VECTEUR{0, 0, 10} + 40 * Normalized(VECTEUR{g(random), g(random), g(random)});
    r.direction = Normalized(VECTEUR{6 * g(random), 6 * g(random), 10 + 6 * g(random)} - r.origin);
  }
  std::size_t i = 0;
  for (auto _ : state) {
    double t = kFarDistance;
    VECTEUR p, n;
    benchmark::DoNotOptimize(plant.FindNearestIntersection(&rays[i++ & 1023], &info, t, p, n));
  }
  bench::ReportRays(state);
  state.counters["parts"] = plant.cylinderCount + plant.paraboloidCount;
}
BENCHMARK(BM_PlantNearestHit)->Arg(1000)->Arg(10000)->Arg(50000);
}  // namespace
