/*
 * Keeps an object's forward matrix, its inverse, its stored angles and its size in step while the
 * object is rotated, scaled or slanted. A relative rotation and a scaling multiply the matrix
 * directly and read the angles back from it; an absolute rotation and a slant take it apart and
 * build it again. These operations end with the inverse matching the new matrix, and the mapping
 * methods at the end rely on that.
 */
#include "engine/foundation/obj.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/ray.h"
#include "engine/foundation/rotation.h"

namespace {
// A column is the image of one object axis, so its length is the scale along that axis.
double ColumnLength(const Matrix& m, int j) {
  double x = m.m[0][j], y = m.m[1][j], z = m.m[2][j];
  return std::sqrt(x * x + y * y + z * z);
}

Matrix FromRows(float r00, float r01, float r02, float r10, float r11, float r12, float r20, float r21, float r22) {
  Matrix s;
  const float e[9] = {r00, r01, r02, r10, r11, r12, r20, r21, r22};
  for (int i = 0; i < 9; ++i) s.m[i / 3][i % 3] = e[i];
  return s;
}
}  // namespace

Obj::Obj(unsigned int material) : TObject3D(material) {}

Obj& Obj::operator=(const Obj& o) {
  if (this == &o) return *this;
  TObject3D::operator=(o);
  forward = o.forward;
  inverse = o.inverse;
  return *this;
}

void Obj::RebuildInverse() {
  inverse = forward;
  inverse.Invert();
}

void Obj::RewriteAngles() {
  GetRotationMatrixAngles(forward, forward.rotation[0], forward.rotation[1], forward.rotation[2], forward.slant[0],
                          forward.slant[1], forward.slant[2]);
}

void Obj::Rotate(float a, float b, float c, TDrawInfo* info, bool absolute) {
  if (!absolute) {
    Matrix r;
    BuildRotationMatrix(r, a, b, c);
    // With r on the left, the turn comes after everything already in the matrix, so it is about
    // the world axes.
    forward = r * forward;
    RewriteAngles();
    RebuildInverse();
    return;
  }
  VECTEUR rotation, scale;
  float sx, sy, sz;
  // Scale and slants must be read before forward is overwritten below, as they are put back
  // afterwards.
  GetTransformParameters(rotation, scale, sx, sy, sz);
  Matrix r;
  BuildRotationMatrix(r, a, b, c);
  forward = r;
  // This call is virtual, so a derived class's Scale runs here, unlike in Slant, which names
  // Obj::Scale.
  Scale(static_cast<float>(scale.x), static_cast<float>(scale.y), static_cast<float>(scale.z), info, false);
  const double x = sx * kDegToRad, y = sy * kDegToRad, z = sz * kDegToRad;
  const double sinX = std::sin(x), sinY = std::sin(y);
  // Two large slants can push the squared sines past 1; a NaN here would be
  // saved with the object, so the last row degenerates to the plane instead.
  const double radicand = std::max(0.0, 1.0 - sinX * sinX - sinY * sinY);
  // Slants of 30 and 30 degrees leave a radicand of 0.5; 60 and 60 would give -0.5, which is held
  // at 0.
  const Matrix s = FromRows(1, 0, 0, static_cast<float>(std::sin(z)), static_cast<float>(std::cos(z)), 0,
                            static_cast<float>(sinX), static_cast<float>(sinY), static_cast<float>(std::sqrt(radicand)));
  forward = s * forward;
  // The requested angles and the old slants are stored as given, replacing those that Scale
  // derived from the elements.
  forward.rotation[0] = a;
  forward.rotation[1] = b;
  forward.rotation[2] = c;
  forward.slant[0] = sx;
  forward.slant[1] = sy;
  forward.slant[2] = sz;
  RebuildInverse();
}

void Obj::Scale(float a, float b, float c, TDrawInfo*, bool inWorldAxes) {
  const float f[3] = {a, b, c};
  // Factors by row stretch along the world axes, factors by column along the object's own: with 2,
  // 1, 1 either the first row or the first column doubles.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) forward.m[i][j] *= inWorldAxes ? f[i] : f[j];
  RebuildInverse();
  // The size is measured from the columns, so it has to follow their change.
  ComputeObjectSize();
  RewriteAngles();
}

void Obj::Slant(float a, float b, float c, TDrawInfo* info) {
  // The lengths are saved first because forward is then rebuilt from its rotation angles and these
  // lengths alone. The old slant is not multiplied in again, and three zero angles make s the
  // identity.
  const float n[3] = {static_cast<float>(ColumnLength(forward, 0)), static_cast<float>(ColumnLength(forward, 1)),
                      static_cast<float>(ColumnLength(forward, 2))};
  RewriteAngles();
  BuildRotationMatrix(forward, forward.rotation[0], forward.rotation[1], forward.rotation[2]);
  Obj::Scale(n[0], n[1], n[2], info, false);
  const double x = a * kDegToRadSlant, y = b * kDegToRadSlant, z = c * kDegToRadSlant;
  const Matrix s = FromRows(1, static_cast<float>(std::sin(z)), static_cast<float>(std::sin(x)), 0,
                            static_cast<float>(std::cos(z)), static_cast<float>(std::sin(y)), 0, 0,
                            static_cast<float>(std::cos(x) * std::cos(y)));
  forward = s * forward;
  RewriteAngles();
  RebuildInverse();
}

void Obj::GetTransformParameters(VECTEUR& rotation, VECTEUR& scale, float& slantX, float& slantY, float& slantZ) {
  rotation = {forward.rotation[0], forward.rotation[1], forward.rotation[2]};
  scale = {ColumnLength(forward, 0), ColumnLength(forward, 1), ColumnLength(forward, 2)};
  slantX = forward.slant[0];
  slantY = forward.slant[1];
  slantZ = forward.slant[2];
}

bool Obj::IsValidTexture() { return true; }

void Obj::GetNumberOfObjects(int& objects, int& lights) {
  objects = 1;
  lights = 0;
}

void Obj::ComputeObjectSize() {
  VECTEUR rotation, scale;
  float sx, sy, sz;
  GetTransformParameters(rotation, scale, sx, sy, sz);
  // The length of the three scales taken as one vector: scales of 1, 2 and 2 give a size of 3.
  size = static_cast<float>(std::sqrt(scale.x * scale.x + scale.y * scale.y + scale.z * scale.z));
}

// The center is not subtracted here; for a position the caller does that first.
void Obj::AppliquerTransformationInverse(VECTEUR* v) { *v = inverse * *v; }

void Obj::AppliquerTransformationInverse(Ray* out, Ray* in) {
  // Only the origin has the center taken off, as a direction has no position. Both arguments may
  // be the same ray, since neither result depends on the other.
  out->direction = ToObjectDirection(in->direction);
  out->origin = ToObjectPoint(in->origin);
}

void Obj::AppliquerTransformation(VECTEUR* v) { *v = forward * *v; }
