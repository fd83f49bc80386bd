/*
 * Carries out the editing commands on a SceneDocument. The commands that change objects take the
 * undo snapshot before the first change, then alter the scene, and end by redrawing the views and
 * telling the rest of the window. Deleting and cutting share RemoveSelection and refuse to start
 * during a render, while pasting and duplicating add through AddObject and make the new objects
 * the selection. The layer commands and Select all take no snapshot.
 */
#include "app/scenewindow/edit_commands.h"

#include <array>

#include "app/platform/message_box.h"
#include "app/render/render_job.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/kind_files.h"
#include "app/scene/object_lists.h"
#include "app/scenewindow/object_creation.h"
#include "app/scenewindow/scene_deleters.h"
#include "app/scenewindow/scene_document.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/memory_block.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/copy_object.h"
#include "engine/materials/texture.h"

namespace {

bool IsCamera(const BasicObject* object) { return object && object->type == BasicObject::TypeCamera; }

// Steps of Delete after its snapshot: the walk list empties, the camera is
// deselected, every other object leaves the scene and is freed.
void RemoveSelection(SceneDocument& document) {
  ObjectsList& selection = *document.SelectedObjects;
  // Worked out before the Flush, which would leave nothing to look through. With a group and its
  // child both selected just the group stays in the list; otherwise the child would be freed once
  // with the group and once more by itself.
  const std::vector<BasicObject*> outermost = OutermostListed(selection);
  selection.Flush();
  for (BasicObject* object : outermost) selection.Add(object);
  // Emptied before anything is freed, so the walk list keeps no pointer to a dead object.
  document.WalkList->Flush();
  while (!selection.IsEmpty()) {
    // Index 0 is taken every time, since each turn shortens the list by one: empty entries and
    // cameras are detached, other objects are deleted.
    BasicObject* object = selection.At(0);
    if (!object || IsCamera(object)) {
      if (object) object->Select(false);
      selection.Detach(0);
      continue;
    }
    // Out of the scene first, so that the scene holds no pointer to the object when it is freed.
    document.RemoveObject(object);
    DeleteListItemDeferred(&selection, 0);
  }
  document.ComputeSelectionBox();
}

}  // namespace

bool DeleteSelection(SceneDocument& document) {
  // The render traverses the scene's objects between the rows it lets through.
  if (RenderInProgress) return false;
  // Must come before the removal, as the snapshot needs the selected objects while they still
  // exist.
  document.SaveUndo(document.SelectedObjects);
  RemoveSelection(document);
  document.RedrawViews(false);
  document.RefreshToolWindows();
  return true;
}

std::vector<std::uint8_t> CopySelectionBytes(SceneDocument& document, bool* ok) {
  ObjectsList copied;
  for (BasicObject* object : *document.SelectedObjects)
    if (object && !IsCamera(object)) copied.Add(object);
  std::int32_t length = 0;
  std::unique_ptr<MemoryBlock> block = WriteObjectsToMemory(document.Scene, copied, &length);
  // Tells a failed write from an empty result, which the returned bytes alone cannot. A selection
  // of just the camera is no failure: it writes a valid list of no objects.
  if (ok) *ok = block != nullptr;
  if (!block || length <= 0) return {};
  BlockLock lock(*block);
  const std::uint8_t* bytes = lock.As<std::uint8_t>();
  // The bytes are copied out while the lock is held. The lock was declared after the block and is
  // therefore released before the block goes.
  return std::vector<std::uint8_t>(bytes, bytes + length);
}

bool CutSelection(SceneDocument& document, const std::function<void(const std::vector<std::uint8_t>&)>& publish) {
  if (RenderInProgress) return false;
  document.SaveUndo(document.SelectedObjects);
  bool written = false;
  // The bytes are taken before RemoveSelection, which empties the selection and frees its objects.
  const std::vector<std::uint8_t> bytes = CopySelectionBytes(document, &written);
  if (written && publish) publish(bytes);
  RemoveSelection(document);
  document.RedrawViews(false);
  document.NotifyChange(1);
  document.RefreshToolWindows();
  return true;
}

bool PasteObjects(SceneDocument& document, MemoryBlock* block) {
  document.SaveUndo(nullptr);
  if (!block) return false;
  TPaysage& scene = document.Scene;
  // Reading merges the list's materials into the scene, so the old count is kept as the mark to go
  // back to. With 3 before and 5 at the fault, the loop below takes off index 4, then index 3.
  const int materialsBefore = scene.materials ? scene.materials->GetItemsInContainer() : 0;
  ObjectsList read;
  if (!ReadObjectsFromMemory(block, read, scene)) {
    // The materials merged before the fault belong to no object.
    while (scene.materials && scene.materials->GetItemsInContainer() > materialsBefore) {
      const int last = scene.materials->GetItemsInContainer() - 1;
      Texture* material = scene.materials->At(last);
      scene.materials->Detach(last);
      DeleteTextureCallback(material);
    }
    return false;
  }
  // Left until the data has been read, so that a failed paste keeps the user's selection.
  document.DeselectAll();
  ObjectsList inserted;
  for (BasicObject* object : read) {
    // The two -1 arguments mean the end of the active layer.
    if (document.AddObject(object, -1, -1))
      inserted.Add(object);
    else
      delete object;  // never in the scene: no thread can see it
  }
  document.SetObjectsSelected(inserted);
  document.ComputeSelectionBox();
  document.RedrawViews(false);
  document.NotifyChange(1);
  document.RefreshToolWindows();
  return true;
}

