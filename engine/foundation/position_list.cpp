#include "engine/foundation/position_list.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// The closing key of a loop stands one second after the last key set.
constexpr float kMaxPathTime = kMaxKeyTime + 2;

float Quotient(float a, float b) { return b == 0 ? 0.0f : a / b; }

// Whole frames up to the last key; times beyond the limit (only in damaged
// records) are held to it so that no table grows without bound.
int FrameCount(float lastKeyTime, int fps) {
  if (!(lastKeyTime > 0)) return 0;
  float x = std::min(lastKeyTime, kMaxPathTime) * static_cast<float>(fps);
  return static_cast<int>(x);
}

double Distance(const VECTEUR& a, const VECTEUR& b) { return Length(a - b); }

}  // namespace

int FrameTableLength(float lastKeyTime, int fps) {
  if (!std::isfinite(lastKeyTime) || std::fabs(lastKeyTime) > kMaxPathTime) return -1;
  if (fps < kMinFramesPerSecond || fps > kMaxFramesPerSecond) return -1;
  return FrameCount(lastKeyTime, fps) + 2;
}

TPositionList::TPositionList() { SetFramesPerSecond(15); }

TPositionList& TPositionList::operator=(const TPositionList& other) {
  if (this == &other) return *this;
  TTimeVariableParam<TPositionFrame>::operator=(other);
  framesPerSecond_ = other.framesPerSecond_;
  // Tables are read-only once built, so sharing one is as good as a copy.
  frameTable_ = other.frameTable_;
  speedMode_ = other.speedMode_;
  ComputeSpline();
  return *this;
}

bool TPositionList::SetValue(float t, const TPositionFrame& v) {
  bool result = TTimeVariableParam<TPositionFrame>::SetValue(t, v);
  ComputeSpline();
  return result;
}

bool TPositionList::ChangeTime(float oldTime, float newTime) {
  bool result = TTimeVariableParam<TPositionFrame>::ChangeTime(oldTime, newTime);
  if (result) ComputeSpline();
  return result;
}

bool TPositionList::DeleteKeyFrame(float t) {
  bool result = TTimeVariableParam<TPositionFrame>::DeleteKeyFrame(t);
  ComputeSpline();
  return result;
}

bool TPositionList::GetValue(float t, TPositionFrame& out) const {
  int n = GetKeyCount();
  if (n > 0 && speedMode_ != 0) {
    float last = keys_[n - 1].time;
    if (last != 0 && t > 0 && t < last) {
      float d = t / last;
      t = last * d * d * (3 - 2 * d);
    }
  }
  return TTimeVariableParam<TPositionFrame>::GetValue(t, out);
}

void TPositionList::SetFramesPerSecond(float fps) {
  int rate;
  if (!(fps >= kMinFramesPerSecond))
    rate = kMinFramesPerSecond;  // also NaN
  else if (fps >= kMaxFramesPerSecond)
    rate = kMaxFramesPerSecond;
  else
    rate = static_cast<int>(fps);
  framesPerSecond_ = rate;
  for (auto& key : keys_) key.value.framesPerSecond = rate;
}

int TPositionList::ExpectedFrameTableLength() const {
  int n = GetKeyCount();
  return n == 0 ? 2 : FrameCount(keys_[n - 1].time, framesPerSecond_) + 2;
}

bool TPositionList::SetFrameTable(FrameTable table) {
  if (static_cast<long long>(table.size()) != ExpectedFrameTableLength()) return false;
  frameTable_ = std::make_shared<const FrameTable>(std::move(table));
  return true;
}

void TPositionList::TransferUTableToValueList() {
  for (auto& key : keys_) {
    key.value.framesPerSecond = framesPerSecond_;
    key.value.frameTable = frameTable_;
    key.value.keyTime = key.time;
  }
}

