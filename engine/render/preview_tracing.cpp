/*
 * Colours one ray of a material, object or function preview. The ray is tested against a built-in
 * shape around the origin or against the preview object; a hit is shaded by a material or looked
 * up in a function's colour map, and a miss goes to Background for a plain colour, a sky gradient
 * or a chequered floor. ExtraireRay and ExtraireRayObject call themselves once more for the
 * floor's shadow through TracedFloorLight, while ExtraireFonc only asks whether something blocks
 * the light. Per-level points kept for the thread let a secondary ray restart in the shape's own
 * space after its hit point was scaled.
 */
#include "engine/render/preview_tracing.h"

#include <cmath>

#include "engine/foundation/colour_channel.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/global_info.h"
#include "engine/foundation/impact_info.h"
#include "engine/foundation/obj.h"
#include "engine/foundation/ray.h"
#include "engine/foundation/ray_level_points.h"
#include "engine/geometry/material_flags.h"
#include "engine/geometry/world_normal.h"
#include "engine/materials/colour_map_lookup.h"
#include "engine/materials/fonction3d.h"
#include "engine/materials/texture.h"
#include "engine/render/ray_shading.h"
#include "engine/render/tracing.h"

namespace {

// Hits nearer than this are dropped, so a ray that starts on a surface does not meet it again at
// distance 0.
constexpr double kMinDistance = 0.00001;
constexpr float kSphereRadius2 = 1.0f;
constexpr float kMarbleRadius2 = 0.25f;
constexpr float kRoundRadius2 = 1.0f;  // cylinder and cone
// The slope of the cone's side, x^2 + y^2 = 0.36 (z - 1)^2.
constexpr double kConeSlope2 = 0.36;
constexpr double kConeSideXY = 0.766971331209864208;
constexpr double kConeSideZ = 0.5145000219345093;
// The floor's lit share in an object preview, 2.1 / sqrt(13.36).
const float kObjectFloorLight = static_cast<float>(2.1 / std::sqrt(13.36));
constexpr float kByteScale = 0.0039215686f;  // 1 / 255

// A float turned into an int position: far floor points and wild function
// values would leave int's range, where the conversion is undefined.
int Truncated(double v) {
  // Only NaN differs from itself; it becomes position 0.
  if (!(v == v)) return 0;
  // The limit also leaves room to add two results, as the floor's parity does: 2000000000 still
  // fits a 32-bit int.
  if (v > 1e9) return 1000000000;
  if (v < -1e9) return -1000000000;
  return static_cast<int>(v);
}

// Keeps the nearer of a candidate and the best so far.
struct Nearest {
  double t = 0;
  bool hit = false;
  VECTEUR point, normal;

