#pragma once
// Child and shadow rays without allocation per ray. Shading launches several
// rays per hit, each a copy of its parent with the parent's inside list; a
// fresh Ray would allocate that list on every copy. A ScratchRay borrows a
// ray from a per-thread pool for one scope instead, and the copies below keep
// the borrowed ray's list storage, so once the pool has grown to the deepest
// recursion seen, nothing is allocated.
#include "engine/foundation/ray.h"

class TObject3D;

class ScratchRay {
 public:
  ScratchRay();
  ~ScratchRay();
  ScratchRay(const ScratchRay&) = delete;
  ScratchRay& operator=(const ScratchRay&) = delete;

  Ray& operator*() const { return *ray_; }
  Ray* operator->() const { return ray_; }
  Ray* get() const { return ray_; }

 private:
  Ray* ray_;
};

// dst = src as Ray's assignment (travelled is not copied), but dst keeps its
// list storage: an empty list stands for none.
void CopyRayKeepingStorage(Ray& dst, const Ray& src);
// The same, with only the inside entries for which keep(entry) holds.
template <class Keep>
void CopyRayKeepingStorage(Ray& dst, const Ray& src, Keep&& keep);

bool InsideListHas(const Ray& ray, const TObject3D* object);
bool InsideListEmpty(const Ray& ray);
void InsideListAdd(Ray& ray, TObject3D* object);
// Removes every entry of object.
void InsideListRemove(Ray& ray, const TObject3D* object);

// ---- implementation

namespace scratch_ray_detail {
void CopyFields(Ray& dst, const Ray& src);
TArray<TObject3D*>& EmptiedList(Ray& dst);
}  // namespace scratch_ray_detail

template <class Keep>
void CopyRayKeepingStorage(Ray& dst, const Ray& src, Keep&& keep) {
  if (&dst == &src) return;
  scratch_ray_detail::CopyFields(dst, src);
  if (!src.skipList && !dst.skipList) return;
  TArray<TObject3D*>& list = scratch_ray_detail::EmptiedList(dst);
  if (src.skipList)
    for (TObject3D* o : *src.skipList)
      if (keep(o)) list.Add(o);
}
