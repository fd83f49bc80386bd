/*
 * Keeps a tree of layers, objects and properties in step with the scene document's selection, and
 * changes layer status and selection from presses and drags in that tree. Selection flows both
 * ways: Fill rebuilds the rows and marks them from the document, while SyncSelection pushes the
 * marked rows back to it. Both lower ready_ while they work, so a nested SyncSelection or
 * ClearSelection does nothing. Material drags borrow the document's selection between
 * MaterialDragEnter and MaterialDragLeave, with MaterialDragOver adjusting it in between.
 */
#include "app/panels/object_list.h"

#include <algorithm>
#include <unordered_set>

#include "app/platform/message_box.h"
#include "app/scenewindow/scene_document.h"
#include "app/views/material_drag_record.h"
#include "engine/foundation/basic_object.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/geometry_utils.h"
#include "engine/geometry/light.h"

namespace {

using ObjectSet = std::unordered_set<BasicObject*>;

// Built for membership tests only; the list's order is lost.
ObjectSet SetOf(const ObjectsList& list) { return ObjectSet(list.begin(), list.end()); }

ObjectsList ListOf(const std::vector<BasicObject*>& objects) {
  ObjectsList list;
  for (BasicObject* object : objects) list.Add(object);
  return list;
}

bool AnyNormalLayer(const TPaysage& scene) {
  for (int k = 0; k < TPaysage::kLayers; ++k)
    if (scene.GetLayerStatus(k) == TPaysage::kLayerNormal) return true;
  return false;
}

}  // namespace

// Objects are stored in one list, a layer owning the indices from layerStart[layer] up to but
// excluding layerStart[layer + 1]. The range is clipped to the list: with starts 4 and 7 but a
// count of 6, objects 4 and 5 come back. A bad layer number or a missing list gives an empty
// result.
std::vector<BasicObject*> LayerObjects(const SceneDocument& document, int layer) {
  std::vector<BasicObject*> objects;
  const TPaysage& scene = document.Scene;
  if (layer < 0 || layer >= TPaysage::kLayers || !scene.objects) return objects;
  const int count = scene.objects->Count();
  for (int i = std::max(scene.layerStart[layer], 0); i < scene.layerStart[layer + 1] && i < count; ++i)
    objects.push_back(scene.objects->At(i));
  return objects;
}

// Expects document_ to be set. Rows are built first and marked afterwards, since the marks are
// kept by row index.
void ObjectListModel::Fill() {
  ready_ = false;
  rows_.SceneWindow = document_;
  rows_.Items.clear();
  TPaysage& scene = document_->Scene;
  int p = 0;
  for (int k = 0; k < TPaysage::kLayers; ++k) {
    rows_.InsertItem(TListItem::LayerRow(scene.layerNames[k], k, rows_.LayerMark(k)), p);
    // ExpandItem's result becomes the new position, so the increment below puts the next layer
    // after the expanded branch.
    if (scene.layerShown[k]) p = rows_.ExpandItem(p, 0, nullptr);
    ++p;
  }
  selection_.Reset(static_cast<int>(rows_.Items.size()));
  const ObjectSet selected = SetOf(*document_->SelectedObjects);
  for (int i = 0; i < static_cast<int>(rows_.Items.size()); ++i) {
    const TListItem& row = rows_.Items[i];
    bool on = false;
    if (row.Kind == TListItem::kLayer) {
      const std::vector<BasicObject*> objects = LayerObjects(*document_, row.Level);
      // A layer row is marked only when it has objects and all of them are selected; an empty
      // layer stays unmarked.
      on = !objects.empty();
      for (BasicObject* object : objects) on = on && selected.count(object);
    } else if (BasicObject* object = row.ObjectOf()) {
      on = selected.count(object) > 0;
    }
    selection_.Set(i, on);
  }
  ready_ = true;
}

