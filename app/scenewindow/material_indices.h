#pragma once
// The material indices a leaf object holds in its parts: the faces of a mesh
// and the parts of a plant, visited under their lock as references the
// visitor may change. The purge lowers them, the undo raises them back.
#include <cstdint>

#include "engine/foundation/object3d.h"
#include "engine/geometry/mesh.h"
#include "engine/geometry/plant.h"

// False when the leaf is neither (or its parts cannot be locked): its own
// index is then its only one.
template <class Visit>
bool ForEachPartMaterial(TObject3D* leaf, Visit visit) {
  if (leaf->type == BasicObject::TypePlant) {
    auto* plant = static_cast<TPlant*>(leaf);
    PlantLock lock(*plant);
    if (!lock.Valid()) return false;
    for (std::uint32_t i = 0; i < plant->cylinderCount; ++i) visit(plant->cylinders[i].material);
    for (std::uint32_t i = 0; i < plant->paraboloidCount; ++i) visit(plant->paraboloids[i].material);
    for (std::uint32_t i = 0; i < plant->sphereCount; ++i) visit(plant->spheres[i].material);
    return true;
  }
  if (leaf->type == BasicObject::TypeMesh) {
    auto* mesh = static_cast<TMesh*>(leaf);
    MeshLock lock(*mesh);
    if (!lock->valid) return false;
    for (std::uint32_t i = 0; i < mesh->face3Count; ++i) visit(lock->faces3[i].material);
    for (std::uint32_t i = 0; i < mesh->face4Count; ++i) visit(lock->faces4[i].material);
    return true;
  }
  return false;
}