  // Candidates may come in any order. The negated comparison also turns away a NaN distance, and
  // on a tie the earlier candidate stays.
  void Offer(double tc, const VECTEUR& p, const VECTEUR& n) {
    if (!(tc > kMinDistance) || (hit && tc >= t)) return;
    t = tc, point = p, normal = n, hit = true;
  }
  // Without a hit the outputs are left untouched, so a caller's distance keeps its starting value.
  bool Give(VECTEUR& p, VECTEUR& n, double& tOut) const {
    if (!hit) return false;
    p = point, n = normal, tOut = t;
    return true;
  }
};

// Both roots of a t^2 + b t + c = 0 in increasing order; false without a
// real root (or without a quadratic term and a linear one).
bool Roots(double a, double b, double c, double& t0, double& t1) {
  // Without a quadratic term the equation is linear, and its one root is returned twice.
  if (a == 0) {
    if (b == 0) return false;
    t0 = t1 = -c / b;
    return true;
  }
  const double disc = b * b - 4 * a * c;
  if (disc < 0) return false;
  const double root = std::sqrt(disc);
  t0 = (-b - root) / (2 * a);
  t1 = (-b + root) / (2 * a);
  // A negative a reverses the order of the roots. The cone has one for steep rays: straight along
  // z its a is -0.36.
  if (t0 > t1) std::swap(t0, t1);
  return true;
}

// A cap or face normal faces the ray.
double Against(double component) { return component > 0 ? -1.0 : 1.0; }

// A side normal is outward, and turned round when the ray leaves through it.
VECTEUR FacingRay(const VECTEUR& outward, const VECTEUR& direction) {
  return Dot(outward, direction) > 0 ? -1.0 * outward : outward;
}

// A round cap z = height within x^2 + y^2 <= radius2.
void OfferCap(Nearest& best, const VECTEUR& o, const VECTEUR& d, double height, double radius2) {
  // A ray parallel to the cap would divide by zero here.
  if (d.z == 0) return;
  const double t = (height - o.z) / d.z;
  const VECTEUR p = o + t * d;
  if (p.x * p.x + p.y * p.y <= radius2) best.Offer(t, p, {0, 0, Against(d.z)});
}

// Works in the shape's own space, before any preview scaling. The marble is the sphere with radius
// 0.5, and a shape without a case counts as a miss.
bool IntersectShape(int shape, const VECTEUR& o, const VECTEUR& d, VECTEUR& p, VECTEUR& n, double& t) {
  switch (shape) {
    case PreviewCube:
      return HitPreviewCube(p, n, o, d, t, kPreviewHalfSize);
    case PreviewSphere:
      return HitPreviewSphere(p, n, o, d, t, kSphereRadius2);
    case PreviewCylinder:
      return HitPreviewCylinder(p, n, o, d, t, kRoundRadius2);
    case PreviewCone:
      return HitPreviewCone(p, n, o, d, t, kRoundRadius2);
    case PreviewPlane:
      return HitPreviewPlane(p, n, o, d, t);
    case PreviewMarble:
      return HitPreviewSphere(p, n, o, d, t, kMarbleRadius2);
    default:
      return false;
  }
}

// These two shapes are answered by the scene object in previewObject, not by the formulas of
// IntersectShape.
bool IsObjectShape(int shape) { return shape == 6 || shape == 7; }

// The preview object's nearest hit from the distance t on; without an
// object there is none.
bool IntersectPreviewObject(const TGlobalInfo* info, Ray* ray, TDrawInfo* draw, VECTEUR& p, VECTEUR& n,
                            double& t) {
  if (!info->previewObject) return false;
  return info->previewObject->FindNearestIntersection(ray, draw, t, p, n) != nullptr;
}

// A unit-space point and distance brought to the preview's size.
void ScaleToPreview(int shape, float scale, const VECTEUR& d, VECTEUR& p, double* t) {
  // The normal is not touched here. Cube, sphere, plane and marble grow evenly, so point and
  // distance share one factor; an object shape falls to the default and keeps its own size.
  switch (shape) {
    case PreviewCube:
      p = p * (1.5 * scale);
      if (t) *t *= 1.5 * scale;
      break;
    case PreviewSphere:
    case PreviewPlane:
    case PreviewMarble:
      p = p * scale;
      if (t) *t *= scale;
      break;
    case PreviewCylinder:
    case PreviewCone:
      p = {p.x * scale, p.y * scale, p.z * 1.5 * scale};
      // Only z is stretched by 1.5, so the factor depends on the direction: at scale 2 a ray along
      // x gets 2, one along z gets 3, and (0.6, 0, 0.8) gets 3.6.
      if (t) *t *= (std::fabs(d.x) + std::fabs(d.y) + 1.5 * std::fabs(d.z)) * scale;
      break;
    default:
      break;
  }
}

void RecordLevelPoint(int level, const VECTEUR& p) {
  // A level outside the table is ignored; ExtraireFonc relies on this when it passes -1.
  if (level >= 0 && level < TRayLevelPoints::kLevels) ThreadRayLevelPoints().levelPoints[level] = p;
}

// Gives null both for a null object and for one that is not a TObject3D.
TObject3D* AsObject3D(BasicObject* object) { return dynamic_cast<TObject3D*>(object); }

void ExtractMapColour(int position, TableDeCouleurs* map, CLRINT& colour) {
  if (map)
    ExtraireCouleur(position, map, colour);
  else
    colour = CLRINT{0, 0, 0};
}

void Darken(CLRINT& colour, float fr, float fg, float fb) {
  colour.r = ChannelOf(static_cast<float>(colour.r) * fr);
  colour.g = ChannelOf(static_cast<float>(colour.g) * fg);
  colour.b = ChannelOf(static_cast<float>(colour.b) * fb);
}

// How the three preview tracers draw what lies behind the shape.
enum class Backdrop { Material, Object, Function };

// The background or floor seen along a ray that misses; level and shadow
// for the floor's shadow ray; Options null gives black.
template <class ShadowFactor>
void Background(Backdrop kind, Options* options, const VECTEUR& o, const VECTEUR& d, int level, float floorAltitude,
                float previewScale, CLRINT& colour, ShadowFactor shadowFactor) {
  TableDeCouleurs* map = options ? &options->backgroundColours : nullptr;
  // Any type other than 3 is a plain background, taken from position 0 of the map.
  if (!options || options->backgroundType != 3) {
    ExtractMapColour(0, map, colour);
    return;
  }
  // Level and rising rays see the sky, which also keeps d.z from being 0 in the floor division
  // below.
  if (d.z >= 0) {
    const float dz = static_cast<float>(d.z);
    // The object preview runs the map from horizon to zenith, the others from zenith to horizon:
    // dz = 0.25 gives position 2500 there and 7500 here.
    const float position = kind == Backdrop::Object ? 10000.0f * dz : (1.0f - dz) * 10000.0f;
    ExtractMapColour(Truncated(position), map, colour);
    return;
  }
  VECTEUR p = o + ((floorAltitude - o.z) / d.z) * d;
  // Set exactly, since the product above can miss the altitude by a rounding error.
  p.z = floorAltitude;
  // Must come before shadowFactor: the shadow ray one level deeper may take its origin from this
  // record.
  RecordLevelPoint(level, p);
  float factor[3];
  shadowFactor(p, factor);
  int position;
  if (kind == Backdrop::Object) {
    // Adding 100 keeps coordinates near the centre positive. Truncation goes toward zero, so
    // without it -0.5 and 0.5 would fall into the same square.
    const int parity = (Truncated(2.0f * previewScale * p.x + 100) + Truncated(2.0f * previewScale * p.y + 100)) % 2;
    position = parity * 10000;
  } else {
    // The point (0.3, -0.3) gives 100 + 99, an odd sum and so parity 1.
    const int parity = (Truncated(2 * p.x + 100) + Truncated(2 * p.y + 100)) % 2;
    const float r = 500.0f * static_cast<float>(std::sqrt(p.x * p.x + p.y * p.y));
    // Odd squares stay at 10000, while even ones climb from 0 at the centre by 500 per unit. At
    // distance 4 they stand at 2000, and from 20 on both are 10000, so the pattern fades out.
    position = r > 10000 ? 10000 : Truncated((10000 - r) * static_cast<float>(parity) + r);
  }
  ExtractMapColour(position, map, colour);
  Darken(colour, factor[0], factor[1], factor[2]);
}

Options* MaterialOptions(const TGlobalInfo* info) {
  // Without a material the options are null, which Background draws as black.
  return info->material ? &info->material->previewOptions : nullptr;
}

// The floor's light seen through the shadow ray from p toward the light,
// traced by tracer: each channel S k / 255 + 0.3.
template <class Tracer>
void TracedFloorLight(Tracer tracer, const VECTEUR& p, int level, float lit, TDrawInfo* draw, TGlobalInfo* info,
                      float (&factor)[3]) {
  const VECTEUR light = PreviewLightDirection();
  Ray shadow;
  // Starts slightly toward the light, so that the floor point is not the exact start.
  shadow.origin = p + kMinDistance * light;
  shadow.direction = light;
  shadow.level = static_cast<std::int16_t>(level + 1);
  shadow.contribution = 1.0f;
  shadow.weight = 1.0f;
  // This flag ends the recursion: a shadow ray that misses returns white before Background is
  // reached, so it cannot start another floor shadow.
  shadow.shadowRay = true;
  // Starts as full light, which is what counts if the tracer returns without writing a colour.
  CLRINT s{255, 255, 255};
  tracer(&shadow, draw, kSecondaryRayDistance, s, info);
  // With lit = 0.7 a white result gives 1.0 and a black one 0.3. Channels are kept apart, so a
  // coloured result tints the shadow.
  factor[0] = static_cast<float>(s.r) * lit * kByteScale + 0.3f;
  factor[1] = static_cast<float>(s.g) * lit * kByteScale + 0.3f;
  factor[2] = static_cast<float>(s.b) * lit * kByteScale + 0.3f;
}

}  // namespace

