#include "app/editors/terrain/terrain_editor_pages.h"

#include "app/editors/terrain/terrain_editor.h"

namespace {

constexpr const char* kPageResources[TDialogPrinc::kPageCount] = {"TerrainEditorTab3", "TerrainEditorTab1",
                                                                  "TerrainEditorTab2"};

}  // namespace

std::unique_ptr<TDialogKorAModal> MakeTerrainEditorPage(TDialogPrinc& editor, int index) {
  if (index < 0 || index >= TDialogPrinc::kPageCount) return nullptr;
  return std::make_unique<TDialogKorAModal>(&editor, kPageResources[index], 0);
}
