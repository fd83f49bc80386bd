#include "app/editors/terrain/terrain_editor_pages.h"

#include "app/editors/terrain/terrain_editor.h"

namespace {

constexpr const char* kPageResources[TDialogPrinc::kPageCount] = {"TerrainEditorTab3", "TerrainEditorTab1",
                                                                  "TerrainEditorTab2"};

}  // namespace

TTerrainEditorPage::TTerrainEditorPage(TDialogPrinc& editor, const char* resourceName)
    : TDialogKorAModal(&editor, resourceName, 0), editor_(editor) {}

void TTerrainEditorPage::CmOk() { editor_.SendCommand(1); }
void TTerrainEditorPage::CmCancel() { editor_.SendCommand(2); }

std::unique_ptr<TTerrainEditorPage> MakeTerrainEditorPage(TDialogPrinc& editor, int index) {
  if (index < 0 || index >= TDialogPrinc::kPageCount) return nullptr;
  return std::make_unique<TTerrainEditorPage>(editor, kPageResources[index]);
}
