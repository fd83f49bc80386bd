/*
 * Keeps the state behind a scene window: the selection with its box, one level of undo, and the
 * bits that tell which tool windows need a refresh. SaveUndo lets the undo scene share the live
 * objects and puts copies in place of those about to change; RestoreUndo removes what is newer,
 * corrects material indices and copies the snapshot back. Code that changes the scene's object
 * list holds a TEnableDrawMainThread meanwhile. NotifyChange only collects bits, which
 * RefreshToolWindows works off later.
 */
#include "app/scenewindow/scene_document.h"

#include <cstdio>
#include <unordered_set>

#include "app/platform/message_box.h"
#include "app/scene/scene_objects.h"
#include "app/scenewindow/material_indices.h"
#include "app/scenewindow/scene_deleters.h"
#include "app/views/draw_thread.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/aggregate.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/camera_view.h"
#include "engine/geometry/copy_object.h"
#include "engine/geometry/light_directional.h"

namespace {

VECTEUR ActiveCameraCentre(TPaysage& scene) {
  TDrawInfo info;
  info.scene = &scene;
  TCamera* camera = GetActiveCamera(&info);
  return camera ? camera->GetCenter() : VECTEUR{};
}

// The inverse of the purge's lowering at index: every leaf index at or
// above it goes up by one.
void RaiseMaterialIndices(BasicObject* object, int index) {
  auto* solid = dynamic_cast<TObject3D*>(object);
  if (!solid) return;
  if (auto* aggregate = dynamic_cast<TAggregate*>(solid)) {
    if (ObjectsList* children = aggregate->GetPointerToList())
      for (BasicObject* child : *children) RaiseMaterialIndices(child, index);
    // An aggregate passes the change to its children and leaves its own index alone.
    return;
  }
  ForEachPartMaterial(solid, [index](std::uint16_t& m) {
    // If material 3 was purged, old index 4 became 3; raising at 3 makes it 4 again, while 2
    // stays.
    if (m >= index) ++m;
  });
  // The qualified calls bypass overrides, so this reads and writes the base class's own index.
  const unsigned own = solid->TObject3D::GetTexture();
  if (own >= static_cast<unsigned>(index)) solid->TObject3D::SetTexture(own + 1);
}

// Indices that name no material of a list of count become 0.
void ClampMaterialIndices(BasicObject* object, int count) {
  auto* solid = dynamic_cast<TObject3D*>(object);
  if (!solid) return;
  if (auto* aggregate = dynamic_cast<TAggregate*>(solid)) {
    if (ObjectsList* children = aggregate->GetPointerToList())
      for (BasicObject* child : *children) ClampMaterialIndices(child, count);
    return;
  }
  ForEachPartMaterial(solid, [count](std::uint16_t& m) {
    // With three materials index 2 stays and 3 becomes 0; with none, every index becomes 0.
    if (m >= count) m = 0;
  });
  if (solid->TObject3D::GetTexture() >= static_cast<unsigned>(count)) solid->TObject3D::SetTexture(0);
}

}  // namespace

SceneDocument::SceneDocument()
    : SelectedObjects(new ObjectsList), WalkList(new ObjectsList) {
  ConnectSelectedObjectList(SelectedObjects);
  SetWatchedDocument(this);
}

SceneDocument::~SceneDocument() {
  // A document made later may have taken over these links, so each is cleared only while it still
  // points here.
  if (WatchedDocument() == this) SetWatchedDocument(nullptr);
  if (ConnectedSelection() == SelectedObjects) ConnectSelectedObjectList(nullptr);
  DeleteUndoCopies();
  // The undo copy's objects are the scene's: it deletes none of them.
  UndoScene.ForgetBorrowed(TPaysage::kBorrowedObjects);
  delete SelectedObjects;
  delete WalkList;
}

void SceneDocument::DeselectAll() {
  while (!SelectedObjects->IsEmpty()) {
    if (BasicObject* object = SelectedObjects->At(0)) object->Select(false);
    SelectedObjects->Detach(0);
  }
  WalkList->Flush();
  ClearObjectListSelection();
  ComputeSelectionBox();
  NotifyChange(20);
}

