#pragma once
// Child and shadow rays without allocation per ray. Shading launches several
// rays per hit, each a copy of its parent with the parent's inside list. A
// ray keeps a short list inline; a longer one lives on the heap, and a fresh
// ray would allocate it on every copy. A ScratchRay borrows a ray from a
// per-thread pool for one scope instead, whose list storage the copies below
// keep, so once the pool has grown to the deepest recursion seen, nothing is
// allocated however long the lists.
#include <cstdint>

#include "engine/foundation/ray.h"

class TObject3D;

namespace scratch_ray_detail {
// The calling thread's pool as the borrowers read it: rays[0, filled) are
// built, rays[0, used) lent. Plain data, constant-initialised, so that a
// borrow reads it inline with no guard; the rays belong to a thread-local
// owner in scratch_ray.cpp, which Grow fills.
struct PoolView {
  Ray** rays;
  std::uint32_t used, filled;
};
extern thread_local constinit PoolView pool __attribute__((tls_model("initial-exec")));
// Lends a new ray once the pool's rays are all lent.
[[gnu::noinline]] Ray* Grow();
}  // namespace scratch_ray_detail

class ScratchRay {
 public:
  // Inline: some 500,000 borrows a 320 x 240 demo render, where an
  // out-of-line borrow saved six registers and asked a guard each time.
  ScratchRay() {
    scratch_ray_detail::PoolView& pool = scratch_ray_detail::pool;
    ray_ = pool.used < pool.filled ? pool.rays[pool.used++] : scratch_ray_detail::Grow();
  }
  ~ScratchRay() { --scratch_ray_detail::pool.used; }
  ScratchRay(const ScratchRay&) = delete;
  ScratchRay& operator=(const ScratchRay&) = delete;

  Ray& operator*() const { return *ray_; }
  Ray* operator->() const { return ray_; }
  Ray* get() const { return ray_; }

 private:
  Ray* ray_;
};

// dst = src as a fresh copy (travelled is not copied: it is 0); dst keeps
// its list storage. Inline, as every child and shadow ray makes one.
inline void CopyRayKeepingStorage(Ray& dst, const Ray& src);
// The same, with only the inside entries for which keep(entry, part) holds
// (part: what the entry was entered through, RaySkipList::PartAt).
template <class Keep>
void CopyRayKeepingStorage(Ray& dst, const Ray& src, Keep&& keep);

// The inside list is read through its own calls only: applying ! or && to
// it would take it for a heap list and move it to the heap.
inline bool InsideListHas(const Ray& ray, const TObject3D* object) {
  return ray.skipList.HasMember(const_cast<TObject3D*>(object));
}
inline bool InsideListEmpty(const Ray& ray) { return ray.skipList.IsEmpty(); }
// Adds object, entered through a part of this material (RaySkipList::kNoPart:
// the object has one material of its own).
void InsideListAdd(Ray& ray, TObject3D* object, std::int32_t part = RaySkipList::kNoPart);
// Removes every entry of object.
void InsideListRemove(Ray& ray, const TObject3D* object);

// ---- implementation

namespace scratch_ray_detail {
inline void CopyFields(Ray& dst, const Ray& src) {
  dst.origin = src.origin;
  dst.direction = src.direction;
  dst.level = src.level;
  dst.weight = src.weight;
  dst.contribution = src.contribution;
  dst.shadowRay = src.shadowRay;
  dst.distributed = src.distributed;
  dst.travelled = 0;  // as a fresh copy: never the borrowed ray's last values
  dst.hitPart = {};
}
// dst.skipList.CopyFrom(src.skipList), which keeps dst's room; not called
// where it would change nothing (both lists absent, or both inline and
// empty), as for most rays.
inline void CopyInsideList(Ray& dst, const Ray& src) {
  const RaySkipList &from = src.skipList, &to = dst.skipList;
  const bool absent = !static_cast<bool>(from) && !static_cast<bool>(to);
  const bool empty = from.IsInline() && to.IsInline() && from.Count() == 0 && to.Count() == 0;
  if (!absent && !empty) dst.skipList.CopyFrom(src.skipList);
}
}  // namespace scratch_ray_detail

inline void CopyRayKeepingStorage(Ray& dst, const Ray& src) {
  // Every entry is kept: no pass over the list.
  if (&dst == &src) return;
  scratch_ray_detail::CopyFields(dst, src);
  scratch_ray_detail::CopyInsideList(dst, src);
}

template <class Keep>
void CopyRayKeepingStorage(Ray& dst, const Ray& src, Keep&& keep) {
  if (&dst == &src) return;
  scratch_ray_detail::CopyFields(dst, src);
  scratch_ray_detail::CopyInsideList(dst, src);
  for (int i = dst.skipList.UpperBound(); i >= dst.skipList.LowerBound(); --i)
    if (!keep(dst.skipList[i], dst.skipList.PartAt(i))) dst.skipList.Detach(i);
}
