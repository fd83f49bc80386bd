/*
 * Keeps an axis-aligned box as two corners, grows and clips it, and finds where a ray meets it.
 * Growing starts from inverted corners, which the first inclusion replaces. Both ray queries solve
 * the distance to a face's plane on one axis, then let WithinOtherAxes decide whether that point
 * lies on the face. Distances are multiples of the ray's direction, and the caller's near distance
 * is the limit going in and the result on success.
 */
#include "engine/geometry/bounding_box.h"

#include <algorithm>

#include "engine/foundation/ray.h"

namespace {
constexpr double kWorld = 100000;
constexpr double kMinHit = 0.00001;

double Axis(const VECTEUR& v, int a) { return a == 0 ? v.x : a == 1 ? v.y : v.z; }

bool StrictlyInside(const TBoundingBox& b, const VECTEUR& o) {
  return b.min.x < o.x && o.x < b.max.x && b.min.y < o.y && o.y < b.max.y && b.min.z < o.z && o.z < b.max.z;
}

// The point o + s d within the box on the two axes other than a (inclusive).
bool WithinOtherAxes(const TBoundingBox& b, const VECTEUR& o, const VECTEUR& d, double s, int a) {
  for (int k = 0; k < 3; ++k) {
    if (k == a) continue;
    double p = Axis(o, k) + s * Axis(d, k);
    if (p < Axis(b.min, k) || p > Axis(b.max, k)) return false;
  }
  return true;
}
}  // namespace

TBoundingBox::TBoundingBox() : min{kWorld, kWorld, kWorld}, max{-kWorld, -kWorld, -kWorld} {}

VECTEUR TBoundingBox::GetCenter() const { return {(min.x + max.x) / 2, (min.y + max.y) / 2, (min.z + max.z) / 2}; }

void TBoundingBox::Include(const VECTEUR& p) {
  min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
  max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

void TBoundingBox::Include(const VECFLOAT& p) { Include(VECTEUR{p.x, p.y, p.z}); }

void TBoundingBox::Include(const TBoundingBox& b) {
  min = {std::min(min.x, b.min.x), std::min(min.y, b.min.y), std::min(min.z, b.min.z)};
  max = {std::max(max.x, b.max.x), std::max(max.y, b.max.y), std::max(max.z, b.max.z)};
}

bool TBoundingBox::Overlap(const TBoundingBox& b) const {
  return b.max.x >= min.x && b.min.x <= max.x && b.max.y >= min.y && b.min.y <= max.y && b.max.z >= min.z &&
         b.min.z <= max.z;
}

void TBoundingBox::Intersect(const TBoundingBox& b) {
  // Without this test disjoint boxes would get crossed corners: 0..1 and 2..3 would give min 2 and
  // max 1.
  if (!Overlap(b)) {
    min = max = VECTEUR{0, 0, 0};
    return;
  }
  min = {std::max(min.x, b.min.x), std::max(min.y, b.min.y), std::max(min.z, b.min.z)};
  max = {std::min(max.x, b.max.x), std::min(max.y, b.max.y), std::min(max.z, b.max.z)};
}

bool TBoundingBox::HitBoundingBox(const Ray* ray, float& t) const {
  const VECTEUR& o = ray->origin;
  const VECTEUR& d = ray->direction;
  if (StrictlyInside(*this, o)) {
    t = 0;
    return true;
  }
  // Starting from the caller's limit means only a strictly nearer face counts; if none does, t
  // keeps its value.
  float best = t;
  for (int a = 0; a < 3; ++a) {
    double da = Axis(d, a), oa = Axis(o, a);
    double s;
    // Only the face turned towards the origin can be the entry. A zero da fails both conditions,
    // so it never divides.
    if (da > 0 && oa < Axis(min, a))
      s = (Axis(min, a) - oa) / da;
    else if (da < 0 && oa > Axis(max, a))
      s = (Axis(max, a) - oa) / da;
    else
      continue;
    if (s < best && s > kMinHit && WithinOtherAxes(*this, o, d, s, a)) best = static_cast<float>(s);
  }
  if (t <= best) return false;
  t = best;
  return true;
}

bool TBoundingBox::HitBoundingBoxExtrema(const Ray* ray, float& tNear, float& tFar) const {
  const VECTEUR& o = ray->origin;
  const VECTEUR& d = ray->direction;
  // From inside the entry is 0, so the query then succeeds only for a tNear above 0, while
  // HitBoundingBox accepts any limit there.
  float nearest = StrictlyInside(*this, o) ? 0.0f : tNear;
  float farthest = 0;
  for (int a = 0; a < 3; ++a) {
    double da = Axis(d, a);
    // A ray parallel to this axis's faces never crosses them; if it runs outside them,
    // WithinOtherAxes rejects the other axes' faces.
    if (da == 0) continue;
    // The far face supplies the exit: from x = -5 along +x, the box 0..1 gives 5 and 6.
    for (double face : {Axis(min, a), Axis(max, a)}) {
      double s = (face - Axis(o, a)) / da;
      if (s > 0 && WithinOtherAxes(*this, o, d, s, a)) {
        nearest = std::min(nearest, static_cast<float>(s));
        farthest = std::max(farthest, static_cast<float>(s));
      }
    }
  }
  if (tNear <= nearest) return false;
  tNear = nearest;
  tFar = farthest;
  return true;
}

double TBoundingBox::SurfaceArea() const {
  double dx = max.x - min.x, dy = max.y - min.y, dz = max.z - min.z;
  return 2 * (dx * dy + dx * dz + dy * dz);
}

void TBoundingBox::MoveOf(float dx, float dy, float dz) {
  min = {min.x + dx, min.y + dy, min.z + dz};
  max = {max.x + dx, max.y + dy, max.z + dz};
}

void TBoundingBox::Expand(float e) {
  min = {min.x - e, min.y - e, min.z - e};
  max = {max.x + e, max.y + e, max.z + e};
}
