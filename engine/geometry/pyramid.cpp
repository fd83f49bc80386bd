/*
 * Intersects rays with a square-based pyramid in unit space: the base square is tried first, then
 * the four sloping faces, all against one hit record. The interval and inside queries hand the
 * object to shared helpers, and the bounding box comes from the five corners.
 */
#include "engine/geometry/pyramid.h"

#include <cmath>

#include "engine/geometry/bounding_box.h"
#include "engine/geometry/interval_queries.h"
#include "engine/geometry/primitive_queries.h"

namespace {
const VECTEUR kApexAndBase[5] = {{0, 0, 1}, {1, 1, -1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, -1}};

struct SlopedFace {
  VECTEUR n;      // outward normal
  VECTEUR e;      // midpoint of the base edge
  bool alongY;    // the coordinate along the edge is y (else x)
};

// Each plane holds the apex and one base edge: the first is 2x + z = 1, met by (0, 0, 1) and (1,
// ±1, -1).
const SlopedFace kFaces[4] = {
    {{0.894427191, 0, 0.4472135955}, {1, 0, -1}, true},
    {{-0.894427191, 0, 0.4472135955}, {-1, 0, -1}, true},
    {{0, -0.894427191, 0.4472135955}, {0, -1, -1}, false},
    {{0, 0.894427191, 0.4472135955}, {0, 1, -1}, false},
};
}  // namespace

TPyramide::TPyramide(unsigned int material) : Obj(material) {
  type = TypePyramid;
  SetName(ObjectNames(type));
}

TPyramide::~TPyramide() = default;

BasicObject* TPyramide::FindNearestIntersection(Ray* ray, TDrawInfo* info, double& t, VECTEUR& point,
                                                VECTEUR& normal) {
  return NearestUnitSpaceHit(this, ray, info, t, point, normal, [](const VECTEUR& o, const VECTEUR& d, UnitHit& hit) {
    TryAxisFace(2, -1, o, d, hit, [](const VECTEUR& h) { return std::fabs(h.x) <= 1 && std::fabs(h.y) <= 1; });
    for (const SlopedFace& f : kFaces) {
      const double den = Dot(f.n, d);
      // Nearly parallel to the face: dividing by den would give a huge or infinite distance.
      if (std::fabs(den) <= 0.00001) continue;
      const double s = Dot(f.e - o, f.n) / den;
      if (!hit.Accepts(s)) continue;
      const VECTEUR h = o + s * d;
      // Height above the base, where the face reaches 1 - w / 2 to either side: at z = 0, w is 1
      // and e runs from -0.5 to 0.5. Points with w = 0 are left to the base.
      const double w = h.z + 1;
      const double e = f.alongY ? h.y : h.x;
      // The sloping edges belong to the face tried first: with open bounds a ray
      // through the apex would slip between all four faces.
      if (w > 0 && 2 * e - w + 2 >= 0 && 2 * e + w - 2 <= 0) hit.Take(s, h - f.e, f.n);
    }
  });
}

SPANLIST* TPyramide::FindAllIntersections(Ray* ray, TDrawInfo* info) {
  return NewListOf([&] { return ConvexIntervals(this, ray, info); });
}
bool TPyramide::IsInside(const VECTEUR& p, TDrawInfo* info) { return ProbeStartsInside(this, p, info); }
void TPyramide::IncludeObjectInBox(TBoundingBox& box, bool, bool world) {
  IncludeCorners(this, kApexAndBase, 5, box, world);
}
int TPyramide::GetNumberOfPolygons() { return 10; }
