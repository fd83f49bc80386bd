#pragma once
// The skeleton shared by the primitive solids: the nearest hit is searched in
// the object's unit space, then the skip list and the shadow flag may reject
// it, and intervals and the inside test are built from the nearest hit.
#include <cmath>

#include "engine/foundation/obj.h"
#include "engine/foundation/ray.h"
#include "engine/geometry/material_flags.h"
#include "engine/geometry/span.h"
#include "engine/geometry/span_run.h"

// What a candidate test writes when it accepts a distance.
struct UnitHit {
  double best;  // the acceptance limit, lowered by every accepted candidate
  VECTEUR point;
  VECTEUR normal;

  bool Accepts(double s) const { return s > kMinHitDistance && s < best; }
  void Take(double s, const VECTEUR& p, const VECTEUR& n) {
    best = s;
    point = p;
    normal = n;
  }
};

// Whether the line o + s d (d of unit length) passes the origin farther than
// sqrt(radius2), by more than rounding in a candidate's point could close: a
// solid inside that ball has no hit on it, so its candidates need not run.
// The margin grows with |o|^2, which the cancellation in |o|^2 - (o.d)^2 and
// the candidates' own rounding scale with.
inline bool PassesOutsideBall(const VECTEUR& o, const VECTEUR& d, double radius2) {
  const double oo = Dot(o, o), b = Dot(o, d);
  return oo - b * b > radius2 * (1 + 1e-6) + 1e-7 * oo;
}

// The unit-space candidates of the solids whose queries first ask
// PassesOutsideBall: the cube (inside radius^2 3), the cylinder and the cone
// (radius^2 2).
void CubeCandidates(const VECTEUR& o, const VECTEUR& d, UnitHit& hit);
void CylinderCandidates(const VECTEUR& o, const VECTEUR& d, UnitHit& hit);
void ConeCandidates(const VECTEUR& o, const VECTEUR& d, UnitHit& hit);
// The cone's quadratic loses its accuracy as the ray turns parallel to a
// generator line (its leading coefficient a goes to 0, and a root computed
// with a tiny a can land anywhere): below this |a| the ball is not asked.
inline constexpr double kConeBallMinLeading = 1e-3;
inline double ConeLeading(const VECTEUR& d) { return d.x * d.x + d.y * d.y - 0.25 * d.z * d.z; }

// Whether the skip list or the shadow flag rejects a hit on object.
bool RejectedByMaterial(BasicObject* object, const Ray* ray, const TDrawInfo* info);

// Runs the candidates (o, d, hit) of a primitive in unit space under the
// common acceptance rules and commits the nearest.
template <class Candidates>
BasicObject* NearestUnitSpaceHit(Obj* self, Ray* ray, TDrawInfo* info, double& t, VECTEUR& point, VECTEUR& normal,
                                 Candidates&& candidates) {
  const VECTEUR origin = self->ToObjectPoint(ray->origin);
  VECTEUR direction = self->ToObjectDirection(ray->direction);
  const double len = Length(direction);
  if (len == 0) return nullptr;
  direction = direction * (1.0 / len);
  const double limit = t * len;
  UnitHit hit{limit, {}, {}};
  candidates(origin, direction, hit);
  if (!(hit.best < limit)) return nullptr;
  if (RejectedByMaterial(self, ray, info)) return nullptr;
  t = hit.best / len;
  point = hit.point;
  normal = hit.normal;
  return self;
}

// A flat face perpendicular to axis (0 x, 1 y, 2 z) at coordinate k; bound
// tells whether the hit (in the other coordinates) lies on the face.
template <class Bound>
void TryAxisFace(int axis, double k, const VECTEUR& o, const VECTEUR& d, UnitHit& hit, Bound&& bound) {
  const double oa = axis == 0 ? o.x : axis == 1 ? o.y : o.z;
  const double da = axis == 0 ? d.x : axis == 1 ? d.y : d.z;
  if (!((da > 0.00001 && oa < k) || (da < -0.00001 && oa > k))) return;
  const double s = (k - oa) / da;
  if (!hit.Accepts(s)) return;
  VECTEUR h = o + s * d;
  if (!bound(h)) return;
  VECTEUR n;
  const double facing = da > 0 ? -1.0 : 1.0;
  if (axis == 0) h.x = k, n.x = facing;
  if (axis == 1) h.y = k, n.y = facing;
  if (axis == 2) h.z = k, n.z = facing;
  hit.Take(s, h, n);
}

// One interval of a convex solid, or none, in the thread's scratch memory.
SpanRun ConvexIntervals(BasicObject* self, Ray* ray, TDrawInfo* info);
// The 8 corners of the unit cube in the order the box drawer expects.
extern const VECTEUR kCubeCorners[8];
// Grows box by corners turned by the object's matrix (and moved to its centre).
void IncludeCorners(Obj* self, const VECTEUR* corners, int count, TBoundingBox& box, bool world);
