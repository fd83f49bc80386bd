// Rays per second through plants of 1k, 10k and 50k parts, three segments
// to a leaf: parts strewn at random, which the run boxes can hardly skip,
// and parts in the order a plant grows them.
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

// A leaf at origin, its size and turn drawn from random.
void SetLeaf(PlantParaboloid& l, const VECTEUR& origin, std::mt19937& random) {
  std::uniform_real_distribution<double> u(-1, 1);
  const double angle = 3.14159 * u(random);
  l.origin = Vec(origin.x, origin.y, origin.z);
  l.a = static_cast<float>(0.3 * u(random));
  l.b = static_cast<float>(0.3 * u(random));
  l.uMin = -0.1f;
  l.uMax = 0.3f;
  l.vMin = -0.1f;
  l.vMax = 0.1f;
  l.cosAngle = static_cast<float>(std::cos(angle));
  l.sinAngle = static_cast<float>(std::sin(angle));
}

// Nearest hits of rays from a sphere round the plants, aimed at their crowns.
void TimeNearestHits(benchmark::State& state, TPlant& plant) {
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
      const VECTEUR at{8 * u(random), 8 * u(random), 10 + 9 * u(random)};
      SetLeaf(p->paraboloids[i], at, random);
    }
  }
  p->BuildBox();
  return *p;
}

void BM_PlantNearestHit(benchmark::State& state) {
  TimeNearestHits(state, PlantOf(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_PlantNearestHit)->Arg(1000)->Arg(10000)->Arg(50000);

// Parts in the order a plant grows them: three segments from a point of the
// crown, one leaf at the end of each chain, so neighbours in the list are
// neighbours in space. Second argument 0: the same plant without its run
// boxes, every part asked.
TPlant& GrownPlantOf(int parts) {
  static std::map<int, std::unique_ptr<TPlant>> made;
  std::unique_ptr<TPlant>& p = made[parts];
  if (p) return *p;
  p = std::make_unique<TPlant>();
  const auto leaves = static_cast<std::uint32_t>(parts / 4);
  p->cylinderCount = 3 * leaves;
  p->paraboloidCount = leaves;
  p->block.Allocate(p->GetBlockSize());
  std::mt19937 random(23);
  std::uniform_real_distribution<double> u(-1, 1);
  {
    PlantLock lock(*p);
    for (std::uint32_t chain = 0; chain < leaves; ++chain) {
      VECTEUR at{8 * u(random), 8 * u(random), 10 + 9 * u(random)};
      for (std::uint32_t k = 0; k < 3; ++k) {
        PlantCylinder& c = p->cylinders[3 * chain + k];
        const VECTEUR axis = Normalized(VECTEUR{u(random), u(random), 1.5 + u(random)});
        c.base = Vec(at.x, at.y, at.z);
        c.axis = Vec(axis.x, axis.y, axis.z);
        c.length = 0.5f;
        c.radius2 = 0.0025f;
        at = c.Top();
      }
      SetLeaf(p->paraboloids[chain], at, random);
    }
  }
  p->BuildBox();
  return *p;
}

void BM_GrownPlantNearestHit(benchmark::State& state) {
  TPlant& grown = GrownPlantOf(static_cast<int>(state.range(0)));
  TPlant plain(grown);
  plain.runs = {};
  TimeNearestHits(state, state.range(1) ? grown : plain);
}
BENCHMARK(BM_GrownPlantNearestHit)->ArgsProduct({{1000, 10000, 50000}, {0, 1}});
}  // namespace
