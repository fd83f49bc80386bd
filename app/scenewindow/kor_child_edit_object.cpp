// The scene window's Edit object and Scatter objects: the editor of the
// first selected object, and the scatter dialog over the selection.
#include "app/editors/terrain/terrain_editor.h"
#include "app/scenewindow/edit_object.h"
#include "app/scenewindow/kor_child.h"
#include "app/scenewindow/mesh_options_dialog.h"
#include "app/scenewindow/scatter_dialog.h"

namespace {

constexpr int kEditObject = 10143, kEditObjectUnsent = 13465, kScatterObjects = 139;
constexpr int kEditorMap = 10388;

}  // namespace

// Supplies one opener per editable kind; EditFirstSelected chooses by the first selected object,
// so a terrain followed by a mesh opens just the terrain editor, and a sphere opens nothing.
void EditObject(TKorChild& window) {
  ObjectEditors editors;
  editors.terrain = [&window](Terrain& terrain) {
    TDialogPrinc editor(&terrain, kEditorMap, window, &window, "TerrainEditor");
    editor.Execute();
  };
  editors.mesh = [&window](TMesh& mesh) {
    TMeshOptions dialog(&window, mesh);
    dialog.Execute();
  };
  // A camera gets the time line instead of a modal dialog, so it is still showing after the
  // command returns.
  editors.camera = [&window] { window.CmDisplayTimeline(); };
  EditFirstSelected(window, editors);
}

void TKorChild::CmEditObject() { EditObject(*this); }

void TKorChild::CmScatterObjects() {
  TScatter dialog(this, *this);
  dialog.Execute();
}

// An id not handled here gives an empty call. The others capture this window's pointer, so they
// must not outlive it.
CommandCall TKorChild::FindEditObjectCommand(int id) {
  switch (id) {
    case kEditObject:
    case kEditObjectUnsent: return [this] { CmEditObject(); };
    case kScatterObjects: return [this] { CmScatterObjects(); };
    default: return {};
  }
}
