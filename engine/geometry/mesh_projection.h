#pragma once
// A face's containment test runs in the coordinate plane that drops the axis
// of its normal's largest component; these are the two coordinates that
// remain and the edge side test both the ray test and the winding use.
#include "engine/foundation/vecteur.h"

struct PlanePoint {
  double u, w;
};

// (y, z) for projection 0, (x, z) for 1, (x, y) for 2.
inline PlanePoint ProjectOnPlane(const VECTEUR& v, int projection) {
  if (projection == 0) return {v.y, v.z};
  if (projection == 1) return {v.x, v.z};
  return {v.x, v.y};
}

// p lies outside the directed edge a -> b.
inline bool OutsideEdge(const PlanePoint& a, const PlanePoint& b, const PlanePoint& p) {
  return (b.w - p.w) * (b.u - a.u) > (b.u - p.u) * (b.w - a.w);
}

inline VECTEUR ToVecteur(const VECFLOAT& v) { return {v.x, v.y, v.z}; }
