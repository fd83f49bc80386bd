// The five animated properties of the camera and its repeat modes.
#include <cmath>
#include <cstring>

#include "engine/foundation/draw_info.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/rotation.h"
#include "engine/geometry/camera.h"

namespace {
// The order must match the Property indices, which are used directly as subscripts.
const char* const kPropertyNames[TCamera::kPropertyCount] = {"Position", "Orientation", "Focal", "Blur", "Focus"};

// The smallest change of a lens value that is worth a key.
constexpr float kFocalStep = 0.5f;
constexpr float kBlurStep = 0.000045f;
constexpr float kFocusStep = 0.009f;

// Compares the value with what the curve already yields at time, not with the nearest key, so
// storing an unchanged lens adds nothing. A difference of exactly step is enough for a key.
template <class Frame>
void RecordLensValue(TTimeVariableParam<Frame>& keys, float time, float value, float step, bool force) {
  Frame current;
  const bool any = keys.GetKeyCount() > 0;
  if (any) keys.GetValue(time, current);
  // The order of the tests matters: current is filled only when there are keys, and !any ends the
  // evaluation before it would be read.
  if (force || !any || std::fabs(current.value - value) >= step) keys.SetValue(time, Frame(value));
}

template <class Frame>
void ReadLensValue(const TTimeVariableParam<Frame>& keys, float time, float& value) {
  Frame f;
  // Without keys the camera's own field keeps its value.
  if (keys.GetKeyCount() > 0) {
    keys.GetValue(time, f);
    value = f.value;
  }
}

// Takes its argument by value, so the caller's matrix is not inverted.
Matrix Inverted(Matrix m) {
  m.Invert();
  return m;
}
}  // namespace

int TCamera::CountAnimProperties() { return kPropertyCount; }

void TCamera::GetAnimPropertyName(int index, char* buffer, int size) {
  // The minimum of 20 covers the longest name, "Orientation", which needs 12 characters with its
  // terminator; a refused call leaves the buffer as it was.
  if (!buffer || size < 20 || index < 0 || index >= kPropertyCount) return;
  std::strcpy(buffer, kPropertyNames[index]);
}

bool TCamera::IsAnimated() { return true; }

int TCamera::GetAnimPropertyKeyFrames(int index, TArray<float>& times) {
  switch (index) {
    case PropertyPosition: return GetPositionKeyTimes(positionKeys, times);
    case PropertyOrientation: return GetMatrixKeyTimes(orientationKeys, times);
    case PropertyFocal: return GetFloatKeyTimes(focalKeys, times);
    case PropertyBlur: return GetFloatKeyTimes(blurKeys, times);
    case PropertyFocus: return GetLogFloatKeyTimes(focusKeys, times);
    default: return 0;
  }
}

float TCamera::LastKeyTime() const {
  const int n = positionKeys.GetKeyCount();
  // Taking the last item as the latest relies on the list being in time order.
  return n > 0 ? positionKeys.Keys()[n - 1].time : 0;
}

VECTEUR TCamera::PathAt(float time) const {
  // Starts from the current center, which is the result if the list supplies no position.
  TPositionFrame f(center);
  positionKeys.GetValue(time, f);
  return f.position;
}

