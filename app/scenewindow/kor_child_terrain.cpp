// The scene window's terrain commands.
#include "app/editors/terrain/new_terrain_dialog.h"
#include "app/editors/terrain/terrain_editor.h"
#include "app/platform/ui_context.h"
#include "app/scenewindow/kor_child.h"
#include "app/scenewindow/terrain_creation.h"

namespace {

constexpr int kEditorMap = 10388;

}  // namespace

void TKorChild::CmCreateTerrain() { ::CreateTerrain(*this); }

// Both dialogs go in as callbacks, so ::CreateTerrainInEditor decides when they run. Each
// callback's result tells it whether the dialog was left with OK.
void TKorChild::CmCreateTerrainInEditor() {
  ::CreateTerrainInEditor(
      *this,
      [this] {
        TNouveauRelief dialog(this);
        return dialog.Execute() == kIdOk;
      },
      [this](Terrain& terrain) {
        // The editor is a local object, so it is gone before the callback's result is used.
        TDialogPrinc editor(&terrain, kEditorMap, *this, this, "TerrainEditor");
        return editor.Execute() == kIdOk;
      });
}
