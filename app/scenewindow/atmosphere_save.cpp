/*
 * Replaces a document's scene for a short time by a small preview scene, has a callback render it,
 * and writes the atmosphere with the resulting picture to a file. SaveAtmosphere sets the scene
 * aside in a local TPaysage, fills the emptied lists, and places the sun copy relative to the
 * scene camera. CopyDisplayPicture then carries the rendered rows into the picture that is stored.
 * Once a path is chosen, each outcome runs through the same tail, which deletes the preview
 * objects before the scene is copied back, so an early return in between would leave the document
 * with the preview.
 */
#include "app/scenewindow/atmosphere_save.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "app/platform/message_box.h"
#include "app/render/display_picture.h"
#include "app/render/last_render_state.h"
#include "app/scene/atmosphere_file.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/scene_file.h"
#include "app/scenewindow/atmosphere_load.h"
#include "app/scenewindow/object_creation.h"
#include "app/scenewindow/scene_deleters.h"
#include "app/scenewindow/scene_document.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paths.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/placement.h"
#include "engine/foundation/rotation.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/camera_view.h"
#include "engine/geometry/copy_object.h"
#include "engine/geometry/infinite_plane.h"
#include "engine/geometry/light_directional.h"
#include "engine/geometry/view_preparation.h"
#include "engine/materials/texture.h"

namespace {

// The camera the file's sun is stored against, and the preview's set.
constexpr double kStoredCameraHeight = 49.55;
constexpr float kPreviewHeading = 225;
constexpr float kPreviewFocal = 17;
constexpr VECTEUR kPreviewCameraAt{-15.73, -6.89, 49.55};
constexpr VECTEUR kPreviewObjectAt{-1478.27, 1389.05, 0};

// The rows both pictures hold, each at its own row length: the display's
// block has a row and a column more than its picture.
void CopyDisplayPicture(DisplayPicture& display, TDib24& picture) {
  if (!display.HasPicture() || !picture.HasPixels() || display.Width() < 1) return;
  const std::size_t from = DisplayPicture::RowBytes(display.Width());
  const auto to = static_cast<std::size_t>(picture.Stride());
  const int rows = std::min(display.Height(), picture.Height());
  // The shorter row length, so neither a source row nor a target row is overrun where the two
  // differ.
  const std::size_t length = std::min(from, to);
  BlockLock source(display.Block());
  AccesDib24 target(picture);
  const auto* in = source.As<std::uint8_t>();
  std::uint8_t* out = target.GetBits();
  if (!in || !out) return;
  for (int row = 0; row < rows; ++row) {
    if ((row + 1) * from > display.Block().Size()) break;
    std::memcpy(out + row * to, in + row * from, length);
  }
}

}  // namespace

float CameraHeading(TCamera& camera) {
  float rx, ry, heading, slx, sly, slz;
  GetRotationMatrixAngles(camera.forward, rx, ry, heading, slx, sly, slz);
  return heading;
}