void TCamera::GetAnimPropertyAtTime(TDrawInfo* info, int index, float time) {
  switch (index) {
    case PropertyPosition:
      center = PathAt(time);
      return;
    case PropertyOrientation: {
      TMatrixFrame key;
      orientationKeys.GetValue(time, key);
      const Matrix& k = key.value;
      // Without a derived orientation the key is an absolute matrix and is taken whole, with its
      // angles.
      if (!GetUntouchedOrientation(info, time)) {
        forward = k;
        OrientationChanged();
        return;
      }
      // Kept because forward is about to be replaced, while the path's roll and view direction are
      // still needed below.
      const Matrix u = forward;
      // The key turns the camera within the derived axes; an identity key leaves it looking
      // exactly along the path or at the target.
      forward = u * k;
      const bool pathRoll = keepLevel && orientationMode == LookAhead && positionKeys.GetKeyCount() > 1;
      if (pathRoll) {
        // The roll of the path (its banking) survives the relative key.
        float a1, a2, a3, s1, s2, s3;
        GetRotationMatrixAngles(forward, a1, a2, a3, s1, s2, s3);
        BuildRotationMatrix(forward, a1, u.rotation[1], a3);
      }
      // The recorded angles come from the key, not from the product, so they read as the user's
      // turn relative to the path.
      for (int i = 0; i < 3; ++i) {
        forward.rotation[i] = k.rotation[i];
        forward.slant[i] = k.slant[i];
      }
      if (pathRoll) {
        forward.rotation[2] = 0;
        const VECTEUR view = ViewAxis();
        const VECTEUR derivedView{u.m[0][2], u.m[1][2], u.m[2][2]};
        // A negative product means the key has turned the view more than 90 degrees away from the
        // path. Only the recorded angles are rewritten, for example 30 to 150; the matrix cells
        // stay.
        if (Dot(view, derivedView) < 0) {
          forward.rotation[0] = 180 - forward.rotation[0];
          forward.rotation[1] = 180 - forward.rotation[1];
        }
      }
      OrientationChanged();
      return;
    }
    case PropertyFocal: ReadLensValue(focalKeys, time, focal); return;
    case PropertyBlur: ReadLensValue(blurKeys, time, blur); return;
    case PropertyFocus: ReadLensValue(focusKeys, time, focus); return;
    default: return;
  }
}

void TCamera::SetAnimPropertyAtTime(TDrawInfo* info, int index, float time, bool force) {
  switch (index) {
    case PropertyPosition: {
      VECTEUR keyed = PathAt(time);
      float keyTime = time;
      if (positionKeys.GetSpeedMode() != 0) {
        // The eased path reaches time at this key time.
        const float last = LastKeyTime();
        if (last != 0 && time > 0 && time < last) {
          // With last = 10 and time = 2.5, u is 0.25 and the key goes to 10 * 0.0625 * 2.5 =
          // 1.5625. Times outside the path, and a path of length 0, skip this and use time itself.
          const float u = time / last;
          keyTime = last * u * u * (3 - 2 * u);
        }
      }
      if (keepHeight) keyed.z = center.z;  // a change of height alone is the vehicle's
      if (force || positionKeys.GetKeyCount() == 0 || !keyed.ApproxEqual(center)) {
        // Must be decided before SetValue below adds the second key. Orientation keys stored so
        // far were absolute: all but the first are dropped, and the first becomes the identity,
        // meaning no turn away from the path.
        if (positionKeys.GetKeyCount() == 1 && orientationMode == LookAhead && time != 0) {
          // The path gets its second key: from now on the keys are relative to it.
          auto& keys = orientationKeys.Keys();
          while (keys.GetItemsInContainer() > 1) keys.Detach(keys.GetItemsInContainer() - 1);
          if (keys.GetItemsInContainer() == 1) keys[0].value.value = Matrix();
          forward = Matrix();
          inverse = Matrix();
        }
        positionKeys.SetValue(keyTime, TPositionFrame(center));
      }
      // A new position can alter the direction of travel or the direction to the target, so the
      // orientation is derived again, after the key is in place.
      if ((orientationMode == LookAhead && positionKeys.GetKeyCount() > 1) || orientationMode == LookAtTarget)
        GetAnimPropertyAtTime(info, PropertyOrientation, time);
      return;
    }
    case PropertyOrientation: {
      TMatrixFrame key;
      orientationKeys.GetValue(time, key);
      // GetUntouchedOrientation works in the camera's own fields: it replaces the matrix and may
      // move the center, so the state is saved first.
      const Matrix savedForward = forward, savedInverse = inverse;
      const VECTEUR savedCenter = center;
      Matrix relative = forward;
      // With at most one position key in LookAhead there is no path to be relative to, and the
      // matrix is stored as it stands.
      if (!(orientationMode == LookAhead && positionKeys.GetKeyCount() <= 1)) {
        // Inverse of derived times wanted: reading the key multiplies derived by this again and
        // gives the wanted matrix back.
        if (GetUntouchedOrientation(info, time))
          relative = Inverted(forward) * savedForward;
        else
          relative = forward;
      }
      // The key keeps the angles the user gave.
      for (int i = 0; i < 3; ++i) {
        relative.rotation[i] = savedForward.rotation[i];
        relative.slant[i] = savedForward.slant[i];
      }
      if (force || orientationKeys.GetKeyCount() == 0 || !key.value.ApproxEqual(relative))
        orientationKeys.SetValue(time, TMatrixFrame(relative));
      forward = savedForward;
      inverse = savedInverse;
      center = savedCenter;
      // Reading back applies the path's roll rule to the restored state. When the difference was
      // too small for a key, the camera returns to the keyed orientation.
      GetAnimPropertyAtTime(info, PropertyOrientation, time);
      return;
    }
    case PropertyFocal: RecordLensValue(focalKeys, time, focal, kFocalStep, force); return;
    case PropertyBlur: RecordLensValue(blurKeys, time, blur, kBlurStep, force); return;
    case PropertyFocus: RecordLensValue(focusKeys, time, focus, kFocusStep, force); return;
    default: return;
  }
}

