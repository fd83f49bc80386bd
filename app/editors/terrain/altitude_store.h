#pragma once
// The terrain algorithms compute in int and saturate every store to the
// 16-bit range, so a high terrain never wraps a peak into a pit.
#include <algorithm>
#include <cstdint>

#include "engine/geometry/terrain.h"

constexpr int SaturateAltitude(int v) { return std::clamp(v, -32768, 32767); }

// Truncation toward zero of a single-precision value, saturated.
inline int TruncAltitude(float v) {
  if (!(v == v)) return 0;
  if (v >= 32767.0f) return 32767;
  if (v <= -32768.0f) return -32768;
  return static_cast<int>(v);
}

inline int TruncAltitude(double v) {
  if (!(v == v)) return 0;
  if (v >= 32767.0) return 32767;
  if (v <= -32768.0) return -32768;
  return static_cast<int>(v);
}

inline void StoreAltitude(Terrain* t, int x, int y, int v) { t->SetAltitude(x, y, SaturateAltitude(v)); }
