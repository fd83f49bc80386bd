/*
 * Keeps a scene camera's current state and its key lists in step while it is built, copied, moved,
 * turned, zoomed or picked. MoveTo, Rotate and Scale change the cached fields first and then have
 * them written as keys at the scene's current time, falling back to time 0 without a scene. The
 * forward matrix is the source for the inverse and the normal, so a change to it is followed by
 * OrientationChanged. Lights tied to the camera are carried along by MoveTo and Rotate, except
 * while they are selected.
 */
#include "engine/geometry/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/draw_info.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/ray.h"
#include "engine/foundation/rotation.h"
#include "engine/geometry/bounding_box.h"
#include "engine/geometry/geometry_utils.h"
#include "engine/geometry/light_directional.h"
#include "engine/geometry/span.h"

namespace {
bool IsSelectedObject(BasicObject* object) {
  // Without a selection list nothing is selected.
  ObjectsList* selection = ConnectedSelection();
  return selection && selection->Find(object) != -1;
}

TDirectionLight* FirstDirectionalLight(ObjectsList* objects) {
  if (!objects) return nullptr;
  for (BasicObject* o : *objects)
    if (o && o->type == BasicObject::TypeDirectionalLight) return static_cast<TDirectionLight*>(o);
  return nullptr;
}
}  // namespace

float CurrentSceneTime(const TDrawInfo* info) {
  if (!info || !info->scene) return 0;
  const float t = info->scene->currentTime;
  // A time that is NaN or infinite counts as 0, so it can never become the time of a key.
  return std::isfinite(t) ? t : 0;
}

float SceneFrameRate(const TPaysage* scene) {
  // Written as !(rate > 0) because comparisons with NaN are false: this form turns NaN away
  // together with zero and negative rates. An infinite rate gives 1, not the maximum.
  if (!scene || !(scene->frameRate > 0) || !std::isfinite(scene->frameRate)) return 1;
  return std::min(scene->frameRate, static_cast<float>(kMaxFramesPerSecond));
}

TCamera::TCamera(const TCamera* source) : Planar(0) {
  type = TypeCamera;
  SetName(ObjectNames(type));
  if (source) {
    *this = *source;
    return;
  }
  center = {0, 0, 0};
  // The direction is set apart from the matrix. The forward matrix is still the identity here,
  // whose view axis is +z, so the two disagree until the orientation is evaluated at some time.
  normal = {0, 1, 0};
  // Each list starts with one key at time 0 that holds the default, so a later change at time 0
  // replaces a key instead of adding one.
  positionKeys.SetValue(0, TPositionFrame(center));
  orientationKeys.SetValue(0, TMatrixFrame(forward));
  focalKeys.SetValue(0, TFloatFrame(focal));
  blurKeys.SetValue(0, TFloatFrame(blur));
  focusKeys.SetValue(0, TLogFloatFrame(focus));
  // This system always asks for the look-ahead mode; only a connected flag
  // that is clear keeps the free orientation.
  if (!EngineFlagConnected() || EngineFlagSet()) SelectOrientationMode(nullptr, LookAhead);
}

TCamera::~TCamera() = default;

TCamera& TCamera::operator=(const TCamera& o) {
  if (this == &o) return *this;
  Planar::operator=(o);
  focal = o.focal;
  keepLevel = o.keepLevel;
  blur = o.blur;
  focus = o.focus;
  positionKeys = o.positionKeys;
  orientationKeys = o.orientationKeys;
  focalKeys = o.focalKeys;
  blurKeys = o.blurKeys;
  focusKeys = o.focusKeys;
  // These settings depend on the vehicle and are copied although the vehicle field is not, so a
  // copy can carry a motorbike's values under another vehicle.
  rollSensitivity = o.rollSensitivity;
  accelerationSensitivity = o.accelerationSensitivity;
  liftAngle = o.liftAngle;
  alignToGround = o.alignToGround;
  alignToGroundEnabled = o.alignToGroundEnabled;
  reservedFlag = o.reservedFlag;
  heightAboveGround = o.heightAboveGround;
  keepHeight = o.keepHeight;
  orientationMode = o.orientationMode;
  return *this;
}

