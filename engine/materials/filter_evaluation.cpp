#include "filter_evaluation.h"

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
  const float t = (x - static_cast<float>(c.x0)) * 0.0001f;
  const float t2 = t * t;
  float r = c.a * t * t2;
  r += c.b * t2;
  r += c.c * t;
  r += c.d;
  return ClampUnit(r);
}

float LastKeyValue(const FiltreNumerique& f) {
  const FILTRE& last = f[f.Count() - 1];
  return f.smooth ? ClampUnit(last.smooth.d) : static_cast<float>(last.point.y) * 0.0001f;
}

}  // namespace

float ExtraireFiltre(float x, FiltreNumerique* filter) {
  const FiltreNumerique& f = *filter;
  const int count = f.Count();
  if (count == 0) return 0;
  if (x != x) return LastKeyValue(f);
  const int n = SegmentPosition(x);
  if (f.smooth) {
    for (int i = 0; i < count; ++i)
      if (f[i].point.x >= n) return Cubic(f[i].smooth, x);
    return LastKeyValue(f);
  }
  const FLTR& first = f[0].point;
  if (n <= first.x) {
    const float y0 = static_cast<float>(first.y);
    if (first.x == 0) return y0 * 0.0001f;
    return y0 * x * 0.0001f / static_cast<float>(first.x);
  }
  for (int i = 1; i < count; ++i) {
    const FLTR& b = f[i].point;
    if (b.x < n) continue;
    // Every key before b lies below n, so the segment has width.
    const FLTR& a = f[i - 1].point;
    const float k = 0.0001f / static_cast<float>(b.x - a.x);
    const float fromA = x - static_cast<float>(a.x);
    const float toB = static_cast<float>(b.x) - x;
    const float rising = static_cast<float>(b.y) * fromA;
    // The terms not rounded above stay in double until the result.
    return static_cast<float>((static_cast<double>(a.y) * toB + rising) * k);
  }
  return LastKeyValue(f);
}
