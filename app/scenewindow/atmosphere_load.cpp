/*
 * Loads an atmosphere file into the open scene in two passes over the same reader: a trial on a
 * throwaway scene, then the real read, which adds the file's sun through the document. The old sun
 * is saved for undo before that read and removed after it, and the new one is then moved and
 * turned to suit the scene's camera.
 */
#include "app/scenewindow/atmosphere_load.h"

#include "app/platform/message_box.h"
#include "app/scene/atmosphere_file.h"
#include "app/scene/kind_file_paths.h"
#include "app/scenewindow/scene_deleters.h"
#include "app/scenewindow/scene_document.h"
#include "app/views/draw_thread.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/placement.h"
#include "engine/foundation/rotation.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/camera_view.h"
#include "engine/geometry/light_directional.h"

namespace {

// Where the stored sun's camera stands, and its heading.
constexpr double kStoredCameraHeight = 49.55;
constexpr float kStoredCameraHeading = 225;

bool ReadAtmosphere(TPaysage& scene, const std::string& path, const SunInserter& insert) {
  return ReadKindFile(path, [&](TDataStream& stream) { return ReadAtmosphereFile(scene, insert, stream, nullptr, nullptr); });
}

}  // namespace

BasicObject* FindSceneSun(TPaysage& scene) {
  if (!scene.objects) return nullptr;
  // Both the type tag and the class must match, and null entries are skipped.
  for (BasicObject* object : *scene.objects)
    if (object && object->type == BasicObject::TypeDirectionalLight && dynamic_cast<TDirectionLight*>(object))
      return object;
  return nullptr;
}

TCamera* FindSceneCamera(TPaysage& scene) {
  if (!scene.objects) return nullptr;
  // A null entry needs no test of its own, since dynamic_cast of null gives null.
  for (BasicObject* object : *scene.objects)
    if (auto* camera = dynamic_cast<TCamera*>(object)) return camera;
  return nullptr;
}

bool LoadAtmosphere(SceneDocument& document, const std::string& path) {
  TPaysage& scene = document.Scene;
  // A trial read on a scratch scene first: a file that does not read leaves
  // the scene, its undo snapshot and its modified flag as they were.
  {
    TPaysage trial;
    // The inserter refuses the sun, so the trial never touches the document.
    if (!ReadAtmosphere(trial, path, [](BasicObject*) { return false; })) {
      MessageBoxResArg(50100, path.c_str(), kMbOk | kMbIconError);
      return false;
    }
  }
  TEnableDrawMainThread suspended;
  BasicObject* oldSun = FindSceneSun(scene);
  ObjectsList snapshot;
  if (oldSun) snapshot.Add(oldSun);
  document.SaveUndo(oldSun ? &snapshot : nullptr);
  snapshot.Flush();
  const auto insert = [&document](BasicObject* sun) { return document.AddObject(sun, -1, -1); };
  document.DetachMaterialButtons();
  if (!ReadAtmosphere(scene, path, insert)) {
    MessageBoxResArg(50100, path.c_str(), kMbOk | kMbIconError);
    return false;
  }
  // The selection may hold the old sun: deselect before it goes.
  document.DeselectAll();
  if (oldSun) {
    document.RemoveObject(oldSun);
    DeleteObjectDeferred(oldSun);
  }
  // Searched only after the removal, as the first match could otherwise be the old sun.
  BasicObject* sun = FindSceneSun(scene);
  TCamera* camera = FindSceneCamera(scene);
  // A missing sun or camera skips only the placement; the load still succeeds.
  if (sun && camera) {
    TDrawInfo info;
    info.scene = &scene;
    info.camera = GetActiveCamera(&info);
    VECTEUR centre = camera->GetCenter();
    // With the camera at (10, 20, 60), a sun stored at (300, -120, 129.55) moves by (10, 20,
    // 10.45) to (310, -100, 140).
    sun->MoveOf(static_cast<float>(centre.x), static_cast<float>(centre.y),
                static_cast<float>(centre.z - kStoredCameraHeight), &info);
    float rx, ry, heading, slx, sly, slz;
    GetRotationMatrixAngles(camera->forward, rx, ry, heading, slx, sly, slz);
    // The turn pivots on the camera, so the move must come first. Heading 315 turns the offset
    // (300, -120, 80) by 90 degrees to (120, 300, 80).
    RotateObjectAroundPoint(sun, centre, 0, 0, heading - kStoredCameraHeading, &info);
  }
  document.DeselectAll();
  document.NotifyChange(1);
  document.RefreshToolWindows();
  document.RedrawViews(false);
  return true;
}
