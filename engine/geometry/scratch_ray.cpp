#include "engine/geometry/scratch_ray.h"

#include <memory>
#include <vector>

namespace {

struct Pool {
  std::vector<std::unique_ptr<Ray>> rays;
  std::size_t used = 0;
};

Pool& ThreadPool() {
  // The engine is linked at start-up, never loaded later: its thread
  // storage can be reached without a call per access.
  thread_local Pool pool __attribute__((tls_model("initial-exec")));
  return pool;
}

}  // namespace

ScratchRay::ScratchRay() {
  Pool& pool = ThreadPool();
  if (pool.used == pool.rays.size()) pool.rays.push_back(std::make_unique<Ray>());
  ray_ = pool.rays[pool.used++].get();
}

ScratchRay::~ScratchRay() { --ThreadPool().used; }

void CopyRayKeepingStorage(Ray& dst, const Ray& src) {
  // Every entry is kept: no pass over the list.
  if (&dst == &src) return;
  scratch_ray_detail::CopyFields(dst, src);
  scratch_ray_detail::CopyInsideList(dst, src);
}

bool InsideListHas(const Ray& ray, const TObject3D* object) {
  return ray.skipList.HasMember(const_cast<TObject3D*>(object));
}

bool InsideListEmpty(const Ray& ray) { return ray.skipList.IsEmpty(); }

void InsideListAdd(Ray& ray, TObject3D* object, std::int32_t part) { ray.skipList.Add(object, part); }

void InsideListRemove(Ray& ray, const TObject3D* object) {
  for (int i = ray.skipList.UpperBound(); i >= ray.skipList.LowerBound(); --i)
    if (ray.skipList[i] == object) ray.skipList.Detach(i);
}
