#include "engine/geometry/world_normal.h"

#include <cmath>
#include <typeinfo>

#include "engine/foundation/obj.h"

namespace {
// The bodies of WorldNormalOf and AsObj, inline in HitVectorsOf: called
// from it, each went through the engine's PLT on every hit.
[[gnu::always_inline]] inline VECTEUR WorldNormalIn(const Obj& object, const VECTEUR& n) {
  if (object.type == BasicObject::TypeInfinitePlane) return n;
  const Matrix& m = object.inverse;
  const VECTEUR world{m.m[0][0] * n.x + m.m[1][0] * n.y + m.m[2][0] * n.z,
                      m.m[0][1] * n.x + m.m[1][1] * n.y + m.m[2][1] * n.z,
                      m.m[0][2] * n.x + m.m[1][2] * n.y + m.m[2][2] * n.z};
  return Normalized(world);
}

float ColumnLength(const Matrix& m, int j) {
  return std::sqrt(m.m[0][j] * m.m[0][j] + m.m[1][j] * m.m[1][j] + m.m[2][j] * m.m[2][j]);
}

// The dynamic types this thread asked about last, and whether each is an
// Obj: every hit asks, and a dynamic_cast costs some 300 instructions where
// the hits of a scene come from a handful of types, one after another in
// any order. A type seen anew (or one whose type_info is not the one
// recorded) asks dynamic_cast again and takes the oldest entry's place.
struct ObjKind {
  const std::type_info* type = nullptr;
  bool isObj = false;
};
constexpr int kKinds = 8;
struct ObjKinds {
  ObjKind kinds[kKinds];
  int oldest = 0;
};
thread_local ObjKinds lastKinds __attribute__((tls_model("initial-exec")));

[[gnu::noinline]] Obj* AskAndRecordKind(BasicObject* object, const std::type_info* type) {
  ObjKinds& seen = lastKinds;
  Obj* obj = dynamic_cast<Obj*>(object);
  seen.kinds[seen.oldest] = {type, obj != nullptr};
  seen.oldest = (seen.oldest + 1) % kKinds;
  return obj;
}

[[gnu::always_inline]] inline Obj* ObjOf(BasicObject* object) {
  if (!object) return nullptr;
  const std::type_info* type = &typeid(*object);
  for (const ObjKind& kind : lastKinds.kinds)
    if (kind.type == type) return kind.isObj ? static_cast<Obj*>(object) : nullptr;
  return AskAndRecordKind(object, type);
}

}  // namespace

VECTEUR WorldNormalOf(const Obj& object, const VECTEUR& n) { return WorldNormalIn(object, n); }

Obj* AsObj(BasicObject* object) { return ObjOf(object); }

void HitVectorsOf(BasicObject* object, const VECTEUR& p, const VECTEUR& n, VECTEUR& objectPoint,
                  VECTEUR& worldNormal, VECTEUR& objectNormal) {
  objectPoint = p;
  objectNormal = n;
  if (Obj* obj = ObjOf(object)) {
    worldNormal = WorldNormalIn(*obj, n);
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
