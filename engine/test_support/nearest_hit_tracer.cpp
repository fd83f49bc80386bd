/*
 * Traces rays by asking each object in objects in turn and shading the nearest hit through its
 * material. The constructor points three table entries at the static Trace, which finds its tracer
 * through current. Trace counts the ray, records it if asked, searches the objects, lets
 * CompleteHit fill in the impact, then calls the material's shading, which receives global and may
 * trace further rays.
 */
#include "engine/test_support/nearest_hit_tracer.h"

#include <cmath>

#include "engine/foundation/impact_info.h"
#include "engine/foundation/obj.h"
#include "engine/foundation/ray.h"
#include "engine/geometry/material_flags.h"
#include "engine/geometry/world_normal.h"
#include "engine/materials/texture.h"

namespace {

NearestHitTracer* current = nullptr;

double ColumnLength(const Matrix& m, int j) {
  return std::sqrt(double(m.m[0][j]) * m.m[0][j] + double(m.m[1][j]) * m.m[1][j] + double(m.m[2][j]) * m.m[2][j]);
}

// The world normal as the tracer takes it; the object point and normal are
// scaled per axis.
void CompleteHit(BasicObject* hit, ImpactInfo& impact, const VECTEUR& point, const VECTEUR& normal) {
  impact.objectPoint = point;
  impact.objectNormal = normal;
  impact.worldNormal = normal;
  if (auto* obj = dynamic_cast<Obj*>(hit)) {
    impact.worldNormal = WorldNormalOf(*obj, normal);
    const VECTEUR scale{ColumnLength(obj->forward, 0), ColumnLength(obj->forward, 1), ColumnLength(obj->forward, 2)};
    // Planes and plants keep their point unscaled; their normal is still scaled below.
    if (hit->type != BasicObject::TypePlant && hit->type != BasicObject::TypePlane)
      impact.objectPoint = {point.x * scale.x, point.y * scale.y, point.z * scale.z};
    impact.objectNormal = {normal.x * scale.x, normal.y * scale.y, normal.z * scale.z};
  }
  // Scaling changes lengths: (0.6, 0.8, 0) under a scale of (2, 1, 1) becomes (1.2, 0.8, 0).
  impact.worldNormal = Normalized(impact.worldNormal);
  impact.objectNormal = Normalized(impact.objectNormal);
}

}  // namespace

NearestHitTracer::NearestHitTracer() : previous_(current) {
  table_.processARay = Trace;
  table_.extraireRay = Trace;
  table_.extraireRayObject = Trace;
  current = this;
}

// Tracers must die in reverse order of construction for current to name one still alive.
NearestHitTracer::~NearestHitTracer() { current = previous_; }

void NearestHitTracer::Trace(Ray* ray, TDrawInfo* info, float maxDistance, CLRINT& colour, TGlobalInfo* global) {
  NearestHitTracer* self = current;
  if (!self) return;
  ++self->traced;
  if (self->record) {
    Traced record{ray->origin, ray->direction, ray->level, ray->shadowRay, {}};
    if (ray->skipList)
      for (TObject3D* o : *ray->skipList) record.inside.push_back(o);
    // Stored before shading, so a parent comes ahead of the rays its shading launches.
    self->rays.push_back(record);
  }

  double t = maxDistance;
  VECTEUR point, normal;
  TObject3D* hit = nullptr;
  ray->hitPart = {};
  // The last object to answer wins, which relies on each call reporting only hits nearer than t
  // and lowering t to them.
  for (TObject3D* o : self->objects)
    if (BasicObject* r = o->FindNearestIntersection(ray, info, t, point, normal)) hit = static_cast<TObject3D*>(r);
  if (!hit) {
    colour = ray->shadowRay ? CLRINT{255, 255, 255} : self->sky;
    return;
  }
  ImpactInfo impact;
  impact.worldPoint = ray->origin + t * ray->direction;
  CompleteHit(hit, impact, point, normal);
  // A mesh or plant records the material of the part it hit.
  Texture* material = SceneTexture(info, ray->hitPart.object == hit ? ray->hitPart.material : hit->GetTexture());
  if (!material) {
    colour = CLRINT{0, 0, 0};
    return;
  }
  material->ExtraireAspect(impact, static_cast<float>(t), ray, colour, global, info, hit, self->bumpStep);
}
