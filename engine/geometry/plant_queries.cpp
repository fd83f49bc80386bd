// Ray queries of a plant: every segment and leaf is tested once the ray has
// entered the plant's box. Points handed back are texture points in the
// frame of the part hit, and distances stop short of the surface so that a
// shading ray leaving a leaf does not meet it again.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/foundation/draw_info.h"
#include "engine/foundation/impact_info.h"
#include "engine/foundation/ray.h"
#include "engine/geometry/alternating_intervals.h"
#include "engine/geometry/bounding_volume.h"
#include "engine/geometry/geometry_utils.h"
#include "engine/geometry/interval_queries.h"
#include "engine/geometry/material_flags.h"
#include "engine/geometry/plant.h"
#include "engine/geometry/scratch_ray.h"

namespace {
std::atomic<LeafTransparencyReader> installedReader{nullptr};

constexpr double kPullBack = 0.01;
constexpr double kAxial = 0.00001;
constexpr double kCutOut = 0.99;
constexpr double kLeafSquare = 15;

VECTEUR ToD(const VECFLOAT& v) { return {v.x, v.y, v.z}; }
bool IsZero(const VECFLOAT& v) { return v.x == 0 && v.y == 0 && v.z == 0; }

// The nearest candidate so far, distances from the moved origin.
struct PartHit {
  double best;
  VECTEUR point;
  VECTEUR normal;
  std::uint16_t material = 0;
  bool Accepts(double s) const { return s > kMinHitDistance && s < best; }
};

// A segment's frame (u, v, w) and its axis-aligned copy of the ray.
struct SegmentRay {
  VECTEUR u, v, w;
  VECTEUR o, d;
};

void TryCylinder(const PlantCylinder& c, const VECTEUR& o, const VECTEUR& d, PartHit& hit) {
  const VECTEUR axis = ToD(c.axis), base = ToD(c.base);
  const VECTEUR w = Cross(d, axis);
  const double ww = Dot(w, w);
  if (ww <= kAxial) return;
  const double r2 = c.radius2;
  const double gap = Dot(base - o, w);
  if (gap * gap > r2 * ww) return;
  SegmentRay s;
  BuildBase(axis, s.u, s.v, s.w);
  // The frame is orthonormal: its inverse is its transpose.
  const VECTEUR rel = o - base;
  s.o = {Dot(s.u, rel), Dot(s.v, rel), Dot(s.w, rel)};
  s.d = {Dot(s.u, d), Dot(s.v, d), Dot(s.w, d)};
  const double L = c.length;
  // Side.
  const double alpha = 1 - s.d.z * s.d.z;
  const double beta = s.o.x * s.d.x + s.o.y * s.d.y;
  const double delta = beta * beta - alpha * (s.o.x * s.o.x + s.o.y * s.o.y - r2);
  if (delta >= 0 && alpha > kAxial) {
    const double root = std::sqrt(delta);
    const double s1 = (-root - beta) / alpha, s2 = (root - beta) / alpha;
    const double z1 = s.o.z + s1 * s.d.z, z2 = s.o.z + s2 * s.d.z;
    double taken = 0;
    int side = 0;  // 1 outside, -1 inside
    if (hit.Accepts(s1) && z1 >= 0 && z1 <= L) {
      taken = s1;
      side = 1;
    } else if (hit.Accepts(s2) && z2 >= 0 && z2 <= L) {
      taken = s2;
      side = -1;
    }
    if (side) {
      const VECTEUR q = s.o + taken * s.d;
      const VECTEUR a0 = IsZero(c.bottomBend) ? axis : ToD(c.bottomBend);
      const VECTEUR a1 = IsZero(c.topBend) ? axis : ToD(c.topBend);
      VECTEUR u2, v2, d2;
      BuildBase(Normalized((L - q.z) * a0 + q.z * a1), u2, v2, d2);
      const VECTEUR n = q.x * u2 + q.y * v2;
      hit.best = taken;
      hit.point = {q.x, q.y, q.z + c.barkOffset};
      hit.normal = side > 0 ? n : -1.0 * n;
      hit.material = c.material;
    }
  }
  // Cap: the sphere of the radius about the top, whatever the side found.
  const VECTEUR k{s.o.x, s.o.y, s.o.z - L};
  const double b = Dot(k, s.d);
  const double dc = b * b - (Dot(k, k) - r2);
  if (dc < 0) return;
  const double root = std::sqrt(dc);
  const double s1 = -root - b, s2 = root - b;
  double taken;
  int side;
  if (hit.Accepts(s1)) {
    taken = s1;
    side = 1;
  } else if (hit.Accepts(s2)) {
    taken = s2;
    side = -1;
  } else {
    return;
  }
  const VECTEUR q = s.o + taken * s.d;
  const VECTEUR top{0, 0, L};
  const VECTEUR n = side > 0 ? q - top : top - q;
  hit.best = taken;
  hit.point = {q.x, q.y, q.z + c.barkOffset};
  if (!IsZero(c.topBend)) {
    VECTEUR u2, v2, d2;
    BuildBase(ToD(c.topBend), u2, v2, d2);
    hit.normal = n.x * u2 + n.y * v2;
  } else {
    hit.normal = n.x * s.u + n.y * s.v + n.z * s.w;
  }
  hit.material = c.material;
}

// Roots of p s^2 + q s + r = 0 in ascending order, in the stable form; a
// vanishing p leaves the one linear root. Returns how many.
int LeafRoots(double p, double q, double r, double roots[2]) {
  if (p == 0) {
    if (q == 0) return 0;
    roots[0] = -r / q;
    return 1;
  }
  const double delta = q * q - 4 * p * r;
  if (delta <= 0) return 0;
  const double h = -(q + std::copysign(std::sqrt(delta), q)) / 2;
  double a = h / p, b = r / h;
  if (a > b) std::swap(a, b);
  roots[0] = a;
  roots[1] = b;
  return 2;
}

void TryLeaf(TPlant* plant, const PlantParaboloid& p, const VECTEUR& o, const VECTEUR& d, TDrawInfo* info,
             PartHit& hit) {
  const double cs = p.cosAngle, sn = p.sinAngle;
  const double du = d.x * cs + d.y * sn, dv = -d.x * sn + d.y * cs, dz = d.z;
  const double ox = o.x - p.origin.x, oy = o.y - p.origin.y;
  const double ou = ox * cs + oy * sn, ov = -ox * sn + oy * cs, oz = o.z - p.origin.z;
  const double a = p.a, b = p.b;
  double roots[2];
  const int n = LeafRoots(a * du * du + b * dv * dv, 2 * (a * ou * du + b * ov * dv) - dz, a * ou * ou + b * ov * ov - oz,
                          roots);
  for (int i = 0; i < n; ++i) {
    const double s = roots[i];
    if (!hit.Accepts(s)) continue;
    const double u = ou + s * du, v = ov + s * dv;
    if (!(p.uMin < u && u < p.uMax && p.vMin < v && v < p.vMax)) continue;
    const VECTEUR local = Normalized(VECTEUR{-2 * a * u, -2 * b * v, 1});
    const VECTEUR normal{local.x * cs - local.y * sn, local.x * sn + local.y * cs, local.z};
    const VECTEUR point{kLeafSquare * ((u - p.uMin) / (p.uMax - p.uMin) - 0.5),
                        kLeafSquare * ((v - p.vMin) / (p.vMax - p.vMin) - 0.5), a * u * u + b * v * v + p.origin.z};
    if (info && info->rendering) {
      if (Texture* material = SceneTexture(info, p.material)) {
        ImpactInfo impact{point, point, normal, normal};
        if (ReadLeafTransparency(*material, impact, plant) >= kCutOut) continue;
      }
    }
    hit.best = s;
    hit.point = point;
    hit.normal = normal;
    hit.material = p.material;
    return;
  }
}

// The ray from o along d as the box test takes it.
struct StretchRay {
  double o[3], inv[3];
  StretchRay(const VECTEUR& from, const VECTEUR& dir)
      : o{from.x, from.y, from.z}, inv{1 / dir.x, 1 / dir.y, 1 / dir.z} {}
  // Whether the stretch [0, reach] certainly misses the box.
  bool Misses(const PlantPartRuns::Box& b, double reach) const { return !RayMayMeetBox(b.lo, b.hi, o, inv, reach); }
};

// Each run of parts in list order, skipping those whose box (or whose
// group's box) the stretch up to the nearest hit so far misses: a skipped
// part could not have been hit nearer, so the search finds what the plain
// one does.
template <typename Part, typename Try>
void SearchRuns(const Part* parts, std::uint32_t count, const std::vector<PlantPartRuns::Box>& runs,
                const std::vector<PlantPartRuns::Box>& groups, const StretchRay& ray, PartHit& hit, Try tryPart) {
  constexpr std::uint32_t kRun = PlantPartRuns::kRun, kGroupParts = kRun * PlantPartRuns::kGroup;
  for (std::uint32_t group = 0; group < groups.size(); ++group) {
    if (ray.Misses(groups[group], hit.best)) continue;
    const std::uint32_t groupEnd = std::min(count, (group + 1) * kGroupParts);
    for (std::uint32_t first = group * kGroupParts; first < groupEnd; first += kRun) {
      if (ray.Misses(runs[first / kRun], hit.best)) continue;
      const std::uint32_t end = std::min(groupEnd, first + kRun);
      for (std::uint32_t i = first; i < end; ++i) tryPart(parts[i]);
    }
  }
}

// The nearest hit with the distance reported and how much it was pulled back.
BasicObject* NearestPart(TPlant* self, Ray* ray, TDrawInfo* info, double& t, VECTEUR& point, VECTEUR& normal,
                         double& pulled) {
  Ray local;
  self->AppliquerTransformationInverse(&local, ray);
  const double len = Length(local.direction);
  if (len == 0) return nullptr;
  local.direction = local.direction * (1.0 / len);
  const double limit = t * len;
  float entry = static_cast<float>(std::min(limit, 1e30));
  if (!self->box.HitBoundingBox(&local, entry)) return nullptr;
  const double e = entry;
  const VECTEUR o = local.origin + e * local.direction;
  const VECTEUR& d = local.direction;
  const double remaining = limit - e;
  PartHit hit{remaining, {}, {}};
  {
    const PlantPartsLock parts(*self);
    if (!parts->valid) return nullptr;
    const PlantPartRuns& runs = self->runs;
    if (runs.built && runs.bytes == parts->cylinders && runs.cylinderCount == self->cylinderCount &&
        runs.paraboloidCount == self->paraboloidCount) {
      const StretchRay stretch(o, d);
      SearchRuns(parts->cylinders, self->cylinderCount, runs.cylinders, runs.cylinderGroups, stretch, hit,
                 [&](const PlantCylinder& c) { TryCylinder(c, o, d, hit); });
      SearchRuns(parts->paraboloids, self->paraboloidCount, runs.leaves, runs.leafGroups, stretch, hit,
                 [&](const PlantParaboloid& p) { TryLeaf(self, p, o, d, info, hit); });
    } else {
      for (std::uint32_t i = 0; i < self->cylinderCount; ++i) TryCylinder(parts->cylinders[i], o, d, hit);
      for (std::uint32_t i = 0; i < self->paraboloidCount; ++i) TryLeaf(self, parts->paraboloids[i], o, d, info, hit);
    }
  }
  if (!(hit.best < remaining)) return nullptr;
  // The part about to be reported decides, not the one hit before.
  const MaterialFlags flags = SceneMaterialFlags(info, hit.material);
  if (flags.oneSided && InsideListHas(*ray, self)) return nullptr;
  if (ray->shadowRay && !flags.castShadows) return nullptr;
  const double len2 = Dot(hit.normal, hit.normal);
  normal = len2 > 0 ? hit.normal * (1.0 / std::sqrt(len2)) : VECTEUR{0, 0, 0};
  point = hit.point;
  const double surface = (e + hit.best) / len;
  pulled = std::min(kPullBack, surface / 2);
  t = surface - pulled;
  ray->hitPart = {self, hit.material};
  return self;
}
}  // namespace

