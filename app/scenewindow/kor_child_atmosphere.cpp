// The scene window's atmosphere file commands.
#include "app/browser/browser.h"
#include "app/platform/ui_context.h"
#include "app/scenewindow/kor_child.h"
#include "app/shell/kind_table.h"
#include "engine/foundation/paysage.h"

namespace {

constexpr int kAtmosphereKind = 1;
// Atmosphere previews are stored at 200 x 100.
constexpr int kPreviewWidth = 200, kPreviewHeight = 100;

}  // namespace

void TKorChild::CmLoadAtmosphere() {
  std::string chosen;
  TBrowser browser(KindTable()[kAtmosphereKind], kPreviewWidth, kPreviewHeight, chosen, this);
  if (browser.Execute() != kIdOk || chosen.empty()) return;
  LoadAtmosphere(chosen);
  Scene.modified = 1;
}
