// The scene window's commands over the last render: Resume render,
// Display last render and Save last render.
#include <unistd.h>

#include <QWidget>
#include <memory>

#include "app/platform/message_box.h"
#include "app/platform/ui_context.h"
#include "app/render/display_dialog.h"
#include "app/render/last_render_state.h"
#include "app/render/load_picture.h"
#include "app/render/save_last_render.h"
#include "app/render/save_picture_dialog.h"
#include "app/scenewindow/kor_child.h"
#include "app/scenewindow/resume_plan.h"
#include "app/scenewindow/scene_window_host.h"
#include "app/views/kor_wireframe.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/image.h"

TDisplayDialog* TKorChild::EnsureRenderDisplay() {
  SceneWindowHost* host = CurrentSceneWindowHost();
  if (!host) return nullptr;
  if (TDisplayDialog* display = host->RenderDisplayDialog()) return display;
  auto made = std::make_shared<TDisplayDialog>(MainWindow());
  made->CreateHidden();
  TDisplayDialog* display = made.get();
  host->KeepRenderDisplay(std::move(made));
  return display;
}

void TKorChild::CmResumeRender() {
  // Without a stopped render of its own, the scene may still have a killed one on disk.
  if (!AdoptKilledRender()) return;
  // Rendering on over a display that could not be restored would finish a picture of which only the new
  // part was computed: the command ends there.
  if (!PrepareResume()) return;
  RunRenderPilot();
}

bool TKorChild::PrepareResume() {
  LastRenderState& last = CurrentLastRenderState();
  TEnvironment& env = EngineEnvironment();
  ResumeScreen screen;
  if (TDisplayDialog* display = RenderDisplayWindow(); display && display->Picture.HasPicture()) {
    screen.displayExists = true;
    screen.displayWidth = display->Picture.Width(), screen.displayHeight = display->Picture.Height();
  }
  const TRect view = Views[0]->GetDrawRect();
  screen.viewWidth = view.right - view.left, screen.viewHeight = view.bottom - view.top;
  const ResumePlan plan = PlanResume(last, screen);
  if (!plan.resumable) {
    last.resumable = 0;
    return true;
  }

  // The picture written of the render is loaded before anything changes, so that one that cannot be had
  // leaves the settings, the scene and "Last render" as they were.
  const bool fromFile = last.outputPath[0] != '\0' && !last.saved;
  const PictureRect rect{last.display[0], last.display[1], last.display[2], last.display[3]};
  Image picture;
  auto unable = [] {
    ShowMessage(ProgramTitle(), "Unable to resume render.", kMbOk | kMbIconWarning);
    return false;
  };
  if (fromFile) {
    std::string path = last.outputPath;
    // The rectangle comes from the scene file: one that is no rectangle loads nothing.
    // A file that is gone would load as a stand-in picture: it counts as not loading.
    if (ClipToPicture(rect, rect.right, rect.bottom).right <= 0 || access(path.c_str(), R_OK) != 0 ||
        !LoadPicture(path, picture, kColourImage, false, false, true))
      return unable();
  }
  TDisplayDialog* display = EnsureRenderDisplay();
  if (display && fromFile) {
    display->SetPictureSize(rect.right, rect.bottom, true, false);
    if (!RestoreDisplayRows(display->Picture, picture, rect)) return unable();
  }

  env.RenderIntoMainView = plan.intoMainView ? 1 : 0;
  env.SavePicture = plan.savePicture ? 1 : 0;
  Scene.renderAreaSet = plan.areaOn ? 1 : 0;
  if (plan.areaOn)
    for (int i = 0; i < 4; ++i) Scene.renderArea[i] = plan.area[i];
  if (!display) return true;
  display->Show(!plan.intoMainView);
  if (display->Widget()) display->Widget()->update();
  return true;
}

void TKorChild::CmDisplayLastRender() {
  if (TDisplayDialog* display = RenderDisplayWindow()) display->Show(true);
}

void TKorChild::CmSaveLastRender() {
  std::string path = Scene.outputPicturePath;
  if (!SavePictureAsDialog(this, path, &Scene.pictureFormat, &Scene.pictureDepth, &Scene.pictureQuality,
                           &Scene.pictureDither))
    return;
  if (QWidget* w = Widget()) w->update();
  std::snprintf(Scene.outputPicturePath, sizeof Scene.outputPicturePath, "%s", path.c_str());
  SaveLastRender(path);
}

bool TKorChild::SaveLastRender(const std::string& path) {
  TDisplayDialog* display = RenderDisplayWindow();
  if (!display) return false;
  CurrentUiContext().ShowWaitCursor(true);
  const PictureFileOptions options{Scene.pictureFormat, Scene.pictureDepth, Scene.pictureQuality,
                                   Scene.pictureDither != 0};
  const bool written = ::SaveLastRender(display->Picture, path, options);
  CurrentUiContext().ShowWaitCursor(false);
  return written;
}