// Intersects the ray with the six face planes and keeps the nearest point that lies within its
// face. Because the normal is set against the ray, a ray starting inside gets one pointing inward.
bool HitPreviewCube(VECTEUR& point, VECTEUR& normal, const VECTEUR& o, const VECTEUR& d, double& t, float halfSize) {
  const double h = halfSize;
  Nearest best;
  const double oc[3] = {o.x, o.y, o.z}, dc[3] = {d.x, d.y, d.z};
  for (int axis = 0; axis < 3; ++axis) {
    if (dc[axis] == 0) continue;
    for (const double side : {-h, h}) {
      const double tc = (side - oc[axis]) / dc[axis];
      const VECTEUR p = o + tc * d;
      const double pc[3] = {p.x, p.y, p.z};
      const int u = (axis + 1) % 3, v = (axis + 2) % 3;
      // Only the two other axes are tested. The coordinate on the face's own axis equals h up to
      // rounding and could fail the test by chance.
      if (std::fabs(pc[u]) > h || std::fabs(pc[v]) > h) continue;
      double nc[3] = {0, 0, 0};
      nc[axis] = Against(dc[axis]);
      best.Offer(tc, p, {nc[0], nc[1], nc[2]});
    }
  }
  return best.Give(point, normal, t);
}

bool HitPreviewSphere(VECTEUR& point, VECTEUR& normal, const VECTEUR& o, const VECTEUR& d, double& t,
                      float radius2) {
  double t0, t1;
  // Solves |o + t d|^2 = radius2, so d need not have unit length. From (0, 0, -5) along +z with
  // radius 1 the roots are 4 and 6.
  if (!Roots(Dot(d, d), 2 * Dot(o, d), Dot(o, o) - radius2, t0, t1)) return false;
  const double radius = std::sqrt(static_cast<double>(radius2));
  Nearest best;
  // Both roots are offered because from inside the nearer one is negative: from the centre the
  // roots are -1 and 1, and 1 is kept.
  for (const double tc : {t0, t1}) {
    const VECTEUR p = o + tc * d;
    best.Offer(tc, p, FacingRay(p * (1 / radius), d));
  }
  return best.Give(point, normal, t);
}

