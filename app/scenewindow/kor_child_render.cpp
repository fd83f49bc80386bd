// The scene window's render commands: Render (F9) and Render options
// (Ctrl+F9), over "Last render" and a render pilot whose main view, selection
// and refresh are this window's.
#include <QWidget>
#include <memory>
#include <vector>

#include "app/render/display_dialog.h"
#include "app/render/last_render_state.h"
#include "app/render/render_overlay.h"
#include "app/render/render_pilot.h"
#include "app/scenewindow/kor_child.h"
#include "app/scenewindow/scene_window_host.h"
#include "app/views/kor_wireframe.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"

namespace {

// The pilot over a scene window: the main view is the window's view 0.
class SceneRenderPilot final : public TRenderPilot {
 public:
  SceneRenderPilot(TKorChild& window, TDisplayDialog& display)
      : TRenderPilot(&window, window.Scene, display, &window), window_(window) {}

  bool MainViewHasContext() override { return View().Core().HasOpenPicture(); }
  // A view that does not show has no shape: the render then goes to "Last render".
  RenderRect MainViewRect() override {
    if (!window_.MainViewShown()) return {};
    const TRect r = View().GetDrawRect();
    return {r.left, r.top, r.right, r.bottom};
  }
  PictureBits MainViewPicture() override { return View().RenderPicture(); }
  void PrepareMainView() override { View().PrepareForRender(Display(), window_.Scene.renderAreaSet != 0); }
  void DrawMainViewRows(std::int32_t low, std::int32_t high) override { View().UpdateRenderRows(low, high); }
  void EndMainViewDrawing() override {
    // A view resized during the render lost the picture the rows went into:
    // it gets a fresh one with the render over it.
    if (!View().RenderPicture().bits) {
      View().PrepareForRender(Display(), window_.Scene.renderAreaSet != 0);
      CopyRenderRows(Display(), View().RenderPicture(), window_.Scene.renderAreaSet != 0);
    }
    View().KeepRenderedPicture();
  }

  std::vector<BasicObject*> Selection() override {
    std::vector<BasicObject*> objects;
    for (BasicObject* object : *window_.SelectedObjects) objects.push_back(object);
    return objects;
  }
  void RestoreSelection(const std::vector<BasicObject*>& objects) override {
    window_.DeselectAll();
    for (BasicObject* object : objects) window_.SetObjectSelected(object, true);
  }
  void UpdateSceneWindow() override {
    if (QWidget* w = window_.Widget()) w->update();
  }
  void InvalidateAll() override { window_.InvalidateAll(); }
  bool BatchResume() override { return window_.CloseRenderWhenDone; }
  // Without anyone to look at the pilot, a batch run's progress goes with
  // the status texts: the pilot's stage and percent as one text.
  void SetControlText(int id, const std::string& text) override {
    TRenderPilot::SetControlText(id, text);
    if (!window_.CloseRenderWhenDone || !StatusSink) return;
    if (id == 10387) stage_ = text;
    if (id == 10085 && !text.empty()) StatusSink(stage_ + " " + text);
  }
  void NotifyRenderEnded() override {
    window_.NotifyChange(20);
    window_.RefreshToolWindows();
    window_.NotifyChange(19);
    window_.RefreshToolWindows();
  }

 private:
  TKorWireFrame& View() { return *window_.Views[0]; }
  TKorChild& window_;
  std::string stage_ = "Render in progress:";
};

}  // namespace

std::function<int(TKorChild&)>& TKorChild::RenderOptionsDialog() {
  static std::function<int(TKorChild&)> dialog = [](TKorChild&) { return 1; };
  return dialog;
}

TDisplayDialog* TKorChild::RenderDisplayWindow() const {
  SceneWindowHost* host = CurrentSceneWindowHost();
  return host ? host->RenderDisplayDialog() : nullptr;
}

void TKorChild::OpenRenderDisplay() {
  TDisplayDialog* display = EnsureRenderDisplay();
  if (!display) return;
  if (EngineEnvironment().RenderIntoMainView) {
    display->Show(false);
  } else {
    display->Show(true);
    if (display->Widget()) display->Widget()->update();
  }
  // A render started from here is a new one.
  CurrentLastRenderState().resumable = 0;
}

void TKorChild::CmRender() {
  OpenRenderDisplay();
  RunRenderPilot();
}

void TKorChild::RunRenderPilot() {
  TDisplayDialog* display = RenderDisplayWindow();
  if (!display) return;
  bool intoMainView = false;
  {
    SceneRenderPilot pilot(*this, *display);
    if (SceneWindowHost* host = CurrentSceneWindowHost())
      pilot.StatusSink = [host](const std::string& text) { host->ShowRenderStatus(text); };
    CurrentRenderPilot = &pilot.Job();
    pilot.Execute();
    CurrentRenderPilot = nullptr;
    intoMainView = pilot.Job().IntoMainView();
    RenderStopped = pilot.Job().Stopped();
  }
  if (intoMainView) display->Show(false);
  if (TWindow* frame = MainWindow(); frame && frame->Widget()) frame->Widget()->activateWindow();
  if (QWidget* view = Views[GetActiveViewIndex()]->Widget()) view->setFocus();
}

void TKorChild::CmRenderOptions() {
  if (RenderOptionsDialog()(*this) != 2) CmRender();
}

CommandCall TKorChild::FindRenderCommand(int id) {
  switch (id) {
    case 10344: return [this] { CmRender(); };
    case 10088: return [this] { CmRenderOptions(); };
    case 2120: return [this] { CmResumeRender(); };
    case 10483: return [this] { CmDisplayLastRender(); };
    case 33333: return [this] { CmSaveLastRender(); };
    default: return {};
  }
}
