// Rays per second against each primitive (a fan aimed at it, and one passing
// it by, as most rays of a scene pass a small solid) and through a tree of 1,000 objects
// in nested volumes; nanoseconds per interval query, inside test and ray copy.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/rays_per_second.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/ray.h"
#include "engine/geometry/bounding_volume.h"
#include "engine/geometry/cone.h"
#include "engine/geometry/csg.h"
#include "engine/geometry/cube.h"
#include "engine/geometry/cylinder.h"
#include "engine/geometry/group.h"
#include "engine/geometry/interval_queries.h"
#include "engine/geometry/plane.h"
#include "engine/geometry/pyramid.h"
#include "engine/geometry/span.h"
#include "engine/geometry/sphere.h"
#include "engine/test_support/solid_fixtures.h"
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

// The same fan turned aside to pass 2 to 6 units from the solid's centre.
std::vector<Ray> FanPassingBy(int n) {
  std::vector<Ray> rays = Fan(n);
  for (Ray& r : rays) {
    const VECTEUR aside = Normalized(Cross(r.direction, VECTEUR{Uniform(), Uniform(), 1}));
    r.direction = Normalized(-1.0 * r.origin + (4 + 2 * Uniform()) * aside);
  }
  return rays;
}

template <class Solid, bool kPassingBy = false>
void BM_NearestHit(benchmark::State& state) {
  Solid solid(0);
  solid.Rotate(20, 30, 40, nullptr, true);
  TDrawInfo info;
  info.rendering = true;
  std::vector<Ray> rays = kPassingBy ? FanPassingBy(256) : Fan(256);
  std::size_t i = 0;
  for (auto _ : state) {
    double t = kFarDistance;
    VECTEUR p, n;
    benchmark::DoNotOptimize(solid.FindNearestIntersection(&rays[i++ & 255], &info, t, p, n));
  }
  bench::ReportRays(state);
}
BENCHMARK(BM_NearestHit<Sph>);
BENCHMARK(BM_NearestHit<Cyl>);
BENCHMARK(BM_NearestHit<TCube>);
BENCHMARK(BM_NearestHit<TCone>);
BENCHMARK(BM_NearestHit<TPyramide>);
BENCHMARK(BM_NearestHit<TPlane>);
BENCHMARK(BM_NearestHit<Sph, true>);
BENCHMARK(BM_NearestHit<Cyl, true>);
BENCHMARK(BM_NearestHit<TCube, true>);
BENCHMARK(BM_NearestHit<TCone, true>);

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

