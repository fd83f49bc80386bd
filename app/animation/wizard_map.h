#pragma once
// The camera-path wizard's logic without Qt: what the wizard saves of the
// scene and puts back when it ends, and the top-view map of its path page
// (the view's transform, the waypoint under a click, the first add's lift,
// the map's picture and the marks drawn over it).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/foundation/draw_info.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/pixel_buffer.h"
#include "engine/foundation/vecteur.h"
#include "engine/geometry/camera.h"

class BasicObject;

// The scene's settings that the wizard's pages change on the way and that
// come back when it ends: the atmosphere block (with the views' centre and
// scale), the animation time block and the render-sequence flag, and each
// top-level directional light.
class WizardSavedScene {
 public:
  explicit WizardSavedScene(TPaysage& scene);
  ~WizardSavedScene();
  WizardSavedScene(const WizardSavedScene&) = delete;
  WizardSavedScene& operator=(const WizardSavedScene&) = delete;

  // The block and the times back; the scene stays marked modified, since
  // the block holds the modified byte and the new path must not be lost.
  void RestoreSettings();
  // Each directional light, in list order, gets its copy back.
  void RestoreLights();

 private:
  TPaysage& scene_;
  std::uint8_t atmosphere_[TPaysage::kAtmosphereSize] = {};
  float currentTime_, start_, end_, frameRate_, otherRate_;
  std::uint8_t sequenceFlag_;
  std::vector<BasicObject*> lights_;
};

// The whole camera with its vehicle: the camera's assignment keeps the
// destination's vehicle and lift thresholds, which a vehicle change resets.
struct WizardSavedCamera {
  explicit WizardSavedCamera(const TCamera& camera)
      : copy(camera), vehicle(camera.vehicle), liftStart(camera.liftStartAngle), liftFull(camera.liftFullAngle) {}
  void RestoreInto(TCamera& camera) const {
    camera = copy;
    camera.vehicle = vehicle;
    camera.liftStartAngle = liftStart;
    camera.liftFullAngle = liftFull;
  }
  TCamera copy;
  TCamera::ESelectedVehicle vehicle;
  float liftStart, liftFull;
};

// The map's modes.
enum WizardMapMode : int { kMapAdd = 0, kMapEdit = 1, kMapInsert = 2, kMapDelete = 3 };

// The view's scale is held to the views' range; a value not finite or not
// above 0 counts as 1.
inline constexpr float kMapScaleMin = 0.0001f, kMapScaleMax = 10000.0f;
float HeldMapScale(double scale);

// The top view of a width x height picture over the scene's centre and
// scale: the context that draws and picks.
void PrepareMapContext(TDrawInfo& info, TPaysage& scene, int width, int height, int quality);

// A click back in scene units, as the map takes it (the forward transform's
// + 1 is not undone there).
void MapPointToScene(const TPaysage& scene, int width, int height, int px, int py, double& x, double& y);

// The projected position of the camera's path at t, truncated to pixels.
void MapProjectPath(TDrawInfo& topView, const TCamera& camera, float t, int& sx, int& sy);

// The time of the waypoint (edit and delete) or path sample (insert) under
// (px, py), or -1; add mode always -1.
float FindWaypointAtPoint(TDrawInfo& topView, const TCamera& camera, int mode, int px, int py);

// The first add of a visit: every position key at altitude 100000, the path
// rebuilt.
void LiftWaypointsForFirstAdd(TCamera& camera);

// The time of the camera's last position key, 0 without keys.
float LastPositionKey(const TCamera& camera);
// The time of the camera's last key over all its animated properties.
float LastKeyOfAllProperties(TCamera& camera);

// The map's picture under the path: white, then every object of the layers
// not hidden but the cameras, locked layers drawn locked.
void DrawMapObjects(TPaysage& scene, const PixelBuffer24& picture, int quality);

// What is drawn over the objects: the path's polyline every 1/16 s and one
// mark per position key (the first a diamond, the others squares).
struct MapOverlay {
  struct Point {
    int x = 0, y = 0;
  };
  std::vector<Point> path;
  std::vector<Point> marks;
};
MapOverlay PlanMapOverlay(TDrawInfo& topView, const TCamera& camera);
