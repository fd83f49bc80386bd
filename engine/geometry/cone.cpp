/*
 * Answers ray, containment and box queries for a cone in its unit space. FindNearestIntersection
 * passes a callback to NearestUnitSpaceHit; the callback runs ConeCandidates, which tries the base
 * disc, then solves a quadratic for the slanted side and records what the shared UnitHit accepts.
 * Interval and inside queries go through ConvexIntervals and ProbeStartsInside instead.
 */
#include "engine/geometry/cone.h"

#include <cmath>
#include <utility>

#include "engine/geometry/bounding_box.h"
#include "engine/geometry/interval_queries.h"
#include "engine/geometry/primitive_queries.h"

namespace {
constexpr double kSlopeXY = 0.894427191;  // 2 / sqrt(5)
constexpr double kSlopeZ = 0.4472135955;  // 1 / sqrt(5)

// The base points are the corners of the square around the unit disc, so the hull of the five
// points holds the whole cone.
const VECTEUR kApexAndBase[5] = {{0, 0, 1}, {1, 1, -1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, -1}};

// The outward side normal at h; straight up at the apex.
VECTEUR OutwardSideNormal(const VECTEUR& h) {
  const float rho = static_cast<float>(std::sqrt(h.x * h.x + h.y * h.y));
  VECTEUR n{0, 0, kSlopeZ};
  if (rho != 0) {
    n.x = kSlopeXY * h.x / rho;
    n.y = kSlopeXY * h.y / rho;
  }
  return Normalized(n);
}
}  // namespace

TCone::TCone(unsigned int material) : Obj(material) {
  type = TypeCone;
  SetName(ObjectNames(type));
}

TCone::~TCone() = default;

void ConeCandidates(const VECTEUR& o, const VECTEUR& d, UnitHit& hit) {
  TryAxisFace(2, -1, o, d, hit, [](const VECTEUR& h) { return h.x * h.x + h.y * h.y <= 1; });
  const double w = o.z - 1;
  const double a = ConeLeading(d);
  const double b = d.x * o.x + d.y * o.y - 0.25 * d.z * w;
  const double q = o.x * o.x + o.y * o.y - 0.25 * w * w;
  double s1, s2;
  bool linear = false;
  if (a == 0) {
    // Parallel to a generator line: a single root, or none.
    if (b == 0) return;
    s1 = -q / (2 * b);
    s2 = 100000000;
    linear = true;
  } else {
    // The equation is a*s*s + 2*b*s + q = 0, so the twos cancel. From (-2, 0, 0) along (1, 0, 0),
    // b = -2 and q = 3.75; with a = 1 the roots are 1.5 and 2.5.
    const double disc = b * b - a * q;
    if (disc < 0) return;
    const double r = std::sqrt(disc);
    s1 = (-r - b) / a;
    s2 = (r - b) / a;
    // A negative a reverses the roots, and the tests below need s1 to be the nearer one.
    if (s2 < s1) std::swap(s1, s2);
  }
  double z1 = o.z + s1 * d.z, z2 = o.z + s2 * d.z;
  if (z1 > 1) {  // the first root lies on the mirrored cone above the apex
    s1 = s2;
    z1 = z2;
    s2 = 100000000;
  }
  if (hit.Accepts(s1) && z1 >= -1 && z1 <= 1) {
    const VECTEUR h = o + s1 * d;
    VECTEUR n = OutwardSideNormal(h);
    // A single root may be where the ray leaves, so its normal is turned against the ray.
    if (linear && Dot(n, d) > 0) n = n * -1.0;
    hit.Take(s1, {h.x, h.y, z1}, n);
  } else if (hit.Accepts(s2) && z2 >= -1 && z2 <= 1) {
    const VECTEUR h = o + s2 * d;
    // The farther root is an exit, so the normal points inward.
    hit.Take(s2, {h.x, h.y, z2}, OutwardSideNormal(h) * -1.0);
  }
}

BasicObject* TCone::FindNearestIntersection(Ray* ray, TDrawInfo* info, double& t, VECTEUR& point,
                                            VECTEUR& normal) {
  return NearestUnitSpaceHit(this, ray, info, t, point, normal, [](const VECTEUR& o, const VECTEUR& d, UnitHit& hit) {
    if (!(std::fabs(ConeLeading(d)) > kConeBallMinLeading && PassesOutsideBall(o, d, 2))) ConeCandidates(o, d, hit);
  });
}

SPANLIST* TCone::FindAllIntersections(Ray* ray, TDrawInfo* info) {
  return NewListOf([&] { return ConvexIntervals(this, ray, info); });
}
bool TCone::IsInside(const VECTEUR& p, TDrawInfo* info) { return ProbeStartsInside(this, p, info); }
void TCone::IncludeObjectInBox(TBoundingBox& box, bool, bool world) {
  IncludeCorners(this, kApexAndBase, 5, box, world);
}
int TCone::GetNumberOfPolygons() { return 16; }
