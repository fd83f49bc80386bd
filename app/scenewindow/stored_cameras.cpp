/*
 * Keeps the scene's list of stored cameras and moves settings between it and the scene camera.
 * Storing copies the scene camera into the list, activating copies an entry back, and deleting
 * keeps activeStoredCamera pointing at the same entry. Names identify entries when storing and
 * deleting, while activation goes by menu id. The last function removes a position key from a
 * selected camera.
 */
#include "app/scenewindow/stored_cameras.h"

#include <algorithm>
#include <cstring>

#include "app/platform/message_box.h"
#include "app/scenewindow/atmosphere_load.h"
#include "app/scenewindow/scene_document.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/time_variable_param.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/light_directional.h"

namespace {

constexpr int kCameraCounter = BasicObject::TypeCamera;
// Hit codes count up from here: 17 is key 0, 19 is key 2.
constexpr int kFirstKeyHit = 17;
constexpr std::size_t kTypedName = 23;

std::string NameOf(const TCamera& camera) { return std::string(camera.name, strnlen(camera.name, sizeof camera.name)); }

// Makes the list on first use, so callers need no null check.
TArray<TCamera>& Stored(TPaysage& scene) {
  if (!scene.storedCameras) scene.storedCameras = new TArray<TCamera>;
  return *scene.storedCameras;
}

}  // namespace

// The counter grows only when an entry is added and does not fall on deletion: at 2 the proposal
// is "Camera 3".
std::string ProposedCameraName(const TPaysage& scene) {
  return "Camera " + std::to_string(scene.nameCounters[kCameraCounter] + 1);
}

bool StoreSceneCamera(TPaysage& scene, const std::string& typed) {
  TCamera* camera = FindSceneCamera(scene);
  if (!camera) return false;
  // Cut before the comparison, so a long name typed twice finds the entry it made the first time.
  const std::string name = typed.substr(0, kTypedName);
  TArray<TCamera>& stored = Stored(scene);
  for (int k = 0; k < stored.GetItemsInContainer(); ++k)
    if (NameOf(stored[k]) == name) {
      stored[k] = *camera;
      // The assignment brought in the scene camera's own name, so the entry's name has to be set
      // again.
      stored[k].SetName(name.c_str());
      return true;
    }
  TCamera copy(nullptr);
  copy = *camera;
  copy.SetName(name.c_str());
  stored.Add(copy);
  ++scene.nameCounters[kCameraCounter];
  return true;
}

bool DeleteStoredCamera(TPaysage& scene, const std::string& name) {
  TArray<TCamera>& stored = Stored(scene);
  // The last stored camera cannot be deleted, and no question is asked.
  if (stored.GetItemsInContainer() == 1) return false;
  int found = -1;
  for (int k = 0; k < stored.GetItemsInContainer(); ++k)
    if (NameOf(stored[k]) == name) found = k;
  if (found < 0) return false;
  if (MessageBoxResArg(50105, name.c_str(), kMbYesNo | kMbIconWarning) != kIdYes) return false;
  stored.Destroy(found);
  // The camera activated last keeps its index: a later activation writes
  // back into the right one.
  std::int32_t& active = scene.activeStoredCamera;
  // With entry 3 active, deleting entry 1 makes it 2. Deleting the active entry itself leaves
  // none, -1.
  if (active == found) active = -1;
  else if (active > found) --active;
  return true;
}

bool ActivateStoredCamera(SceneDocument& document, int id) {
  TPaysage& scene = document.Scene;
  TCamera* camera = FindSceneCamera(scene);
  if (!camera) return false;
  TArray<TCamera>& stored = Stored(scene);
  const auto count = static_cast<unsigned>(stored.GetItemsInContainer());
  const auto last = static_cast<unsigned>(scene.activeStoredCamera);
  // Changes made since the last activation go back into that entry before the camera is
  // overwritten. An index of -1 turns into a huge unsigned value and fails the test. This happens
  // even when the id below is rejected.
  if (last < count) stored[static_cast<int>(last)] = *camera;
  // Ids are 100 apart: 10324 gives (10324 - 10124) / 100 = 2.
  const auto k = static_cast<unsigned>(id - 10124) / 100;
  if (id < 10124 || k >= count) return false;
  scene.activeStoredCamera = static_cast<std::int32_t>(k);
  const VECTEUR before = camera->GetCenter();
  constexpr std::uint32_t kKept = BasicObject::kLayerMask | BasicObject::kSelectedBit;
  // Layer and selection belong to the camera in the scene, not to the stored settings, so they
  // outlast the copy.
  const std::uint32_t kept = camera->flags & kKept;
  *camera = stored[static_cast<int>(k)];
  camera->flags = (camera->flags & ~kKept) | kept;
  // Lights that point at the camera shift by the same vector, which keeps their offset from it.
  const VECTEUR moved = camera->GetCenter() - before;
  for (BasicObject* object : *scene.objects)
    if (object && object->type == BasicObject::TypeDirectionalLight)
      if (auto* light = dynamic_cast<TDirectionLight*>(object); light && light->pointsAtCamera)
        light->center = light->center + moved;
  document.ComputeSelectionBox();
  document.RedrawViews(false);
  document.NotifyChange(1);
  document.RefreshToolWindows();
  scene.modified = 1;
  return true;
}

bool DeleteCameraKeyframe(SceneDocument& document, int hitCode) {
  ObjectsList& selected = *document.SelectedObjects;
  if (!selected.GetItemsInContainer()) return false;
  auto* camera = dynamic_cast<TCamera*>(selected.At(0));
  if (!camera) return false;
  TArray<float> times;
  const int count = GetPositionKeyTimes(camera->positionKeys, times);
  const int i = hitCode - kFirstKeyHit;
  const bool deletes = i >= 0 && i < count;
  // The undo copy must be taken before the key goes. A code outside the keys changes nothing but
  // still refreshes the views, and the result is false.
  if (deletes) {
    ObjectsList snapshot;
    snapshot.Add(camera);
    document.SaveUndo(&snapshot);
    snapshot.Flush();
    camera->positionKeys.DeleteKeyFrame(times[i]);
    document.Scene.modified = 1;
  }
  document.NotifyChange(1);
  document.RedrawViews(false);
  return deletes;
}
