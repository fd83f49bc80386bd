/*
 * Answers ray and box queries for a sphere by working in its unit space, where the surface is a
 * quadratic in the ray distance; shared helpers handle intervals, inside tests and corners.
 */
#include "engine/geometry/sphere.h"

#include <cmath>

#include "engine/geometry/bounding_box.h"
#include "engine/geometry/interval_queries.h"
#include "engine/geometry/primitive_queries.h"

Sph::Sph(unsigned int material) : Obj(material) {
  type = TypeSphere;
  SetName(ObjectNames(type));
}

Sph::~Sph() = default;

BasicObject* Sph::FindNearestIntersection(Ray* ray, TDrawInfo* info, double& t, VECTEUR& point, VECTEUR& normal) {
  return NearestUnitSpaceHit(this, ray, info, t, point, normal, [](const VECTEUR& o, const VECTEUR& d, UnitHit& hit) {
    const double b = Dot(d, o);
    // The squared term has no coefficient, so d must have unit length. From o = (0, 0, -3) along
    // +z, b = -3 and disc = 9 - 8 = 1, giving distances 2 and 4.
    const double disc = b * b - (Dot(o, o) - 1);
    if (disc < 0) return;
    const double r = std::sqrt(disc);
    const double s1 = -r - b, s2 = r - b;
    if (hit.Accepts(s1)) {
      const VECTEUR p = o + s1 * d;
      hit.Take(s1, p, p);
    } else if (hit.Accepts(s2)) {
      const VECTEUR p = o + s2 * d;
      // Only the exit was accepted, so the normal is turned inward.
      hit.Take(s2, p, p * -1.0);
    }
  });
}

SPANLIST* Sph::FindAllIntersections(Ray* ray, TDrawInfo* info) {
  return NewListOf([&] { return ConvexIntervals(this, ray, info); });
}
bool Sph::IsInside(const VECTEUR& p, TDrawInfo* info) { return ProbeStartsInside(this, p, info); }
void Sph::IncludeObjectInBox(TBoundingBox& box, bool, bool world) { IncludeCorners(this, kCubeCorners, 8, box, world); }
int Sph::GetNumberOfPolygons() { return 256; }