bool TCamera::operator==(const TCamera& o) const {
  // The matrix counts only through the normal, so cameras that differ in roll about the view axis,
  // in position or in keys still compare equal.
  return normal == o.normal && focal == o.focal && keepLevel == o.keepLevel && blur == o.blur && focus == o.focus;
}

// Writes the axes as matrix columns, so that forward * (0, 0, 1) is the view axis. The recorded
// angles, the inverse and the normal are not touched; call OrientationChanged afterwards for the
// last two.
void TCamera::SetColumns(const VECTEUR& side, const VECTEUR& up, const VECTEUR& view) {
  const VECTEUR c[3] = {side, up, view};
  for (int j = 0; j < 3; ++j) {
    forward.m[0][j] = static_cast<float>(c[j].x);
    forward.m[1][j] = static_cast<float>(c[j].y);
    forward.m[2][j] = static_cast<float>(c[j].z);
  }
}

void TCamera::OrientationChanged() {
  RebuildInverse();
  normal = Normalized(ViewAxis());
}

void TCamera::MoveDirectionalLights(TDrawInfo* info, float dx, float dy, float dz) {
  if (!info || !info->scene || !info->scene->objects) return;
  for (BasicObject* o : *info->scene->objects) {
    if (!o || o->type != TypeDirectionalLight) continue;
    auto* light = static_cast<TDirectionLight*>(o);
    if (!light->pointsAtCamera || IsSelectedObject(light)) continue;
    // The light gets the camera's offset, not its position, so the distance between them stays: a
    // camera rising from 0 to 20 takes a light from 100 to 120.
    light->center = light->center + VECTEUR{dx, dy, dz};
  }
}

BasicObject* TCamera::FindNearestIntersection(Ray* ray, TDrawInfo* info, double& t, VECTEUR&, VECTEUR&) {
  if (!ray || (info && info->viewType == ViewCamera)) return nullptr;
  VECTEUR up = UpAxis(), side = SideAxis(), view = ViewAxis(), c = center;
  // The lens box lies ahead of the center and grows with the focal: at 17.5 it reaches 0.2 * 17.5
  // = 3.5 along the view axis.
  VECTEUR lensLow{-4, -4, 0}, lensHigh{4, 4, 0.2 * focal};
  if (RayHitsBoxFaces(ray, t, up, side, view, c, lensLow, lensHigh)) return this;
  VECTEUR bodyLow{-7, -10, -8}, bodyHigh{7, 10, 0};
  if (RayHitsBoxFaces(ray, t, up, side, view, c, bodyLow, bodyHigh)) return this;
  return nullptr;
}

// Returns an empty list, not null. It is allocated on each call and not kept here, so releasing it
// falls to the caller.
SPANLIST* TCamera::FindAllIntersections(Ray*, TDrawInfo*) { return new SPANLIST; }

bool TCamera::IsInside(const VECTEUR&, TDrawInfo*) { return false; }

void TCamera::IncludeObjectInBox(TBoundingBox& box, bool, bool) {
  for (int i = 0; i < 8; ++i) {
    // The three low bits of i pick the signs of a corner: i = 5 sets bits 0 and 2 and gives (7,
    // -10, 10).
    const VECTEUR p{i & 1 ? 7.0 : -7.0, i & 2 ? 10.0 : -10.0, i & 4 ? 10.0 : -10.0};
    box.Include(forward * p + center);
  }
}

void TCamera::MoveOf(float dx, float dy, float dz, TDrawInfo* info) {
  // Going through MoveTo gives a relative move the same altitude limit, light handling and keys.
  MoveTo(static_cast<float>(center.x) + dx, static_cast<float>(center.y) + dy, static_cast<float>(center.z) + dz,
         info);
}

