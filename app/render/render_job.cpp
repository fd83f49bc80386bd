/*
 * Carries a render job through its start, its frames and its clean-up. A still picture goes
 * through preparation, one frame and the clean-up, and the clean-up runs only when preparation
 * succeeded. During the render the job holds copies of materials, lights and selection, and the
 * clean-up puts the kept state back from them before it frees them. The suspended drawing thread
 * and the global in-progress flag are released at the very end, once the scene is itself again.
 */
#include "app/render/render_job.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/platform/render_quality.h"
#include "app/render/display_picture.h"
#include "app/render/last_render_state.h"
#include "app/render/motion_blur.h"
#include "app/render/render_progress.h"
#include "engine/foundation/cloud_layer.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/camera_view.h"
#include "engine/geometry/light.h"
#include "engine/geometry/mesh.h"
#include "engine/geometry/plant.h"
#include "engine/materials/texture.h"

std::atomic<bool> RenderInProgress{false};
std::atomic<bool> MainViewRenderShown{false};
RenderJob* CurrentRenderPilot = nullptr;

RenderJob::RenderJob(RenderHost& host, TPaysage& scene, RenderSampler& sampler, std::int32_t firstFrame,
                     std::int32_t lastFrame, bool fixedSize)
    : host_(host), scene_(scene), sampler_(sampler), firstFrame_(firstFrame), lastFrame_(lastFrame),
      fixedSize_(fixedSize), animation_(lastFrame > 0) {
  draw_.scene = &scene;
  draw_.clipAltitude = TDrawInfo::kNoClipAltitude;
}

RenderJob::~RenderJob() {
  // A job destroyed mid-way (never in the program) still gives back what it holds.
  if (cameras_) {
    for (int i = 0; i < kMotionBlurCameras; ++i) delete cameras_[i];
    delete[] cameras_;
  }
  FreeCopies();
  // EndRender clears suspended_ after resuming, so a job that ended normally does not resume the
  // thread a second time here.
  if (suspended_) host_.ResumeDrawThread();
}

// Null goes back to the job's own anti-aliaser, so the pointer is never null.
void RenderJob::SetAntiAliaser(PixelAntiAliaser* antiAliaser) {
  antiAliaser_ = antiAliaser ? antiAliaser : &defaultAntiAliaser_;
}

// The host is told every code, but closeCode_ keeps the first nonzero one: after Close(2), a later
// Close(1) leaves 2.
void RenderJob::Close(int code) {
  if (closeCode_ == 0) closeCode_ = code;
  host_.ClosePilot(code);
}

// Seconds since startMs_, with the fraction kept: 2500 ms gives 2.5.
double RenderJob::Seconds() { return static_cast<double>(host_.NowMs() - startMs_) / 1000.0; }

void RenderJob::Run() {
  host_.CaptureMouse(true);
  if (animation_)
    RenderAnimation();
  else
    RenderStill();
}

void RenderJob::RenderStill() {
  host_.HidePalettes(true);
  if (PrepareRender()) {
    RenderFrame(0);
    EndRender();
  } else {
    // After a successful preparation FinishRender releases the mouse; a refusal never gets there,
    // so the capture taken in Run ends here.
    host_.CaptureMouse(false);
  }
  host_.HidePalettes(false);
}

void RenderJob::RenderFrame(std::int32_t frame) {
  TEnvironment& env = EngineEnvironment();
  if (animation_) ShowFrameProgress(frame);
  if (env.quality.motionBlur) {
    TCamera* active = GetActiveCamera(&draw_);
    cameras_ = new TCamera*[kMotionBlurCameras];
    for (int i = 0; i < kMotionBlurCameras; ++i) {
      cameras_[i] = new TCamera(nullptr);
      // Each blur camera starts as a copy of the active one; with no active camera it stays as
      // constructed.
      if (active) *cameras_[i] = *active;
    }
    // The last argument is true only for standard anti-aliasing without the superior one.
    SetMotionBlurCameras(scene_, draw_, cameras_, env.quality.antialiasStandard && !env.quality.antialiasSuperior);
  }
  RenderLoop();
  if (cameras_) {
    for (int i = 0; i < kMotionBlurCameras; ++i) delete cameras_[i];
    delete[] cameras_;
    // Null again, so that neither the destructor nor a later frame without motion blur touches the
    // deleted cameras.
    cameras_ = nullptr;
  }
  if (animation_) AfterAnimationFrame(frame);
}

