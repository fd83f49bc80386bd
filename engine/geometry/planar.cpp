/*
 * Keeps an object's matrix to pure directions. Turning and scaling both end by rebuilding the
 * inverse and copying the third matrix column into `normal`, so the three stay in step. Scaling
 * runs the base class first and then brings the columns back to length 1, while slanting and the
 * size computation do nothing.
 */
#include "engine/geometry/planar.h"

#include <cmath>

#include "engine/foundation/rotation.h"

Planar::Planar(unsigned int material) : Obj(material) {}
Planar::~Planar() = default;

Planar& Planar::operator=(const Planar& o) {
  if (this == &o) return *this;
  Obj::operator=(o);
  normal = o.normal;
  return *this;
}

void Planar::GetNormal() { normal = {forward.m[0][2], forward.m[1][2], forward.m[2][2]}; }

void Planar::Rotate(float ax, float ay, float az, TDrawInfo* info, bool absolute) {
  if (absolute) {
    VECTEUR rotation, scale;
    float sx, sy, sz;
    // Must run before the matrix is rebuilt, since it reads the scale that the next steps apply
    // again.
    GetTransformParameters(rotation, scale, sx, sy, sz);
    BuildRotationMatrix(forward, ax, ay, az);
    Scale(static_cast<float>(scale.x), static_cast<float>(scale.y), static_cast<float>(scale.z), info, false);
    forward.rotation[0] = ax;
    forward.rotation[1] = ay;
    forward.rotation[2] = az;
    forward.slant[0] = forward.slant[1] = forward.slant[2] = 0;
  } else {
    Matrix r;
    BuildRotationMatrix(r, ax, ay, az);
    forward = r * forward;
    // Angles of successive turns do not simply add up, so they are read back from the product.
    GetRotationMatrixAngles(forward, forward.rotation[0], forward.rotation[1], forward.rotation[2], forward.slant[0],
                            forward.slant[1], forward.slant[2]);
  }
  RebuildInverse();
  GetNormal();
}

void Planar::Scale(float sx, float sy, float sz, TDrawInfo* info, bool inWorldAxes) {
  Obj::Scale(sx, sy, sz, info, inWorldAxes);
  for (int j = 0; j < 3; ++j) {
    // A column (0, 0, 3) has length 3 and becomes (0, 0, 1).
    const double len = std::sqrt(double(forward.m[0][j]) * forward.m[0][j] + double(forward.m[1][j]) * forward.m[1][j] +
                                 double(forward.m[2][j]) * forward.m[2][j]);
    // A column of length 0 has no direction to keep, and dividing by it would give NaN.
    if (len == 0) continue;
    for (int i = 0; i < 3; ++i) forward.m[i][j] = static_cast<float>(forward.m[i][j] / len);
  }
  // The tracer turns hit normals with the inverse: keep it that of the unit columns.
  RebuildInverse();
  GetNormal();
}

void Planar::Slant(float, float, float, TDrawInfo*) {}

void Planar::GetTransformParameters(VECTEUR& rotation, VECTEUR& scale, float& slantX, float& slantY,
                                    float& slantZ) {
  Obj::GetTransformParameters(rotation, scale, slantX, slantY, slantZ);
}

void Planar::ComputeObjectSize() {}
