/*
 * Saves and restores the scene settings a wizard changes, and does the geometry, picking and
 * drawing of its top-view map. WizardSavedScene copies the settings and directional lights when
 * built and puts them back only when its two restore methods are called. For the map,
 * PrepareMapContext fills the TDrawInfo that the projecting functions need, so it has to run
 * before them. MapProjectPath is the common step from a path time to a pixel, used both to find a
 * waypoint under a click and to plan the overlay, so picking and marks agree.
 */
#include "app/animation/wizard_map.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/foundation/basic_object.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/raster_surface.h"
#include "engine/foundation/view_projection.h"
#include "engine/geometry/copy_object.h"
#include "engine/geometry/light_directional.h"
#include "engine/geometry/view_preparation.h"

namespace {

// Visits the lights in list order, skipping null entries. The count is read once, so f must not
// add or remove objects. Saving and restoring both come through here, which lets a copy be matched
// to its light by position.
template <class F>
void ForEachDirectionalLight(TPaysage& scene, F&& f) {
  if (!scene.objects) return;
  const int n = scene.objects->GetItemsInContainer();
  for (int i = 0; i < n; ++i)
    if (BasicObject* o = (*scene.objects)[i]; o && o->type == BasicObject::TypeDirectionalLight) f(o);
}

// Converting a double outside int's range is undefined, so such values stop at the int limits and
// NaN, the one value unequal to itself, becomes 0.
int Trunc(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v);
}

}  // namespace

WizardSavedScene::WizardSavedScene(TPaysage& scene)
    : scene_(scene),
      currentTime_(scene.currentTime),
      start_(scene.animationReserved),
      end_(scene.sequenceEndTime),
      frameRate_(scene.frameRate),
      otherRate_(scene.animationValue),
      sequenceFlag_(scene.animationFlag) {
  scene.AtmosphereToBytes(atmosphere_);
  ForEachDirectionalLight(scene, [this](BasicObject* light) {
    BasicObject* copy = nullptr;
    CopyObject(&copy, light);
    lights_.push_back(copy);  // null (no memory) keeps the light as it is
  });
}

// Frees the copies without restoring anything.
WizardSavedScene::~WizardSavedScene() {
  for (BasicObject* copy : lights_)
    if (copy) ReleaseObject(copy);
}

void WizardSavedScene::RestoreSettings() {
  scene_.AtmosphereFromBytes(atmosphere_);
  // Has to follow the block, which brings back the modified byte as it was saved.
  scene_.modified = 1;
  scene_.currentTime = currentTime_;
  scene_.animationReserved = start_;
  scene_.sequenceEndTime = end_;
  scene_.frameRate = frameRate_;
  scene_.animationValue = otherRate_;
  scene_.animationFlag = sequenceFlag_;
}

void WizardSavedScene::RestoreLights() {
  std::size_t i = 0;
  ForEachDirectionalLight(scene_, [&](BasicObject* light) {
    // The cast relies on the type test in ForEachDirectionalLight. Assigning in place keeps the
    // light's address, and lights beyond the saved count stay as they are.
    if (i < lights_.size() && lights_[i])
      *static_cast<TDirectionLight*>(light) = *static_cast<const TDirectionLight*>(lights_[i]);
    ++i;
  });
}

// Infinity counts as 1, not as the maximum, while a finite 20000 is held to 10000.
float HeldMapScale(double scale) {
  if (!std::isfinite(scale) || !(scale > 0)) return 1;
  if (scale < kMapScaleMin) return kMapScaleMin;
  if (scale > kMapScaleMax) return kMapScaleMax;
  return static_cast<float>(scale);
}

void PrepareMapContext(TDrawInfo& info, TPaysage& scene, int width, int height, int quality) {
  info.scene = &scene;
  PreparerAffichage(&info, &scene, ViewTop, TRect{0, 0, width, height}, quality, 1.0f);
  // Set after the preparation so that its result cannot override this.
  info.clipAltitude = TDrawInfo::kNoClipAltitude;
}

// The scale is in pixels per scene unit and must not be 0; y is flipped because pixels count
// downwards. With a 200 x 100 map, scale 2 and no offset, pixel (120, 30) gives x = 60 - 50 = 10
// and y = 25 - 15 = 10.
void MapPointToScene(const TPaysage& scene, int width, int height, int px, int py, double& x, double& y) {
  const double f = scene.viewScale;
  x = px / f - width / (2 * f) - scene.viewOffset.x;
  y = height / (2 * f) + scene.viewOffset.y - py / f;
}

void MapProjectPath(TDrawInfo& topView, const TCamera& camera, float t, int& sx, int& sy) {
  TPositionFrame frame;
  camera.positionKeys.GetValue(t, frame);
  float x = 0, y = 0;
  TransformationEcranExterne(&topView, x, y, frame.position);
  sx = Trunc(x);
  sy = Trunc(y);
}

