// The scene window's side of the views' mouse tools: the shared tool state,
// the pointer's warp for the rotate tool and the tool commands.
#include <QWidget>

#include "app/platform/pointer_screen.h"
#include "app/scenewindow/kor_child.h"
#include "app/scenewindow/scene_window_host.h"
#include "app/views/kor_wireframe.h"
#include "app/views/view_picking.h"
#include "app/views/view_tools.h"

namespace {

// Puts the pointer at a picture point of one of the window's views.
class ViewsPointerWarp final : public PointerWarp {
 public:
  explicit ViewsPointerWarp(TKorChild& window) : window_(window) {}
  bool WarpTo(ViewCore& view, double x, double y) override {
    for (auto& v : window_.Views) {
      if (&v->Core() != &view || !v->Widget()) continue;
      const QPoint client(ClampedPixel(x) + TKorWireFrame::kBorder, ClampedPixel(y) + TKorWireFrame::kCaptionHeight);
      return CurrentPointerScreen().WarpTo(v->Widget()->mapToGlobal(client));
    }
    return false;
  }

 private:
  TKorChild& window_;
};

}  // namespace

ViewTools* TKorChild::Tools() {
  if (!tools_) {
    pointerWarp_ = std::make_unique<ViewsPointerWarp>(*this);
    tools_ = std::make_unique<ViewTools>(
        *this, std::array<ViewCore*, 4>{&Views[0]->Core(), &Views[1]->Core(), &Views[2]->Core(), &Views[3]->Core()},
        pointerWarp_.get());
  }
  return tools_.get();
}

void TKorChild::ShowToolMessage(const std::string& text) {
  // Not the render's status: no batch echo.
  if (SceneWindowHost* host = CurrentSceneWindowHost()) host->ShowMessageText(text);
}

void TKorChild::CmFrameArea() {
  Tools()->FrameArea();
  Scene.modified = 1;
}

void TKorChild::CmManualZoom() {
  TKorWireFrame& view = *Views[static_cast<std::size_t>(GetActiveViewIndex())];
  if (!view.Widget()) return;
  // A Ctrl right press where the pointer is: the zoom drag follows it.
  const QPoint client = view.Widget()->mapFromGlobal(CurrentPointerScreen().Position());
  Tools()->manualZoom = true;
  view.RButtonDown(client, kKeyCtrl);
  Scene.modified = 1;
}

void TKorChild::CmSelectRenderArea() { Tools()->SelectRenderArea(); }

CommandCall TKorChild::FindToolCommand(int id) {
  switch (id) {
    case 13460: return [this] { CmFrameArea(); };
    case 13461: return [this] { CmManualZoom(); };
    case 2047: return [this] { CmSelectRenderArea(); };
    case 2048: return [this] { Tools()->ToggleRotationCentreInUse(); };
    case 2049: return [this] { Tools()->SelectRotationCentre(); };
    default: return {};
  }
}
