#pragma once
// Intervals of a surface that a ray crosses in turn in and out (meshes,
// plants): each nearest hit opens or closes an interval, and the object is
// in the ray copy's inside list exactly while the ray runs between an entry
// and its exit, so the one-sided rule applies to exits. An entry without
// its exit is dropped.
#include "engine/foundation/object3d.h"
#include "engine/foundation/ray.h"
#include "engine/geometry/span.h"
#include "engine/geometry/span_run.h"

// nearest(copy, reach, point, normal) finds the next hit of the copy and
// sets reach to the surface's distance; the search goes on from step past it.
template <class Nearest>
SpanRun AlternatingIntervals(TObject3D* self, Ray* ray, double step, Nearest&& nearest) {
  SpanRunBuilder list(2);
  Ray copy(*ray);  // a short inside list is copied inline
  SPAN span;
  bool begun = copy.skipList && copy.skipList->HasMember(self);
  if (begun) {
    span.tIn = kStartedInside;
    span.objIn = self;
  }
  double travelled = 0;
  for (;;) {
    double reach = 0;
    VECTEUR p, n;
    if (!nearest(copy, reach, p, n)) break;
    travelled += reach;
    // The query records the part it hit in the copy.
    const std::int32_t part = copy.hitPart.object == self ? copy.hitPart.material : kWholeObject;
    if (!begun) {
      span.tIn = travelled;
      span.objIn = self;
      span.pIn = p;
      span.nIn = n;
      span.partIn = part;
    } else {
      span.tOut = travelled;
      span.objOut = self;
      span.pOut = p;
      span.nOut = n;
      span.partOut = part;
      list.Add(span);
      span = SPAN{};
    }
    begun = !begun;
    copy.origin = copy.origin + (reach + step) * copy.direction;
    if (!copy.skipList->DetachItem(self)) copy.skipList->Add(self);
  }
  return list.Run();
}