void SceneDocument::SetObjectSelected(BasicObject* object, bool selected) {
  if (!object) return;
  if (selected) {
    // Listed twice, a Delete would free it twice.
    if (SelectedObjects->Find(object) < 0) SelectedObjects->Add(object);
    if (WalkList->Find(object) < 0) WalkList->Add(object);
  } else {
    SelectedObjects->DetachItem(object);
    WalkList->DetachItem(object);
  }
  object->Select(selected);
  ComputeSelectionBox();
  NotifyChange(20);
  NotifyChange(19);
}

void SceneDocument::SetObjectsSelected(const ObjectsList& objects, bool selected) {
  if (objects.IsEmpty()) return;
  if (selected) {
    // The sets replace a search of the list for each object. A failed insert means the object is
    // already listed, or occurs twice in the input.
    std::unordered_set<BasicObject*> inSelection(SelectedObjects->begin(), SelectedObjects->end());
    std::unordered_set<BasicObject*> inWalk(WalkList->begin(), WalkList->end());
    for (BasicObject* object : objects) {
      if (!object) continue;
      if (inSelection.insert(object).second) SelectedObjects->Add(object);
      if (inWalk.insert(object).second) WalkList->Add(object);
      object->Select(true);
    }
  } else {
    const std::unordered_set<BasicObject*> leaving(objects.begin(), objects.end());
    const auto keep = [&leaving](ObjectsList* list) {
      // Entries that stay move down over those that leave, in one pass and in order: A, B, C
      // without B puts C at 1 and sets the count to 2.
      int kept = 0;
      for (int i = 0; i < list->GetItemsInContainer(); ++i)
        if (!leaving.count(list->At(i))) (*list)[kept++] = list->At(i);
      list->SetCount(kept);
    };
    keep(SelectedObjects);
    keep(WalkList);
    for (BasicObject* object : objects)
      if (object) object->Select(false);
  }
  // The box and the two notices come once for the whole batch, not once per object.
  ComputeSelectionBox();
  NotifyChange(20);
  NotifyChange(19);
}

void SceneDocument::SelectOnly(BasicObject* object) {
  DeselectAll();
  SetObjectSelected(object, true);
  RedrawViews(false);
  UpdateObjectList();
}

void SceneDocument::ComputeSelectionBox() {
  TBoundingBox box;
  for (BasicObject* object : *SelectedObjects)
    if (object) object->IncludeObjectInBox(box, true, true);
  SelectionBox = box;
  // A new box goes with a fresh drag state: no rotation and factors of 1.
  DragRotation = 0;
  DragScale1 = DragScale2 = 1.0f;
}

void SceneDocument::DeleteUndoCopies() {
  if (!UndoCopies) return;
  while (!UndoCopies->IsEmpty()) {
    BasicObject* copy = UndoCopies->At(0);
    UndoCopies->Detach(0);
    DeleteObjectDeferred(copy);
  }
  delete UndoCopies;
  UndoCopies = nullptr;
}

void SceneDocument::SaveUndo(ObjectsList* objects) {
  TEnableDrawMainThread suspended;
  // This comes before the old copies are deleted. The undo list then no longer names them, so
  // DeleteObjectDeferred does not take their deletion as a reason to drop the undo.
  UndoScene.CopyFrom(Scene);
  DeleteUndoCopies();
  purgedMaterials_.clear();
  // Without a list nothing is copied: the undo can then take back additions, but not changes
  // inside an object that both scenes share.
  if (objects) {
    UndoCopies = new ObjectsList;
    // A child listed with its group (or two children of one group) share
    // one top-level object: copied twice, the first copy would be lost.
    std::unordered_set<int> copied;
    for (BasicObject* listed : *objects) {
      // The top-level object above it; an object outside the tree is skipped.
      int at = -1;
      for (BasicObject* o = listed; o && at < 0; o = o->parent) at = Scene.objects->Find(o);
      if (at < 0 || !copied.insert(at).second) continue;
      BasicObject* copy = nullptr;
      CopyObject(&copy, Scene.objects->At(at));
      if (!copy) continue;
      // The live object stays in the scene and the copy takes its index in the undo list. On
      // restore the live one is therefore not found there and gives way to the copy.
      UndoCopies->Add(copy);
      (*UndoScene.objects)[at] = copy;
    }
  }
  UndoAvailable = true;
  Scene.modified = 1;
}

