// Rays per second through meshes of 1k, 50k and 500k triangles, and the
// preparation of 100k triangles: the grid and the smoothed normals.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "engine/foundation/draw_info.h"
#include "engine/foundation/ray.h"
#include "engine/geometry/mesh.h"
#include "engine/geometry/span.h"
#include "engine/test_support/mesh_test_support.h"

namespace {

// A sphere mesh of about `triangles` triangles (4 r (r - 1) for r rings),
// its sections filled directly, as the importers fill them.
void MakeSphereOf(TMesh& mesh, int triangles) {
  const int rings = static_cast<int>(std::lround(0.5 + std::sqrt(triangles / 4.0)));
  MakeSphereMesh(mesh, rings, 2 * rings, 10);
}

// Prepared meshes, made once per size for all the runs.
TMesh& PreparedSphere(int triangles) {
  static std::map<int, std::unique_ptr<TMesh>> made;
  std::unique_ptr<TMesh>& m = made[triangles];
  if (!m) {
    m = std::make_unique<TMesh>();
    MakeSphereOf(*m, triangles);
    m->PrepareNormals();
    m->Rotate(10, 20, 30, nullptr, false);
  }
  return *m;
}

// Rays from a shell around the sphere towards points near its centre: most hit.
std::vector<Ray> RaysAt(double radius, int count) {
  std::mt19937 random(17);
  std::normal_distribution<double> g;
  std::vector<Ray> rays(static_cast<std::size_t>(count));
  for (Ray& r : rays) {
    r.origin = 3 * radius * Normalized(VECTEUR{g(random), g(random), g(random)});
    const VECTEUR target = 0.8 * radius * Normalized(VECTEUR{g(random), g(random), g(random)});
    r.direction = Normalized(target - r.origin);
  }
  return rays;
}

void BM_MeshNearestHit(benchmark::State& state) {
  TMesh& mesh = PreparedSphere(static_cast<int>(state.range(0)));
  TDrawInfo info;
  info.rendering = true;
  std::vector<Ray> rays = RaysAt(10, 1024);
  std::size_t i = 0;
  for (auto _ : state) {
    double t = kFarDistance;
    VECTEUR p, n;
    benchmark::DoNotOptimize(mesh.FindNearestIntersection(&rays[i++ & 1023], &info, t, p, n));
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["triangles"] = mesh.face3Count;
}
BENCHMARK(BM_MeshNearestHit)->Arg(1000)->Arg(50000)->Arg(500000);

void BM_MeshSplitIntoBlocs(benchmark::State& state) {
  TMesh mesh;
  MakeSphereOf(mesh, 100000);
  for (auto _ : state) mesh.SplitIntoBlocs();
  state.SetItemsProcessed(state.iterations() * mesh.face3Count);
}
BENCHMARK(BM_MeshSplitIntoBlocs)->Unit(benchmark::kMillisecond);

void BM_MeshPrepareNormals(benchmark::State& state) {
  TMesh mesh;
  MakeSphereOf(mesh, 100000);
  for (auto _ : state) mesh.PrepareNormals();
  state.SetItemsProcessed(state.iterations() * mesh.face3Count);
}
BENCHMARK(BM_MeshPrepareNormals)->Unit(benchmark::kMillisecond);

}  // namespace
