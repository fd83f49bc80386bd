#include "engine/foundation/ray.h"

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
  return *this;
}