AtmosphereSaveResult SaveAtmosphere(SceneDocument& document, const AtmosphereSaveCalls& calls) {
  std::string path, description, title;
  // Asked before anything is touched, so a cancel here leaves the scene and Undo as they were.
  if (!calls.choosePath(path, description, title)) return AtmosphereSaveResult::kCancelled;
  TPaysage& scene = document.Scene;

  // The scene kept aside: its objects by pointer, copies of the rest.
  TPaysage kept;
  kept.CopyFrom(scene);
  BasicObject* sun = FindSceneSun(scene);
  TCamera* sceneCamera = FindSceneCamera(scene);
  const VECTEUR cameraAt = sceneCamera ? sceneCamera->GetCenter() : VECTEUR{};
  const float heading = sceneCamera ? CameraHeading(*sceneCamera) : kPreviewHeading;
  // Flush empties the list without deleting: kept still holds the objects, and sun is copied from
  // further down. The materials need deleting one by one first, since kept has copies of its own.
  scene.objects->Flush();
  for (Texture* material : *scene.materials) DeleteTextureCallback(material);
  scene.materials->Flush();

  // Stands for Cancel at message 50011 as well as for a render that returns anything but kIdOk.
  AtmosphereSaveResult result = AtmosphereSaveResult::kNotRendered;
  std::vector<BasicObject*> preview;
  {
    CreationContext context(scene);
    std::unique_ptr<BasicObject> object;
    if (!ReadObjectFile(scene, object, GetCheminInEngine() + "/" + kAtmospherePreviewFile, nullptr, nullptr) ||
        !object) {
      MessageBoxRes(50010, kMbOk | kMbIconError);
      result = AtmosphereSaveResult::kNoPreviewObject;
    } else {
      // The ground takes material 0, the first that came in with the preview object.
      auto* ground = new InfinitePlane(0);
      ground->MoveTo(0, 0, 0, &context.info);
      auto* camera = new TCamera(nullptr);
      BasicObject* sunCopy = nullptr;
      if (sun) CopyObject(&sunCopy, sun);
      for (BasicObject* o : {static_cast<BasicObject*>(ground), static_cast<BasicObject*>(camera), sunCopy})
        if (o) {
          scene.objects->Add(o);
          preview.push_back(o);
        }
      camera->focal = kPreviewFocal;
      scene.attachSunToCamera = false;
      camera->Rotate(80, 0, kPreviewHeading, &context.info, true);
      if (auto* light = dynamic_cast<TDirectionLight*>(sunCopy)) light->pointsAtCamera = 0;
      // Stored relative to the preview camera as it stands to the scene
      // camera; without a scene camera there is nothing to stand against.
      if (sunCopy && sceneCamera) {
        // The shift puts the scene camera over the origin, so the turn about the origin is a turn
        // about the camera. With the camera at (30, -40, 12) heading 180, a sun at (-400, 900,
        // 700) moves to (-430, 940, 737.55) and then turns by 45 degrees to about (-968.7, 360.6,
        // 737.55).
        sunCopy->MoveOf(static_cast<float>(-cameraAt.x), static_cast<float>(-cameraAt.y),
                        static_cast<float>(kStoredCameraHeight - cameraAt.z), &context.info);
        VECTEUR origin{0, 0, 0};
        RotateObjectAroundPoint(sunCopy, origin, 0, 0, kPreviewHeading - heading, &context.info);
      }
      BasicObject* shape = object.release();
      shape->MoveTo(static_cast<float>(kPreviewObjectAt.x), static_cast<float>(kPreviewObjectAt.y),
                    static_cast<float>(kPreviewObjectAt.z), &context.info);
      scene.objects->Add(shape);
      preview.push_back(shape);

      if (MessageBoxRes(50011, kMbOkCancel | kMbIconWarning) != kIdCancel) {
        TEnvironment& env = EngineEnvironment();
        // One copy of all settings, put back after the render whatever it returned; the scene
        // fields changed below come back with kept instead.
        const TEnvironment settings = env;
        env.OutputWidth = kAtmospherePreviewWidth;
        env.OutputHeight = kAtmospherePreviewHeight;
        env.RenderWhat = 3;
        env.SetRenderSetting(RenderFinal);
        env.FullScreen = env.RenderIntoMainView = env.SavePicture = 0;
        scene.panoramicView = 0;
        scene.panoramicAngle = 6.2831855f;
        scene.renderAreaSet = 0;
        PreparerAffichage(&context.info, &scene, ViewCamera, TRect{0, 0, kAtmospherePreviewWidth, kAtmospherePreviewHeight},
                          1, 1);
        camera->MoveTo(static_cast<float>(kPreviewCameraAt.x), static_cast<float>(kPreviewCameraAt.y),
                       static_cast<float>(kPreviewCameraAt.z), &context.info);
        if (calls.render() == kIdOk) {
          TDib24 picture(kAtmospherePreviewWidth, kAtmospherePreviewHeight);
          DisplayPicture* display = calls.display ? calls.display() : nullptr;
          if (display) CopyDisplayPicture(*display, picture);
          const SaveResult saved = SaveKindFile(path, [&](TDataStream& stream) {
            return WriteAtmosphereFile(scene, sunCopy, stream, picture, &description, &title);
          });
          if (saved == SaveResult::kSaved) {
            result = AtmosphereSaveResult::kWritten;
          } else {
            MessageBoxRes(50003, kMbOk | kMbIconError | kMbTaskModal);
            result = AtmosphereSaveResult::kWriteFailed;
          }
          if (display) display->FreePicture();
        }
        // The preview scene is gone: its render cannot be taken up again.
        CurrentLastRenderState().resumable = 0;
        env = settings;
      }
    }
  }
  // The scene's list still holds these pointers until the Flush that follows, so nothing may walk
  // it in between.
  for (BasicObject* o : preview) delete o;
  scene.objects->Flush();
  document.UndoAvailable = false;

  scene.CopyFrom(kept);
  // Scene and kept now hold the same object pointers; kept gives them up so that the scene alone
  // has them when kept is destroyed.
  kept.ForgetBorrowed(TPaysage::kBorrowedObjects);
  if (calls.afterRestore) calls.afterRestore();
  document.NotifyChange(1);
  document.RefreshToolWindows();
  document.RedrawViews(false);
  return result;
}
