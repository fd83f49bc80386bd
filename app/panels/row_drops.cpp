/*
 * Turns drops on the tree list into changes of the scene. DropRows resolves the rows to object
 * pointers before it touches the scene, then takes out or copies one object at a time and looks
 * the target's position up anew for each. It does not compare depths itself, so a caller has to
 * pass a failed RowsDraggable on as refused. Material drops go from a block to a Texture and then
 * to an index in the scene's list, which the selected objects take.
 */
#include "app/panels/row_drops.h"

#include <algorithm>
#include <string>

#include "app/platform/message_box.h"
#include "app/scene/data_stream.h"
#include "app/scene/kind_files.h"
#include "app/scenewindow/scene_document.h"
#include "app/views/draw_thread.h"
#include "app/views/purge_materials_pending.h"
#include "engine/foundation/basic_object.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/aggregate.h"
#include "engine/geometry/copy_object.h"
#include "engine/materials/texture.h"

namespace {

// Follows the parent pointers upward; an object counts as within itself. With d in H and H in G,
// the walk from d passes H and finds G.
bool IsWithin(BasicObject* object, BasicObject* ancestor) {
  for (BasicObject* o = object; o; o = o->parent)
    if (o == ancestor) return true;
  return false;
}

// Null when CopyObject sets no pointer, and DropRows then skips that object. The layer, parent and
// list of the copy are left to DropRows.
BasicObject* DeselectedCopy(BasicObject* object) {
  BasicObject* copy = nullptr;
  CopyObject(&copy, object);
  if (copy) {
    copy->Select(false);
    copy->flags &= ~BasicObject::kSelectedBit;
  }
  return copy;
}

// Takes object out of its aggregate (whose box and centre follow its other
// children) or out of the scene's top level.
void Detach(SceneDocument& document, BasicObject* object) {
  // A top-level object has no parent, so the cast gives null and the document removes it.
  if (auto* parent = dynamic_cast<TAggregate*>(object->parent)) {
    parent->GetPointerToList()->DetachItem(object);
    object->parent = nullptr;
    // Rebuilt only after the object has left, or the box would still enclose it.
    parent->BuildBox();
  } else {
    document.RemoveObject(object);
  }
}

}  // namespace

bool RowsDraggable(const TreeRows& rows, const std::vector<int>& selected) {
  if (selected.empty()) return false;
  // -1 until the first row that has a depth, so layer rows alone pass. Equal depth also means that
  // no dragged object lies inside another.
  int level = -1;
  for (int row : selected) {
    if (!rows.IsRow(row) || rows.Items[row].Kind == TListItem::kLayer) continue;
    const int l = rows.Items[row].GetLevel();
    if (level >= 0 && l != level) return false;
    level = l;
  }
  return true;
}

bool DropRows(SceneDocument& document, const TreeRows& rows, const std::vector<int>& selected, int target,
              bool copy, bool refused) {
  TPaysage& scene = document.Scene;
  document.SaveUndo(scene.objects);
  if (refused || !rows.IsRow(target)) return false;
  // Everything the drop reads of the rows, before anything moves.
  const TListItem t = rows.Items[target];
  if (t.Kind == TListItem::kProperty || std::find(selected.begin(), selected.end(), target) != selected.end())
    return false;
  std::vector<BasicObject*> dragged;
  // Last row first, because each object lands directly behind the target, ahead of those dropped
  // before it. With a,b,G,K and a and b dropped on K, b gives a,G,K,b and then a gives G,K,a,b.
  // This keeps the order only if selected is ascending.
  for (auto row = selected.rbegin(); row != selected.rend(); ++row)
    if (rows.IsRow(*row))
      if (BasicObject* object = rows.Items[*row].ObjectOf()) dragged.push_back(object);
  const int layer = t.GetLayer();
  TEnableDrawMainThread suspended;
  // A layer of any other status still takes the objects but does not become the active one.
  if (scene.GetLayerStatus(layer) == TPaysage::kLayerNormal) scene.activeLayer = layer;

  // Null stands for the top level. A collapsed group counts as a plain object: the drop goes
  // behind it, into whatever group holds it.
  TAggregate* into = nullptr;
  if (t.Kind == TListItem::kAggregate && t.Object->GetDroppedDown())
    into = static_cast<TAggregate*>(t.Object);
  else if (t.Kind != TListItem::kLayer && t.Parent)
    into = dynamic_cast<TAggregate*>(t.Parent);

  bool cameraRefused = false;
  for (BasicObject* object : dragged) {
    const bool camera = object->type == BasicObject::TypeCamera;
    if (into) {
      if (camera) {
        cameraRefused = true;
        continue;
      }
      // Into itself or below itself would make a cycle; a copy cannot.
      if (object == into || (!copy && IsWithin(into, object))) continue;
    }
    BasicObject* moving = object;
    if (copy && !camera) {
      moving = DeselectedCopy(object);
      if (!moving) continue;
    } else {
      Detach(document, object);
    }
    moving->SetLayer(static_cast<unsigned>(layer));
    if (into) {
      // An earlier object leaving the list may have moved the target.
      const int after = t.Kind == TListItem::kAggregate && t.Object == into
                            ? 0
                            : into->GetPointerToList()->Find(t.Object) + 1;
      into->Add(moving, static_cast<unsigned>(after));
    } else {
      moving->parent = nullptr;
      // Read after Detach, so the object's own departure is already counted.
      const int position =
          t.Kind == TListItem::kLayer ? scene.layerStart[layer] : scene.objects->Find(t.Object) + 1;
      document.AddObject(moving, position, layer);
    }
  }
  if (cameraRefused) MessageBoxRes(50017, kMbOk | kMbIconWarning);
  // Keeps every top-level object inside its layer's range.
  for (int i = scene.objects->Count() - 1; i >= 0; --i) {
    // An object of layer 1 at index 5 makes layer 1 start at 5 or before and layer 2 at 6 or
    // after. The last layer needs an entry behind it for this.
    const int l = static_cast<int>(scene.objects->At(i)->GetLayer());
    scene.layerStart[l] = std::min(scene.layerStart[l], i);
    scene.layerStart[l + 1] = std::max(scene.layerStart[l + 1], i + 1);
  }
  document.NotifyChange(19);
  document.NotifyChange(21);
  // True even if every object was passed over, as when a group is dropped on its own child.
  return true;
}

bool DropMaterial(SceneDocument& document, const Texture& material) {
  if (document.SelectedObjects->IsEmpty()) return false;
  TEnableDrawMainThread suspended;
  document.SaveUndo(document.SelectedObjects);
  const int index = document.Scene.FindOrAddMaterial(material);
  if (index < 0) return false;
  for (BasicObject* object : *document.SelectedObjects) object->SetTexture(static_cast<unsigned>(index));
  PurgeMaterialsPending() = true;
  document.Scene.modified = 1;
  return true;
}

bool DropMaterialBlock(SceneDocument& document, MemoryBlock& block) {
  if (document.SelectedObjects->IsEmpty()) return false;
  TDataStream stream;
  stream.AttachMemory(&block);
  Texture material;
  std::string description, name;
  // Comes before DropMaterial and its snapshot, so a block that does not read leaves the earlier
  // undo state in place.
  if (!ReadMaterialFile(material, stream, &description, &name)) return false;
  return DropMaterial(document, material);
}