bool HitPreviewCylinder(VECTEUR& point, VECTEUR& normal, const VECTEUR& o, const VECTEUR& d, double& t,
                        float radius2) {
  const double h = kPreviewHalfSize, r2 = radius2;
  Nearest best;
  OfferCap(best, o, d, -h, r2);
  OfferCap(best, o, d, h, r2);
  double t0, t1;
  // A ray parallel to the axis has neither a quadratic nor a linear term here, so Roots fails and
  // only the caps count.
  if (Roots(d.x * d.x + d.y * d.y, 2 * (o.x * d.x + o.y * d.y), o.x * o.x + o.y * o.y - r2, t0, t1)) {
    for (const double tc : {t0, t1}) {
      const VECTEUR p = o + tc * d;
      // The equation describes an endless tube; this cuts it off at the caps.
      if (std::fabs(p.z) > h) continue;
      best.Offer(tc, p, FacingRay({p.x / r2, p.y / r2, 0}, d));
    }
  }
  return best.Give(point, normal, t);
}

bool HitPreviewCone(VECTEUR& point, VECTEUR& normal, const VECTEUR& o, const VECTEUR& d, double& t, float radius2) {
  const double h = kPreviewHalfSize, r2 = radius2;
  Nearest best;
  // There is one cap, the base; the other end is the tip at z = 1.
  OfferCap(best, o, d, -h, r2);
  // Height is measured from the tip, which removes the shift by 1 from the quadratic's terms.
  const double oz = o.z - 1;
  double t0, t1;
  if (Roots(d.x * d.x + d.y * d.y - kConeSlope2 * d.z * d.z, 2 * (o.x * d.x + o.y * d.y - kConeSlope2 * oz * d.z),
            o.x * o.x + o.y * o.y - kConeSlope2 * oz * oz, t0, t1)) {
    for (const double tc : {t0, t1}) {
      const VECTEUR p = o + tc * d;
      // The equation also describes a mirrored cone above the tip, which the upper bound removes.
      if (p.z < -h || p.z > 1) continue;
      const double rho = std::sqrt(p.x * p.x + p.y * p.y);
      // At the tip rho is 0 and the side direction undefined, so only the z part of the normal
      // remains.
      const double k = rho > 0 ? kConeSideXY / (r2 * rho) : 0;
      best.Offer(tc, p, FacingRay({k * p.x, k * p.y, kConeSideZ}, d));
    }
  }
  return best.Give(point, normal, t);
}

