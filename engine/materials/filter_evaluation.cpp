#include "engine/materials/filter_evaluation.h"

#include <climits>

namespace {

// The integer part that picks the segment, defined for every float.
int SegmentPosition(float x) {
  if (x >= 2147483648.0f) return INT_MAX;
  if (x <= -2147483648.0f) return INT_MIN;
  return static_cast<int>(x);
}

// Also catches NaN, which compares false everywhere.
float ClampUnit(float r) {
  if (!(r >= 0)) return 0;
  if (r >= 1) return 1;
  return r;
}

float Cubic(const FLTRLISSE& c, float x) {
  // The product is rounded once: a float constant would round it twice.
  const float t = static_cast<float>(static_cast<double>(x - static_cast<float>(c.x0)) * 0.0001);
  const float t2 = t * t;
  float r = c.a * t * t2;
  r += c.b * t2;
  r += c.c * t;
  r += c.d;
  return ClampUnit(r);
}

// A key's value on the 0..1 scale, rounded once.
float KeyValue(const FLTR& p) { return static_cast<float>(p.y * 0.0001); }

float LastKeyValue(const FiltreNumerique& f) {
  const FILTRE& last = f.Data()[f.Count() - 1];
  return f.smooth ? ClampUnit(last.smooth.d) : KeyValue(last.point);
}

}  // namespace

float ExtraireFiltre(float x, FiltreNumerique* filter) {
  const FiltreNumerique& f = *filter;
  const int count = f.Count();
  if (count == 0) return 0;
  if (x != x) return LastKeyValue(f);
  const int n = SegmentPosition(x);
  // A filter's indices run from 0 (its constructors'): the keys are read
  // straight from the storage, not each through the bounds test of At.
  const FILTRE* keys = f.Data();
  if (f.smooth) {
    for (int i = 0; i < count; ++i)
      if (keys[i].point.x >= n) return Cubic(keys[i].smooth, x);
    return LastKeyValue(f);
  }
  const FLTR& first = keys[0].point;
  if (n <= first.x) {
    if (first.x == 0) return KeyValue(first);
    // Far below, the line stops at -2^31 so that a key value of 0 never meets -inf.
    const double at = x < -2147483648.0f ? -2147483648.0 : x;
    return static_cast<float>(static_cast<double>(first.y) * at * 0.0001 / first.x);
  }
  for (int i = 1; i < count; ++i) {
    const FLTR& b = keys[i].point;
    if (b.x < n) continue;
    // Every key before b lies below n, so the segment has width.
    const FLTR& a = keys[i - 1].point;
    const float k = static_cast<float>(0.0001 / (b.x - a.x));
    const float fromA = x - static_cast<float>(a.x);
    const float toB = static_cast<float>(b.x) - x;
    const float rising = static_cast<float>(b.y) * fromA;
    // The terms not rounded above stay in double until the result.
    return static_cast<float>((static_cast<double>(a.y) * toB + rising) * k);
  }
  return LastKeyValue(f);
}