void TCamera::MoveTo(float x, float y, float z, TDrawInfo* info) {
  if (EngineEnvironment().StopCameraAtClipPlane && info) {
    float floor = info->clipAltitude;
    if (!(floor > TDrawInfo::kNoClipAltitude) && info->scene) {
      // Asked on a context of our own: the caller's clip altitude stays.
      TDrawInfo probe;
      probe.scene = info->scene;
      FindClipPlane(&probe);
      floor = probe.clipAltitude;
    }
    if (floor > TDrawInfo::kNoClipAltitude && z < floor) z = floor;
  }
  // Taken after z may have been raised and before center is overwritten, so the lights follow the
  // move that really happens.
  const float dx = x - static_cast<float>(center.x), dy = y - static_cast<float>(center.y),
              dz = z - static_cast<float>(center.z);
  TObject3D::MoveTo(x, y, z, info);
  center = {x, y, z};
  MoveDirectionalLights(info, dx, dy, dz);
  const float time = CurrentSceneTime(info);
  SetObjectAtTime(info, time, false);
  // The new key may have changed the direction of travel, so the state is read back from the keys.
  if (orientationMode == LookAhead) GetObjectAtTime(info, time);
}

void TCamera::Rotate(float a, float b, float c, TDrawInfo* info, bool absolute) {
  // A single position key gives no direction of travel, so the camera counts as on a path only
  // from the second key on.
  const bool onPath = orientationMode == LookAhead && positionKeys.GetKeyCount() > 1;
  const bool level = keepLevel && !onPath;
  const float time = CurrentSceneTime(info);
  if (!absolute) {
    Matrix r;
    BuildRotationMatrix(r, a, b, c);
    // Multiplying from the left turns the camera about the world axes, not about its own.
    forward = r * forward;
    // Must come before the levelling, which rebuilds the matrix from the first and third of these
    // angles.
    RewriteAngles();
    if (level) {
      BuildRotationMatrix(forward, forward.rotation[0], 0, forward.rotation[2]);
      forward.rotation[1] = 0;
      forward.slant[0] = forward.slant[1] = forward.slant[2] = 0;
    }
  } else {
    Matrix built;
    const float second = level ? 0.0f : b;
    BuildRotationMatrix(built, a, second, c);
    // The angles are recorded as given, since several sets of angles can describe the same matrix
    // and extracting them could return another set.
    built.rotation[0] = a;
    built.rotation[1] = second;
    built.rotation[2] = c;
    // On success this call has already overwritten forward with the path's or target's
    // orientation, which is why forward is read as the derived matrix below.
    if (info && info->scene && GetUntouchedOrientation(info, time)) {
      // The angles are taken relative to the path.
      const Matrix derived = forward;
      forward = derived * built;
      for (int i = 0; i < 3; ++i) {
        forward.rotation[i] = built.rotation[i];
        forward.slant[i] = 0;
      }
    } else {
      forward = built;
    }
  }
  OrientationChanged();
  if (info && info->scene && info->scene->attachSunToCamera) {
    TDirectionLight* sun = FirstDirectionalLight(info->scene->objects);
    if (sun && !IsSelectedObject(sun)) {
      // The sun circles the camera in the horizontal plane and keeps its height: from (100, 0)
      // about a camera at (0, 0), 90 degrees lead to (0, 100).
      const double angle = c * kDegToRad, cs = std::cos(angle), sn = std::sin(angle);
      const double dx = sun->center.x - center.x, dy = sun->center.y - center.y;
      sun->center.x = center.x + dx * cs - dy * sn;
      sun->center.y = center.y + dx * sn + dy * cs;
      sun->Rotate(0, 0, c, info, false);
    }
  }
  SetAnimPropertyAtTime(info, PropertyOrientation, time, false);
}

void TCamera::Scale(float a, float b, float c, TDrawInfo* info, bool) {
  // The quadratic mean of the factors, so a uniform factor of 2 doubles the focal and the sign of
  // a factor has no effect.
  const float f = focal * std::sqrt((a * a + b * b + c * c) / 3.0f);
  // std::clamp would let NaN through, so a NaN result leaves the focal as it was; an infinite one
  // ends at kMaxFocal.
  if (!std::isnan(f)) focal = std::clamp(f, kMinFocal, kMaxFocal);
  SetObjectAtTime(info, CurrentSceneTime(info), false);
}

VECTEUR TCamera::GetCenter() { return center; }

bool TCamera::IsValidTexture() { return true; }

void TCamera::GetNumberOfObjects(int& objects, int& lights) {
  objects = 0;
  lights = 0;
}

int TCamera::GetNumberOfPolygons() { return 0; }
