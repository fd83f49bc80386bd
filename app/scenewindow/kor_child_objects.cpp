// The scene window's plant and object file commands.
#include <QWidget>

#include "app/browser/browser.h"
#include "app/browser/description_dialogs.h"
#include "app/browser/save_object_dialog.h"
#include "app/platform/ui_context.h"
#include "app/scenewindow/kor_child.h"
#include "app/scenewindow/object_creation.h"
#include "app/scenewindow/object_saving.h"
#include "app/shell/kind_table.h"

namespace {

constexpr int kObjectKind = 6, kVegetationKind = 7;

// The browser's full preview size for the kinds whose previews are stored
// at 100 x 100: the browser blanks a preview of any other size.
constexpr int kPreviewSize = 100;

// The frame repainted at once: a long read would leave the dialog's trace.
void RepaintFrame(TWindow& window) {
  TWindow* frame = window.Parent() ? window.Parent() : &window;
  if (frame->Widget()) frame->Widget()->repaint();
}

}  // namespace

void TKorChild::CmCreateVegetation() { CreatePlant(*this); }

void TKorChild::CmLoadVegetation() {
  std::string chosen;
  TBrowser browser(KindTable()[kVegetationKind], kPreviewSize, kPreviewSize, chosen, this);
  if (browser.Execute() != kIdOk || chosen.empty()) return;
  LoadSpeciesAndCreatePlant(*this, chosen);
}

void TKorChild::CmLoadObject() {
  std::string chosen;
  TBrowser browser(KindTable()[kObjectKind], kPreviewSize, kPreviewSize, chosen, this);
  if (browser.Execute() != kIdOk || chosen.empty()) return;
  RepaintFrame(*this);
  InsertObjectFile(*this, chosen);
}

void TKorChild::CmImportObject() {
  std::string chosen;
  if (!OpenFileWithDescription(this, "Load object", "dxf", 15006, chosen)) return;
  RepaintFrame(*this);
  InsertObjectFile(*this, chosen);
}

void TKorChild::CmSaveObject() {
  SaveSelectedObjects(*this, [this](BasicObject& copy) { SaveObjectDialog(this, Scene, copy); });
}

CommandCall TKorChild::FindObjectCommand(int id) {
  static const ResponseTable<TKorChild> table{
      ResponseTable<TKorChild>::Command(12713, &TKorChild::CmCreateVegetation),
      ResponseTable<TKorChild>::Command(11844, &TKorChild::CmLoadVegetation),
      ResponseTable<TKorChild>::Command(127, &TKorChild::CmLoadObject),
      ResponseTable<TKorChild>::Command(11842, &TKorChild::CmImportObject),
      ResponseTable<TKorChild>::Command(128, &TKorChild::CmSaveObject),
  };
  return table.Find(this, id, 0);
}
