// The scene window's animation pilot: frames first..last of the scene into
// "Last render", handed to the animation output the caller set up (AVI or a
// picture sequence); a resumed render sets that output up again itself.
#include <QWidget>
#include <string>
#include <vector>

#include "app/animation/picture_sequence.h"
#include "app/render/animation_output.h"
#include "app/render/display_dialog.h"
#include "app/render/render_pilot.h"
#include "app/scenewindow/kor_child.h"
#include "app/scenewindow/scene_window_pilot.h"
#include "app/scenewindow/scene_window_host.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "travo/avi_output.h"

namespace {

class SceneAnimationPilot final : public SceneWindowPilot {
 public:
  SceneAnimationPilot(TKorChild& window, TDisplayDialog& display, std::int32_t first, std::int32_t last)
      : SceneWindowPilot(window, display, first, last, false) {
    Job().SetAnimation(true);
  }

  // The path alone picks the output. An AVI path is reopened with previous and last, so that
  // writing can go on; for a picture sequence both numbers go unused, and only the path and the
  // environment are handed over.
  bool ReinstallAnimationOutput(const std::string& path, std::int32_t previous, std::int32_t last) override {
    TEnvironment& env = EngineEnvironment();
    if (!IsAviOutputPath(path)) return InstallPictureSequenceCallbacks(path.c_str(), &env);
    return InitAVIResume(path.c_str(), &window_.Scene, &env, previous, last, &AnimationFrameCallback,
                         &AnimationEndCallback);
  }
};

}  // namespace

int TKorChild::RunAnimationPilot(std::int32_t first, std::int32_t last) {
  TDisplayDialog* display = EnsureRenderDisplay();
  if (!display) {
    // Without a display no frame is rendered, yet the output the caller set up still gets its end
    // call. It has to come before the clearing, which drops the callback.
    if (AnimationEndCallback) AnimationEndCallback();
    ClearAnimationCallbacks();
    return 2;
  }
  display->Show(true);
  int code = 0;
  {
    SceneAnimationPilot pilot(*this, *display, first, last);
    // The sink keeps a plain pointer to the host, which must therefore outlive the pilot's run.
    if (SceneWindowHost* host = CurrentSceneWindowHost())
      pilot.StatusSink = [host](const std::string& text) { host->ShowRenderStatus(text); };
    CurrentRenderPilot = &pilot.Job();
    code = pilot.Execute();
    // The pointer leads into the pilot's own job, so it is reset before the block ends and
    // destroys the pilot.
    CurrentRenderPilot = nullptr;
    // A negative last frame counts as a stopped render; it is read here while the job still
    // exists.
    RenderStopped = pilot.Job().LastFrame() < 0;
  }
  return code;
}
