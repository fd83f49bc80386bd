/*
 * Finds the scene's clipping height, intersects rays with oriented boxes, builds bases and
 * summarises object lists. The functions share no state and answer through the context or their
 * reference arguments. The box query places a point on each face and leaves the test to the
 * single-face query, which narrows t on a hit. The list helpers write their empty answer first, so
 * a null or empty list still gives defined results.
 */
#include "engine/geometry/geometry_utils.h"

#include <cmath>

#include "engine/foundation/draw_info.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/ray.h"
#include "engine/geometry/bounding_box.h"
#include "engine/geometry/infinite_plane.h"

void FindClipPlane(TDrawInfo* context) {
  if (!context) return;
  // Reset before the scene is looked at, so a height from an earlier call does not outlive a
  // missing scene or plane.
  context->clipAltitude = TDrawInfo::kNoClipAltitude;
  if (!context->scene || !context->scene->objects) return;
  for (BasicObject* o : *context->scene->objects) {
    if (!o || o->type != BasicObject::TypeInfinitePlane) continue;
    const auto* plane = static_cast<InfinitePlane*>(o);
    // The comparison is exact: a level plane whose normal points down (z = -1) gives no clipping
    // either.
    if (plane->normal.z == 1) context->clipAltitude = static_cast<float>(plane->center.z);
    return;  // a tilted first plane means no clipping
  }
}

bool RayHitsBoxFace(Ray* ray, double& t, VECTEUR& P, VECTEUR& Q, VECTEUR& N, VECTEUR& F, float pMin, float qMin,
                    float pMax, float qMax) {
  const double d = Dot(ray->direction, N);
  if (std::fabs(d) <= 0.00001) return false;
  // s counts lengths of direction, not scene units: from z = -0.5 along (0, 0, 1) to a face at z =
  // 0 it is 0.5 / 1 = 0.5.
  const double s = Dot(F - ray->origin, N) / d;
  if (!(s > 0.00001 && s < t)) return false;
  const VECTEUR h = ray->origin + s * ray->direction - F;
  const VECFLOAT hf{static_cast<float>(h.x), static_cast<float>(h.y), static_cast<float>(h.z)};
  const float hp = static_cast<float>(hf.x * P.x + hf.y * P.y + hf.z * P.z);
  const float hq = static_cast<float>(hf.x * Q.x + hf.y * Q.y + hf.z * Q.z);
  if (!(pMin < hp && hp < pMax && qMin < hq && hq < qMax)) return false;
  t = s;
  return true;
}

bool RayHitsBoxFaces(Ray* ray, double& t, VECTEUR& X, VECTEUR& Y, VECTEUR& Z, VECTEUR& centre, VECTEUR& lo,
                     VECTEUR& hi) {
  struct Face {
    VECTEUR* p;
    VECTEUR* q;
    VECTEUR* n;
    double at;
    double pMin, qMin, pMax, qMax;
  };
  // Each row turns the axes cyclically (X Y Z, Y Z X, Z X Y), and its bounds must follow the same
  // turn: p's limits come first, then q's.
  const Face faces[6] = {
      {&X, &Y, &Z, lo.z, lo.x, lo.y, hi.x, hi.y}, {&X, &Y, &Z, hi.z, lo.x, lo.y, hi.x, hi.y},
      {&Y, &Z, &X, lo.x, lo.y, lo.z, hi.y, hi.z}, {&Y, &Z, &X, hi.x, lo.y, lo.z, hi.y, hi.z},
      {&Z, &X, &Y, lo.y, lo.z, lo.x, hi.z, hi.x}, {&Z, &X, &Y, hi.y, lo.z, lo.x, hi.z, hi.x},
  };
  for (const Face& f : faces) {
    VECTEUR point = centre + f.at * *f.n;
    if (RayHitsBoxFace(ray, t, *f.p, *f.q, *f.n, point, static_cast<float>(f.pMin), static_cast<float>(f.qMin),
                       static_cast<float>(f.pMax), static_cast<float>(f.qMax)))
      return true;
  }
  return false;
}

void BuildBase(VECTEUR direction, VECTEUR& first, VECTEUR& second, VECTEUR& third) {
  third = Normalized(direction);
  if (Length(third) == 0) {
    // No direction at all (a light moved onto the camera): the upright base.
    first = {1, 0, 0};
    second = {0, 1, 0};
    third = {0, 0, 1};
    return;
  }
  if (std::fabs(third.y) < 0.99998) {
    // Perpendicular to third by construction, since y * z - z * y = 0. For third = (0, 0, 1) it is
    // (0, 1, 0), and the cross product below gives first = (1, 0, 0).
    const VECTEUR s{0, third.z, -third.y};
    if (Length(s) < 1e-6)
      second = Normalized(VECTEUR{-third.z, 0, third.x});  // along x: the y-z plane holds the others
    else
      second = Normalized(s);
  } else {
    second = third.y <= 0 ? VECTEUR{0, 0, 1} : VECTEUR{0, 0, -1};
  }
  first = Cross(second, third);
}

void FindBarycenter(VECTEUR& centre, ObjectsList* list) {
  centre = {0, 0, 0};
  if (!list || list->IsEmpty()) return;
  VECTEUR sum;
  for (BasicObject* o : *list) sum = sum + o->GetCenter();
  const float inv = 1.0f / static_cast<float>(list->GetItemsInContainer());
  centre = sum * inv;
}

void FindBoundingBox(VECTEUR& min, VECTEUR& max, ObjectsList* list, bool detailed) {
  TBoundingBox box;
  min = box.min;
  max = box.max;
  if (!list || list->IsEmpty()) return;
  // The box starts inverted, so the first object included sets both corners.
  for (BasicObject* o : *list) o->IncludeObjectInBox(box, detailed, true);
  min = box.min;
  max = box.max;
}