LeafTransparencyReader SetLeafTransparencyReader(LeafTransparencyReader reader) {
  return installedReader.exchange(reader);
}

float ReadLeafTransparency(Texture& material, ImpactInfo& hit, TObject3D* object) {
  const LeafTransparencyReader reader = installedReader.load();
  return reader ? reader(material, hit, object) : 0.0f;
}

BasicObject* TPlant::FindNearestIntersection(Ray* ray, TDrawInfo* info, double& t, VECTEUR& point,
                                             VECTEUR& normal) {
  double pulled;
  return NearestPart(this, ray, info, t, point, normal, pulled);
}

SpanRun PlantIntervals(TPlant* self, Ray* ray, TDrawInfo* info) {
  // The distances run on from the surfaces, not from the points short of them.
  return AlternatingIntervals(self, ray, kMinHitDistance, [&](Ray& copy, double& reach, VECTEUR& p, VECTEUR& n) {
    double best = kExitSearchDistance, pulled = 0;
    if (!NearestPart(self, &copy, info, best, p, n, pulled)) return false;
    reach = best + pulled;
    return true;
  });
}

SPANLIST* TPlant::FindAllIntersections(Ray* ray, TDrawInfo* info) {
  return NewListOf([&] { return PlantIntervals(this, ray, info); });
}

bool TPlant::IsInside(const VECTEUR&, TDrawInfo*) { return false; }
