#pragma once
// The terrain algorithms compute in int and saturate every store to the
// 16-bit range, so a high terrain never wraps a peak into a pit.
#include <algorithm>
#include <cstddef>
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

// A terrain locked for the life of the scope, its grid read and written in
// place: the cells of Terrain::GetAltitude and SetAltitude, -1..w+1 x
// -1..h+1, unchecked, every store saturated. The terrain must have a grid.
class AltitudeGrid {
 public:
  explicit AltitudeGrid(Terrain& t) : t_(t) {
    t_.Lock();
    cells_ = t_.altitudes;
    stride_ = t_.width + 3;
  }
  ~AltitudeGrid() { t_.Unlock(); }
  AltitudeGrid(const AltitudeGrid&) = delete;
  AltitudeGrid& operator=(const AltitudeGrid&) = delete;

  int Get(int x, int y) const { return cells_[Index(x, y)]; }
  void Set(int x, int y, int v) { cells_[Index(x, y)] = static_cast<std::int16_t>(SaturateAltitude(v)); }

 private:
  std::ptrdiff_t Index(int x, int y) const { return (std::ptrdiff_t{y} + 1) * stride_ + (x + 1); }
  Terrain& t_;
  std::int16_t* cells_ = nullptr;
  std::ptrdiff_t stride_ = 0;
};