// Returns true only if the document was updated. With no marked row it returns false and leaves
// the document's selection as it was.
bool ObjectListModel::SyncSelection(bool centreViews) {
  if (!ready_) return false;
  ready_ = false;
  const std::vector<int> rows = selection_.Selected();
  ObjectsList& current = *document_->SelectedObjects;
  const ObjectSet selected = SetOf(current);
  bool matches = static_cast<int>(rows.size()) == current.Count();
  for (int row : rows) {
    const TListItem& item = rows_.Items[row];
    if (matches && item.Kind != TListItem::kLayer) matches = selected.count(item.ObjectOf()) > 0;
  }
  if (rows.empty() || matches) {
    ready_ = true;
    return false;
  }
  std::vector<BasicObject*> wanted;
  for (int row : rows) {
    const TListItem& item = rows_.Items[row];
    if (item.Kind == TListItem::kLayer) {
      // A collapsed layer's row stands for all its objects. When the layer is expanded, its row
      // adds nothing and the rows beneath decide.
      if (!document_->Scene.layerShown[item.Level])
        for (BasicObject* object : LayerObjects(*document_, item.Level)) wanted.push_back(object);
    } else if (BasicObject* object = item.ObjectOf()) {
      wanted.push_back(object);
    }
  }
  const ObjectSet wantedSet(wanted.begin(), wanted.end());
  // The differences are gathered before any change because current refers to the document's live
  // list.
  ObjectsList leaving, joining;
  for (BasicObject* object : current)
    if (!wantedSet.count(object)) leaving.Add(object);
  ObjectSet added;
  // The added set keeps an object reached through two rows, such as its layer's and its own, from
  // joining twice.
  for (BasicObject* object : wanted)
    if (!selected.count(object) && added.insert(object).second) joining.Add(object);
  document_->SetObjectsSelected(leaving, false);
  document_->SetObjectsSelected(joining, true);
  if (centreViews) {
    VECTEUR centre;
    // Must follow both selection calls, so that the centre is that of the new selection.
    FindBarycenter(centre, document_->SelectedObjects);
    document_->Scene.viewOffset = VECTEUR{-centre.x, centre.y, centre.z};
  }
  document_->SaveUndo(document_->SelectedObjects);
  document_->NotifyChange(20);
  document_->RefreshToolWindows();
  document_->RedrawViews(false);
  ready_ = true;
  return true;
}

// Clears the row marks only; the document keeps its selection.
void ObjectListModel::ClearSelection() {
  if (!ready_) return;
  ready_ = false;
  selection_.Clear();
  ready_ = true;
}

ObjectListModel::Press ObjectListModel::PressRow(int row, bool shift, bool ctrl) {
  Press press;
  if (!rows_.IsRow(row)) return press;
  const TListItem item = rows_.Items[row];
  press.rebuild = ActivateLayerOf(*document_, item.GetLayer());
  const bool wasSelected = selection_.IsSelected(row);
  // A plain press on a marked row returns before SelectLayerObjects, so pressing a marked layer
  // again can start a rename without toggling its objects.
  if (wasSelected && !shift && !ctrl) {
    press.renamePending = item.Kind != TListItem::kProperty;
    selection_.Click(row, false, false);
    return press;
  }
  selection_.Click(row, shift, ctrl);
  if (item.Kind == TListItem::kLayer && !shift && !ctrl && SelectLayerObjects(*document_, item.Level))
    press.rebuild = true;
  return press;
}

bool ObjectListModel::ShowLayerOfRow(int row) {
  if (!rows_.IsRow(row)) return false;
  const int layer = rows_.Items[row].GetLayer();
  document_->Scene.SetLayerStatus(layer, TPaysage::kLayerNormal);
  document_->Scene.activeLayer = layer;
  return true;
}

// Works as a toggle: a fully selected layer ends with nothing selected, otherwise its objects
// become the whole selection. Returns true in both cases, and false for an empty layer, whose
// press leaves the selection alone.
bool SelectLayerObjects(SceneDocument& document, int layer) {
  const std::vector<BasicObject*> objects = LayerObjects(document, layer);
  if (objects.empty()) return false;
  const ObjectSet selected = SetOf(*document.SelectedObjects);
  // Worked out before DeselectAll, which would otherwise make the answer false every time.
  bool all = true;
  for (BasicObject* object : objects) all = all && selected.count(object);
  document.DeselectAll();
  if (!all) document.SetObjectsSelected(ListOf(objects), true);
  document.RedrawViews(false);
  document.NotifyChange(19);
  return true;
}

void ToggleRow(TreeRows& rows, int row) {
  if (!rows.IsRow(row)) return;
  rows.ToggleItem(row);
  if (!rows.SceneWindow) return;
  if (rows.Items[row].Kind != TListItem::kObject) rows.SceneWindow->NotifyChange(19);
  rows.SceneWindow->NotifyChange(21);
}

// Locked or hidden layers are refused. True means the active layer really changed, which PressRow
// passes on as a need to rebuild.
bool ActivateLayerOf(SceneDocument& document, int layer) {
  TPaysage& scene = document.Scene;
  if (layer == scene.activeLayer || scene.GetLayerStatus(layer) != TPaysage::kLayerNormal) return false;
  scene.activeLayer = layer;
  return true;
}

