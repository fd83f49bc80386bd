/*
 * Intersects rays with an unbounded plane and with the half-space behind it. The nearest-hit query
 * serves renders itself and hands the views' picking to a separate function, which tests a finite
 * slab instead of the endless surface. The interval function does the work for the list query and
 * can also be called directly, without building a list. Both solve for the point where the offset
 * from the centre has no part along the normal.
 */
#include "engine/geometry/infinite_plane.h"

#include <cmath>

#include "engine/foundation/draw_info.h"
#include "engine/foundation/ray.h"
#include "engine/geometry/bounding_box.h"
#include "engine/geometry/interval_queries.h"
#include "engine/geometry/material_flags.h"
#include "engine/geometry/span.h"

InfinitePlane::InfinitePlane(unsigned int material) : Planar(material) {
  type = TypeInfinitePlane;
  SetName(ObjectNames(type));
}

InfinitePlane::~InfinitePlane() = default;

namespace {

// Picking in the views. Out of line, so that the render's query, asked by
// every ray, saves no registers for it.
[[gnu::noinline]] BasicObject* PickedPlane(InfinitePlane* plane, Ray* ray, TDrawInfo* info, double& t) {
  const VECTEUR& o = ray->origin;
  const VECTEUR& d = ray->direction;
  TBoundingBox box;
  plane->IncludeObjectInBox(box, true, true);
  float f = static_cast<float>(t);
  const double g = std::fabs(Dot(d, plane->normal));
  const bool cameraView = info && info->viewType == ViewCamera;
  // Rays nearly parallel to the plane get a fixed far distance. In the camera view a slope of 0.01
  // is under 0.02 and picks the plane from 500 units away; in the other views the origin must also
  // lie within 8 units, the half thickness of the slab.
  if (g < (cameraView ? 0.02 : 0.00001)) {
    if (cameraView || std::fabs(Dot(o - plane->center, plane->normal)) < 8) {
      t = 10000;
      return plane;
    }
  }
  // f goes in as the limit and comes back as the distance to the slab, in float precision.
  if (!box.HitBoundingBox(ray, f)) return nullptr;
  t = f;
  return plane;
}

}  // namespace

BasicObject* InfinitePlane::FindNearestIntersection(Ray* ray, TDrawInfo* info, double& t, VECTEUR& hitPoint,
                                                    VECTEUR& hitNormal) {
  if (!info || !info->rendering) [[unlikely]]
    return PickedPlane(this, ray, info, t);
  const VECTEUR& o = ray->origin;
  const VECTEUR& d = ray->direction;
  const double den = Dot(normal, d);
  if (std::fabs(den) <= 0.0000001) return nullptr;
  // From z = 10 straight down onto a plane at z = 5, this is -5 / -1 = 5.
  const double s = Dot(center - o, normal) / den;
  if (s <= kMinHitDistance || s >= t) return nullptr;
  // The skip list is not consulted: a plane around the camera stays visible.
  if (ray->shadowRay && !ObjectMaterialFlags(info, this).castShadows) return nullptr;
  // The outputs are written after the last refusal, so a miss leaves t, the point and the normal
  // untouched. The normal is turned to face the ray: den > 0 means that the ray travels along it
  // and meets the back.
  hitNormal = den < 0 ? normal : normal * -1.0;
  hitPoint = o + s * d - center;
  t = s;
  return this;
}

SpanRun InfinitePlaneIntervals(InfinitePlane* self, Ray* ray) {
  const VECTEUR& o = ray->origin;
  const VECTEUR& d = ray->direction;
  const VECTEUR& normal = self->normal;
  const VECTEUR& center = self->center;
  const double den = Dot(normal, d);
  if (std::fabs(den) <= 0.00001) return {};
  const double s = Dot(center - o, normal) / den;
  SPAN span;
  span.objIn = span.objOut = self;
  // Both ends carry the outward normal of the half-space (also the open end).
  span.nIn = span.nOut = normal;
  // Travelling along the normal leaves the half-space at s, otherwise the ray enters it there. s
  // may be negative: from z = 8 upwards with the plane at 5 the span ends at -3 and is still
  // returned.
  if (den > 0) {
    span.tIn = kStartedInside;
    span.tOut = s;
  } else {
    span.tIn = s;
    span.tOut = kFarDistance;
  }
  span.pIn = o + span.tIn * d - center;
  span.pOut = o + span.tOut * d - center;
  return CopyToScratch(&span, 1);
}

SPANLIST* InfinitePlane::FindAllIntersections(Ray* ray, TDrawInfo*) {
  return NewListOf([&] { return InfinitePlaneIntervals(this, ray); });
}

// Strict, so a point on the plane itself is outside.
bool InfinitePlane::IsInside(const VECTEUR& p, TDrawInfo*) { return Dot(center - p, normal) > 0; }

void InfinitePlane::IncludeObjectInBox(TBoundingBox& box, bool detailed, bool world) {
  const VECTEUR m = world ? center : VECTEUR{};
  if (detailed) {
    static const VECTEUR kSlab[8] = {{28.28, 28.28, -8}, {-28.28, 28.28, -8}, {28.28, -28.28, -8},
                                     {-28.28, -28.28, -8}, {28.28, 28.28, 8},  {-28.28, 28.28, 8},
                                     {28.28, -28.28, 8},   {-28.28, -28.28, 8}};
    // The corners are turned by forward before the centre is added, so the slab tilts with the
    // plane.
    for (const VECTEUR& c : kSlab) box.Include(forward * c + m);
    return;
  }
  const double ex = 100000.0 * (double(forward.m[0][0]) + forward.m[0][1]);
  const double ey = 100000.0 * (double(forward.m[1][0]) + forward.m[1][1]);
  box.Include(VECTEUR{m.x + ex, m.y + ey, m.z});
  box.Include(VECTEUR{m.x + ex, m.y - ey, m.z});
  box.Include(VECTEUR{m.x - ex, m.y + ey, m.z});
  box.Include(VECTEUR{m.x - ex, m.y - ey, m.z});
}

bool InfinitePlane::IsValidTexture() { return true; }
int InfinitePlane::GetNumberOfPolygons() { return 2; }
