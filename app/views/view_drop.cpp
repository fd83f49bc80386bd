/*
 * Lets a material be dragged over a view and dropped on what lies under the cursor, by borrowing
 * the owner's selection for the length of the drag. Entry copies the selection into the shared
 * record and clears it, moves rebuild it from the picked objects, a drop applies the material to
 * whatever is selected at that moment, and leaving puts the copy back. A drop therefore has to run
 * before the leave, which replaces the selection it reads.
 */
#include "app/views/view_drop.h"

#include <memory>
#include <string>

#include "app/scene/data_stream.h"
#include "app/scene/kind_files.h"
#include "app/views/draw_thread.h"
#include "app/views/material_drag_record.h"
#include "app/views/purge_materials_pending.h"
#include "app/views/tool_owner.h"
#include "app/views/view_core.h"
#include "app/views/view_picking.h"
#include "app/views/view_tools.h"
#include "engine/foundation/basic_object.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/materials/texture.h"

namespace {

// A material cannot go on a light or a camera.
bool TakesMaterial(const BasicObject* o) {
  // The refused kinds are the whole run of type values from TypeDirectionalLight to TypeCamera, so
  // the test depends on the order of that enum.
  return o && (o->type < BasicObject::TypeDirectionalLight || o->type > BasicObject::TypeCamera);
}

bool SameList(const ObjectsList& a, const ObjectsList& b) {
  if (a.GetItemsInContainer() != b.GetItemsInContainer()) return false;
  for (int i = 0; i < a.GetItemsInContainer(); ++i)
    if (a.At(i) != b.At(i)) return false;
  return true;
}

void Deselect(ToolOwner& owner, const ObjectsList& objects) {
  // Callers pass a copy of the selection, as deselecting changes the live list and would upset a
  // walk over it.
  for (BasicObject* o : objects) owner.SetObjectSelected(o, false);
}

}  // namespace

void ViewDropEnter(ToolOwner& owner, ViewTools* tools, MaterialDragRecord& record) {
  // Cleared first because assigning alone would build the new scope while the old one still lives,
  // and the two would overlap.
  record.drawingParked.reset();
  record.drawingParked = std::make_unique<TEnableDrawMainThread>();
  record.saved = owner.ToolSelection();
  record.holding = true;
  Deselect(owner, ObjectsList(owner.ToolSelection()));
  if (tools) tools->materialDragOver = true;
  owner.RedrawViews(false);
}

bool ViewDropOver(ToolOwner& owner, ViewCore& view, double x, double y, int keys) {
  ObjectsList& selection = owner.ToolSelection();
  ObjectsList next;
  if (keys & kKeyShift) next = selection;
  ObjectsList picked;
  ObjectsAtPoint(view, owner.ToolScene(), next, picked, keys, ClampedPixel(x), ClampedPixel(y), false);
  // Shift passes over the same objects again and again: each goes in once.
  for (BasicObject* o : picked)
    if (next.Find(o) < 0) next.Add(o);
  // Backwards, so that detaching an item does not shift those still to be checked.
  for (int i = next.GetItemsInContainer() - 1; i >= 0; --i)
    if (!TakesMaterial(next.At(i))) next.DetachItem(next.At(i));
  if (!SameList(next, selection)) {
    Deselect(owner, ObjectsList(selection));
    for (BasicObject* o : next) owner.SetObjectSelected(o, true);
    owner.RedrawViews(false);
  }
  return !selection.IsEmpty();
}

bool ViewDropLeave(ToolOwner& owner, ViewTools* tools, MaterialDragRecord& record) {
  const bool holding = record.holding;
  // Without this test a leave with no entry before it would replace the user's selection by an
  // empty saved list.
  if (holding) {
    Deselect(owner, ObjectsList(owner.ToolSelection()));
    for (BasicObject* o : record.saved) owner.SetObjectSelected(o, true);
    owner.RedrawViews(false);
  }
  record.saved = ObjectsList();
  record.holding = false;
  record.drawingParked.reset();
  if (tools) tools->materialDragOver = false;
  return holding;
}

bool ViewDropMaterial(ToolOwner& owner, MemoryBlock& block) {
  ObjectsList& selection = owner.ToolSelection();
  if (selection.IsEmpty()) return false;
  TDataStream stream;
  stream.AttachMemory(&block);
  Texture material;
  std::string description, name;
  if (!ReadMaterialFile(material, stream, &description, &name)) return false;
  // Before the list changes: an undo must not leave objects past its end.
  owner.SaveUndo(&selection);
  TPaysage& scene = owner.ToolScene();
  const int index = scene.FindOrAddMaterial(material);
  if (index < 0) return false;
  for (BasicObject* o : selection) o->SetTexture(static_cast<unsigned>(index));
  PurgeMaterialsPending() = true;
  scene.modified = 1;
  return true;
}
