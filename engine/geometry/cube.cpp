/*
 * Answers ray, containment and bounds queries for a cube of half-width 1 in its own unit space.
 * The nearest-hit query passes a callback that offers six faces in turn to one shared UnitHit; the
 * others hand the object to shared helpers.
 */
#include "engine/geometry/cube.h"

#include <cmath>

#include "engine/geometry/bounding_box.h"
#include "engine/geometry/interval_queries.h"
#include "engine/geometry/primitive_queries.h"

TCube::TCube(unsigned int material) : Obj(material) {
  type = TypeCube;
  SetName(ObjectNames(type));
}

TCube::~TCube() = default;

// The bounds are inclusive, so a point such as (1, 0.5, 1) passes both the z and x face tests and
// no gap opens along the edge.
void CubeCandidates(const VECTEUR& o, const VECTEUR& d, UnitHit& hit) {
  // z faces first, then y, then x: at an edge the face tried first keeps the hit.
  auto xy = [](const VECTEUR& h) { return std::fabs(h.x) <= 1 && std::fabs(h.y) <= 1; };
  auto xz = [](const VECTEUR& h) { return std::fabs(h.x) <= 1 && std::fabs(h.z) <= 1; };
  auto yz = [](const VECTEUR& h) { return std::fabs(h.y) <= 1 && std::fabs(h.z) <= 1; };
  TryAxisFace(2, -1, o, d, hit, xy);
  TryAxisFace(2, 1, o, d, hit, xy);
  TryAxisFace(1, -1, o, d, hit, xz);
  TryAxisFace(1, 1, o, d, hit, xz);
  TryAxisFace(0, -1, o, d, hit, yz);
  TryAxisFace(0, 1, o, d, hit, yz);
}

BasicObject* TCube::FindNearestIntersection(Ray* ray, TDrawInfo* info, double& t, VECTEUR& point,
                                            VECTEUR& normal) {
  return NearestUnitSpaceHit(this, ray, info, t, point, normal, [](const VECTEUR& o, const VECTEUR& d, UnitHit& hit) {
    // Corners lie at squared distance 1 + 1 + 1 = 3 from the centre, hence the bound.
    if (!PassesOutsideBall(o, d, 3)) CubeCandidates(o, d, hit);
  });
}

SPANLIST* TCube::FindAllIntersections(Ray* ray, TDrawInfo* info) {
  return NewListOf([&] { return ConvexIntervals(this, ray, info); });
}
bool TCube::IsInside(const VECTEUR& p, TDrawInfo* info) { return ProbeStartsInside(this, p, info); }
void TCube::IncludeObjectInBox(TBoundingBox& box, bool, bool world) {
  IncludeCorners(this, kCubeCorners, 8, box, world);
}
int TCube::GetNumberOfPolygons() { return 12; }
