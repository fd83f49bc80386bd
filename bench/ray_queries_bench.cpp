// Rays per second against each primitive and through a tree of 1,000 objects
// in nested volumes.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/foundation/draw_info.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/ray.h"
#include "engine/geometry/bounding_volume.h"
#include "engine/geometry/cone.h"
#include "engine/geometry/cube.h"
#include "engine/geometry/cylinder.h"
#include "engine/geometry/plane.h"
#include "engine/geometry/pyramid.h"
#include "engine/geometry/span.h"
#include "engine/geometry/sphere.h"
#include "runtime/kor_random.h"

namespace {

double Uniform() { return KorRand() * (2.0 / 32767.0) - 1.0; }

// A fixed fan of rays from outside towards the unit solid.
std::vector<Ray> Fan(int n) {
  KorSrand(17);
  std::vector<Ray> rays(static_cast<std::size_t>(n));
  for (Ray& r : rays) {
    r.origin = {4 * Uniform(), 4 * Uniform(), 4 + Uniform()};
    r.direction = Normalized(VECTEUR{Uniform(), Uniform(), Uniform()} - r.origin);
  }
  return rays;
}

template <class Solid>
void BM_NearestHit(benchmark::State& state) {
  Solid solid(0);
  solid.Rotate(20, 30, 40, nullptr, true);
  TDrawInfo info;
  info.rendering = true;
  std::vector<Ray> rays = Fan(256);
  std::size_t i = 0;
  for (auto _ : state) {
    double t = kFarDistance;
    VECTEUR p, n;
    benchmark::DoNotOptimize(solid.FindNearestIntersection(&rays[i++ & 255], &info, t, p, n));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NearestHit<Sph>);
BENCHMARK(BM_NearestHit<Cyl>);
BENCHMARK(BM_NearestHit<TCube>);
BENCHMARK(BM_NearestHit<TCone>);
BENCHMARK(BM_NearestHit<TPyramide>);
BENCHMARK(BM_NearestHit<TPlane>);

// 10 clusters of 10 groups of 10 spheres, each level a volume.
struct Forest {
  std::vector<std::unique_ptr<Sph>> leaves;
  std::unique_ptr<TBoundingVolume> root;

  Forest() {
    KorSrand(5);
    ObjectsList clusters;
    for (int c = 0; c < 10; ++c) {
      const VECTEUR cc{100 * Uniform(), 100 * Uniform(), 20 * Uniform()};
      ObjectsList groups;
      for (int g = 0; g < 10; ++g) {
        const VECTEUR gc = cc + VECTEUR{15 * Uniform(), 15 * Uniform(), 5 * Uniform()};
        ObjectsList list;
        for (int k = 0; k < 10; ++k) {
          auto s = std::make_unique<Sph>(0);
          s->MoveTo(static_cast<float>(gc.x + 4 * Uniform()), static_cast<float>(gc.y + 4 * Uniform()),
                    static_cast<float>(gc.z + 4 * Uniform()), nullptr);
          list.Add(s.get());
          leaves.push_back(std::move(s));
        }
        groups.Add(new TBoundingVolume(&list));
      }
      clusters.Add(new TBoundingVolume(&groups));
    }
    root = std::make_unique<TBoundingVolume>(&clusters);
    root->SeparateUnboundeds();
  }
};

void BM_TreeOfThousandObjects(benchmark::State& state) {
  Forest forest;
  TDrawInfo info;
  info.rendering = true;
  KorSrand(9);
  std::vector<Ray> rays(1024);
  for (Ray& r : rays) {
    r.origin = {0, 0, 300};
    r.direction = Normalized(VECTEUR{120 * Uniform(), 120 * Uniform(), -300});
  }
  std::size_t i = 0;
  for (auto _ : state) {
    double t = kFarDistance;
    VECTEUR p, n;
    TObject3D* hit = nullptr;
    forest.root->FindNearestBoundedIntersection(&rays[i++ & 1023], &info, t, p, n, hit);
    benchmark::DoNotOptimize(hit);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TreeOfThousandObjects);

}  // namespace
