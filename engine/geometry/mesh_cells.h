#pragma once
// The cells of a mesh's grid: n per axis over the object-space box. A
// point's cell coordinate is its offset from the box's minimum in cells; its
// cell is the integer part, limited to 0 .. n - 1.
#include <cstdint>

#include "engine/foundation/vecteur.h"
#include "engine/geometry/bounding_box.h"

inline double AxisOf(const VECTEUR& v, int a) { return a == 0 ? v.x : a == 1 ? v.y : v.z; }

struct MeshCells {
  VECTEUR min;
  double scale[3];  // cells per unit
  int n;

  MeshCells(const TBoundingBox& box, std::uint32_t perAxis) : min(box.min), n(static_cast<int>(perAxis)) {
    for (int a = 0; a < 3; ++a) scale[a] = n / (AxisOf(box.max, a) - AxisOf(box.min, a));
  }
  double Coordinate(const VECTEUR& p, int a) const { return (AxisOf(p, a) - AxisOf(min, a)) * scale[a]; }
  int Clamp(double c) const {
    if (!(c >= 0)) return 0;  // also NaN
    if (c >= n) return n - 1;
    return static_cast<int>(c);
  }
  int Cell(const VECTEUR& p, int a) const { return Clamp(Coordinate(p, a)); }
  std::uint32_t Index(int ix, int iy, int iz) const { return static_cast<std::uint32_t>(ix + n * (iy + n * iz)); }
  std::uint32_t BlockOf(const VECTEUR& p) const { return Index(Cell(p, 0), Cell(p, 1), Cell(p, 2)); }
};
