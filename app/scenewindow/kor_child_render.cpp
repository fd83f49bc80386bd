// The scene window's render commands: Render (F9) and Render options
// (Ctrl+F9), over "Last render" and a render pilot whose main view, selection
// and refresh are this window's.
#include <QWidget>
#include <memory>
#include <vector>

#include "app/render/anti_alias_pass.h"
#include "app/render/display_dialog.h"
#include "app/render/display_picture.h"
#include "app/render/engine_subpixel_sampler.h"
#include "app/render/last_render_state.h"
#include "app/render/render_companion.h"
#include "app/render/render_file_row_writer.h"
#include "app/render/render_file_writer.h"
#include "app/render/render_options_dialog.h"
#include "app/render/render_overlay.h"
#include "app/render/render_pilot.h"
#include "app/scenewindow/kor_child.h"
#include "app/scenewindow/scene_window_pilot.h"
#include "app/scenewindow/scene_window_host.h"
#include "app/views/kor_wireframe.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"

namespace {

// The anti-aliasing pass over the engine's samples. It is made at the first
// pixel, once the job knows its area, and again when a frame brings another
// motion-blur table.
class SceneAntiAliaser final : public PixelAntiAliaser {
 public:
  explicit SceneAntiAliaser(RenderJob& job) : job_(job) {}
  void AntiAliasPixel(CLR& pixel, const CLR& left, const CLR& right, const CLR& below, const CLR& above,
                      std::int32_t row, std::int32_t column) override {
    // Both ways end in a jump, so the call for every pixel saves no register.
    if (pass_ && cameras_ == job_.MotionBlurCameras()) [[likely]]
      return pass_->AntiAliasPixel(pixel, left, right, below, above, row, column);
    MakePassFor(pixel, left, right, below, above, row, column);
  }

 private:
  // Once a render, and at each new set of motion-blur cameras.
  [[gnu::noinline]] void MakePassFor(CLR& pixel, const CLR& left, const CLR& right, const CLR& below,
                                     const CLR& above, std::int32_t row, std::int32_t column) {
    MakePass();
    pass_->AntiAliasPixel(pixel, left, right, below, above, row, column);
  }

  void MakePass() {
    cameras_ = job_.MotionBlurCameras();
    const TRenderQuality& quality = EngineEnvironment().quality;
    const AntiAliasPath path =
        job_.Saving() ? AntiAliasPath::kDisk : job_.IntoMainView() ? AntiAliasPath::kMainView : AntiAliasPath::kDisplay;
    pass_.reset();
    sampler_ = std::make_unique<EngineSubpixelSampler>(job_.Info(), job_.Draw(), cameras_);
    pass_ = std::make_unique<AntiAliasPass>(*sampler_, path, quality.samplesPerPass, quality.threshold, cameras_);
    pass_->SetArea(job_.Left(), job_.Low(), job_.Right(), job_.High());
  }

  RenderJob& job_;
  TCamera** cameras_ = nullptr;
  std::unique_ptr<EngineSubpixelSampler> sampler_;
  std::unique_ptr<AntiAliasPass> pass_;
};

// The pilot over a scene window: the main view is the window's view 0.
class SceneRenderPilot final : public SceneWindowPilot {
 public:
  SceneRenderPilot(TKorChild& window, TDisplayDialog& display, bool fixedSize = false)
      : SceneWindowPilot(window, display, 0, 0, fixedSize), antiAliaser_(Job()) {
    Job().SetAntiAliaser(&antiAliaser_);
  }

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

  void InvalidateAll() override { window_.InvalidateAll(); }
  // The companion names this scene and the state a stop at the first row
  // would record, so that a killed render can be taken up again.
  std::unique_ptr<RenderRowWriter> OpenRowWriter(const RowWriterRequest& request) override {
    RenderCompanion companion;
    companion.scenePath = window_.Scene.sceneFileName;
    companion.state = StateOnStop();
    companion.outputPath = request.output.path;
    companion.format = request.output.format, companion.depth = request.output.depth;
    companion.quality = request.output.quality, companion.dither = request.output.dither ? 1 : 0;
    auto writer = OpenRenderFileWriter(request, &companion);
    if (writer) writer->Finished = [&window = window_](bool written) { window.PictureWritten = written; };
    return writer;
  }

  bool BatchResume() override { return window_.CloseRenderWhenDone; }
  // Without anyone to look at the pilot, a batch run's progress goes with
  // the status texts: the pilot's stage and percent as one text.
  void SetControlText(int id, const std::string& text) override {
    TRenderPilot::SetControlText(id, text);
    if (!window_.CloseRenderWhenDone || !StatusSink) return;
    if (id == 10387) stage_ = text;
    if (id == 10085 && !text.empty()) StatusSink(stage_ + " " + text);
  }

 private:
  TKorWireFrame& View() { return *window_.Views[0]; }
  LastRenderState StateOnStop() {
    RenderJob& job = Job();
    const TEnvironment& env = EngineEnvironment();
    LastRenderState state;
    state.resumable = 1;
    state.mainView = job.IntoMainView() ? 1 : 0;
    state.saved = 1;
    state.areaSet = window_.Scene.renderAreaSet;
    state.stopColumn = job.Left();
    state.stopRow = job.Low();
    state.pictureWidth = job.PictureWidth(), state.pictureHeight = job.PictureHeight();
    state.area[0] = job.Left(), state.area[1] = job.Low(), state.area[2] = job.Right(), state.area[3] = job.High();
    const PictureRect& rect = Display().DisplayRect;
    state.display[0] = rect.left, state.display[1] = rect.top, state.display[2] = rect.right, state.display[3] = rect.bottom;
    state.quality = env.quality;
    std::snprintf(state.outputPath, sizeof state.outputPath, "%s", window_.Scene.outputPicturePath);
    return state;
  }

  SceneAntiAliaser antiAliaser_;
  std::string stage_ = "Render in progress:";
};

}  // namespace

std::function<int(TKorChild&)>& TKorChild::RenderOptionsDialog() {
  static std::function<int(TKorChild&)> dialog = [](TKorChild& window) {
    TOptionsCalcul options(&window, window.Scene);
    return options.Execute();
  };
  return dialog;
}

bool TKorChild::AdoptKilledRender() {
  LastRenderState& last = CurrentLastRenderState();
  if (last.resumable) return true;
  const TEnvironment& env = EngineEnvironment();
  RenderCompanion companion;
  std::int32_t keptRows = 0;
  if (!FindAdoptableRender(Scene.sceneFileName, env.OutputWidth, env.OutputHeight, companion, keptRows)) return false;
  last = ResumeStateFromCompanion(companion, keptRows);
  return true;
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

int TKorChild::RunFixedSizeRender() {
  TDisplayDialog* display = RenderDisplayWindow();
  if (!display) return 2;  // Cancel
  SceneRenderPilot pilot(*this, *display, true);
  return pilot.Execute();
}
