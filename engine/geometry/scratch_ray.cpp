#include "engine/geometry/scratch_ray.h"

#include <memory>
#include <vector>

// The engine is linked at start-up, never loaded later: its thread storage
// can be reached without a call per access.
thread_local constinit scratch_ray_detail::PoolView scratch_ray_detail::pool
    __attribute__((tls_model("initial-exec"))) = {nullptr, 0, 0};

namespace {

// Owns the thread's rays (they never move: borrowers hold their address);
// at thread exit the view forgets them with them.
struct PoolRays {
  std::vector<Ray*> rays;
  ~PoolRays() {
    for (Ray* ray : rays) delete ray;
    scratch_ray_detail::pool = {nullptr, 0, 0};
  }
};

}  // namespace

Ray* scratch_ray_detail::Grow() {
  thread_local PoolRays owner __attribute__((tls_model("initial-exec")));
  auto ray = std::make_unique<Ray>();
  owner.rays.push_back(ray.get());
  ray.release();
  pool.rays = owner.rays.data();
  pool.filled = static_cast<std::uint32_t>(owner.rays.size());
  return pool.rays[pool.used++];
}

void InsideListAdd(Ray& ray, TObject3D* object, std::int32_t part) { ray.skipList.Add(object, part); }

void InsideListRemove(Ray& ray, const TObject3D* object) {
  for (int i = ray.skipList.UpperBound(); i >= ray.skipList.LowerBound(); --i)
    if (ray.skipList[i] == object) ray.skipList.Detach(i);
}
