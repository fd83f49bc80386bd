#include "engine/geometry/world_normal.h"

#include <cmath>
#include <typeinfo>

#include "engine/foundation/obj.h"

VECTEUR WorldNormalOf(const Obj& object, const VECTEUR& n) {
  if (object.type == BasicObject::TypeInfinitePlane) return n;
  const Matrix& m = object.inverse;
  const VECTEUR world{m.m[0][0] * n.x + m.m[1][0] * n.y + m.m[2][0] * n.z,
                      m.m[0][1] * n.x + m.m[1][1] * n.y + m.m[2][1] * n.z,
                      m.m[0][2] * n.x + m.m[1][2] * n.y + m.m[2][2] * n.z};
  return Normalized(world);
}

namespace {

float ColumnLength(const Matrix& m, int j) {
  return std::sqrt(m.m[0][j] * m.m[0][j] + m.m[1][j] * m.m[1][j] + m.m[2][j] * m.m[2][j]);
}

// The last dynamic type this thread asked about, and whether it is an Obj:
// every hit asks, and a dynamic_cast costs some 300 instructions where the
// hits of a scene come from a handful of types. A type seen anew (or one
// whose type_info is not the one recorded) asks dynamic_cast again.
struct ObjKind {
  const std::type_info* type = nullptr;
  bool isObj = false;
};
thread_local ObjKind lastKind __attribute__((tls_model("initial-exec")));

}  // namespace

Obj* AsObj(BasicObject* object) {
  if (!object) return nullptr;
  const std::type_info* type = &typeid(*object);
  ObjKind& kind = lastKind;
  if (kind.type != type) {
    Obj* obj = dynamic_cast<Obj*>(object);
    kind = {type, obj != nullptr};
    return obj;
  }
  return kind.isObj ? static_cast<Obj*>(object) : nullptr;
}

void HitVectorsOf(BasicObject* object, const VECTEUR& p, const VECTEUR& n, VECTEUR& objectPoint,
                  VECTEUR& worldNormal, VECTEUR& objectNormal) {
  objectPoint = p;
  objectNormal = n;
  if (Obj* obj = AsObj(object)) {
    worldNormal = WorldNormalOf(*obj, n);
    const float sx = ColumnLength(obj->forward, 0), sy = ColumnLength(obj->forward, 1),
                sz = ColumnLength(obj->forward, 2);
    objectNormal = {sx * n.x, sy * n.y, sz * n.z};
    const bool unscaledPoint = object->type == BasicObject::TypePlant || object->type == BasicObject::TypePlane;
    if (!unscaledPoint) objectPoint = {sx * p.x, sy * p.y, sz * p.z};
  } else {
    worldNormal = Normalized(n);
  }
  objectNormal = Normalized(objectNormal);
}
