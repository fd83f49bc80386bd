/*
 * Copies a scene object by its type tag. CopyObject opens a Nesting scope and calls Dispatch,
 * which picks the concrete class and the part of it to assign; CopyAs then builds a fresh object,
 * assigns that part and hands the pointer out. Assigning an aggregate copies its children through
 * CopyObject again, so the thread's depth and reported flag tie the nested calls into one
 * operation.
 */
#include "engine/geometry/copy_object.h"

#include <memory>
#include <new>

#include "engine/foundation/out_of_memory.h"
#include "engine/geometry/bounding_volume.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/cone.h"
#include "engine/geometry/csg.h"
#include "engine/geometry/cube.h"
#include "engine/geometry/cylinder.h"
#include "engine/geometry/group.h"
#include "engine/geometry/infinite_plane.h"
#include "engine/geometry/light_directional.h"
#include "engine/geometry/light_laser.h"
#include "engine/geometry/light_point.h"
#include "engine/geometry/light_spot.h"
#include "engine/geometry/mesh.h"
#include "engine/geometry/plant.h"
#include "engine/geometry/plane.h"
#include "engine/geometry/pyramid.h"
#include "engine/geometry/sphere.h"
#include "engine/geometry/terrain.h"

namespace {
// Copies nest through aggregates; one failed copy tells the user once.
thread_local int depth = 0;
thread_local bool reported = false;

struct Nesting {
  Nesting() {
    // Just the outermost call clears the flag; a nested call that cleared it would let the message
    // appear again for the same copy.
    if (depth++ == 0) reported = false;
  }
  ~Nesting() { --depth; }
};

// A fresh T from make(source), assigned from source as the Assigned part.
template <class T, class Assigned, class Make>
void CopyAs(BasicObject** copy, BasicObject* source, Make&& make) {
  // The type tag alone is not proof of the class, so a mismatch ends here with *copy untouched.
  T* typed = dynamic_cast<T*>(source);
  if (!typed) return;
  // Holds the new object until the assignment has succeeded, so an exception there frees it and
  // *copy never points to a half-filled object.
  std::unique_ptr<T> fresh(make(*typed));
  // The casts select the assignment operator of Assigned. When that is a base class, members
  // declared further down in T keep the values their constructor gave them.
  static_cast<Assigned&>(*fresh) = static_cast<const Assigned&>(*typed);
  *copy = fresh.release();
}

template <class T, class Assigned>
void CopyDefault(BasicObject** copy, BasicObject* source) {
  CopyAs<T, Assigned>(copy, source, [](const T&) { return new T(0); });
}

template <class T>
void CopyLight(BasicObject** copy, BasicObject* source) {
  CopyAs<T, T>(copy, source, [](const T&) { return new T(); });
}

template <class T>
void CopyAggregate(BasicObject** copy, BasicObject* source) {
  // Starts without a child list; the TAggregate assignment brings in the children.
  CopyAs<T, TAggregate>(copy, source, [](const T&) { return new T(nullptr); });
}

void Dispatch(BasicObject** copy, BasicObject* source) {
  switch (source->type) {
    case BasicObject::TypeInfinitePlane: return CopyDefault<InfinitePlane, Planar>(copy, source);
    case BasicObject::TypePlane: return CopyDefault<TPlane, Obj>(copy, source);
    case BasicObject::TypeCylinder: return CopyDefault<Cyl, Obj>(copy, source);
    case BasicObject::TypeSphere: return CopyDefault<Sph, Obj>(copy, source);
    case BasicObject::TypeCube: return CopyDefault<TCube, Obj>(copy, source);
    case BasicObject::TypeCone: return CopyDefault<TCone, Obj>(copy, source);
    case BasicObject::TypePyramid: return CopyDefault<TPyramide, Obj>(copy, source);
    case BasicObject::TypeTerrain:
      // A terrain is built with its dimensions, so they are read from the source before the
      // assignment.
      return CopyAs<Terrain, Terrain>(copy, source,
                                      [](const Terrain& t) { return new Terrain(t.width, t.height, 0); });
    case BasicObject::TypeMesh: return CopyDefault<TMesh, TMesh>(copy, source);
    case BasicObject::TypePlant: return CopyDefault<TPlant, TPlant>(copy, source);
    case BasicObject::TypeUnion: return CopyAggregate<TCSGUnion>(copy, source);
    case BasicObject::TypeIntersection: return CopyAggregate<TCSGIntersection>(copy, source);
    case BasicObject::TypeDifference: return CopyAggregate<TCSGDifference>(copy, source);
    case BasicObject::TypeGroup: return CopyAggregate<Group>(copy, source);
    case BasicObject::TypeDirectionalLight: return CopyLight<TDirectionLight>(copy, source);
    case BasicObject::TypePointLight: return CopyLight<TPointLight>(copy, source);
    case BasicObject::TypeSpotLight: return CopyLight<TSpotLight>(copy, source);
    case BasicObject::TypeLaserLight: return CopyLight<TLaserLight>(copy, source);
    case BasicObject::TypeCamera:
      return CopyAs<TCamera, TCamera>(copy, source, [](const TCamera&) { return new TCamera(nullptr); });
    default: return;
  }
}
}  // namespace

void CopyObject(BasicObject** copy, BasicObject* source) {
  if (!copy || !source) return;
  // Declared outside the try block, so the depth still counts this call while the handler runs.
  Nesting nesting;
  try {
    Dispatch(copy, source);
  } catch (const std::bad_alloc&) {
    *copy = nullptr;
    // A nested call absorbs its own bad_alloc, so several children may fail in turn; the first one
    // to get here shows the message.
    if (!reported) {
      reported = true;
      MessageOutOfmemory();
    }
  }
}