int DuplicateSelection(SceneDocument& document) {
  ObjectsList copies;
  CreationContext context(document.Scene);
  document.SaveUndo(nullptr);
  const TEnvironment& environment = EngineEnvironment();
  const VECTEUR step = environment.GridStep;
  // Copied from the selection as it stands: the copies join it only at the end.
  std::vector<BasicObject*> sources;
  for (BasicObject* object : *document.SelectedObjects)
    if (object && !IsCamera(object)) sources.push_back(object);
  bool refused = false;
  for (int round = 0; round < environment.CopyCount && !refused && !sources.empty(); ++round) {
    // Every round copies the sources again, not the copies of the round before. With a CopyCount
    // of 3 and a step of (5, 5, 5), all three copies of an object lie at (5, -5, -5) from it.
    for (BasicObject* source : sources) {
      BasicObject* copy = nullptr;
      CopyObject(&copy, source);
      if (!copy) continue;
      if (environment.OffsetDuplicates)
        copy->MoveOf(static_cast<float>(step.x), static_cast<float>(-step.y), static_cast<float>(-step.z),
                     &context.info);
      if (!document.AddObject(copy, -1, -1)) {
        delete copy;
        // The break leaves just the inner loop; refused ends the outer one, so one missing active
        // layer gives one message and not one per copy.
        refused = true;
        break;
      }
      copies.Add(copy);
    }
  }
  document.DeselectAll();
  document.SetObjectsSelected(copies);
  document.NotifyChange(1);
  document.RefreshToolWindows();
  document.RedrawViews(false);
  document.Scene.modified = 1;
  return copies.GetItemsInContainer();
}

void SelectAllObjects(SceneDocument& document) {
  document.DeselectAll();
  document.SetObjectsSelected(*document.Scene.objects);
  document.RedrawViews(false);
  document.NotifyChange(1);
  document.RefreshToolWindows();
}

namespace {

void LayersChanged(SceneDocument& document) {
  document.RedrawViews(false);
  document.NotifyChange(19);
  document.RefreshToolWindows();
  document.Scene.modified = 1;
}

}  // namespace

void ShowAllLayers(SceneDocument& document) {
  for (unsigned layer = 0; layer < TPaysage::kLayers; ++layer) document.Scene.SetLayerStatus(layer, 2);
  LayersChanged(document);
}

bool HideAllButLayerUnderCursor(SceneDocument& document, const std::function<void()>& showLayer) {
  TPaysage& scene = document.Scene;
  std::array<std::int32_t, TPaysage::kLayers> before{};
  for (unsigned layer = 0; layer < TPaysage::kLayers; ++layer) {
    // Each status is saved just before it is overwritten, for the way back below.
    before[layer] = scene.layerStatus[layer];
    scene.SetLayerStatus(layer, 0);
  }
  // A missing callback and one that finds no row end alike: no status is 2 and the old ones
  // return.
  if (showLayer) showLayer();
  bool shown = false;
  for (std::int32_t status : scene.layerStatus) shown = shown || status == 2;
  if (!shown) {
    for (unsigned layer = 0; layer < TPaysage::kLayers; ++layer) scene.SetLayerStatus(layer, before[layer]);
    return false;
  }
  LayersChanged(document);
  return true;
}

bool ChangeSelectionMaterial(SceneDocument& document, const std::string& path) {
  if (document.SelectedObjects->IsEmpty()) return false;
  // Read into a local material, so an unreadable file leaves scene and undo snapshot untouched.
  Texture material;
  std::string description, name;
  if (!ReadKindFile(path, [&](TDataStream& stream) { return ReadMaterialFile(material, stream, &description, &name); })) {
    MessageBoxResArg(50100, path.c_str(), kMbOk | kMbIconError);
    return false;
  }
  // Without it an Undo would bring back a shorter list under the new index.
  document.SaveUndo(document.SelectedObjects);
  TPaysage& scene = document.Scene;
  const int index = scene.FindOrAddMaterial(material);
  // A negative index means that the material list is full; the objects and the current material
  // then stay as they are.
  if (index >= 0) {
    for (BasicObject* object : *document.SelectedObjects)
      if (object) object->SetTexture(static_cast<unsigned>(index));
    scene.currentMaterial = index;
  }
  document.NotifyChange(20);
  document.RefreshToolWindows();
  scene.modified = 1;
  return index >= 0;
}

void UndoLastChange(SceneDocument& document) {
  // Without a snapshot the objects stay as they are, yet the scene is still marked modified below.
  document.RestoreUndo();
  document.RedrawViews(false);
  document.Scene.modified = 1;
}