// Mode 0 copies the selection and mode 1 the animated top-level objects; any other mode saves
// nothing.
void SceneDocument::SaveUndoSelectedOrAnimated(int mode) {
  if (mode == 0) {
    SaveUndo(SelectedObjects);
  } else if (mode == 1) {
    ObjectsList animated;
    for (BasicObject* object : *Scene.objects)
      if (object && object->IsAnimated()) animated.Add(object);
    SaveUndo(&animated);
  }
}

// The order matters, because RestoreUndo works backwards. Purges at 5 and then 2 turn index 6 into
// 5 and then 4; raising at 2 first gives 5, then raising at 5 gives 6. The other way round it
// would stop at 5.
void SceneDocument::MaterialPurged(int index) { purgedMaterials_.push_back(index); }

void SceneDocument::DiscardUndo() {
  TEnableDrawMainThread suspended;
  DeleteUndoCopies();
  UndoScene.objects->Flush();
  purgedMaterials_.clear();
  UndoAvailable = false;
}

void SceneDocument::RestoreUndo() {
  if (!UndoAvailable) return;
  TEnableDrawMainThread suspended;
  const VECTEUR before = ActiveCameraCentre(Scene);
  // What was made or replaced since the snapshot goes.
  for (int i = 0; i < Scene.objects->GetItemsInContainer();) {
    BasicObject* object = Scene.objects->At(i);
    if (UndoScene.objects->Find(object) >= 0) {
      ++i;
      continue;
    }
    // The index i is not advanced here, because the removal moves the next object into this place.
    RemoveObject(object);
    DeleteObjectDeferred(object);
  }
  // The shared objects take back the indices the purges lowered.
  for (auto m = purgedMaterials_.rbegin(); m != purgedMaterials_.rend(); ++m)
    for (BasicObject* object : *Scene.objects) RaiseMaterialIndices(object, *m);
  purgedMaterials_.clear();
  const int materials = UndoScene.materials ? UndoScene.materials->GetItemsInContainer() : 0;
  // An object may have been given a material added since the snapshot, whose index the restored
  // list does not have.
  for (BasicObject* object : *Scene.objects) ClampMaterialIndices(object, materials);

  DetachMaterialButtons();
  Scene.CopyFrom(UndoScene);
  const VECTEUR after = ActiveCameraCentre(Scene);
  // The way the active camera goes back: from 5 to 2 on an axis gives -3.
  const VECTEUR d = after - before;
  for (BasicObject* object : *Scene.objects) {
    if (!object || object->type != BasicObject::TypeDirectionalLight) continue;
    auto* light = static_cast<TDirectionLight*>(object);
    // A light that was copied has its old centre already. A shared one still has the present
    // centre and is shifted along with the camera.
    if (light->pointsAtCamera && (!UndoCopies || UndoCopies->Find(object) < 0)) light->center = light->center + d;
  }
  delete UndoCopies;  // its objects are the scene's now
  UndoCopies = nullptr;
  UndoAvailable = false;
  // The lists may still name objects deleted above, so they are emptied without calling Select on
  // their entries.
  SelectedObjects->Flush();
  WalkList->Flush();
  for (BasicObject* object : *Scene.objects)
    if (object) object->Select(false);
  NotifyChange(1);
  RefreshToolWindows();
}

