#pragma once
// The key list of one animated property: keys sorted by time, the value at any
// time, and the repeat modes after the last key.
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/foundation/frame.h"
#include "runtime/kor_array.h"

// Key times beyond a day are refused: the frame table of a path grows with the
// time of its last key.
inline constexpr float kMaxKeyTime = 86400.0f;

inline bool IsAcceptedKeyTime(float t) { return std::isfinite(t) && std::fabs(t) <= kMaxKeyTime; }

// Repeat modes after the last key.
enum : std::int32_t { kRepeatOnce = 0, kRepeatLoop = 1, kRepeatPendular = 2 };

template <class T>
class TTimeVariableParam {
 public:
  struct TTimeParam {
    float time = 0;
    T value{};
  };

  // Room for two keys, growing by one.
  TTimeVariableParam() : keys_(1, 0, 1) {}
  virtual ~TTimeVariableParam() = default;
  TTimeVariableParam(const TTimeVariableParam&) = default;
  TTimeVariableParam& operator=(const TTimeVariableParam&) = default;

  // Puts the key (t, v) in the list. True when a key already stood exactly at
  // t. A non-finite time or one beyond kMaxKeyTime is refused: false, nothing
  // changes.
  virtual bool SetValue(float t, const T& v);
  // Moves the key standing exactly at oldTime to newTime and re-sorts. False
  // when there is no such key or newTime is refused.
  virtual bool ChangeTime(float oldTime, float newTime);
  // The value at time t, folded by the repeat mode. True when t is exactly a
  // key's time. An empty list leaves out untouched and gives false.
  virtual bool GetValue(float t, T& out) const;
  // Deletes the key standing exactly at t; the only key stays (true).
  virtual bool DeleteKeyFrame(float t);

  int GetKeyCount() const { return keys_.GetItemsInContainer(); }
  // Direct access for the record readers and writers, which keep the order.
  const TArray<TTimeParam>& Keys() const { return keys_; }
  TArray<TTimeParam>& Keys() { return keys_; }
  std::int32_t GetRepeatMode() const { return repeatMode_; }
  void SetRepeatMode(std::int32_t mode) { repeatMode_ = mode; }

 protected:
  // Index of the first key whose time is >= t, or the key count.
  int FindKey(float t) const {
    int n = GetKeyCount();
    const TTimeParam* k = keys_.Data();
    int i = 0;
    while (i < n && !(k[i].time >= t)) ++i;
    return i;
  }

  TArray<TTimeParam> keys_;
  std::int32_t repeatMode_ = kRepeatOnce;
};

template <class T>
bool TTimeVariableParam<T>::SetValue(float t, const T& v) {
  if (!IsAcceptedKeyTime(t)) return false;
  const TTimeParam key{t, v};  // copied first: v may be one of our own keys
  int n = GetKeyCount();
  int i = FindKey(t);
  bool found = i < n;
  if (repeatMode_ == kRepeatLoop && n > 1) {
    if (n == 2 && !found) {
      keys_.Add(key);
      TTimeParam closing = keys_[0];
      closing.time = t + 1;
      keys_.Add(closing);
      return false;
    }
    // The closing key repeats the first key's value.
    keys_[n - 1].value = keys_[0].value;
    if (!found || keys_[n - 1].time == t) {
      keys_[n - 1].time = t + 1;
      keys_.AddAt(key, n - 1);
      return found;
    }
  }
  if (!found) {
    keys_.Add(key);
    return false;
  }
  if (keys_[i].time != t) {
    keys_.AddAt(key, i);
    return false;
  }
  keys_[i] = key;
  if (repeatMode_ == kRepeatLoop && i == 0) keys_[n - 1].value = key.value;
  return true;
}

template <class T>
bool TTimeVariableParam<T>::ChangeTime(float oldTime, float newTime) {
  if (!IsAcceptedKeyTime(newTime)) return false;
  int n = GetKeyCount();
  int i = FindKey(oldTime);
  if (i >= n || keys_[i].time != oldTime) return false;
  TTimeParam* k = keys_.Data();
  k[i].time = newTime;
  bool swapped = false;
  for (bool again = true; again;) {
    again = false;
    for (int j = 1; j < n; ++j) {
      if (!(k[j].time <= k[j - 1].time)) continue;
      // Equal infinite times (only from a damaged record) cannot be separated.
      if (k[j].time == k[j - 1].time && !std::isfinite(k[j].time)) continue;
      std::swap(k[j], k[j - 1]);
      if (k[j].time == k[j - 1].time) {
        float later = static_cast<float>(k[j].time + 0.00001);
        // From 256 s on the step rounds away: take the next float instead.
        if (later == k[j].time) later = std::nextafter(later, HUGE_VALF);
        k[j].time = later;
      }
      again = swapped = true;
    }
  }
  if (swapped) {
    const TTimeParam first = k[0];
    SetValue(first.time, first.value);
  }
  return true;
}

template <class T>
bool TTimeVariableParam<T>::GetValue(float t, T& out) const {
  int n = GetKeyCount();
  if (n == 0) return false;
  const TTimeParam* k = keys_.Data();
  float last = k[n - 1].time;
  if (repeatMode_ != kRepeatOnce && last != 0 && t >= last) {
    if (repeatMode_ == kRepeatLoop) {
      if (n > 2) t = t - last * std::floor(t / last);
    } else if (repeatMode_ == kRepeatPendular) {
      t = t - 2 * last * std::floor(0.5f * t / last);
      if (t > last) t = 2 * last - t;
    }
  }
  int i = FindKey(t);
  if (i == n) {
    out = k[n - 1].value;
    return false;
  }
  if (k[i].time == t) {
    out = k[i].value;
    return true;
  }
  if (i == 0) {  // before the first key: hold its value
    out = k[0].value;
    return false;
  }
  k[i - 1].value.InterpolateWith(&k[i].value, &out, t - k[i - 1].time, k[i].time - k[i - 1].time);
  return false;
}

template <class T>
bool TTimeVariableParam<T>::DeleteKeyFrame(float t) {
  int n = GetKeyCount();
  int i = FindKey(t);
  if (i >= n || keys_[i].time != t) return false;
  if (i > 0) {
    keys_.Detach(i);
    return true;
  }
  if (n > 1) {
    // Each later key takes its predecessor's time, so the first stays at 0.
    for (int j = n - 1; j >= 1; --j) keys_[j].time = keys_[j - 1].time;
    keys_.Detach(0);
  }
  return true;
}

// Appends every key time, in key order, to times; returns the key count.
template <class T>
int GetKeyTimes(const TTimeVariableParam<T>& list, TArray<float>& times) {
  for (const auto& key : list.Keys()) times.Add(key.time);
  return list.GetKeyCount();
}
inline int GetPositionKeyTimes(const TTimeVariableParam<TPositionFrame>& l, TArray<float>& times) {
  return GetKeyTimes(l, times);
}
inline int GetMatrixKeyTimes(const TTimeVariableParam<TMatrixFrame>& l, TArray<float>& times) {
  return GetKeyTimes(l, times);
}
inline int GetFloatKeyTimes(const TTimeVariableParam<TFloatFrame>& l, TArray<float>& times) {
  return GetKeyTimes(l, times);
}
inline int GetLogFloatKeyTimes(const TTimeVariableParam<TLogFloatFrame>& l, TArray<float>& times) {
  return GetKeyTimes(l, times);
}

extern template class TTimeVariableParam<TPositionFrame>;
extern template class TTimeVariableParam<TMatrixFrame>;
extern template class TTimeVariableParam<TFloatFrame>;
extern template class TTimeVariableParam<TLogFloatFrame>;
