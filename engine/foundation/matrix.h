#pragma once
// The 3 x 3 rotation-scale matrix with the rotation and slant angle triples it
// was built from. m[i][j] is row i, column j; it multiplies column vectors.
// The triples are descriptive only: no product reads them.
#include "engine/foundation/vecteur.h"

struct Matrix {
  float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  float rotation[3] = {0, 0, 0};  // degrees about x, y, z
  float slant[3] = {0, 0, 0};     // degrees x, y, z

  // The nine elements exactly equal; the triples are not compared.
  bool operator==(const Matrix& o) const;
  // Every element within 0.00001 (absolute).
  bool ApproxEqual(const Matrix& o) const;
  // Inline: every transformed ray goes through it.
  VECTEUR operator*(const VECTEUR& v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
            m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
  }
  // this = this * b on the 3 x 3 part, in single precision; triples kept.
  Matrix& operator*=(const Matrix& b);
  // Inverse in place; a (nearly) singular matrix is left untouched.
  void Invert();
};

// a * b with both angle triples 0.
Matrix operator*(const Matrix& a, const Matrix& b);
