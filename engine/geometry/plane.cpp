/*
 * Answers ray queries for a finite square at z = 0 in two ways. While rendering, the ray is tested
 * against the square itself in unit space; otherwise it is tested against the box around the
 * square's corners. The interval query reuses the nearest hit and turns it into one very thin
 * span.
 */
#include "engine/geometry/plane.h"

#include <cmath>

#include "engine/foundation/draw_info.h"
#include "engine/geometry/bounding_box.h"
#include "engine/geometry/interval_queries.h"
#include "engine/geometry/primitive_queries.h"

namespace {
constexpr double kHalf = 22.5;
const VECTEUR kSquare[4] = {{kHalf, kHalf, 0}, {kHalf, -kHalf, 0}, {-kHalf, kHalf, 0}, {-kHalf, -kHalf, 0}};
const VECTEUR kSlab[8] = {{kHalf, kHalf, -3}, {kHalf, -kHalf, -3}, {-kHalf, kHalf, -3}, {-kHalf, -kHalf, -3},
                          {kHalf, kHalf, 3},  {kHalf, -kHalf, 3},  {-kHalf, kHalf, 3},  {-kHalf, -kHalf, 3}};
}  // namespace

TPlane::TPlane(unsigned int material) : Obj(material) {
  type = TypePlane;
  SetName(ObjectNames(type));
}

TPlane::~TPlane() = default;

BasicObject* TPlane::FindNearestIntersection(Ray* ray, TDrawInfo* info, double& t, VECTEUR& point,
                                             VECTEUR& normal) {
  if (!info || !info->rendering) {
    // Picking: the flat square in scene space, entered or started inside.
    TBoundingBox box;
    IncludeObjectInBox(box, false, true);
    // The box test works in float, and t is written back only after a hit. Point and normal are
    // not set on this path.
    float f = static_cast<float>(t);
    if (!box.HitBoundingBox(ray, f)) return nullptr;
    t = f;
    return this;
  }
  return NearestUnitSpaceHit(this, ray, info, t, point, normal, [](const VECTEUR& o, const VECTEUR& d, UnitHit& hit) {
    // Axis 2 at height 0 is the plane z = 0. A hit at (22.5, -10) counts, one at (22.6, 0) does
    // not.
    TryAxisFace(2, 0, o, d, hit, [](const VECTEUR& h) { return std::fabs(h.x) <= kHalf && std::fabs(h.y) <= kHalf; });
  });
}

SpanRun PlaneIntervals(TPlane* self, Ray* ray, TDrawInfo* info) {
  double t = kFarDistance;
  VECTEUR p, n;
  if (!self->FindNearestIntersection(ray, info, t, p, n)) return {};
  // Both ends share one point and normal; the small added distance keeps the exit behind the
  // entry.
  const SPAN span{t, t + kMinHitDistance, self, self, p, p, n, n};
  return CopyToScratch(&span, 1);
}

SPANLIST* TPlane::FindAllIntersections(Ray* ray, TDrawInfo* info) {
  return NewListOf([&] { return PlaneIntervals(this, ray, info); });
}

bool TPlane::IsInside(const VECTEUR&, TDrawInfo*) { return false; }

void TPlane::IncludeObjectInBox(TBoundingBox& box, bool detailed, bool world) {
  // The detailed box takes the slab, 3 units to each side of the square, instead of the flat
  // corners.
  if (detailed)
    IncludeCorners(this, kSlab, 8, box, world);
  else
    IncludeCorners(this, kSquare, 4, box, world);
}

int TPlane::GetNumberOfPolygons() { return 2; }
