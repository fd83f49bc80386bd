// The orientation modes of the camera and the vehicle that carries it along
// its path: looking ahead, banking in turns, pitching with acceleration,
// following the ground.
#include <algorithm>
#include <cmath>

#include "engine/foundation/draw_info.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/rotation.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/lower_object.h"

namespace {
struct VehicleSettings {
  float roll, acceleration;
  bool keepLevel;
  float liftAngle;
  bool setsLiftThresholds;
  bool alignToGround;
  bool keepHeight;
  TCamera::EOrientationMode mode;
};

constexpr VehicleSettings kVehicles[TCamera::kVehicleCount] = {
    {0.1f, 0, true, 0, false, false, false, TCamera::LookAhead},          // "Airplane"
    {0.02f, -0.25f, true, 0, false, false, false, TCamera::LookAhead},    // "Helicopter"
    {1.0f, 0, true, 0, false, false, false, TCamera::LookAhead},          // "Missile"
    {0, 0.01f, false, 0, false, true, true, TCamera::LookAhead},          // "Automobile"
    {0.1f, 0.2f, true, 45, true, false, true, TCamera::LookAhead},        // "Motorbike"
    {0, 0, true, 0, false, false, true, TCamera::LookAhead},              // "Pedestrian"
    {0.1f, 0.1f, true, 0, false, false, true, TCamera::LookAhead},        // "Speedboat"
    {0, 0, true, 0, false, false, false, TCamera::FreeOrientation},       // "Direction"
};

constexpr double kPi = 3.141592654;
constexpr double kMotionThreshold = 0.001;
constexpr double kTurnThreshold = 0.0001;
constexpr double kGravitySquared = 96.2361;  // 9.81^2
constexpr double kVertical = 0.99998;

bool Moves(const VECTEUR& d) {
  return std::fabs(d.x) > kMotionThreshold || std::fabs(d.y) > kMotionThreshold || std::fabs(d.z) > kMotionThreshold;
}

bool ValidVehicle(int v) { return v >= 0 && v < TCamera::kVehicleCount; }

// Frames are counted on the scene's frame rate; a time beyond what the key
// lists accept gives no frames to search.
int FrameOf(float time, float rate) {
  const double f = std::trunc(static_cast<double>(time) * rate);
  if (!(f >= 0)) return 0;
  return static_cast<int>(std::min(f, static_cast<double>(kMaxKeyTime) * kMaxFramesPerSecond));
}

// The pitch after the lift: past liftStart the pitch eases towards liftAngle,
// fully there at liftFull.
float LiftPitch(float pitch, float liftAngle, float liftStart, float liftFull) {
  if (liftAngle == 0 || !(pitch > liftStart)) return pitch;
  float f = 1;
  if (liftFull > liftStart) f = std::min(1.0f, (pitch - liftStart) / (liftFull - liftStart));
  const float s = f * f * (3 - 2 * f);
  return liftAngle * s + (1 - s) * pitch;
}
}  // namespace

void GetNormalSensitivity(TCamera::ESelectedVehicle vehicle, float& roll, float& acceleration) {
  if (!ValidVehicle(vehicle)) return;
  roll = kVehicles[vehicle].roll;
  acceleration = kVehicles[vehicle].acceleration;
}

void TCamera::SetVehicleType(TDrawInfo* info, ESelectedVehicle v) {
  vehicle = v;
  if (!ValidVehicle(v)) return;
  const VehicleSettings& s = kVehicles[v];
  rollSensitivity = s.roll;
  accelerationSensitivity = s.acceleration;
  keepLevel = s.keepLevel;
  liftAngle = s.liftAngle;
  if (s.setsLiftThresholds) {
    liftStartAngle = 15;
    liftFullAngle = 20;
  }
  alignToGround = s.alignToGround;
  if (s.alignToGround) alignToGroundEnabled = true;
  keepHeight = s.keepHeight;
  SelectOrientationMode(info, s.mode);
}

void TCamera::SelectOrientationMode(TDrawInfo* info, EOrientationMode mode) {
  auto& keys = orientationKeys.Keys();
  const bool relativeNow = orientationMode == LookAhead || orientationMode == LookAtTarget;
  if (orientationMode == FreeOrientation && (mode == LookAhead || mode == LookAtTarget)) {
    for (auto& key : keys) key.value.value = Matrix();
  } else if (relativeNow && mode == FreeOrientation) {
    // Each key becomes the absolute orientation the camera had at its time.
    TCamera probe(this);
    for (auto& key : keys) {
      probe.GetObjectAtTime(info, key.time);
      key.value.value = probe.forward;
    }
  }
  orientationMode = mode;
}

bool TCamera::HeadingNear(TPaysage* scene, float time, VECTEUR& heading) const {
  const float rate = SceneFrameRate(scene);
  const int n = FrameOf(time, rate);
  // Up to the sequence end, but past the last key the path only rests or
  // repeats itself.
  const float end = std::min(std::max(scene->sequenceEndTime, LastKeyTime()), LastKeyTime() + 1);
  const int last = FrameOf(end, rate);
  // Nearest frames first, the earlier of two at the same distance first.
  for (int k = 1; n - k >= 0 || n + k <= last; ++k) {
    for (int f : {n - k, n + k}) {
      if (f < 0 || f > last) continue;
      const VECTEUR d = PathAt((f + 1) / rate) - PathAt(f / rate);
      const double h = std::sqrt(d.x * d.x + d.y * d.y);
      if (Moves(d) && std::fabs(d.z) / Length(d) < kVertical && h > 0) {
        heading = {d.x / h, d.y / h, 0};
        return true;
      }
    }
  }
  return false;
}

