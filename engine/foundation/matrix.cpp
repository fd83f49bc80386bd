/*
 * Compares, multiplies and inverts the 3 x 3 part of a matrix in single precision. Both products
 * share one helper that writes to separate storage, and inversion first judges from the
 * determinant's terms whether the result would be meaningful.
 */
#include "engine/foundation/matrix.h"

#include <cmath>

bool Matrix::operator==(const Matrix& o) const {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (m[i][j] != o.m[i][j]) return false;
  return true;
}

// The negated comparison makes a NaN difference count as unequal.
bool Matrix::ApproxEqual(const Matrix& o) const {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!(std::fabs(m[i][j] - o.m[i][j]) < 0.00001f)) return false;
  return true;
}

namespace {
void Multiply(const float a[3][3], const float b[3][3], float out[3][3]) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      float s = 0;
      for (int k = 0; k < 3; ++k) s += a[i][k] * b[k][j];
      out[i][j] = s;
    }
}
}  // namespace

Matrix& Matrix::operator*=(const Matrix& b) {
  float r[3][3];
  // Each result element needs a whole row of m, so the product is built aside; this also allows b
  // to be this matrix.
  Multiply(m, b.m, r);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = r[i][j];
  return *this;
}

Matrix operator*(const Matrix& a, const Matrix& b) {
  Matrix r;
  Multiply(a.m, b.m, r.m);
  return r;
}

void Matrix::Invert() {
  const float(&a)[3][3] = m;
  // Separate positive and negative products to see cancellation.
  const float products[6] = {a[0][0] * a[1][1] * a[2][2],  a[0][1] * a[1][2] * a[2][0],
                             a[0][2] * a[1][0] * a[2][1],  -(a[0][2] * a[1][1] * a[2][0]),
                             -(a[0][1] * a[1][0] * a[2][2]), -(a[0][0] * a[1][2] * a[2][1])};
  float positive = 0, negative = 0;
  for (float p : products) (p >= 0 ? positive : negative) += p;
  float det = positive + negative;
  // Returning here also avoids 0 / 0 below for an all-zero matrix.
  if (det == 0) return;
  // The divisor is the sum of the terms' magnitudes, so the test does not depend on the matrix's
  // scale. Terms 1 and -0.999999 give about 0.000001 / 2, which is rejected; a NaN ratio is
  // rejected too.
  if (!(std::fabs(det / (positive - negative)) >= 0.00001f)) return;
  float d = 1 / det;
  float r[3][3];
  // Cofactors, transposed, over the determinant. They go to r because a refers to m itself.
  r[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) * d;
  r[0][1] = -(a[0][1] * a[2][2] - a[0][2] * a[2][1]) * d;
  r[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * d;
  r[1][0] = -(a[1][0] * a[2][2] - a[1][2] * a[2][0]) * d;
  r[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * d;
  r[1][2] = -(a[0][0] * a[1][2] - a[0][2] * a[1][0]) * d;
  r[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) * d;
  r[2][1] = -(a[0][0] * a[2][1] - a[0][1] * a[2][0]) * d;
  r[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * d;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) m[i][j] = r[i][j];
    rotation[i] = 0;
    slant[i] = 0;
  }
}
