#include "engine/geometry/world_normal.h"

#include "engine/foundation/obj.h"

VECTEUR WorldNormalOf(const Obj& object, const VECTEUR& n) {
  if (object.type == BasicObject::TypeInfinitePlane) return n;
  const Matrix& m = object.inverse;
  const VECTEUR world{m.m[0][0] * n.x + m.m[1][0] * n.y + m.m[2][0] * n.z,
                      m.m[0][1] * n.x + m.m[1][1] * n.y + m.m[2][1] * n.z,
                      m.m[0][2] * n.x + m.m[1][2] * n.y + m.m[2][2] * n.z};
  return Normalized(world);
}
