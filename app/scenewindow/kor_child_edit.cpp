// The scene window's editing commands: the document's operations of
// edit_commands.h with the clipboard, the browser and the object list panel.
#include <memory>
#include <string>
#include <vector>

#include "app/browser/browser.h"
#include "app/platform/clipboard.h"
#include "app/platform/ui_context.h"
#include "app/scenewindow/edit_commands.h"
#include "app/scenewindow/kor_child.h"
#include "app/scenewindow/scene_window_host.h"
#include "app/shell/kind_table.h"
#include "engine/foundation/memory_block.h"
#include "engine/foundation/objects_list.h"

namespace {

constexpr int kMaterialKind = 2;
// The material previews are stored at 100 x 100.
constexpr int kPreviewSize = 100;

// The clipboard owns what it is given; only the list's own bytes go there.
void Publish(const std::vector<std::uint8_t>& bytes) { PutOnClipboard(KorFormat::ObjectsList, bytes); }

}  // namespace

void TKorChild::CmDelete() { DeleteSelection(*this); }

void TKorChild::CmCut() { CutSelection(*this, Publish); }

void TKorChild::CopySelection() {
  bool written = false;
  const std::vector<std::uint8_t> bytes = CopySelectionBytes(*this, &written);
  if (written) Publish(bytes);
}

void TKorChild::CmPaste() {
  // Whatever another program offers under our type goes through the checked reader.
  std::unique_ptr<MemoryBlock> block = ReadClipboard(KorFormat::ObjectsList);
  PasteObjects(*this, block.get());
}

void TKorChild::CmDuplicate() { DuplicateSelection(*this); }

void TKorChild::CmSelectAll() { SelectAllObjects(*this); }

void TKorChild::CmShowAllLayers() { ShowAllLayers(*this); }

void TKorChild::CmHideAllButThisLayer() {
  HideAllButLayerUnderCursor(*this, [] {
    if (SceneWindowHost* host = CurrentSceneWindowHost()) host->ShowLayerUnderCursor();
  });
}

void TKorChild::CmChangeMaterial() {
  if (SelectedObjects->IsEmpty()) return;
  std::string chosen;
  TBrowser browser(KindTable()[kMaterialKind], kPreviewSize, kPreviewSize, chosen, this);
  if (browser.Execute() != kIdOk || chosen.empty()) return;
  ChangeSelectionMaterial(*this, chosen);
}

void TKorChild::CmUndo() { UndoLastChange(*this); }

CommandCall TKorChild::FindEditCommand(int id) {
  using Table = ResponseTable<TKorChild>;
  static const Table table{
      Table::Command(1005, &TKorChild::CmDelete),
      Table::Command(5000, &TKorChild::CmCut),
      Table::Command(5001, &TKorChild::CopySelection),
      Table::Command(5002, &TKorChild::CmPaste),
      Table::Command(11843, &TKorChild::CmDuplicate),
      Table::Command(13463, &TKorChild::CmSelectAll),
      Table::Command(2117, &TKorChild::CmDeselectAll),
      Table::Command(2030, &TKorChild::CmShowAllLayers),
      Table::Command(2032, &TKorChild::CmHideAllButThisLayer),
      Table::Command(13464, &TKorChild::CmChangeMaterial),
      Table::Command(108, &TKorChild::CmUndo),
  };
  return table.Find(this, id, 0);
}