// Argument 1: with the render's boxes over the leaves (BoundLeaves).
void BM_TreeOfThousandObjects(benchmark::State& state) {
  Forest forest;
  if (state.range(0)) forest.root->BoundLeaves();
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
BENCHMARK(BM_TreeOfThousandObjects)->Arg(0)->Arg(1);

// The render's root as a scene of loose objects leaves it: 48 spheres,
// cubes, cylinders and cones in a row of the list, looked at from a camera
// above; argument 1 with the boxes over the leaves.
void BM_LooseObjects(benchmark::State& state) {
  KorSrand(21);
  std::vector<std::unique_ptr<Obj>> objects;
  ObjectsList list;
  for (int k = 0; k < 48; ++k) {
    std::unique_ptr<Obj> o;
    switch (k % 4) {
      case 0: o = std::make_unique<Sph>(0); break;
      case 1: o = std::make_unique<TCube>(0); break;
      case 2: o = std::make_unique<Cyl>(0); break;
      default: o = std::make_unique<TCone>(0); break;
    }
    o->Scale(static_cast<float>(1.5 + 0.5 * Uniform()), static_cast<float>(1.5 + 0.5 * Uniform()),
             static_cast<float>(2 + Uniform()), nullptr, false);
    o->MoveTo(static_cast<float>(60 * Uniform()), static_cast<float>(60 * Uniform()), 0, nullptr);
    list.Add(o.get());
    objects.push_back(std::move(o));
  }
  TBoundingVolume root(&list);
  root.SeparateUnboundeds();
  if (state.range(0)) root.BoundLeaves();
  TDrawInfo info;
  info.rendering = true;
  std::vector<Ray> rays(1024);
  for (Ray& r : rays) {
    r.origin = {30, -40, 50};
    r.direction = Normalized(VECTEUR{60 * Uniform() - 30, 60 * Uniform() + 40, -50});
  }
  std::size_t i = 0;
  for (auto _ : state) {
    double t = kFarDistance;
    VECTEUR p, n;
    TObject3D* hit = nullptr;
    root.FindNearestBoundedIntersection(&rays[i++ & 1023], &info, t, p, n, hit);
    benchmark::DoNotOptimize(hit);
  }
  bench::ReportRays(state);
}
BENCHMARK(BM_LooseObjects)->Arg(0)->Arg(1);

// The queries of CSG, shadow and transparency rays: a sphere, a group of a
// sphere and a cube, a sphere carved by another, along the fan of rays; each
// ray carries a skip list of two objects when the argument is 1.
struct QueryScene {
  TDrawInfo info;
  std::unique_ptr<Sph> sphere{SphereAt(0, 1)};
  std::unique_ptr<Group> group = Of<Group>({SphereAt(0.5, 1), new TCube(0)});
  std::unique_ptr<TCSGDifference> difference = Of<TCSGDifference>({SphereAt(0, 1), SphereAt(0.6, 0.5)});
  std::vector<Ray> rays = Fan(256);

  explicit QueryScene(bool skipLists) {
    info.rendering = true;
    if (!skipLists) return;
    for (Ray& r : rays) {
      r.skipList->Add(group.get());
      r.skipList->Add(difference.get());
    }
  }
  BasicObject* Object(int which) {
    return which == 0 ? static_cast<BasicObject*>(sphere.get())
                      : which == 1 ? static_cast<BasicObject*>(group.get()) : difference.get();
  }
};

// Arguments: the object (0 sphere, 1 group, 2 difference), skip lists (0, 1).
void ObjectsAndSkipLists(benchmark::internal::Benchmark* b) {
  for (int object : {0, 1, 2})
    for (int skip : {0, 1}) b->Args({object, skip});
}

// The virtual query, answering a new list.
void BM_IntervalsNewList(benchmark::State& state) {
  QueryScene scene(state.range(1) != 0);
  BasicObject* o = scene.Object(static_cast<int>(state.range(0)));
  std::size_t i = 0;
  for (auto _ : state) delete o->FindAllIntersections(&scene.rays[i++ & 255], &scene.info);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IntervalsNewList)->Apply(ObjectsAndSkipLists);

// The allocation-free query, into a list the caller keeps.
void BM_IntervalsKeptList(benchmark::State& state) {
  QueryScene scene(state.range(1) != 0);
  BasicObject* o = scene.Object(static_cast<int>(state.range(0)));
  SPANLIST kept;
  std::size_t i = 0;
  for (auto _ : state) {
    FindIntervals(o, &scene.rays[i++ & 255], &scene.info, kept);
    benchmark::DoNotOptimize(kept.Data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IntervalsKeptList)->Apply(ObjectsAndSkipLists);

void BM_NearestHitOfObject(benchmark::State& state) {
  QueryScene scene(state.range(1) != 0);
  BasicObject* o = scene.Object(static_cast<int>(state.range(0)));
  std::size_t i = 0;
  for (auto _ : state) {
    double t = kFarDistance;
    VECTEUR p, n;
    benchmark::DoNotOptimize(o->FindNearestIntersection(&scene.rays[i++ & 255], &scene.info, t, p, n));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NearestHitOfObject)->Apply(ObjectsAndSkipLists);

void BM_InsideTest(benchmark::State& state) {
  QueryScene scene(false);
  BasicObject* o = scene.Object(static_cast<int>(state.range(0)));
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(o->IsInside(0.3 * scene.rays[i++ & 255].direction, &scene.info));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InsideTest)->Arg(0)->Arg(1)->Arg(2);

// A ray copy with a skip list of n entries (inline up to its room).
void BM_RayCopy(benchmark::State& state) {
  Ray src = Fan(1)[0];
  std::vector<Sph> objects(static_cast<std::size_t>(state.range(0)));
  for (Sph& o : objects) src.skipList->Add(&o);
  for (auto _ : state) {
    Ray copy(src);
    benchmark::DoNotOptimize(copy.skipList.begin());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RayCopy)->Arg(0)->Arg(2)->Arg(RaySkipList::kInline)->Arg(2 * RaySkipList::kInline);

}  // namespace
