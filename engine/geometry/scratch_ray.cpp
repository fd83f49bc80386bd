#include "engine/geometry/scratch_ray.h"

#include <memory>
#include <vector>

namespace {

struct Pool {
  std::vector<std::unique_ptr<Ray>> rays;
  std::size_t used = 0;
};

Pool& ThreadPool() {
  thread_local Pool pool;
  return pool;
}

}  // namespace

ScratchRay::ScratchRay() {
  Pool& pool = ThreadPool();
  if (pool.used == pool.rays.size()) pool.rays.push_back(std::make_unique<Ray>());
  ray_ = pool.rays[pool.used++].get();
}

ScratchRay::~ScratchRay() { --ThreadPool().used; }

namespace scratch_ray_detail {

void CopyFields(Ray& dst, const Ray& src) {
  dst.origin = src.origin;
  dst.direction = src.direction;
  dst.level = src.level;
  dst.weight = src.weight;
  dst.contribution = src.contribution;
  dst.shadowRay = src.shadowRay;
  dst.distributed = src.distributed;
}

TArray<TObject3D*>& EmptiedList(Ray& dst) {
  if (dst.skipList)
    dst.skipList->Flush();
  else
    dst.skipList = new TArray<TObject3D*>(1, 0, 1);
  return *dst.skipList;
}

}  // namespace scratch_ray_detail

void CopyRayKeepingStorage(Ray& dst, const Ray& src) {
  CopyRayKeepingStorage(dst, src, [](const TObject3D*) { return true; });
}

bool InsideListHas(const Ray& ray, const TObject3D* object) {
  if (!ray.skipList) return false;
  for (const TObject3D* o : *ray.skipList)
    if (o == object) return true;
  return false;
}

bool InsideListEmpty(const Ray& ray) { return !ray.skipList || ray.skipList->GetItemsInContainer() == 0; }

void InsideListAdd(Ray& ray, TObject3D* object) {
  if (!ray.skipList) ray.skipList = new TArray<TObject3D*>(1, 0, 1);
  ray.skipList->Add(object);
}

void InsideListRemove(Ray& ray, const TObject3D* object) {
  if (!ray.skipList) return;
  TArray<TObject3D*>& list = *ray.skipList;
  for (int i = list.UpperBound(); i >= list.LowerBound(); --i)
    if (list[i] == object) list.Detach(i);
}
