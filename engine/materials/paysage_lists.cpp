// The scene's own lists: made, copied and released where materials and
// cameras are complete classes (the scene record sits below them).
#include <cstdio>
#include <new>

#include "engine/foundation/cloud_layer.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/fixed_name.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/out_of_memory.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/camera.h"
#include "engine/materials/texture.h"

namespace {
// A list owns its entries, so the materials are released before the array that points to them; a
// null list, left by a failed allocation, has nothing to free.
void FreeMaterials(TArray<Texture*>* list) {
  if (!list) return;
  for (Texture* m : *list) ReleaseMaterial(m);
  delete list;
}

void FreeCloudLayers(TArray<CloudLayer*>* list) {
  if (!list) return;
  for (CloudLayer* layer : *list) delete layer;
  delete list;
}
}  // namespace

TPaysage::TPaysage() {
  // Out of memory leaves a list null, which every reader takes as empty.
  objects = new (std::nothrow) ObjectsList;
  materials = new (std::nothrow) TArray<Texture*>(1, 0, 1);
  cloudLayers = new (std::nothrow) TArray<CloudLayer*>(1, 0, 1);
  storedCameras = new (std::nothrow) TArray<TCamera>(1, 0, 1);
  for (int i = 0; i < kLayers; ++i) {
    char name[kNameSize];
    // Names count from 1 while the index counts from 0, so layerNames[0] reads "Layer 1".
    std::snprintf(name, sizeof name, "Layer %d", i + 1);
    SetFixedName(layerNames[i], name);
  }
}

TPaysage::~TPaysage() {
  if (objects) {
    while (!objects->IsEmpty()) {
      BasicObject* object = (*objects)[0];
      // Detached before it is released, so the list holds no pointer to a dead object while the
      // deleter runs.
      objects->Detach(0);
      ReleaseObject(object);
    }
    delete objects;
  }
  FreeMaterials(materials);
  FreeCloudLayers(cloudLayers);
  delete storedCameras;
}

void TPaysage::CopyFrom(const TPaysage& other) {
  // Copying a scene onto itself would flush its objects and then read them back from the same
  // emptied list.
  if (this == &other) return;
  // The copies are made first, so that nothing of this scene is freed while
  // other still reads it.
  auto* newMaterials = new (std::nothrow) TArray<Texture*>(1, 0, 1);
  // A null entry or a failed copy still takes its slot, so a material index means the same in both
  // scenes.
  if (newMaterials && other.materials)
    for (Texture* m : *other.materials) newMaterials->Add(m ? new (std::nothrow) Texture(*m) : nullptr);
  auto* newLayers = new (std::nothrow) TArray<CloudLayer*>(1, 0, 1);
  if (newLayers && other.cloudLayers)
    for (CloudLayer* layer : *other.cloudLayers) {
      auto* copy = new (std::nothrow) CloudLayer;
      // A null layer in the source becomes a default layer here; only a failed allocation puts a
      // null in the new list.
      if (copy && layer) *copy = *layer;
      newLayers->Add(copy);
    }
  // The whole-record assignment below also overwrites the list pointers. They are set aside and
  // put back, or both scenes would hold the same lists and release them twice.
  ObjectsList* ownObjects = objects;
  TArray<Texture*>* oldMaterials = materials;
  TArray<CloudLayer*>* oldLayers = cloudLayers;
  TArray<TCamera>* ownCameras = storedCameras;
  *this = other;
  objects = ownObjects;
  materials = newMaterials;
  cloudLayers = newLayers;
  storedCameras = ownCameras;
  if (objects) {
    objects->Flush();  // dropped, not deleted
    if (other.objects)
      for (BasicObject* o : *other.objects) objects->Add(o);
  }
  if (storedCameras) {
    storedCameras->Flush();
    if (other.storedCameras)
      for (const TCamera& camera : *other.storedCameras) storedCameras->Add(camera);
  }
  FreeMaterials(oldMaterials);
  FreeCloudLayers(oldLayers);
}

// Empties the chosen lists without releasing their entries. Call it before the scene is destroyed
// when something else owns them, so that the destructor finds nothing to free.
void TPaysage::ForgetBorrowed(unsigned lists) {
  if ((lists & kBorrowedObjects) && objects) objects->Flush();
  if ((lists & kBorrowedMaterials) && materials) materials->Flush();
  if ((lists & kBorrowedCloudLayers) && cloudLayers) cloudLayers->Flush();
}

int TPaysage::FindMaterial(const Texture& material) const {
  if (!materials) return -1;
  const int count = materials->GetItemsInContainer();
  for (int i = 0; i < count && i < kMaxMaterials; ++i) {
    const Texture* m = (*materials)[i];
    if (m && *m == material) return i;
  }
  return -1;
}

// Returns the index of the entry now holding the material, or -1 when the list is missing, full or
// out of memory. An equal entry is still overwritten, because materials that compare equal can
// differ in their names.
int TPaysage::FindOrAddMaterial(const Texture& material) {
  const int found = FindMaterial(material);
  if (found >= 0) {
    *(*materials)[found] = material;  // a material assigned to itself stays as it is
    return found;
  }
  if (!materials || materials->GetItemsInContainer() >= kMaxMaterials) return -1;
  auto* copy = new (std::nothrow) Texture(material);
  if (!copy) {
    MessageOutOfmemory();
    return -1;
  }
  materials->Add(copy);
  return materials->GetItemsInContainer() - 1;
}
