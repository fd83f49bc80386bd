#include "engine/geometry/lower_object.h"

#include "engine/foundation/draw_info.h"
#include "engine/foundation/obj.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/ray.h"
#include "engine/geometry/span.h"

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
  if (auto* obj = dynamic_cast<Obj*>(result)) {
    if (obj->type == BasicObject::TypeInfinitePlane) {
      world = n;  // already in scene axes
    } else {
      const Matrix& m = obj->inverse;  // the transpose of the inverse carries normals
      world = {m.m[0][0] * n.x + m.m[1][0] * n.y + m.m[2][0] * n.z, m.m[0][1] * n.x + m.m[1][1] * n.y + m.m[2][1] * n.z,
               m.m[0][2] * n.x + m.m[1][2] * n.y + m.m[2][2] * n.z};
      world = Normalized(world);
    }
  }
  if (normal) *normal = world;
  if (hit) *hit = point + t * ray.direction;
  return result;
}
