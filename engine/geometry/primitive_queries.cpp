/*
 * Supplies the helpers that the primitives share around a nearest-hit query. The material check
 * runs once a hit is found and can still discard it. The interval builder runs the query twice,
 * the second time from just past the first hit, to pair an entry with an exit.
 */
#include "engine/geometry/primitive_queries.h"

#include "engine/foundation/object3d.h"
#include "engine/geometry/bounding_box.h"

const VECTEUR kCubeCorners[8] = {{1, 1, 1},  {1, -1, 1},  {-1, 1, 1},  {-1, -1, 1},
                                 {1, 1, -1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, -1}};

bool RejectedByMaterial(BasicObject* object, const Ray* ray, const TDrawInfo* info) {
  if (ray->skipList) {
    // Being listed is not enough: a two-sided object in the list can still be hit.
    for (TObject3D* o : *ray->skipList)
      if (o == object && ObjectMaterialFlags(info, object).oneSided) return true;
  }
  return ray->shadowRay && !ObjectMaterialFlags(info, object).castShadows;
}

SpanRun ConvexIntervals(BasicObject* self, Ray* ray, TDrawInfo* info) {
  double t = kFarDistance;
  VECTEUR p, n;
  if (!self->FindNearestIntersection(ray, info, t, p, n)) return {};
  SPAN span;
  span.tIn = t;
  span.objIn = self;
  span.pIn = p;
  span.nIn = n;
  Ray beyond(*ray);  // a short skip list is copied inline
  beyond.origin = ray->origin + (t + kMinHitDistance) * ray->direction;
  double t2 = kExitSearchDistance;
  if (self->FindNearestIntersection(&beyond, info, t2, p, n)) {
    // t2 counts from the shifted origin and the shift is not added back: a unit sphere met at 4
    // gets tOut = 4 + 1.99999.
    span.tOut = span.tIn + t2;
    span.objOut = self;
    span.pOut = p;
    span.nOut = n;
  } else {
    // The ray started inside: what was found is the exit.
    span.tOut = span.tIn;
    span.objOut = self;
    span.pOut = span.pIn;
    span.nOut = span.nIn;
    span.tIn = kStartedInside;
  }
  return CopyToScratch(&span, 1);
}

void IncludeCorners(Obj* self, const VECTEUR* corners, int count, TBoundingBox& box, bool world) {
  for (int i = 0; i < count; ++i) {
    VECTEUR c = corners[i];
    self->AppliquerTransformation(&c);
    if (world) c = c + self->center;
    box.Include(c);
  }
}