float FindWaypointAtPoint(TDrawInfo& topView, const TCamera& camera, int mode, int px, int py) {
  const auto& keys = camera.positionKeys.Keys();
  const int n = keys.GetItemsInContainer();
  if (mode == kMapEdit || mode == kMapDelete) {
    for (int i = 0; i < n; ++i) {
      int sx = 0, sy = 0;
      MapProjectPath(topView, camera, keys[i].time, sx, sy);
      // Up to 2 pixels off on each axis is a hit, and the first such key in the list wins. Its own
      // stored time is returned, not a computed one.
      if (std::abs(sx - px) < 3 && std::abs(sy - py) < 3) return keys[i].time;
    }
    return -1;
  }
  if (mode != kMapInsert || n == 0) return -1;
  const double last = keys[n - 1].time;
  float best = -1;
  // The sum of the x and y distances must be below 30. The strict comparison in the loop keeps the
  // earliest of equally near samples.
  long bestDistance = 30;
  for (long i = 0; i <= 20 * last; ++i) {
    // Computed from the index, so rounding does not build up. The samples may stop short of the
    // last key: with a last time of 1.98 they end at 1.95.
    const float t = static_cast<float>(i * 0.05);
    int sx = 0, sy = 0;
    MapProjectPath(topView, camera, t, sx, sy);
    const long d = std::labs(static_cast<long>(sx) - px) + std::labs(static_cast<long>(sy) - py);
    if (d < bestDistance) {
      bestDistance = d;
      best = t;
    }
  }
  return best;
}

void LiftWaypointsForFirstAdd(TCamera& camera) {
  auto& keys = camera.positionKeys.Keys();
  for (auto& key : keys) key.value.position.z = 100000;
  // The path between the keys comes from the spline, which has to be rebuilt after the keys
  // change.
  camera.positionKeys.ComputeSpline();
}

float LastPositionKey(const TCamera& camera) {
  const auto& keys = camera.positionKeys.Keys();
  const int n = keys.GetItemsInContainer();
  return n > 0 ? keys[n - 1].time : 0.0f;
}

float LastKeyOfAllProperties(TCamera& camera) {
  TArray<float> times(1, 0, 1);
  camera.GetAllKeyFrameList(times);
  const int n = times.GetItemsInContainer();
  // Takes the final entry, so it relies on the list being in ascending time order.
  return n > 0 ? times[n - 1] : 0.0f;
}

void DrawMapObjects(TPaysage& scene, const PixelBuffer24& picture, int quality) {
  for (int y = 0; y < picture.height; ++y) std::memset(picture.PixelAt(0, y), 255, static_cast<std::size_t>(picture.width) * 3);
  TDrawInfo info;
  PrepareMapContext(info, scene, picture.width, picture.height, quality);
  // The context only points to this surface, so the surface must outlive the drawing below.
  RasterSurface surface(picture);
  info.surface = &surface;
  info.rendering = false;
  const int count = scene.objects ? scene.objects->GetItemsInContainer() : 0;
  for (int layer = 0; layer < TPaysage::kLayers; ++layer) {
    const std::int32_t status = scene.GetLayerStatus(static_cast<unsigned>(layer));
    if (status == TPaysage::kLayerHidden) continue;
    // Both bounds are held to the list: with 10 objects, a layer from 8 to 12 draws 8 and 9.
    // Clamping the end to at least the start makes a reversed range empty, and without a list
    // nothing is indexed.
    const int from = std::clamp(scene.layerStart[layer], 0, count);
    const int to = std::clamp(scene.layerStart[layer + 1], from, count);
    for (int i = from; i < to; ++i) {
      BasicObject* object = (*scene.objects)[i];
      if (object && object->type != BasicObject::TypeCamera)
        object->DrawWireFrame(&info, status == TPaysage::kLayerLocked);
    }
  }
}

MapOverlay PlanMapOverlay(TDrawInfo& topView, const TCamera& camera) {
  MapOverlay overlay;
  const auto& keys = camera.positionKeys.Keys();
  const int n = keys.GetItemsInContainer();
  // Returns before the last key is read, which needs at least one key.
  if (n == 0) return overlay;
  const double last = keys[n - 1].time;
  // Both ends count: a last key at 2 s gives 33 points. A key at 0.1 s falls between two samples,
  // so its mark need not sit on a corner of the polyline.
  for (long i = 0; i <= 16 * last; ++i) {
    MapOverlay::Point p;
    MapProjectPath(topView, camera, static_cast<float>(i / 16.0), p.x, p.y);
    overlay.path.push_back(p);
  }
  for (int i = 0; i < n; ++i) {
    MapOverlay::Point p;
    MapProjectPath(topView, camera, keys[i].time, p.x, p.y);
    overlay.marks.push_back(p);
  }
  return overlay;
}