// Only the list is edited here and in DeletePropertyKeyFrame; the current position, orientation
// and lens stay until they are next read from the keys.
void TCamera::ChangePropertyKeyFrameTime(int index, float from, float to) {
  switch (index) {
    case PropertyPosition: positionKeys.ChangeTime(from, to); return;
    case PropertyOrientation: orientationKeys.ChangeTime(from, to); return;
    case PropertyFocal: focalKeys.ChangeTime(from, to); return;
    case PropertyBlur: blurKeys.ChangeTime(from, to); return;
    case PropertyFocus: focusKeys.ChangeTime(from, to); return;
    default: return;
  }
}

void TCamera::DeletePropertyKeyFrame(int index, float time) {
  switch (index) {
    case PropertyPosition: positionKeys.DeleteKeyFrame(time); return;
    case PropertyOrientation: orientationKeys.DeleteKeyFrame(time); return;
    case PropertyFocal: focalKeys.DeleteKeyFrame(time); return;
    case PropertyBlur: blurKeys.DeleteKeyFrame(time); return;
    case PropertyFocus: focusKeys.DeleteKeyFrame(time); return;
    default: return;
  }
}

void TCamera::SetRepeatMode(TDrawInfo* info, int mode) {
  // The position list stands for all five, so they must be switched together. Leaving early also
  // keeps a repeated request for a loop from adding another closing key.
  if (positionKeys.GetRepeatMode() == mode) return;
  if (mode == kRepeatLoop) {
    // Close the loop: one second after the last key the camera is back where
    // it started.
    GetObjectAtTime(info, 0);
    TArray<float> times(1, 0, 1);
    GetAllKeyFrameList(times);
    // The camera still holds its state at time 0, which is written one second after the latest key
    // of any property: with keys at 0 and 4 it goes to 5.
    if (times.GetItemsInContainer() > 0) SetObjectAtTime(info, times[times.GetItemsInContainer() - 1] + 1, false);
  }
  positionKeys.SetRepeatMode(mode);
  orientationKeys.SetRepeatMode(mode);
  focalKeys.SetRepeatMode(mode);
  blurKeys.SetRepeatMode(mode);
  focusKeys.SetRepeatMode(mode);
  if (mode == kRepeatLoop) {
    GetObjectAtTime(info, 0);
    // Forced, so that the start is keyed even where the value already matches.
    SetObjectAtTime(info, 0, true);
    // The steps above left the camera at time 0; this returns it to the scene's time.
    GetObjectAtTime(info, CurrentSceneTime(info));
  }
}
