/*
 * Copies a ray's state by assignment and settles which material index a hit carries.
 */
#include "engine/foundation/ray.h"

#include "engine/foundation/object3d.h"

Ray& Ray::operator=(const Ray& src) {
  if (this == &src) return *this;
  origin = src.origin;
  direction = src.direction;
  level = src.level;
  weight = src.weight;
  contribution = src.contribution;
  skipList.CopyFrom(src.skipList);
  shadowRay = src.shadowRay;
  distributed = src.distributed;
  // Cleared, so a target's earlier hit can't match an object in HitMaterialIndex.
  hitPart = {};
  return *this;
}

unsigned int HitMaterialIndex(const Ray& ray, const TObject3D& object) {
  return ray.hitPart.object == &object ? ray.hitPart.material : object.material;
}
