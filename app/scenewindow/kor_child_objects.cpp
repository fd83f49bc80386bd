// The scene window's plant and object file commands.
#include "app/browser/browser.h"
#include "app/platform/ui_context.h"
#include "app/scenewindow/kor_child.h"
#include "app/scenewindow/object_creation.h"
#include "app/shell/kind_table.h"

namespace {

constexpr int kVegetationKind = 7;

// The browser's full preview size for the kinds whose previews are stored
// at 100 x 100: the browser blanks a preview of any other size.
constexpr int kPreviewSize = 100;

}  // namespace

void TKorChild::CmCreateVegetation() { CreatePlant(*this); }

void TKorChild::CmLoadVegetation() {
  std::string chosen;
  TBrowser browser(KindTable()[kVegetationKind], kPreviewSize, kPreviewSize, chosen, this);
  if (browser.Execute() != kIdOk || chosen.empty()) return;
  LoadSpeciesAndCreatePlant(*this, chosen);
}

CommandCall TKorChild::FindObjectCommand(int id) {
  static const ResponseTable<TKorChild> table{
      ResponseTable<TKorChild>::Command(12713, &TKorChild::CmCreateVegetation),
      ResponseTable<TKorChild>::Command(11844, &TKorChild::CmLoadVegetation),
  };
  return table.Find(this, id, 0);
}
