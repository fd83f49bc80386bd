#pragma once
// For the plant tests: parts built from their few telling fields.
#include <cmath>

#include "engine/geometry/plant.h"

inline VECFLOAT PlantVec(double x, double y, double z) {
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

inline PlantCylinder MakeSegment(VECFLOAT base, VECFLOAT axis, float length, float radius,
                                 std::uint16_t material = 0) {
  PlantCylinder c;
  c.base = base;
  c.axis = axis;
  c.length = length;
  c.radius2 = radius * radius;
  c.material = material;
  return c;
}

// A leaf turned by angle (radians) about the vertical.
inline PlantParaboloid MakeLeaf(VECFLOAT origin, float a, float b, float uMin, float uMax, float vMin, float vMax,
                                double angle = 0, std::uint16_t material = 0) {
  PlantParaboloid p;
  p.origin = origin;
  p.a = a;
  p.b = b;
  p.uMin = uMin;
  p.uMax = uMax;
  p.vMin = vMin;
  p.vMax = vMax;
  p.cosAngle = static_cast<float>(std::cos(angle));
  p.sinAngle = static_cast<float>(std::sin(angle));
  p.material = material;
  return p;
}
