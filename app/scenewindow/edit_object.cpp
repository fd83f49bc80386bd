/*
 * Routes an edit request by the object at index 0 of the selection; later objects never change the
 * route.
 */
#include "app/scenewindow/edit_object.h"

#include "app/scenewindow/scene_document.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/mesh.h"
#include "engine/geometry/terrain.h"

bool EditFirstSelected(SceneDocument& document, const ObjectEditors& editors) {
  ObjectsList& selection = *document.SelectedObjects;
  BasicObject* first = selection.IsEmpty() ? nullptr : selection.At(0);
  if (!first) return false;
  // Tag and class must agree: a terrain tag on another class gives null and ends the call before
  // the snapshot.
  auto* terrain = first->type == BasicObject::TypeTerrain ? dynamic_cast<Terrain*>(first) : nullptr;
  auto* mesh = first->type == BasicObject::TypeMesh ? dynamic_cast<TMesh*>(first) : nullptr;
  const bool camera = first->type == BasicObject::TypeCamera;
  if (!terrain && !mesh && !camera) return false;
  // Taken before the editor gets its mutable reference, so undo holds the unedited state.
  document.SaveUndo(&selection);
  if (terrain && editors.terrain) editors.terrain(*terrain);
  else if (mesh && editors.mesh) editors.mesh(*mesh);
  else if (camera && editors.camera) editors.camera();
  return true;
}