void TCamera::BuildCameraBase(TPaysage* scene, float time, VECTEUR direction, VECTEUR& side, VECTEUR& up,
                              VECTEUR& view) {
  view = Normalized(direction);
  if (std::fabs(view.z) < kVertical) {
    side = Normalized({-view.y, view.x, 0});
    up = Normalized(Cross(view, side));
    return;
  }
  VECTEUR heading;
  if (!scene || !HeadingNear(scene, time, heading)) {
    side = {1, 0, 0};
    up = {0, 1, 0};
    return;
  }
  // The side axis the path had where it last (or next) looked level, so the
  // picture does not spin while the camera looks straight up or down.
  side = {-heading.y, heading.x, 0};
  up = Normalized(Cross(view, side));
}

bool TCamera::GetUntouchedOrientation(TDrawInfo* info, float time) {
  TPaysage* scene = info ? info->scene : nullptr;
  center = PathAt(time);
  if (orientationMode == FreeOrientation) {
    forward = Matrix();
    return true;
  }
  if (orientationMode == LookAtTarget) {
    if (!target) {
      forward = Matrix();
      return false;
    }
    VECTEUR side, up, view;
    BuildCameraBase(scene, time, target->GetCenter() - center, side, up, view);
    SetColumns(side, up, view);
    normal = view;
    return true;
  }
  if (orientationMode != LookAhead) return true;
  if (positionKeys.GetKeyCount() < 2) {
    forward = Matrix();
    return true;
  }

  const VECTEUR here = center;
  VECTEUR u1 = PathAt(time + 0.25f) - here;
  double a = 0, g = 0;
  if (Moves(u1)) {
    if (scene) {
      VECTEUR u2 = PathAt(time + 0.5f) - PathAt(time + 0.25f);
      u1 = u1 * 4.0;
      u2 = u2 * 4.0;
      if (std::fabs(u2.x) < kMotionThreshold && std::fabs(u2.y) < kMotionThreshold &&
          std::fabs(u2.z) < kMotionThreshold)
        u2 = u1;
      const VECTEUR acc = 4.0 * (u2 - u1);
      const double s1 = Length(u1), s2 = Length(u2);
      a = Dot(acc, u1) / s1;
      VECTEUR w = u2 * (1 / s2) - u1 * (1 / s1);
      if (std::fabs(w.x) > kTurnThreshold || std::fabs(w.y) > kTurnThreshold) w = Normalized(w);
      g = (acc.x * w.x + acc.y * w.y) * (w.x * u1.y - w.y * u1.x) / s1;
    }
  } else if (scene) {
    // At rest: look towards the next move; after the last one, keep looking
    // the way the camera arrived.
    const float rate = SceneFrameRate(scene);
    const int n = FrameOf(time, rate), last = FrameOf(LastKeyTime(), rate);
    bool found = false;
    for (int j = n + 1; j <= last && !found; ++j) {
      u1 = PathAt(j / rate) - here;
      found = Moves(u1);
    }
    for (int k = n - 1; k >= 0 && !found; --k) {
      u1 = here - PathAt(k / rate);
      found = Moves(u1);
    }
  }
  if (!Moves(u1)) return false;

  normal = u1;
  VECTEUR side, up, view;
  // Without a scene the axes still come from the path, so that the derived
  // orientation never depends on what the matrix held before.
  BuildCameraBase(scene, time, u1, side, up, view);
  SetColumns(side, up, view);

  if (accelerationSensitivity != 0 && a > 0) {
    float pitch = static_cast<float>(-accelerationSensitivity * 180 / kPi * std::atan(0.1 * a));
    pitch = LiftPitch(pitch, liftAngle, liftStartAngle, liftFullAngle);
    Matrix rx;
    BuildRotationMatrix(rx, pitch, 0, 0);
    forward *= rx;
  }

  VECTEUR ground, groundNormal{0, 0, 1};
  bool groundFound = false;
  if (alignToGround && alignToGroundEnabled) {
    if (scene) groundFound = GetLowerObjectInformation(scene, center, &ground, &groundNormal) != nullptr;
    if (!groundFound) groundNormal = {0, 0, 1};
    const VECTEUR s = Normalized(Cross(groundNormal, normal));
    // Moving along the ground normal leaves no side axis: keep the path's.
    if (Length(s) > 1e-9) {
      normal = Normalized(Cross(s, groundNormal));
      SetColumns(s, groundNormal, normal);
    }
  }
  if (keepHeight) {
    if (!groundFound && scene) groundFound = GetLowerObjectInformation(scene, center, &ground, &groundNormal) != nullptr;
    // Over nothing the camera keeps the height of its path.
    if (groundFound) center = {ground.x, ground.y, ground.z + heightAboveGround};
  }

  if (keepLevel) {
    RewriteAngles();
    const double b = rollSensitivity * g;
    const float bank = static_cast<float>(std::asin(b / std::sqrt(b * b + kGravitySquared)) * kRadToDeg);
    BuildRotationMatrix(forward, forward.rotation[0], bank, forward.rotation[2]);
    forward.rotation[1] = bank;
  }
  return true;
}
