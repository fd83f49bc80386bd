/*
 * Drops a ray down the z axis and lets the scene's objects answer in turn. The distance t is
 * shared by the calls, so a later answer stands for a nearer hit and replaces the earlier one.
 */
#include "engine/geometry/lower_object.h"

#include "engine/foundation/draw_info.h"
#include "engine/foundation/obj.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/ray.h"
#include "engine/geometry/span.h"
#include "engine/geometry/world_normal.h"

BasicObject* GetLowerObjectInformation(TPaysage* scene, VECTEUR point, VECTEUR* hit, VECTEUR* normal) {
  Ray ray;
  ray.origin = point;
  ray.direction = {0, 0, -1};
  TDrawInfo info;  // its inside list starts empty and is freed with it
  info.scene = scene;
  info.rendering = true;
  double t = kFarDistance;
  VECTEUR p, n;
  BasicObject* result = nullptr;
  if (scene && scene->objects) {
    for (BasicObject* o : *scene->objects) {
      if (!o || o->type == BasicObject::TypeCamera) continue;
      if (scene->GetLayerStatus(o->GetLayer()) == TPaysage::kLayerHidden) continue;
      if (BasicObject* r = o->FindNearestIntersection(&ray, &info, t, p, n)) result = r;
    }
  }
  VECTEUR world{0, 0, 1};
  // A null result, or one that is not an Obj, keeps the upward normal (0, 0, 1).
  if (auto* obj = dynamic_cast<Obj*>(result)) world = WorldNormalOf(*obj, n);
  if (normal) *normal = world;
  if (hit) *hit = point + t * ray.direction;
  return result;
}
