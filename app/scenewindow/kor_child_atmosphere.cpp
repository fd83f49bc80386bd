// The scene window's atmosphere file commands.
#include <QWidget>

#include "app/browser/browser.h"
#include "app/browser/description_dialogs.h"
#include "app/platform/window_handle.h"
#include "app/render/display_dialog.h"
#include "app/scenewindow/atmosphere_save.h"
#include "app/scenewindow/scene_window_host.h"
#include "app/platform/ui_context.h"
#include "app/scenewindow/kor_child.h"
#include "app/shell/kind_table.h"
#include "engine/foundation/paysage.h"

namespace {

// The index of the atmosphere entry in KindTable.
constexpr int kAtmosphereKind = 1;

}  // namespace

void TKorChild::CmLoadAtmosphere() {
  std::string chosen;
  TBrowser browser(KindTable()[kAtmosphereKind], kAtmospherePreviewWidth, kAtmospherePreviewHeight, chosen, this);
  // A cancelled browser or an empty choice returns before the scene is touched, so it is not
  // marked as modified.
  if (browser.Execute() != kIdOk || chosen.empty()) return;
  LoadAtmosphere(chosen);
  Scene.modified = 1;
}

void TKorChild::CmSaveAtmosphere() {
  // SaveAtmosphere does the work and calls back for the steps that need this window. The callbacks
  // capture this, and the struct lives only for the call.
  AtmosphereSaveCalls calls;
  calls.choosePath = [this](std::string& path, std::string& description, std::string& title) {
    // An empty path counts as a cancelled dialog.
    return SaveFileWithDescription(this, "Save atmosphere", "atm", 15004, path, &description, &title) && !path.empty();
  };
  calls.render = [this] {
    // The display is opened before the render starts.
    OpenRenderDisplay();
    return RunFixedSizeRender();
  };
  calls.display = [] {
    // Without a host there is no picture, and null is returned.
    SceneWindowHost* host = CurrentSceneWindowHost();
    return host ? host->RenderDisplayPicture() : nullptr;
  };
  calls.afterRestore = [this] {
    UpdateObjectList();
    // The display window may not exist, so both steps to its widget are guarded.
    if (QWidget* display = RenderDisplayWindow() ? RenderDisplayWindow()->Widget() : nullptr) display->update();
  };
  ::SaveAtmosphere(*this, calls);
  // The drawing thread's idle waits on a modeless dialog: the render cleared it.
  SetCurrentModelessDialog(Handle());
}
