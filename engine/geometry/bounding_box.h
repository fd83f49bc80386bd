#pragma once
// Axis-aligned box. The empty box has min +100000 and max -100000 (the extent
// of the world for boxes), so the first Include sets both corners.
#include "engine/foundation/vecteur.h"

class Ray;

class TBoundingBox {
 public:
  TBoundingBox();
  TBoundingBox(const VECTEUR& min, const VECTEUR& max) : min(min), max(max) {}
  TBoundingBox(const TBoundingBox&) = default;
  TBoundingBox& operator=(const TBoundingBox&) = default;
  // Virtual: a bounding volume is a box, and must never be half-destroyed
  // through it.
  virtual ~TBoundingBox() = default;

  VECTEUR GetMin() const { return min; }
  VECTEUR GetMax() const { return max; }
  VECTEUR GetCenter() const;

  void Include(const VECTEUR& p);
  void Include(const VECFLOAT& p);
  void Include(const TBoundingBox& b);
  // Closed intervals: boxes that only touch overlap.
  bool Overlap(const TBoundingBox& b) const;
  // Disjoint boxes give the point box at (0, 0, 0).
  void Intersect(const TBoundingBox& b);

  // Nearest entry closer than t; t = 0 from strictly inside.
  bool HitBoundingBox(const Ray* ray, float& t) const;
  // Entry and exit distances of the ray.
  bool HitBoundingBoxExtrema(const Ray* ray, float& tNear, float& tFar) const;

  virtual double SurfaceArea() const;
  void MoveOf(float dx, float dy, float dz);
  void Expand(float e);

  VECTEUR min;
  VECTEUR max;
};