void RenderJob::FinishRender() {
  // The work buffers go; the writer completes its picture.
  const bool written = !writer_ || writer_->Close();
  writer_.reset();
  workBlock_.Free();
  cells_ = nullptr;

  // 2, 3. The render time.
  const double t = Seconds();
  const RenderTime time = SplitRenderTime(t);
  // A picture that could not be written is no finished render.
  host_.SetStatusText(written ? FinishedStatusText(stopped_, time) : FailedStatusText(time));
  if (!intoMainView_) {
    const bool animation = animation_;
    host_.SetControlText(10387, written ? "Finished!" : "Failed!");
    host_.SetControlText(10085, animation ? "Finished!" : "");
    host_.SetControlText(10386, "Render time: ");
    host_.SetControlText(120, RenderTimeText(animation, time));
  }

  // The scene as it was.
  scene_.lightColour = keptLight_;
  scene_.ambientLightColour = keptAmbient_;
  if (scene_.objects) {
    for (BasicObject* object : *scene_.objects) {
      if (!object) continue;
      if (object->type == BasicObject::TypeMesh) {
        auto* mesh = static_cast<TMesh*>(object);
        mesh->material = static_cast<std::uint16_t>(mesh->FirstTriangleMaterial());
      } else if (object->type == BasicObject::TypePlant) {
        // A mesh or plant names its first part's material as its own: a
        // leaf's or a sphere's for a plant without branches.
        static_cast<TPlant*>(object)->RestoreHeadMaterial();
      }
    }
  }
  if (scene_.materials)
    for (Texture* m : *scene_.materials)
      if (m) m->DePreparer(3.0f);
  if (scene_.cloudLayers)
    for (CloudLayer* l : *scene_.cloudLayers)
      if (l && l->material) l->material->DePreparer(1.0f);
  host_.SetWaitCursor(false);

  // The render stays in the view's picture, or the display window shows it.
  if (intoMainView_ && !saving_) {
    CopyIntoMainView();
    host_.EndMainViewDrawing();
  } else if (!saving_) {
    host_.ShowDisplay(true);
  }
  if (fixedSize_) Close(1);
  host_.CaptureMouse(false);
}

// Can be called again without harm, as the lists are emptied and the pointers nulled: EndRender
// calls it, and the destructor does so once more.
void RenderJob::FreeCopies() {
  for (Texture* copy : materialCopies_) ReleaseMaterial(copy);
  materialCopies_.clear();
  for (Texture* copy : cloudCopies_) ReleaseMaterial(copy);
  cloudCopies_.clear();
  if (lights_) {
    for (TLight* light : *lights_) ReleaseObject(light);
    delete lights_;
    lights_ = nullptr;
    info_.lights = nullptr;
  }
}

void RenderJob::EndRender() {
  TEnvironment& env = EngineEnvironment();
  MainViewRenderShown = false;
  // Has to precede the copying back below: it undoes the preparation on the scene's own materials,
  // which then take the copies' values.
  FinishRender();
  host_.WaitForEscapeRelease();
  host_.PumpMessages();

  // The materials take back their copies' values; the copies always go.
  if (scene_.materials && static_cast<std::size_t>(scene_.materials->GetItemsInContainer()) == materialCopies_.size()) {
    for (std::size_t i = 0; i < materialCopies_.size(); ++i) {
      Texture* m = (*scene_.materials)[static_cast<int>(i)];
      if (m && materialCopies_[i]) *m = *materialCopies_[i];
    }
  }
  if (scene_.cloudLayers) {
    // Layers are restored as far as both lists reach: with 5 layers and 3 copies, the first 3.
    const std::size_t n = std::min<std::size_t>(scene_.cloudLayers->GetItemsInContainer(), cloudCopies_.size());
    for (std::size_t i = 0; i < n; ++i) {
      CloudLayer* layer = (*scene_.cloudLayers)[static_cast<int>(i)];
      if (!layer) continue;
      // An empty copy leaves the layer without a material. Otherwise the values go into the
      // existing material, whose address stays the same, or into a new one if the layer has none.
      if (!cloudCopies_[i]) {
        ReleaseMaterial(layer->material);
        layer->material = nullptr;
      } else if (layer->material) {
        *layer->material = *cloudCopies_[i];
      } else {
        layer->material = new Texture(*cloudCopies_[i]);
      }
    }
  }
  FreeCopies();

  env.OutputWidth = keptWidth_;
  env.OutputHeight = keptHeight_;
  if (saving_ || intoMainView_ || host_.BatchResume()) Close(1);

  host_.RestoreSelection(selectionCopy_);
  selectionCopy_.clear();
  host_.NotifyRenderEnded();
  ApplyRenderQuality(false);
  if (suspended_) host_.ResumeDrawThread();
  suspended_ = false;
  // Cleared last, because other threads read it: by then the settings, the selection and the
  // drawing thread are back.
  RenderInProgress = false;
}