// Cycles normal, locked, hidden, normal, while keeping at least one layer normal and moving the
// active layer off one that stops being so.
void StepLayerStatus(SceneDocument& document, int layer) {
  TPaysage& scene = document.Scene;
  if (layer < 0 || layer >= TPaysage::kLayers) return;
  const std::int32_t status = scene.GetLayerStatus(layer);
  scene.SetLayerStatus(layer, status == TPaysage::kLayerNormal   ? TPaysage::kLayerLocked
                              : status == TPaysage::kLayerLocked ? TPaysage::kLayerHidden
                                                                 : TPaysage::kLayerNormal);
  // Stepping the last normal layer warns the user and puts it back to normal.
  if (!AnyNormalLayer(scene)) {
    MessageBoxRes(50014, kMbOk | kMbIconWarning);
    scene.SetLayerStatus(layer, TPaysage::kLayerNormal);
  }
  // Read again because the step may just have been undone.
  const bool normal = scene.GetLayerStatus(layer) == TPaysage::kLayerNormal;
  if (layer == scene.activeLayer && !normal) {
    // The lowest normal layer takes over: if 1 is active and gets locked while only 3 is normal, 3
    // becomes active. The check above guarantees a match.
    for (int k = 0; k < TPaysage::kLayers; ++k)
      if (scene.GetLayerStatus(k) == TPaysage::kLayerNormal) {
        scene.activeLayer = k;
        break;
      }
  }
  if (normal) scene.activeLayer = layer;
}

void MakeLayerNormalAndActive(SceneDocument& document, int layer) {
  if (layer < 0 || layer >= TPaysage::kLayers) return;
  document.Scene.SetLayerStatus(layer, TPaysage::kLayerNormal);
  document.Scene.activeLayer = layer;
}

// Returns whether the selection changed. Moving from A and B to A alone gives true; a further call
// over the same row gives false.
bool MaterialDragOver(SceneDocument& document, const TreeRows& rows, int row, bool shift) {
  // A copy, because SelectedObjects changes below and is compared with this at the end. Without
  // shift the old selection is dropped first; with shift the row's objects are added to it.
  const ObjectsList before = *document.SelectedObjects;
  if (!shift) document.SetObjectsSelected(before, false);
  if (rows.IsRow(row)) {
    const TListItem& item = rows.Items[row];
    if (item.Kind == TListItem::kLayer)
      document.SetObjectsSelected(ListOf(LayerObjects(document, item.Level)), true);
    else if (BasicObject* object = item.ObjectOf())
      document.SetObjectSelected(object, true);
  }
  // Collected first so the selection isn't altered while being walked.
  ObjectsList unlit;  // a material takes no camera nor light
  for (BasicObject* object : *document.SelectedObjects)
    if (dynamic_cast<TCamera*>(object) || dynamic_cast<TLight*>(object)) unlit.Add(object);
  document.SetObjectsSelected(unlit, false);
  const ObjectsList& after = *document.SelectedObjects;
  if (after.Count() != before.Count()) return true;
  const ObjectSet old = SetOf(before);
  for (BasicObject* object : after)
    if (!old.count(object)) return true;
  return false;
}

// Saves the selection before emptying it; MaterialDragLeave needs this record to put it back.
void MaterialDragEnter(SceneDocument& document, MaterialDragRecord& record) {
  record.saved = *document.SelectedObjects;
  record.holding = true;
  document.SetObjectsSelected(record.saved, false);
}

// Restores only while the record is holding, so a repeated leave doesn't touch the selection and
// returns false.
bool MaterialDragLeave(SceneDocument& document, MaterialDragRecord& record) {
  const bool restoring = record.holding;
  if (restoring) {
    // Copied so the list passed in isn't the one being emptied.
    const ObjectsList current = *document.SelectedObjects;
    document.SetObjectsSelected(current, false);
    document.SetObjectsSelected(record.saved, true);
  }
  record.saved = ObjectsList();
  record.holding = false;
  record.drawingParked.reset();
  return restoring;
}

std::vector<ContextMenuItem> ObjectListMenu(const SceneDocument& document, bool rowUnderPointer) {
  const ObjectsList& selected = *document.SelectedObjects;
  bool editable = false;
  // Editing needs exactly one selected object, a terrain or a mesh; the count test also protects
  // At(0) from an empty list.
  if (selected.Count() == 1) {
    const int type = selected.At(0)->type;
    editable = type == BasicObject::TypeTerrain || type == BasicObject::TypeMesh;
  }
  return {
      {13462, selected.IsEmpty() ? "Frame all" : "Frame selected objects", true},
      {0, "", true},
      {2030, "Show all layers", true},
      {2032, "Hide all but this layer", rowUnderPointer},
      {0, "", true},
      {5000, "Cu&t\tCtrl+X", true},
      {5001, "&Copy\tCtrl+C", true},
      {5002, "&Paste\tCtrl+V", true},
      {13463, "Select &all\tCtrl+A", true},
      {2117, "&Deselect all", true},
      {0, "", true},
      {5010, "&Group objects\tCtrl+G", true},
      {5011, "&Ungroup objects\tCtrl+U", true},
      {0, "", true},
      {13464, "Change &material\tCtrl+M", true},
      {10143, "&Edit object\tCtrl+E", editable},
      {128, "&Save object\tCtrl+Shift+S", true},
      {0, "", true},
      {10221, "Help", true},
  };
}
