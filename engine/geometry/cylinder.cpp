/*
 * Intersects rays with a capped cylinder of radius 1 in its own unit space, trying the caps first
 * and then the curved side against the same UnitHit.
 */
#include "engine/geometry/cylinder.h"

#include <cmath>

#include "engine/geometry/bounding_box.h"
#include "engine/geometry/interval_queries.h"
#include "engine/geometry/primitive_queries.h"

Cyl::Cyl(unsigned int material) : Obj(material) {
  type = TypeCylinder;
  SetName(ObjectNames(type));
}

Cyl::~Cyl() = default;

void CylinderCandidates(const VECTEUR& o, const VECTEUR& d, UnitHit& hit) {
  auto onDisc = [](const VECTEUR& h) { return h.x * h.x + h.y * h.y <= 1; };
  TryAxisFace(2, -1, o, d, hit, onDisc);
  TryAxisFace(2, 1, o, d, hit, onDisc);
  // Equals d.x² + d.y² only while d has unit length. From o = (-3, 0, 0) along +x: a = 1, b = -3,
  // q = 8, disc = 1, so s1 = 2 and s2 = 4.
  const double a = 1 - d.z * d.z;
  const double b = o.x * d.x + o.y * d.y;
  const double q = o.x * o.x + o.y * o.y - 1;
  const double disc = b * b - a * q;
  // Along the axis only the caps can be met.
  if (disc < 0 || a <= 0.00001) return;
  const double r = std::sqrt(disc);
  const double s1 = (-r - b) / a, s2 = (r - b) / a;
  const double z1 = o.z + s1 * d.z, z2 = o.z + s2 * d.z;
  if (hit.Accepts(s1) && z1 >= -1 && z1 <= 1) {
    const VECTEUR h = o + s1 * d;
    hit.Take(s1, {h.x, h.y, z1}, {h.x, h.y, 0});
  } else if (hit.Accepts(s2) && z2 >= -1 && z2 <= 1) {
    // Reached when the entry point is refused or beyond the caps; this is the far wall seen from
    // within, so the normal points inwards.
    const VECTEUR h = o + s2 * d;
    hit.Take(s2, {h.x, h.y, z2}, {-h.x, -h.y, 0});
  }
}

BasicObject* Cyl::FindNearestIntersection(Ray* ray, TDrawInfo* info, double& t, VECTEUR& point, VECTEUR& normal) {
  return NearestUnitSpaceHit(this, ray, info, t, point, normal, [](const VECTEUR& o, const VECTEUR& d, UnitHit& hit) {
    if (!PassesOutsideBall(o, d, 2)) CylinderCandidates(o, d, hit);
  });
}

SPANLIST* Cyl::FindAllIntersections(Ray* ray, TDrawInfo* info) {
  return NewListOf([&] { return ConvexIntervals(this, ray, info); });
}
bool Cyl::IsInside(const VECTEUR& p, TDrawInfo* info) { return ProbeStartsInside(this, p, info); }
// These corners enclose the cylinder but do not touch its round side, so a rotated one can get a
// box larger than needed.
void Cyl::IncludeObjectInBox(TBoundingBox& box, bool, bool world) { IncludeCorners(this, kCubeCorners, 8, box, world); }
int Cyl::GetNumberOfPolygons() { return 32; }