void TPositionList::ComputeSpline() {
  const int n = GetKeyCount();
  if (n <= 1) return;  // a single key keeps whatever table it had
  TTimeParam* keys = keys_.Data();
  const int fps = framesPerSecond_;

  // 1. The points: the keys themselves, or for a closed path the keys with
  // four of wrap-around on each side (the closing key, a copy of key 0, is
  // left out).
  const bool closed = repeatMode_ == kRepeatLoop && n > 2;
  const int count = closed ? n + 8 : n;
  std::vector<VECTEUR> p(count);
  for (int s = 0; s < count; ++s) {
    int index = s;
    if (closed) {
      int m = n - 1;
      index = ((s - 4) % m + m) % m;
    }
    p[s] = keys[index].value.position;
  }

  // 2. Chord-length knots, fourfold at both ends. Room for eight knots past
  // the last key, which the last key of an open path stores.
  std::vector<float> knot(count + 7);
  knot[0] = knot[1] = knot[2] = knot[3] = 0;
  for (int m = 4; m <= count + 2; ++m) {
    float dist = static_cast<float>(Distance(p[m - 3], p[m - 4]));
    if (!(dist >= 0.001f)) dist = 0.001f;
    knot[m] = knot[m - 1] + dist;
  }
  for (int m = count + 3; m < count + 7; ++m) knot[m] = knot[count + 2];

  // 3. Control points of the spline through every point: one tridiagonal
  // system, solved coordinate by coordinate.
  std::vector<float> alpha(count, 0), beta(count, 1), gamma(count, 0);
  for (int k = 1; k <= count - 2; ++k) {
    const float* u = knot.data() + k;  // u[j] is knot[k + j]
    float g = Quotient(1, u[4] - u[2]);
    alpha[k] = g * Quotient((u[4] - u[3]) * (u[4] - u[3]), u[4] - u[1]);
    beta[k] = g * (Quotient((u[3] - u[1]) * (u[4] - u[3]), u[4] - u[1]) +
                   Quotient((u[5] - u[3]) * (u[3] - u[2]), u[5] - u[2]));
    gamma[k] = g * Quotient((u[3] - u[2]) * (u[3] - u[2]), u[5] - u[2]);
  }
  // Room for the control points past the last key of an open path.
  std::vector<VECTEUR> control(count + 3);
  std::vector<float> gammaPrime(count), deltaPrime(count);
  double VECTEUR::*axes[3] = {&VECTEUR::x, &VECTEUR::y, &VECTEUR::z};
  for (double VECTEUR::*axis : axes) {
    gammaPrime[0] = gamma[0] / beta[0];
    deltaPrime[0] = static_cast<float>(p[0].*axis / beta[0]);
    for (int k = 1; k < count; ++k) {
      float w = beta[k] - alpha[k] * gammaPrime[k - 1];
      gammaPrime[k] = gamma[k] / w;
      deltaPrime[k] = static_cast<float>((p[k].*axis - alpha[k] * deltaPrime[k - 1]) / w);
    }
    control[count].*axis = deltaPrime[count - 1];
    for (int k = count - 2; k >= 0; --k)
      control[k + 1].*axis = deltaPrime[k] - gammaPrime[k] * (control[k + 2].*axis);
  }
  control[0] = control[1];
  control[count + 1] = control[count];
  control[count + 2] = control[count + 1];

  // 4. Each key gets the segment that starts at it.
  for (int k = 0; k < n; ++k) {
    TPositionFrame& v = keys[k].value;
    if (closed) {
      for (int c = 0; c < 4; ++c) v.controlPoints[c] = control[k + 4 + c];
      for (int c = 0; c < 8; ++c) v.knots[c] = knot[k + 4 + c] - knot[4];
    } else {
      for (int c = 0; c < 4; ++c) v.controlPoints[c] = control[k + c];
      for (int c = 0; c < 8; ++c) v.knots[c] = knot[k + c];
    }
  }
  if (closed) {
    TPositionFrame& v = keys[n - 1].value;
    for (auto& c : v.controlPoints) c = control[4];
    for (int c = 4; c < 8; ++c) v.knots[c] = v.knots[3];
  }

  // 5. Whole frames up to the last key.
  const int frames = FrameCount(keys[n - 1].time, fps);
  const float rate = static_cast<float>(fps);

  // The path point at frame time tau with the parameter running evenly in time
  // through each key interval; frames before the first key stay on it.
  auto evenPoint = [&](float tau, int& cursor) {
    while (cursor + 1 < n && keys[cursor + 1].time <= tau) ++cursor;
    VECTEUR point;
    if (cursor < 0) {
      keys[0].value.GetFromSpline(&point, keys[0].value.knots[3]);
    } else if (cursor < n - 1) {
      const TPositionFrame& v = keys[cursor].value;
      float sigma = (tau - keys[cursor].time) / (keys[cursor + 1].time - keys[cursor].time);
      v.GetFromSpline(&point, v.knots[3] + (v.knots[4] - v.knots[3]) * sigma);
    } else {
      point = keys[n - 1].value.position;
    }
    return point;
  };

  // 6. Distance travelled at each frame.
  std::vector<float> travelled(frames + 3);
  {
    VECTEUR previous;
    keys[0].value.GetFromSpline(&previous, 0);
    float sum = 0;
    int cursor = -1;
    for (int j = 0; j <= frames + 2; ++j) {
      VECTEUR point = evenPoint(static_cast<float>(j) / rate, cursor);
      sum = sum + static_cast<float>(Distance(point, previous));
      travelled[j] = sum;
      previous = point;
    }
  }
  const int travelledCount = frames + 3;
  auto a = [&](float x) { return InterpolateTable(travelled.data(), travelledCount, x); };

  // 7. The parameter of each frame: between two keys the distance follows a
  // cubic whose end speeds match the even schedule's. Written straight into
  // the new frame table.
  FrameTable table(frames + 2);
  {
    int l = 0;
    int x = 0;
    for (int j = 0; j <= frames + 1; ++j) {
      float tau = static_cast<float>(j) / rate;
      while (l < n - 1 && keys[l].time <= tau) ++l;
      if (l == 0) {  // before the first key
        table[j] = keys[0].value.knots[3];
        continue;
      }
      float t0 = keys[l - 1].time, t1 = keys[l].time;
      float span = t1 - t0;
      float sigma = (tau - t0) / span;
      float a0 = a(t0 * rate), a1 = a(t1 * rate);
      float v0 = (a(t0 * rate + 1) - a0) * rate * span;
      float v1 = (a1 - a(t1 * rate - 1)) * rate * span;
      float h3 = 2 * a0 - 2 * a1 + v0 + v1;
      float h2 = a1 - h3 - v0 - a0;
      float length = a0 + sigma * (v0 + sigma * (h2 + sigma * h3));
      if (!(length >= a0)) length = a0;
      if (length > a1) length = a1;
      while (x <= frames && travelled[x + 1] <= length) ++x;
      float tauPrime;
      if (travelled[x + 1] != travelled[x])
        tauPrime = (static_cast<float>(x) + (length - travelled[x]) / (travelled[x + 1] - travelled[x])) / rate;
      else
        tauPrime = static_cast<float>(x) / rate;
      while (l < n - 1 && keys[l].time <= tauPrime) ++l;
      const TPositionFrame& v = keys[l - 1].value;
      float sigmaPrime = (tauPrime - keys[l - 1].time) / (keys[l].time - keys[l - 1].time);
      table[j] = v.knots[3] + (v.knots[4] - v.knots[3]) * sigmaPrime;
    }
  }

  // 8. Frames from the last key on sit at the end of the path.
  const float last = keys[n - 1].time;
  const float end = keys[n - 1].value.knots[4];
  for (int j = 0; j <= frames + 1; ++j)
    if (!(last > static_cast<float>(j) / rate)) table[j] = end;
  frameTable_ = std::make_shared<const FrameTable>(std::move(table));

  // 9.
  TransferUTableToValueList();
}