bool SceneDocument::AddObject(BasicObject* object, int position, int layer) {
  const int target = layer == -1 ? Scene.activeLayer : layer;
  // The active layer can itself be -1, so the range check comes after the default is filled in.
  if (target < 0 || target >= TPaysage::kLayers) {
    ShowMessage(ProgramTitle(), kNoActiveLayerText, kMbOk | kMbIconError);
    return false;
  }
  TEnableDrawMainThread suspended;
  return ::AddObject(Scene, object, position, target);
}

void SceneDocument::RemoveObject(BasicObject* object) {
  if (!object) return;
  TEnableDrawMainThread suspended;
  // A null parent, or one that is no aggregate, gives null here and leads to the scene's own list.
  // In both branches the object is only unlinked, and deleting it is left to the caller.
  if (auto* parent = dynamic_cast<TAggregate*>(object->parent)) {
    ObjectsList* children = parent->GetPointerToList();
    children->DetachItem(object);
    object->parent = nullptr;
    if (!children->IsEmpty()) {
      // Re-adding the first child makes the aggregate recompute its centre.
      BasicObject* first = children->At(0);
      children->Detach(0);
      parent->Add(first, 0);
    }
  } else {
    const int at = Scene.objects->Find(object);
    if (at >= 0) {
      const unsigned layer = object->GetLayer();
      Scene.objects->Detach(at);
      // Layers behind this one start one place earlier: removing from layer 1 lowers the starts
      // from 2 up to and including entry kLayers.
      for (unsigned i = layer + 1; i <= TPaysage::kLayers; ++i) --Scene.layerStart[i];
    }
  }
  NotifyChange(1);
}

void SceneDocument::NumberObjectName(BasicObject* object) {
  if (!object || !EngineEnvironment().AutoNumberPrimitives) return;
  // The type is used as an index into the counters, so one outside them gets no number.
  if (object->type < 0 || object->type >= TPaysage::kNameCounters) return;
  const int n = ++Scene.nameCounters[object->type];
  // The first object of a type keeps its plain name; the second gets the number 2.
  if (n < 2) return;
  const char* base = object->type == BasicObject::TypePlant ? object->name : ObjectNames(object->type);
  char name[64];
  // At most 23 characters of the base, a space and 11 for the number fit well within 64.
  std::snprintf(name, sizeof name, "%.23s %d", base, n);
  object->SetName(name);  // cut to the 23 characters of the field
}

std::uint32_t SceneDocument::ChangeBits(int kind) {
  static constexpr std::uint32_t kBits[22] = {0x00, 0xFF, 0xF4, 0xF5, 0xF1, 0xF5, 0xF5, 0xF5, 0xD5, 0xB5, 0x75,
                                              0xE5, 0x01, 0x02, 0x04, 0x00, 0x08, 0x00, 0x20, 0x40, 0x80, 0x10};
  // A kind outside 0 to 21 gets the broad set 0xF5, so an unknown change refreshes too much and
  // not too little.
  return kind >= 0 && kind <= 21 ? kBits[kind] : 0xF5;
}

void SceneDocument::NotifyChange(int kind) {
  // Kind 0 withdraws the pending bits but leaves the mark that asks for a material purge.
  if (kind == 0) {
    changeFlags_ = 0;
    return;
  }
  changeFlags_ |= ChangeBits(kind);
  // Set even for a kind without bits, such as 15, so the next refresh still asks for a purge.
  notifiedSinceRefresh_ = true;
}

void SceneDocument::RefreshToolWindows() {
  // Each bit from 0x01 to 0x80 is tried by itself, and one whose window returns false stays set
  // for the next refresh.
  for (std::uint32_t bit = 0x01; bit <= 0x80; bit <<= 1) {
    if (!(changeFlags_ & bit)) continue;
    // Bit 0x01 has no window: cleared here, or every idle would refresh
    // and purge again.
    if (bit == 0x01 || RefreshToolWindow(bit)) changeFlags_ &= ~bit;
  }
  if (notifiedSinceRefresh_) {
    // Cleared before the request, so a notice given during it would count for the next refresh.
    notifiedSinceRefresh_ = false;
    RequestMaterialPurge();
  }
}