// The plane z = 0 has no edge. Its normal stays +z even for a ray coming from below, unlike the
// normals of the other shapes.
bool HitPreviewPlane(VECTEUR& point, VECTEUR& normal, const VECTEUR& o, const VECTEUR& d, double& t) {
  if (d.z == 0) return false;
  Nearest best;
  const double tc = -o.z / d.z;
  best.Offer(tc, o + tc * d, {0, 0, 1});
  return best.Give(point, normal, t);
}

VECTEUR PreviewLightDirection() {
  // 13.36 is 0.6^2 + 2^2 + 3^2, so the result has unit length, as the lighting products need.
  const double k = 1 / std::sqrt(13.36);
  return {0.6 * k, 2 * k, 3 * k};
}

// Traces a ray against the preview shape and shades it with the preview material. A null ray or
// info leaves colour unchanged and is not counted.
void ExtraireRay(Ray* ray, TDrawInfo* draw, float maxDistance, CLRINT& colour, TGlobalInfo* info) {
  if (!ray || !info) return;
  CountTracedRay();
  const int level = ray->level;
  // Hit points are scaled before shading, so a ray spawned there starts in preview size while the
  // shapes are tested in their own. It therefore restarts from the unscaled point of the level
  // above, moved a little along its direction.
  if (level > 1 && info->previewFlag && level - 1 < TRayLevelPoints::kLevels)
    ray->origin = ThreadRayLevelPoints().levelPoints[level - 1] + 0.001 * ray->direction;

  VECTEUR p, n;
  // The object's search receives this as its starting distance; the built-in shapes only write to
  // it.
  double t = maxDistance;
  const bool hit = IsObjectShape(info->shape) ? IntersectPreviewObject(info, ray, draw, p, n, t)
                                              : IntersectShape(info->shape, ray->origin, ray->direction, p, n, t);
  if (hit) {
    // Has to precede the scaling, because the next level needs the point in the shape's own space.
    RecordLevelPoint(level, p);
    if (info->previewFlag) ScaleToPreview(info->shape, info->previewScale, ray->direction, p, &t);
    if (!info->material) {
      colour = CLRINT{0, 0, 0};
      return;
    }
    // A preview shape has no placement of its own, so the same point and normal serve as world and
    // object values.
    ImpactInfo impact{p, p, n, n};
    info->material->ExtraireAspect(impact, static_cast<float>(t), ray, colour, info, draw,
                                   AsObject3D(info->previewObject), 0.04f * info->previewScale);
    return;
  }
  if (ray->shadowRay) {
    colour = CLRINT{255, 255, 255};
    return;
  }
  Background(Backdrop::Material, MaterialOptions(info), ray->origin, ray->direction, level, info->floorAltitude,
             info->previewScale, colour, [&](const VECTEUR& floor, float (&factor)[3]) {
               // An unblocked floor keeps its full map colour here, since 0.7 + 0.3 is 1.
               TracedFloorLight(ExtraireRay, floor, level, 0.7f, draw, info, factor);
             });
}

