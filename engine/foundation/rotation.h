#pragma once
// Rotation and transform matrices from angle triples (degrees), their
// decomposition, and the sine/cosine tables of the round wireframe outlines.
#include <array>

#include "engine/foundation/matrix.h"

inline constexpr double kDegToRad = 0.017453292522222223;
inline constexpr double kRadToDeg = 57.29577950560105;
// Slant matrices and aggregates use this slightly different factor.
inline constexpr double kDegToRadSlant = 0.017453292512;

// cos and sin of (i - 8) * pi / 16, i = 0..16 (-90 to +90 degrees by 11.25).
// Filled on first use and never written again: drawing threads read them freely.
const std::array<float, 17>& CosTable();
const std::array<float, 17>& SinTable();

// The 3 x 3 part of m becomes Z(c) * Y(-b) * X(a); the triples are left as they were.
void BuildRotationMatrix(Matrix& m, float a, float b, float c);

// m = R(rx, ry, rz) * diag(sx, sy, sz) * S(slx, sly, slz), triples recorded.
void BuildTransformMatrix(Matrix& m, float sx, float sy, float sz, float rx, float ry, float rz, float slx,
                          float sly, float slz);

// The rotation and slant angles of m; m is not changed. Every output is written.
void GetRotationMatrixAngles(const Matrix& m, float& rx, float& ry, float& rz, float& slx, float& sly,
                             float& slz);
