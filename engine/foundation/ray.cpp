#include "engine/foundation/ray.h"

Ray::~Ray() { delete skipList; }

Ray& Ray::operator=(const Ray& src) {
  if (this == &src) return *this;
  origin = src.origin;
  direction = src.direction;
  level = src.level;
  weight = src.weight;
  contribution = src.contribution;
  if (src.skipList) {
    if (skipList)
      skipList->Flush();
    else
      skipList = new TArray<TObject3D*>(1, 0, 1);
    for (TObject3D* o : *src.skipList) skipList->Add(o);
  } else {
    delete skipList;
    skipList = nullptr;
  }
  shadowRay = src.shadowRay;
  distributed = src.distributed;
  return *this;
}