// Traces the preview object as it stands, using the scene's materials. Unlike ExtraireRay it
// neither scales the hit nor takes its origin from the level points.
void ExtraireRayObject(Ray* ray, TDrawInfo* draw, float maxDistance, CLRINT& colour, TGlobalInfo* info) {
  if (!ray || !info) return;
  CountTracedRay();
  double t = maxDistance;
  VECTEUR p, n;
  // Cleared first because the material lookup reads the ray after the search, and a part left from
  // an earlier trace could select the wrong one.
  ray->hitPart = {};
  BasicObject* hit = info->previewObject ? info->previewObject->FindNearestIntersection(ray, draw, t, p, n) : nullptr;
  if (hit) {
    ImpactInfo impact;
    impact.worldPoint = ray->origin + t * ray->direction;
    HitVectorsOf(hit, p, n, impact.objectPoint, impact.worldNormal, impact.objectNormal);
    // A mesh or plant hit records its part's material in the ray.
    auto* solid = dynamic_cast<TObject3D*>(hit);
    Texture* material = SceneTexture(draw, solid ? HitMaterialIndex(*ray, *solid) : hit->GetTexture());
    // An index without a material falls back to the scene's material 0, and to black if that is
    // missing too.
    if (!material) material = SceneTexture(draw, 0);
    if (!material) {
      colour = CLRINT{0, 0, 0};
      return;
    }
    material->ExtraireAspect(impact, static_cast<float>(t), ray, colour, info, draw, AsObject3D(hit), 0.04f);
    return;
  }
  if (ray->shadowRay) {
    colour = CLRINT{255, 255, 255};
    return;
  }
  const int level = ray->level;
  Background(Backdrop::Object, MaterialOptions(info), ray->origin, ray->direction, level, info->floorAltitude,
             info->previewScale, colour, [&](const VECTEUR& floor, float (&factor)[3]) {
               // The share equals 0.7 times the light's z component, 3 / sqrt(13.36), so an
               // unblocked floor reaches about 0.57 + 0.3 = 0.87.
               TracedFloorLight(ExtraireRayObject, floor, level, kObjectFloorLight, draw, info, factor);
             });
}

// Shows a function's values on the shape, with plain diffuse light and no material. It does not
// add to the traced ray count.
void ExtraireFonc(VECTEUR origin, VECTEUR direction, Fonction3D* function, CLRINT& colour, TGlobalInfo* info,
                  TDrawInfo* draw) {
  if (!info) return;
  Ray ray;
  ray.origin = origin;
  ray.direction = direction;
  ray.contribution = 1.0f;
  // The shape (or object) along a ray from o in direction d.
  auto intersect = [&](const VECTEUR& o, const VECTEUR& d, VECTEUR& p, VECTEUR& n) {
    double t = 10000;
    // The built-in shapes need only the two vectors; the shared Ray is filled in for the object's
    // search alone.
    if (!IsObjectShape(info->shape)) return IntersectShape(info->shape, o, d, p, n, t);
    ray.origin = o;
    ray.direction = d;
    return IntersectPreviewObject(info, &ray, draw, p, n, t);
  };
  Options* options = function ? &function->previewOptions : nullptr;
  VECTEUR p, n;
  if (intersect(origin, direction, p, n)) {
    // No distance is passed, since nothing below uses one.
    if (info->previewFlag) ScaleToPreview(info->shape, info->previewScale, direction, p, nullptr);
    const float v = function ? function->ExtraireFonction(p, n, info->previewObject, true) : 0.0f;
    // A value of 0.25 reads position 2500 of the map, and a null function ends in black because it
    // has no map.
    ExtractMapColour(Truncated(v * 10000.0f), options ? &options->secondColourMap : nullptr, colour);
    // Light falls from 1.0 where the normal points at the light to 0.4 where it is at right angles
    // or turned away.
    const float light = static_cast<float>(std::max(0.0, Dot(n, PreviewLightDirection()))) * 0.6f + 0.4f;
    Darken(colour, light, light, light);
    return;
  }
  Background(Backdrop::Function, options, origin, direction, -1, info->floorAltitude, info->previewScale, colour,
             [&](const VECTEUR& floor, float (&factor)[3]) {
               VECTEUR q, m;
               // Any hit toward the light darkens the floor to 0.3 on all channels; what was hit
               // does not matter, so q and m go unused.
               const float f = intersect(floor, PreviewLightDirection(), q, m) ? 0.3f : 1.0f;
               factor[0] = factor[1] = factor[2] = f;
             });
}
